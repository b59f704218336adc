/*
 * Runs input::readReports over small report files and checks the documents it returns together
 * with the log it writes. The fixture writes the reports into a temporary folder and builds their
 * project entries; the reader then opens the entries in order, drops excluded elements and lists
 * what is left in a second log section. The log is compared line by line in several tests, so its
 * wording, blanks and order are held fixed. An empty report, one that cannot be opened and an
 * empty set of entries are covered too.
 */
#include "input/reports.h"
#include "input/formats.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "test_support.h"

using namespace bom2eskd;

namespace {

// Expected texts are UTF-8, whereas the reports are written in Windows-1251, so a matching
// Cyrillic name also checks the decoding.
QString u(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// As wide as the '#' frames of the log, 73 characters; one such line precedes the opening line of
// a report.
const QString kDashes(73, QLatin1Char('-'));

/// Reports in a temporary folder, read through project entries with the log captured.
class ReadBomDocuments : public ::testing::Test {
  protected:
    /// Writes a report (Windows-1251, lines joined with CR LF) and returns its entry.
    input::ProjectEntry report(const char* file, const char* number, const input::Format* format,
                               const QStringList& lines) {
        input::ProjectEntry entry;
        entry.bomPath = dir_.path() + QLatin1Char('/') + QString::fromUtf8(file);
        entry.decimalNumber = u(number);
        entry.format = format;
        // The join puts CR LF between lines only. A last empty string therefore gives the file a
        // final line end, and an empty list gives a file of no bytes.
        writeFile(entry.bomPath, cp1251(lines.join(QStringLiteral("\r\n"))));
        return entry;
    }
    /// An entry whose report does not exist.
    input::ProjectEntry missing(const char* file, const char* number) {
        // Nothing is written here: the folder exists, the file in it does not.
        input::ProjectEntry entry;
        entry.bomPath = dir_.path() + QLatin1Char('/') + QString::fromUtf8(file);
        entry.decimalNumber = u(number);
        // A valid format leaves the absent file as the one cause of failure.
        entry.format = input::findFormat(QStringLiteral("pcad"));
        return entry;
    }
    /// The log lines from the first "START {" on.
    QStringList body() {
        // The log of a full run holds two "START {" lines, one for the reading and one for the
        // listing. Cutting at the first keeps both sections and leaves out the banner above them.
        const QStringList lines = log_.lines();
        return lines.mid(lines.indexOf(QStringLiteral("START {")));
    }
    // Repeats the reader's wording, with the path exactly as it stands in the entry.
    static QString opening(const input::ProjectEntry& entry) {
        return u("Открываем \"") + entry.bomPath + u("\" файл;");
    }
    static QString closing(const input::ProjectEntry& entry) {
        return u("Закрываем \"") + entry.bomPath + u("\" файл;");
    }

    // Made anew for each test and deleted with it, so tests can reuse names such as a.bom.
    QTemporaryDir dir_;
    // Collects the whole run, so that reading and listing can be compared as one sequence.
    LogCapture log_;
};

// One report of each format; the second file ends in CR LF and the first does not. A listing line
// is designator, tab, name, explanation, supply document and quantity, with three blanks between
// the last four fields and the name. An empty explanation therefore leaves six blanks in a row, as
// after К10-17б.
TEST_F(ReadBomDocuments, ReadsEveryReportAndListsTheBlocks) {
    const std::vector<input::ProjectEntry> entries = {
        report("top.bom", "АБВГ.469135.001", input::findFormat(QStringLiteral("pcad")),
               {u("\"R2\"@\"1\"@\"\\Р1-12-0,125-10 кОм±5%\\ШКАБ.434110.002ТУ\""),
                u("\"C1\"@\"2\"@\"\\К10-17б\\ОЖО.460.107ТУ\"")}),
        report("power.bom", "АБВГ.436234.012", input::findFormat(QStringLiteral("ad")),
               {u("\"DA1\"\t\"1\"\t\"Стабилизатор\\LM2596S-5.0\\TI\""), QString()}),
    };
    std::vector<BomDocument> documents;
    ASSERT_TRUE(input::readReports(log_, entries, documents));
    ASSERT_EQ(documents.size(), 2u);
    ASSERT_EQ(documents[0].elements.size(), 2u);
    EXPECT_EQ(documents[0].decimalNumber, u("АБВГ.469135.001"));
    // R2 stays ahead of C1: reading does not sort.
    EXPECT_EQ(documents[0].elements[0].refNumber, 2u);
    EXPECT_EQ(documents[0].elements[1].name, u("К10-17б"));
    // The report text holds no block number, so the element can have it only from the entry.
    EXPECT_EQ(documents[0].elements[1].decimalNumber, u("АБВГ.469135.001"));
    ASSERT_EQ(documents[1].elements.size(), 1u);
    EXPECT_EQ(documents[1].elements[0].supplyDocument, QStringLiteral("TI"));

    const QStringList lines = log_.lines();
    // Indexes up to 34 are used below; a shorter log has to stop the test here instead of being
    // read out of range.
    ASSERT_GE(lines.size(), 36);
    EXPECT_EQ(lines[0], QString());
    EXPECT_EQ(lines[2],
              u("###      Считываем содержимое *.bom - файлов, перечисленных выше      ###"));
    EXPECT_EQ(lines[34], QString(73, QLatin1Char('#')));
    for (int i = 1; i <= 34; ++i)
        EXPECT_EQ(lines[i].size(), 73) << i;
    // The empty last line of a report (its final CR LF) is no record.
    EXPECT_EQ(body(),
              (QStringList{
                  QStringLiteral("START {"),
                  QString(),
                  kDashes,
                  opening(entries[0]),
                  closing(entries[0]),
                  QString(),
                  kDashes,
                  opening(entries[1]),
                  closing(entries[1]),
                  QStringLiteral("} END "),
                  QString(),
                  QString(73, QLatin1Char('#')),
                  u("###      Перечисленные ниже элементы будут подвергнуты сортировке     ###"),
                  QString(73, QLatin1Char('#')),
                  QString(),
                  QStringLiteral("START {"),
                  u("Элементы, входящие в сборку : АБВГ.469135.001"),
                  u("   R2\tР1-12-0,125-10 кОм±5%      ШКАБ.434110.002ТУ   1"),
                  u("   C1\tК10-17б      ОЖО.460.107ТУ   2"),
                  QString(),
                  u("Элементы, входящие в сборку : АБВГ.436234.012"),
                  u("   DA1\tLM2596S-5.0   Стабилизатор   TI   1"),
                  QString(),
                  QStringLiteral("} END "),
              }));
}

// Eight lines go in and two elements come out. A removal line shows the letters without the
// number, so KT3 appears as KT, followed by name, explanation, supply document, block and
// quantity; when explanation and supply document are empty, nine blanks follow the name. The line
// without quotes is logged twice: as an error, then as the removal of an element with empty fields
// and quantity 0.
TEST_F(ReadBomDocuments, DropsReservedDesignatorsWithARemovalLine) {
    const std::vector<input::ProjectEntry> entries = {
        report("cpu.bom", "АБВГ.467444.020", input::findFormat(QStringLiteral("pcad")),
               {u("\"KT3\"@\"1\"@\"\\Точка\\\""), u("\"COMPO1\"@\"1\"@\"\\Колпачок\\Connfly\""),
                u("\"REF1\"@\"1\"@\"\\Знак\\\""), u("\"REF_P2\"@\"1\"@\"\\Знак\\\""),
                u("\"UNUZED1\"@\"1\"@\"\\1564ЛА3\\ТУ\""), u("\"1\"@\"1\"@\"\\Контакт\\\""),
                u("Bill of materials"), u("\"DD1\"@\"1\"@\"\\1564ЛА3\\ТУ\"")})};
    std::vector<BomDocument> documents;
    ASSERT_TRUE(input::readReports(log_, entries, documents));
    ASSERT_EQ(documents.size(), 1u);
    ASSERT_EQ(documents[0].elements.size(), 2u);
    EXPECT_EQ(documents[0].elements[0].refLetters, QStringLiteral("COMPO"));
    EXPECT_EQ(documents[0].elements[1].refLetters, QStringLiteral("DD"));

    const QString block = u("АБВГ.467444.020");
    const QStringList b = body();
    // Indexes 0 to 2 are "START {", a blank line and the dashes; the ten lines compared next end
    // at index 12.
    ASSERT_GE(b.size(), 13);
    EXPECT_EQ(b.mid(3, 10),
              (QStringList{
                  opening(entries[0]),
                  u("   Удаляем элемент :  KT\tТочка         ") + block + u("   1"),
                  u("   Удаляем элемент :  REF\tЗнак         ") + block + u("   1"),
                  u("   Удаляем элемент :  REF_P\tЗнак         ") + block + u("   1"),
                  u("   Удаляем элемент :  UNUZED\t1564ЛА3      ТУ   ") + block + u("   1"),
                  u("   Удаляем элемент :  \tКонтакт         ") + block + u("   1"),
                  u("ERROR: Неверный формат строки : {Bill of materials}"),
                  u("   Удаляем элемент :  \t         ") + block + u("   0"),
                  closing(entries[0]),
                  QStringLiteral("} END "),
              }));
}

// "C3" has no separator, so its digit is lost and it becomes C0 with quantity 0. It is still
// Accepted and keeps its place between R10 and R2.
TEST_F(ReadBomDocuments, KeepsTheReportOrderAndMalformedRecords) {
    const std::vector<input::ProjectEntry> entries = {
        report("a.bom", "A.1", input::findFormat(QStringLiteral("ad")),
               {QStringLiteral("\"R10\"\t\"1\"\t\"\\a\\b\""), QStringLiteral("\"C3\""),
                QStringLiteral("\"R2\"\t\"1\"\t\"\\a\\b\"")})};
    std::vector<BomDocument> documents;
    ASSERT_TRUE(input::readReports(log_, entries, documents));
    ASSERT_EQ(documents[0].elements.size(), 3u);
    EXPECT_EQ(documents[0].elements[0].designator(), QStringLiteral("R10"));
    EXPECT_EQ(documents[0].elements[1].designator(), QStringLiteral("C0"));
    EXPECT_EQ(documents[0].elements[1].quantity, 0u);
    EXPECT_EQ(documents[0].elements[2].designator(), QStringLiteral("R2"));
    // The error quotes the line without its CR LF.
    EXPECT_TRUE(log_.lines().contains(u("ERROR: Неожиданное окончание записи (1) : {\"C3\"}")));
    // CR LF line ends reach no element.
    for (const Element& e : documents[0].elements)
        EXPECT_FALSE(e.supplyDocument.contains(QLatin1Char('\r')));
}

// Shows two ways to end up with no elements: b.bom has no bytes, and c.bom holds just a test
// point, which is excluded. Both still get a document, so documents and entries keep the same
// indexes.
TEST_F(ReadBomDocuments, AnEmptyReportGivesAnEmptyDocumentNamedByItsEntry) {
    const std::vector<input::ProjectEntry> entries = {
        report("a.bom", "A.1", input::findFormat(QStringLiteral("pcad")),
               {QStringLiteral("\"C1\"@\"1\"@\"\\a\\b\"")}),
        report("b.bom", "B.2", input::findFormat(QStringLiteral("pcad")), {}),
        report("c.bom", "C.3", input::findFormat(QStringLiteral("ad")),
               {QStringLiteral("\"KT1\"\t\"1\"\t\"\\a\\b\"")}),
    };
    std::vector<BomDocument> documents;
    ASSERT_TRUE(input::readReports(log_, entries, documents));
    ASSERT_EQ(documents.size(), 3u);
    EXPECT_TRUE(documents[1].elements.empty());
    // With no element to take it from, the number has to come from the entry.
    EXPECT_EQ(documents[1].decimalNumber, QStringLiteral("B.2"));
    EXPECT_TRUE(documents[2].elements.empty());
    const QStringList lines = log_.lines();
    // The last "START {" opens the listing, where an empty document still gets its heading line
    // and a blank line.
    const int listing = lines.lastIndexOf(QStringLiteral("START {"));
    EXPECT_EQ(
        lines.mid(listing + 1),
        (QStringList{u("Элементы, входящие в сборку : A.1"), QStringLiteral("   C1\ta      b   1"),
                     QString(), u("Элементы, входящие в сборку : B.2"), QString(),
                     u("Элементы, входящие в сборку : C.3"), QString(), QStringLiteral("} END ")}));
}

// The second report is absent while the third exists, so the third can be left out only because
// reading stopped.
TEST_F(ReadBomDocuments, StopsAtAReportThatCannotBeOpened) {
    const std::vector<input::ProjectEntry> entries = {
        report("a.bom", "A.1", input::findFormat(QStringLiteral("pcad")),
               {QStringLiteral("\"C1\"@\"1\"@\"\\a\\b\"")}),
        missing("b.bom", "B.2"),
        report("c.bom", "C.3", input::findFormat(QStringLiteral("pcad")),
               {QStringLiteral("\"C1\"@\"1\"@\"\\a\\b\"")}),
    };
    std::vector<BomDocument> documents;
    EXPECT_FALSE(input::readReports(log_, entries, documents));
    // The document read before the failure stays in the output, so a caller has to go by the
    // returned false and not by an empty vector.
    EXPECT_EQ(documents.size(), 1u);
    const QStringList lines = log_.lines();
    // The error is the last line of the log: no "} END " closes the section and no listing
    // follows.
    EXPECT_EQ(lines.mid(lines.size() - 3),
              (QStringList{QString(), kDashes,
                           u("ERROR: Не могу открыть \"") + entries[1].bomPath + u("\" файл;")}));
    // An opening line would contain the path, so its absence shows that the third report was not
    // tried.
    EXPECT_FALSE(log_.text().contains(entries[2].bomPath));
}

TEST_F(ReadBomDocuments, NoEntriesGiveTwoEmptySections) {
    std::vector<BomDocument> documents;
    EXPECT_TRUE(input::readReports(log_, {}, documents));
    EXPECT_TRUE(documents.empty());
    const QStringList b = body();
    EXPECT_EQ(b.first(), QStringLiteral("START {"));
    EXPECT_EQ(b[1], QStringLiteral("} END "));
    EXPECT_EQ(b.mid(b.size() - 2),
              (QStringList{QStringLiteral("START {"), QStringLiteral("} END ")}));
    // The reading section takes 2 lines, then come a blank line, the three-line heading, a blank
    // line and the listing's 2 lines: 2 + 1 + 3 + 1 + 2 = 9.
    EXPECT_EQ(b.size(), 9);
}

}  // namespace
