// The report reader's one-pass reading of a line gives exactly the element and the log lines
// of the straightforward reading by whole-text operations, and the element's log and listing
// texts are those built from whole texts: on a table of awkward lines and on many random ones.
// Reading a line straight from its Windows-1251 bytes gives the same as decoding it first.

#include <QTextCodec>

#include <gtest/gtest.h>

#include "base/cp1251_codec.h"
#include "input/quoted_lines.h"
#include "model/element.h"
#include "model/text_pool.h"
#include "random_elements.h"
#include "straightforward.h"
#include "test_support.h"

using namespace bom2eskd;

namespace {

/// Reads the line both ways with each separator and compares the elements, their texts and the
/// logs.
void expectSameReading(const QString& line) {
    for (const QChar separator : {QLatin1Char('@'), QLatin1Char('\t')}) {
        SCOPED_TRACE("separator " + std::to_string(separator.unicode()) + ", line \"" +
                     line.toStdString() + "\"");
        LogCapture fastLog;
        LogCapture plainLog;
        const QString block = QString::fromUtf8("АБВГ.468000.001");
        const Element fast = input::readQuotedLine(line, separator, block, fastLog);
        const Element plain = straightforward::readElement(line, block, separator, plainLog);
        ASSERT_EQ(describe(fast), describe(plain));
        ASSERT_EQ(fastLog.text(), plainLog.text());
        ASSERT_EQ(fast.toLogText(), straightforward::logText(plain));
        ASSERT_EQ(fast.toListText(), straightforward::listText(plain));
    }
}

/// Which texts of the element are null (the decoded reading leaves some texts null).
QString nullTexts(const Element& e) {
    QString flags;
    for (const QString* text :
         {&e.refLetters, &e.name, &e.explanation, &e.supplyDocument, &e.decimalNumber})
        flags += text->isNull() ? QLatin1Char('n') : QLatin1Char('-');
    return flags;
}

/// Reads the bytes straight (with and without a pool of shared texts) and decoded first by the
/// system codec, with each separator, and compares the elements and the logs.
void expectSameBytesReading(const QByteArray& bytes, TextPool& pool) {
    QTextCodec* system = QTextCodec::codecForName("Windows-1251");
    ASSERT_NE(system, nullptr);
    for (const QChar separator : {QLatin1Char('@'), QLatin1Char('\t')}) {
        SCOPED_TRACE("separator " + std::to_string(separator.unicode()) + ", bytes \"" +
                     bytes.toHex().toStdString() + "\"");
        const QString block = QString::fromUtf8("АБВГ.468000.001");
        LogCapture plainLog;
        const Element plain =
            straightforward::readElement(system->toUnicode(bytes), block, separator, plainLog);
        LogCapture decodedLog;
        const Element decoded =
            input::readQuotedLine(windows1251()->toUnicode(bytes), separator, block, decodedLog);
        for (TextPool* texts : {static_cast<TextPool*>(nullptr), &pool}) {
            LogCapture fastLog;
            const Element fast = input::readQuotedLine(bytes.constData(), bytes.size(), separator,
                                                       block, fastLog, texts);
            ASSERT_EQ(describe(fast), describe(plain));
            ASSERT_EQ(fastLog.text(), plainLog.text());
            ASSERT_EQ(nullTexts(fast), nullTexts(decoded));
            ASSERT_EQ(fast.toListText(), straightforward::listText(plain));
        }
    }
}

TEST(ReportLine, AwkwardLinesReadAsTheStraightforwardReadingReadsThem) {
    const char* const lines[] = {
        "",
        "\n",
        "no quote at all\n",
        "\"\"",
        "\"C12\"@\"1\"@\"\\К10-17б-Н90-0,1 мкФ\\ОЖО.460.107ТУ\"\n",
        "\"C12\"\t\"1\"\t\"\\К10-17б\\ОЖО.460.107ТУ\"\n",
        "\"C12\"@\"2\"@\"объяснение\\имя\\документ\\ещё\\и ещё\"",
        "\"C12\"@\"2\"@\"только объяснение\"",
        "\"C12\"@\"2\"@\"объяснение\\имя\"",
        "\"C12\"@\"2\"@\"\"",
        "\"C12\"@\"2\"@",
        "\"C12\"@\"2\"",
        "\"C12\"@",
        "\"C12\"",
        "\"@\"",
        "\"1\"@\"1\"@\"\\x\\y\"",
        "\"KT3\"@\"1\"@\"\\x\\y\"",
        "\"XREF_P2\"@\"1\"@\"\\x\\y\"",
        "\"UNUZED9\"@\"1\"@\"\\x\\y\"",
        "\"C1R2D3\"@\"1\"@\"\\x\\y\"",
        "\"C4294967295\"@\"-1\"@\"\\x\\y\"",
        "\"C4294967296\"@\"2147483648\"@\"\\x\\y\"",
        "\"C00000000000000000007\"@\" 12 \"@\"\\x\\y\"",
        "\"C99999999999999999999999\"@\"+3\"@\"\\x\\y\"",
        "\"C1\"@\"1x\"@\"\\x\\y\"",
        "\"C1\"@\"\"@\"\\x\\y\"",
        "\"C 1\"@\"1\"@\"\\x\\y\"\r\n",
        "\"C1\"@\"1\"@\"\\\\\"",
        "\"C\"1\"@\"1\"@\"\\x\n\\y\"",
        "   \"C1\"@\"1\"@\"\\x\\y\"   \n",
    };
    TextPool pool;
    for (const char* line : lines) {
        expectSameReading(QString::fromUtf8(line));
        expectSameBytesReading(windows1251()->fromUnicode(QString::fromUtf8(line)), pool);
    }
}

TEST(ReportLine, BytesOutsideTheTableReadAsDecodedFirst) {
    // Byte 0, a byte that Windows-1251 leaves undefined, and every other byte in a field.
    TextPool pool;
    const QByteArray shapes[] = {"\"C1\"@\"2\"@\"\\%1\\x\"\n", "\"C%1\"\t\"2\"\t\"\\a\\b\"",
                                 "\"%1\"@\"%1\"@\"%1\"", "%1"};
    for (int byte = 0; byte < 256; ++byte) {
        for (const QByteArray& shape : shapes) {
            QByteArray line = shape;
            line.replace("%1", QByteArray(1, static_cast<char>(byte)));
            expectSameBytesReading(line, pool);
        }
    }
}

TEST(ReportLine, RandomLinesReadAsTheStraightforwardReadingReadsThem) {
    // Pieces of report lines, separators and quotes among them, joined at random.
    const QStringList pieces = {
        QStringLiteral("\""),   QStringLiteral("@"),          QStringLiteral("\t"),
        QStringLiteral("\\"),   QStringLiteral("\n"),         QStringLiteral("C"),
        QStringLiteral("KT"),   QStringLiteral("REF"),        QStringLiteral("1"),
        QStringLiteral("0"),    QStringLiteral("99"),         QStringLiteral("-"),
        QStringLiteral(" "),    QStringLiteral("4294967295"), QString::fromUtf8("К10"),
        QString::fromUtf8("±"), QString::fromUtf8("ТУ"),
    };
    TextPool pool;
    for (quint32 seed = 1; seed <= 3000; ++seed) {
        RandomElements random(seed);
        expectSameReading(random.text(pieces, 24));
        expectSameBytesReading(windows1251()->fromUnicode(random.text(pieces, 24)), pool);
        // A line of the report's shape whose fields are drawn from the same pieces.
        const QString separator = seed % 2 ? QStringLiteral("\"@\"") : QStringLiteral("\"\t\"");
        const QString line = QLatin1Char('"') + random.text(pieces, 3) + separator +
                             random.text(pieces, 2) + separator + random.text(pieces, 4) +
                             QLatin1Char('\\') + random.text(pieces, 4) + QLatin1Char('\\') +
                             random.text(pieces, 3) + QStringLiteral("\"\n");
        expectSameReading(line);
        expectSameBytesReading(windows1251()->fromUnicode(line), pool);
    }
}

}  // namespace
