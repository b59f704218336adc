// The PDF of every document: `bom2eskd --pdf` on the demo project and `bom2eskd-preview -o
// X.pdf`, looked at with poppler-utils as a reader of the files would: pages and their sizes,
// metadata, embedded fonts, the text and where each word stands.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "font_files.h"
#include "pcad/schematic_reader.h"
#include "project_folder.h"
#include "render/sheet_geometry.h"
#include "test_support.h"

using namespace bom2eskd;

namespace {

QString u(const char* text) {
    return QString::fromUtf8(text);
}

constexpr double kPointsPerMm = 72.0 / 25.4;

/// Standard output of a poppler (or fontconfig) tool (empty when it fails).
QString poppler(const char* tool, const QStringList& arguments) {
    QProcess process;
    process.start(QLatin1String(tool), arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        ADD_FAILURE() << tool << " failed on " << arguments.join(QLatin1Char(' ')).toStdString()
                      << ": " << process.readAllStandardError().toStdString();
        return QString();
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

/// The sheets of a document as the reader sees them.
pcad::Schematic readDocument(const QString& path) {
    pcad::Schematic schematic;
    QString error;
    EXPECT_TRUE(pcad::readSchematic(readFile(path), schematic, error)) << error.toStdString();
    return schematic;
}

/// A PDF with its creation and modification times blanked.
QByteArray withoutDates(QByteArray pdf) {
    static const QRegularExpression dates(QStringLiteral(
        "D:\\d{14}Z?|\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d(Z|[+-]\\d\\d:\\d\\d)?"));
    QString text = QString::fromLatin1(pdf.constData(), pdf.size());  // NULs and all
    text.replace(dates, QStringLiteral("DATE"));
    return text.toLatin1();
}

/// A word of `pdftotext -bbox`, in points from the page's top left corner.
struct Word {
    QString text;
    double xMin, yMin, xMax, yMax;
};

/// The words of one page.
std::vector<Word> wordsOfPage(const QString& pdf, int page) {
    const QString html = poppler(
        "pdftotext", {QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(page),
                      QStringLiteral("-l"), QString::number(page), pdf, QStringLiteral("-")});
    static const QRegularExpression word(
        QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" "
                       "yMax=\"([\\d.]+)\">([^<]*)</word>"));
    std::vector<Word> words;
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        words.push_back({m.captured(5)
                             .replace(QStringLiteral("&amp;"), QStringLiteral("&"))
                             .replace(QStringLiteral("&lt;"), QStringLiteral("<"))
                             .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
                             .replace(QStringLiteral("&quot;"), QStringLiteral("\"")),
                         m.captured(1).toDouble(), m.captured(2).toDouble(),
                         m.captured(3).toDouble(), m.captured(4).toDouble()});
    }
    return words;
}

/// Ascent and descent (per em) of the drawing font as the PDF declares them: pdftotext puts a
/// word's box from baseline - ascent to baseline - descent.
bool drawingFontMetrics(const QByteArray& pdf, double& ascent, double& descent) {
    static const QRegularExpression descriptor(
        QStringLiteral("/FontName /[A-Z]{6}\\+osifont\\s*/Flags \\d+\\s*/FontBBox \\[[^\\]]*\\]\\s*"
                       "/ItalicAngle [\\d.-]+\\s*/Ascent ([\\d.-]+)\\s*/Descent ([\\d.-]+)"));
    const QRegularExpressionMatch m =
        descriptor.match(QString::fromLatin1(pdf.constData(), pdf.size()));
    if (!m.hasMatch())
        return false;
    ascent = m.captured(1).toDouble() / 1000;
    descent = m.captured(2).toDouble() / 1000;
    return true;
}

class PdfRun : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        ASSERT_TRUE(folder_.copyDemo());
        ASSERT_TRUE(folder_.copyCanvases());
        root_ = folder_.root();
    }

    RunResult run(const QStringList& arguments, const QStringList& environment = {}) {
        return runProgram(arguments, root_ + QStringLiteral("/run"), environment);
    }
    QString out() const { return root_ + QStringLiteral("/out"); }
    QString outFile(const char* name) const { return out() + QLatin1Char('/') + u(name); }

    ProjectFolder folder_;
    QString root_;
};

const QStringList kProject = {QStringLiteral("--pdf"), QStringLiteral("../project/demo.do")};

/// The three kinds of document of the demo's top block.
const struct Kind {
    const char* base;
    const char* title;
    const char* pageSize;  // pdfinfo's page size, whole points
} kKinds[] = {
    {"АБВГ.469135.001ПЭ3", "АБВГ.469135.001ПЭ3 Перечень элементов", "595 x 842 pts (A4)"},
    {"АБВГ.469135.001", "АБВГ.469135.001 Спецификация", "595 x 842 pts (A4)"},
    {"АБВГ.469135.001ВП", "АБВГ.469135.001ВП Ведомость покупных изделий", "1191 x 842 pts (A3)"},
};

TEST_F(PdfRun, EveryDocumentGetsAPdfBesideItAndTheRunLogSaysSo) {
    const RunResult plain = run({QStringLiteral("../project/demo.do")});
    const RunResult result = run(kProject);
    ASSERT_EQ(result.exitCode, 0) << result.standardError.toStdString();
    // Drawing adds nothing to the console: only the log's error lines, as without --pdf.
    EXPECT_EQ(result.standardError, plain.standardError) << result.standardError.toStdString();
    const QStringList documents = QDir(out()).entryList({QStringLiteral("*.sch")}, QDir::Files);
    const QStringList pdfs = QDir(out()).entryList({QStringLiteral("*.pdf")}, QDir::Files);
    EXPECT_EQ(documents.size(), 9);
    QStringList expected;
    for (const QString& name : documents)
        expected << QFileInfo(name).completeBaseName() + QStringLiteral(".pdf");
    EXPECT_EQ(pdfs, expected);
    // Each draws its texts in osifont, embedded as a subset (name tagged "ABCDEF+"), also
    // where poppler cannot look: on Windows.
    const QRegularExpression osifont(QStringLiteral("/BaseFont /([A-Z]{6}\\+)?osifont\\b"));
    // And each has its creation time, in the document information and in the metadata (PDFs
    // are drawn on two threads: a date once came out empty there).
    const QRegularExpression dated(QStringLiteral("/CreationDate \\(D:\\d{14}Z\\)"));
    const QRegularExpression metadataDated(
        QStringLiteral("xmp:CreateDate=\"\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ\""));
    for (const QString& name : pdfs) {
        const QByteArray bytes = readFile(out() + QLatin1Char('/') + name);
        const QString pdf = QString::fromLatin1(bytes.constData(), bytes.size());
        EXPECT_TRUE(pdf.contains(osifont) && pdf.contains(QStringLiteral("/FontFile2")))
            << name.toStdString();
        EXPECT_TRUE(pdf.contains(dated) && pdf.contains(metadataDated)) << name.toStdString();
    }

    // The documents and lists are the reviewed ones of a run without --pdf, byte for byte.
    const QString expectedDir = sourceDir() + u("/tests/e2e/demo_expected/");
    for (const QString& name :
         QDir(out()).entryList({QStringLiteral("*.sch"), QStringLiteral("*.txt")}, QDir::Files)) {
        EXPECT_EQ(readFile(out() + QLatin1Char('/') + name), readFile(expectedDir + name))
            << name.toStdString();
    }

    // The log is the log of a run without --pdf plus, after each document's lines, its PDF's.
    const QByteArray log = portableLog(readFile(outFile("Tavrin_utf8.log")), root_);
    QList<QByteArray> lines = log.split('\n');
    QList<QByteArray> pdfLines;
    for (int i = 0; i < lines.size(); ++i) {
        if (lines[i].contains(".pdf\" ")) {
            pdfLines << lines[i];
            lines.removeAt(i--);
        }
    }
    EXPECT_EQ(lines.join('\n'),
              readFile(sourceDir() + u("/tests/e2e/demo_expected/Tavrin_utf8.log")));
    ASSERT_EQ(pdfLines.size(), 2 * expected.size());
    for (int i = 0; i < pdfLines.size(); i += 2) {
        const QString name = QString::fromUtf8(pdfLines[i]).section(QLatin1Char('/'), -1);
        EXPECT_EQ(pdfLines[i], (u("Создаём \"@ROOT@/project/../out/") + name).toUtf8());
        EXPECT_EQ(pdfLines[i + 1], (u("Закрываем \"@ROOT@/project/../out/") + name).toUtf8());
    }
}

TEST_F(PdfRun, PagesSizesMetadataFontsAndTextOfEachKind) {
    SKIP_ON_WINDOWS_NEEDS("pdfinfo, pdffonts and pdftotext (poppler-utils)");
    ASSERT_EQ(run(kProject).exitCode, 0);
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.base);
        const QString pdf = out() + QLatin1Char('/') + u(kind.base) + QStringLiteral(".pdf");
        const pcad::Schematic document =
            readDocument(out() + QLatin1Char('/') + u(kind.base) + QStringLiteral(".sch"));
        const int sheets = static_cast<int>(document.sheets.size());
        ASSERT_GE(sheets, 2);
        const QByteArray bytes = readFile(pdf);

        // One page per sheet, each at the paper's size.
        const QString info =
            poppler("pdfinfo", {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                QString::number(sheets), pdf});
        EXPECT_TRUE(
            info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(sheets))))
            << info.toStdString();
        EXPECT_EQ(info.count(QRegularExpression(QStringLiteral("Page +\\d+ size: +") +
                                                QRegularExpression::escape(u(kind.pageSize)))),
                  sheets)
            << info.toStdString();
        EXPECT_TRUE(
            info.contains(QStringLiteral("Title:           ") + u(kind.title) + QLatin1Char('\n')))
            << info.toStdString();
        EXPECT_TRUE(
            info.contains(QStringLiteral("Creator:         bom2eskd " BOM2ESKD_VERSION "\n")));

        // PDF/A-1b, said in the document's XMP metadata, which names it and its maker too.
        const QString meta = poppler("pdfinfo", {QStringLiteral("-meta"), pdf});
        EXPECT_TRUE(meta.contains(QStringLiteral("pdfaid:part=\"1\"")));
        EXPECT_TRUE(meta.contains(QStringLiteral("pdfaid:conformance=\"B\"")));
        EXPECT_TRUE(meta.contains(u(">") + u(kind.title) + u("</rdf:li>"))) << meta.toStdString();
        EXPECT_TRUE(meta.contains(QStringLiteral("xmp:CreatorTool=\"bom2eskd " BOM2ESKD_VERSION)));

        // The drawing font embedded with a map back to Unicode; its fallback likewise where used.
        const QString fonts = poppler("pdffonts", {pdf});
        EXPECT_TRUE(fonts.contains(QRegularExpression(QStringLiteral(
            "\\n(\\w{6}\\+)?osifont +CID TrueType +Identity-H +yes +(yes|no) +yes "))))
            << fonts.toStdString();
        // As a subset: the embedded font program is a fraction of the installed font file.
        static const QRegularExpression program(
            QStringLiteral("/FontName /[A-Z]{6}\\+osifont\\s[^>]*/FontFile2 (\\d+) 0 R"));
        const QString raw = QString::fromLatin1(bytes.constData(), bytes.size());
        const QRegularExpressionMatch file = program.match(raw);
        ASSERT_TRUE(file.hasMatch());
        const QRegularExpressionMatch length =
            QRegularExpression(
                QStringLiteral("\\n%1 0 obj\\s*<<\\s*/Length1 (\\d+)").arg(file.captured(1)))
                .match(raw);
        ASSERT_TRUE(length.hasMatch());
        const QString installed =
            poppler("fc-match", {QStringLiteral("-f"), QStringLiteral("%{file}"), u("osifont")});
        EXPECT_LT(length.captured(1).toLongLong() * 4, QFileInfo(installed).size())
            << installed.toStdString();
        const QStringList fontLines = fonts.split(QLatin1Char('\n')).mid(2);
        for (const QString& line : fontLines) {
            if (!line.isEmpty()) {
                EXPECT_TRUE(
                    line.contains(QRegularExpression(QStringLiteral(" yes +(yes|no) +yes "))))
                    << line.toStdString();
            }
        }

        // Text as text: every record's words come back, Cyrillic and all (a word broken with a
        // hyphen at a line end comes back joined).
        const QString text = poppler("pdftotext", {pdf, QStringLiteral("-")});
        for (const pcad::Sheet& sheet : document.sheets) {
            for (const pcad::Text& record : sheet.texts) {
                for (const QString& word : record.text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
                    EXPECT_TRUE(
                        text.contains(word.endsWith(QLatin1Char('-')) ? word.chopped(1) : word))
                        << word.toStdString();
            }
        }
    }
}

TEST_F(PdfRun, WordsStandWithinHalfAMillimetreOfTheirRecords) {
    SKIP_ON_WINDOWS_NEEDS("pdftotext (poppler-utils)");
    ASSERT_EQ(run(kProject).exitCode, 0);
    for (const Kind& kind : kKinds) {
        const QString pdf = out() + QLatin1Char('/') + u(kind.base) + QStringLiteral(".pdf");
        const QByteArray bytes = readFile(pdf);
        double ascent = 0, descent = 0;
        ASSERT_TRUE(drawingFontMetrics(bytes, ascent, descent)) << kind.base;
        const pcad::Schematic document =
            readDocument(out() + QLatin1Char('/') + u(kind.base) + QStringLiteral(".sch"));
        const int last = static_cast<int>(document.sheets.size());
        int checked = 0;
        int runOn = 0;
        for (int page : {1, last}) {
            SCOPED_TRACE(std::string(kind.base) + " page " + std::to_string(page));
            const pcad::Sheet& sheet = document.sheets[page - 1];
            const double paperTop = render::frameOf(sheet, document).paper.maxY;
            const std::vector<Word> words = wordsOfPage(pdf, page);
            for (const pcad::Text& record : sheet.texts) {
                // Texts set from their lower left corner, upright, starting with a letter.
                const QString first = record.text.section(QLatin1Char(' '), 0, 0);
                if (record.justify != QLatin1String("LowerLeft") || record.rotation != 0 ||
                    record.flipped || first.isEmpty() || !first.at(0).isLetterOrNumber())
                    continue;
                const double x = record.x * kPointsPerMm;
                const double baseline = (paperTop - record.y) * kPointsPerMm;
                const double halfMm = 0.5 * kPointsPerMm;
                double nearest = 1e9;
                bool runOver = false;
                for (const Word& word : words) {
                    const double wordBaseline =
                        word.yMin + (word.yMax - word.yMin) * ascent / (ascent - descent);
                    if (!word.text.startsWith(first)) {
                        // A text before it on the line that runs on over its start (texts are
                        // written whole) makes one word with it: it cannot be told apart.
                        runOver = runOver || (std::fabs(wordBaseline - baseline) < halfMm &&
                                              word.xMin < x - halfMm && word.xMax > x + halfMm);
                        continue;
                    }
                    nearest = std::min(nearest, std::hypot(word.xMin - x, wordBaseline - baseline));
                }
                if (runOver && nearest > halfMm) {
                    ++runOn;
                    continue;
                }
                EXPECT_LE(nearest / kPointsPerMm, 0.5)
                    << record.text.toStdString() << " at " << record.x << ", " << record.y;
                ++checked;
            }
        }
        // Most texts stand free.
        EXPECT_LE(runOn * 10, checked) << kind.base;
        EXPECT_GE(checked, 20) << kind.base;
    }
}

/// The embedded subsets of a PDF by their font names, and the glyph number of each character
/// (through the map back to Unicode) in the subset of its font.
struct EmbeddedFonts {
    std::map<QString, render::TrueTypeFont> fonts;
    std::map<uint, std::pair<QString, quint32>> glyphOf;
};

EmbeddedFonts embeddedFonts(const QByteArray& pdf) {
    EmbeddedFonts found;
    const QString raw = QString::fromLatin1(pdf.constData(), pdf.size());
    const auto object = [&](const QString& number) {
        return pdf.indexOf(QStringLiteral("\n%1 0 obj\n").arg(number).toLatin1());
    };
    const auto streamOf = [&](const QString& number) {
        const int at = object(number);
        const QRegularExpressionMatch length =
            QRegularExpression(
                QStringLiteral("\\G\\n\\d+ 0 obj\\n<<[^>]*/Length (\\d+)[^>]*>>\\nstream\\n"))
                .match(raw, at);
        return length.hasMatch() ? pdf.mid(length.capturedEnd(), length.captured(1).toInt())
                                 : QByteArray();
    };
    static const QRegularExpression type0(QStringLiteral(
        "/Subtype /Type0 /BaseFont /[A-Z]{6}\\+(\\w+) .*/DescendantFonts \\[(\\d+) 0 R\\] "
        "/ToUnicode (\\d+) 0 R"));
    for (auto it = type0.globalMatch(raw); it.hasNext();) {
        const QRegularExpressionMatch font = it.next();
        const QString name = font.captured(1);
        // The font program, through the descendant font and its descriptor.
        const QRegularExpressionMatch descriptor =
            QRegularExpression(
                QStringLiteral("\\G\\n\\d+ 0 obj\\n[^\\n]*/FontDescriptor (\\d+) 0 R"))
                .match(raw, object(font.captured(2)));
        const QRegularExpressionMatch program =
            QRegularExpression(QStringLiteral("/FontFile2 (\\d+) 0 R"))
                .match(raw, object(descriptor.captured(1)));
        const QByteArray file = streamOf(program.captured(1));
        found.fonts[name] = fontOfFile(file);
        // "<glyph> <character>" pairs of the map back to Unicode.
        const QString map = QString::fromLatin1(streamOf(font.captured(3)));
        static const QRegularExpression pair(QStringLiteral("<([0-9A-F]{4})> <([0-9A-F]{4})>"));
        for (auto p = pair.globalMatch(map); p.hasNext();) {
            const QRegularExpressionMatch m = p.next();
            found.glyphOf[m.captured(2).toUInt(nullptr, 16)] = {name,
                                                                m.captured(1).toUInt(nullptr, 16)};
        }
    }
    return found;
}

TEST_F(PdfRun, LettersTheDrawingFontDrawsWrongAreEmbeddedInItsStyleAndReadBack) {
    SKIP_ON_WINDOWS_NEEDS("pdffonts and pdftotext (poppler-utils)");
    // osifont draws "ь" as "Ь", "з" at capital height, "Э", "э", "Ё", "ё" as blocks, and has
    // no "Ў", "ў": the PDF draws them in its style, beside letters of the same heights.
    const QStringList lines = ownLetterWords();
    const QString sheet = root_ + QStringLiteral("/words.sch");
    writeFile(sheet, ownLetterSheet());
    const QString pdf = root_ + QStringLiteral("/words.pdf");
    QProcess preview;
    preview.start(previewToolPath(), {sheet, QStringLiteral("-o"), pdf});
    ASSERT_TRUE(preview.waitForFinished(60000));
    ASSERT_EQ(preview.exitCode(), 0) << preview.readAllStandardError().toStdString();

    // One font, osifont, embedded as a subset with its map back to Unicode: no fallback.
    const QStringList fonts = poppler("pdffonts", {pdf}).split(QLatin1Char('\n')).mid(2);
    EXPECT_EQ(fonts.filter(QRegularExpression(QStringLiteral("\\S"))).size(), 1);
    EXPECT_TRUE(fonts.value(0).contains(QRegularExpression(
        QStringLiteral("^[A-Z]{6}\\+osifont +CID TrueType +Identity-H +yes +yes +yes "))))
        << fonts.join(QLatin1Char('\n')).toStdString();
    // Read back as text.
    const QString text = poppler("pdftotext", {pdf, QStringLiteral("-")});
    for (const QString& line : lines)
        EXPECT_TRUE(text.contains(line)) << line.toStdString();

    // Each letter's glyph is in the subset, at the heights of its neighbours (font units,
    // 2048 to the em): the letters at the x-height or the capital height, marks above them.
    const EmbeddedFonts embedded = embeddedFonts(readFile(pdf));
    ASSERT_EQ(embedded.fonts.count(QStringLiteral("osifont")), 1u);
    const render::TrueTypeFont& font = embedded.fonts.at(QStringLiteral("osifont"));
    ASSERT_TRUE(font.isValid());
    expectOwnLettersStandBesideTheirNeighbours([&](const char* letter) {
        const auto glyph = embedded.glyphOf.find(u(letter).at(0).unicode());
        if (glyph == embedded.glyphOf.end() || glyph->second.first != QStringLiteral("osifont")) {
            ADD_FAILURE() << letter << " is not drawn in osifont";
            return std::vector<int>(4, 0);
        }
        return glyphBox(font, glyph->second.second);
    });
}

TEST_F(PdfRun, TwoRunsDifferOnlyInTheCreationTime) {
    ASSERT_EQ(run(kProject).exitCode, 0);
    QList<QByteArray> first;
    for (const Kind& kind : kKinds)
        first << readFile(out() + QLatin1Char('/') + u(kind.base) + QStringLiteral(".pdf"));
    QThread::sleep(1);
    ASSERT_EQ(run(kProject).exitCode, 0);
    for (int i = 0; i < first.size(); ++i) {
        const QByteArray second =
            readFile(out() + QLatin1Char('/') + u(kKinds[i].base) + QStringLiteral(".pdf"));
        EXPECT_NE(second, first[i]) << "the creation time is part of the file";
        EXPECT_EQ(withoutDates(second), withoutDates(first[i])) << kKinds[i].base;
    }
}

TEST_F(PdfRun, APdfThatCannotBeWrittenFailsTheRunAndKeepsTheEarlierOne) {
    ASSERT_EQ(run(kProject).exitCode, 0);
    const QString pdf = outFile("АБВГ.469135.001ВП.pdf");
    writeFile(pdf, "earlier");
    const RunResult result = run(kProject, {u("BOM2ESKD_FAIL_WRITE=ВП.pdf")});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(readFile(pdf), QByteArray("earlier"));
    const QString log = readRunLog(outFile("Tavrin_utf8.log"));
    const QString path = root_ + u("/project/../out/АБВГ.469135.001ВП.pdf");
    EXPECT_TRUE(log.contains(u("Создаём \"") + path + u("\" файл\nERROR: Не могу записать \"") +
                             path + u("\" файл;\nЗакрываем \"") + path + u("\" файл\n")))
        << log.toStdString();
    // The other documents and their PDFs are all there.
    EXPECT_EQ(QDir(out()).entryList({QStringLiteral("*.pdf")}, QDir::Files).size(), 9);

    // A folder standing where a PDF goes: it cannot be created.
    const QString blocked = root_ + u("/project/../out/АБВГ.469135.001ПЭ3.pdf");
    ASSERT_TRUE(QFile::remove(blocked));
    ASSERT_TRUE(QDir().mkpath(blocked));
    EXPECT_EQ(run(kProject).exitCode, 2);
    EXPECT_TRUE(readRunLog(outFile("Tavrin_utf8.log"))
                    .contains(u("ERROR: Не могу создать \"") + blocked + u("\" файл;\n")));
    EXPECT_TRUE(QFileInfo(blocked).isDir());
}

TEST_F(PdfRun, APdfFailingEarlyLeavesTheLogAsItWasButForItsErrorLine) {
    // PDFs are drawn while the run goes on: the log must still read in the order of the work.
    ASSERT_EQ(run(kProject).exitCode, 0);
    const QString good = readRunLog(outFile("Tavrin_utf8.log"));
    for (const char* failing : {"АБВГ.436234.012ПЭ3.pdf", "АБВГ.468151.031.pdf"}) {
        SCOPED_TRACE(failing);
        const QString path = root_ + u("/project/../out/") + u(failing);
        const QByteArray earlier = readFile(path);
        const RunResult result = run(kProject, {u("BOM2ESKD_FAIL_WRITE=") + u(failing)});
        EXPECT_EQ(result.exitCode, 2);
        const QString closing = u("Закрываем \"") + path + u("\" файл\n");
        QString expected = good;
        ASSERT_TRUE(expected.contains(closing));
        expected.replace(closing,
                         u("ERROR: Не могу записать \"") + path + u("\" файл;\n") + closing);
        EXPECT_EQ(readRunLog(outFile("Tavrin_utf8.log")), expected);
        EXPECT_EQ(readFile(path), earlier);
    }
}

TEST_F(PdfRun, DocumentsOfACanvasThatIsNoSheetFileGetNoPdfAndTheRunFails) {
    // The parts lists are written from a canvas that the sheet reader cannot read: each of
    // their PDFs fails where it stands in the log; the other documents get theirs.
    writeFile(root_ + QStringLiteral("/canvas/per_canvas.sch"),
              "not a sheet file\r\n(fieldSetRef \"(Default)\")\r\n");
    const RunResult result = run(kProject);
    EXPECT_EQ(result.exitCode, 2);
    const QString log = readRunLog(outFile("Tavrin_utf8.log"));
    const QStringList partsLists = QDir(out()).entryList({u("*ПЭ3.sch")}, QDir::Files);
    EXPECT_EQ(partsLists.size(), 4);
    for (const QString& document : partsLists) {
        const QString pdf = root_ + u("/project/../out/") + document.chopped(4) + u(".pdf");
        EXPECT_TRUE(log.contains(u("Создаём \"") + pdf + u("\" файл\nERROR: Не могу записать \"") +
                                 pdf + u("\" файл;\nЗакрываем \"") + pdf + u("\" файл\n")))
            << pdf.toStdString();
    }
    EXPECT_EQ(QDir(out()).entryList({u("*ПЭ3.pdf")}, QDir::Files).size(), 0);
    EXPECT_EQ(QDir(out()).entryList({QStringLiteral("*.pdf")}, QDir::Files).size(), 5);
}

TEST_F(PdfRun, WithoutTheOptionNoPdfAndHelpListsIt) {
    ASSERT_EQ(run({QStringLiteral("../project/demo.do")}).exitCode, 0);
    EXPECT_TRUE(QDir(out()).entryList({QStringLiteral("*.pdf")}, QDir::Files).isEmpty());
    const RunResult help = run({QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.standardOutput.contains("--pdf")) << help.standardOutput.toStdString();
}

TEST_F(PdfRun, EachPdfDrawsWhatThePreviewToolPrintsFromItsDocumentFile) {
    // The run draws a long document from its parts (the copies of the canvas's last sheet form
    // made from one read copy); the preview tool reads the written file whole. Their drawings
    // (all before the document information, which names each program) are the same bytes.
    ASSERT_EQ(run(kProject).exitCode, 0);
    // The purchased list's six sheets hold four copies of its canvas's second sheet form.
    EXPECT_EQ(readFile(outFile("АБВГ.469135.001ВП.pdf")).count("/Type /Page /Parent"), 6);
    const QStringList documents = QDir(out()).entryList({QStringLiteral("*.sch")}, QDir::Files);
    ASSERT_EQ(documents.size(), 9);
    for (const QString& name : documents) {
        const QString base = out() + QLatin1Char('/') + QFileInfo(name).completeBaseName();
        const QString printed = root_ + QStringLiteral("/printed.pdf");
        QProcess preview;
        preview.start(previewToolPath(),
                      {base + QStringLiteral(".sch"), QStringLiteral("-o"), printed});
        ASSERT_TRUE(preview.waitForFinished(60000));
        ASSERT_EQ(preview.exitCode(), 0) << preview.readAllStandardError().toStdString();
        const QByteArray drawn = readFile(base + QStringLiteral(".pdf"));
        const QByteArray expected = readFile(printed);
        const int drawing = expected.indexOf("<< /Title ");
        ASSERT_GT(drawing, 0) << name.toStdString();
        EXPECT_EQ(drawn.left(drawing), expected.left(drawing)) << name.toStdString();
    }
}

TEST_F(PdfRun, ThePreviewToolPrintsAnySheetFile) {
    SKIP_ON_WINDOWS_NEEDS("pdfinfo and pdftotext (poppler-utils)");
    const QString pdf = out() + QStringLiteral("/canvas.pdf");
    QProcess preview;
    preview.start(previewToolPath(),
                  {root_ + QStringLiteral("/canvas/vp_canvas.sch"), QStringLiteral("-o"), pdf});
    ASSERT_TRUE(preview.waitForFinished(60000));
    EXPECT_EQ(preview.exitCode(), 0) << preview.readAllStandardError().toStdString();
    EXPECT_TRUE(preview.readAllStandardError().isEmpty());
    const QString info = poppler("pdfinfo", {pdf});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n"))));
    EXPECT_TRUE(info.contains(QStringLiteral("1191 x 842 pts (A3)")));
    EXPECT_TRUE(poppler("pdftotext", {pdf, QStringLiteral("-")}).contains(u("Наименование")));
}

TEST_F(PdfRun, ThePreviewToolRefusesWhatIsNoSheetFile) {
    const struct {
        const char* name;
        QByteArray bytes;
    } malformed[] = {
        {"not_pcad.sch", "hello\r\n"},
        {"unbalanced.sch", "ACCEL_ASCII \"x.sch\"\r\n(asciiHeader (fileUnits mm)\r\n"},
        {"no_design.sch", "ACCEL_ASCII \"x.sch\"\r\n(asciiHeader (fileUnits mm))\r\n"},
    };
    for (const auto& c : malformed) {
        SCOPED_TRACE(c.name);
        const QString input = root_ + QLatin1Char('/') + QLatin1String(c.name);
        const QString output = input + QStringLiteral(".pdf");
        writeFile(input, c.bytes);
        QProcess bad;
        bad.start(previewToolPath(), {input, QStringLiteral("-o"), output});
        ASSERT_TRUE(bad.waitForFinished(60000));
        EXPECT_EQ(bad.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(bad.exitCode(), 1);
        EXPECT_TRUE(QString::fromLocal8Bit(bad.readAllStandardError())
                        .contains(QStringLiteral("is not a P-CAD ASCII schematic: ")));
        EXPECT_FALSE(QFile::exists(output));
    }
}

}  // namespace
