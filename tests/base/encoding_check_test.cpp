/*
 * Checks how UTF-8 input is told apart from Windows-1251 text: first on literal byte strings, then
 * on the repository's own input files, and last through the readers, which log a warning. The
 * warning tests write a project file and its report into a temporary folder. They read the project
 * first, because the entries it yields are what the report reader works from, and then inspect the
 * captured log lines. A suspicious file is only warned about, so the tests also check the text
 * that was read from it.
 */
#include "base/encoding_check.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

#include "input/project_file.h"
#include "input/reports.h"
#include "test_support.h"

using namespace bom2eskd;

namespace {

QString u(const char* utf8) {
    return QString::fromUtf8(utf8);
}

const char kReportText[] =
    "\"C1\"@\"1\"@\"\\К10-17б-Н90-0,1 мкФ\\ОЖО.460.107ТУ\"\n"
    "\"R1\"@\"1\"@\"\\Р1-12-0,125-10 кОм±5%-М\\ШКАБ.434110.002ТУ\"\n";

/// Bytes of an input file and whether they look like a UTF-8 export.
struct EncodingCase {
    const char* what;
    QByteArray bytes;
    bool utf8;
};

TEST(LooksLikeUtf8, TellsUtf8ExportsFromWindows1251Text) {
    const QByteArray bom("\xEF\xBB\xBF");
    // Two things make a text count as UTF-8: a byte-order mark, even alone, or valid sequences
    // that spell Cyrillic, where "мкФ" is already enough. Plain ASCII reads the same in both
    // encodings and stays false. A single malformed sequence outweighs all the valid Cyrillic
    // around it: a stray continuation byte (98), a lead byte with nothing after it (D0), or an
    // overlong form (C0 AF).
    const EncodingCase cases[] = {
        {"report in Windows-1251", cp1251(u(kReportText)), false},
        {"the same report in UTF-8", QByteArray(kReportText), true},
        {"UTF-8 byte-order mark before plain ASCII", bom + "\"C1\"@\"1\"@\"\\x\\y\"\n", true},
        {"UTF-8 byte-order mark alone", bom, true},
        {"plain ASCII", QByteArray("\"C1\"@\"1\"@\"\\x\\y\"\n"), false},
        {"empty file", QByteArray(), false},
        {"Windows-1251 capitals and signs (Р, С before ±, №, °)",
         cp1251(u("\"РС\"@\"1\"@\"С± Р№ Р° РЁ СЁ\"\n")), false},
        {"UTF-8 Cyrillic with one stray Windows-1251 byte", QByteArray(kReportText) + "\x98\n",
         false},
        {"UTF-8 signs only, no Cyrillic",
         QByteArray("\"R1\"@\"1\"@\"\\10 кОм\\x\"\n").replace("кОм", "\xC2\xB1\xC2\xB0"), false},
        {"UTF-8 unit of three Cyrillic letters", QByteArray("\"C1\"@\"1\"@\"\\0,1 мкФ\\x\"\n"),
         true},
        {"UTF-8 sequence cut off at the end", QByteArray("мкФ\xD0"), false},
        {"overlong UTF-8 form", QByteArray("мкФ\xC0\xAF"), false},
    };
    for (const EncodingCase& c : cases)
        EXPECT_EQ(encoding::looksLikeUtf8(c.bytes), c.utf8) << c.what;
}

TEST(LooksLikeUtf8, NoInputOfTheRepositoryLooksLikeUtf8) {
    int checked = 0;
    for (const char* folder : {"/examples", "/tests"}) {
        QDirIterator it(sourceDir() + QLatin1String(folder),
                        {QStringLiteral("*.do"), QStringLiteral("*.bom")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            EXPECT_FALSE(encoding::looksLikeUtf8(readFile(path))) << path.toStdString();
            ++checked;
        }
    }
    // Guards against an empty walk: with a wrong source folder the iterator yields nothing, and
    // the loop would pass without checking a single file.
    EXPECT_GT(checked, 5);
}

/// A project folder with one report; both files written with the given encoder.
class Utf8Warning : public ::testing::Test {
  protected:
    QString path(const char* name) const {
        return dir_.path() + QLatin1Char('/') + QLatin1String(name);
    }
    void writeProject(const QByteArray& project, const QByteArray& report) {
        // The name r.bom is fixed by kProjectText, which refers to "./r.bom"; rename one and the
        // other must follow.
        writeFile(path("p.do"), project);
        writeFile(path("r.bom"), report);
    }
    QString warningFor(const QString& file) const {
        // The log is compared with this line as a whole, so the path must be spelled as the reader
        // spells it. That is why the report's warning is built from entries[0].bomPath.
        return u("WARNING : Файл \"") + file +
               u("\" похож на текст в кодировке UTF-8, а читается в кодовой странице 1251; "
                 "экспортируйте его в кодировке Windows-1251;");
    }
    QTemporaryDir dir_;
    LogCapture log_;
};

const char kProjectText[] = "# Блок управления\n\"./r.bom\" \"АБВГ.469135.001\" \"pcad\"\n";

TEST_F(Utf8Warning, FollowsTheOpeningLineOfEachUtf8FileAndTheFileIsStillRead) {
    // Only the project gets a byte-order mark; the report has to be recognised by its Cyrillic
    // alone.
    writeProject(QByteArray("\xEF\xBB\xBF") + kProjectText, kReportText);
    std::vector<input::ProjectEntry> entries;
    ASSERT_TRUE(input::readProjectFile(log_, path("p.do"), QFileInfo(path("p.do")).absolutePath(),
                                       entries));
    ASSERT_EQ(entries.size(), 1u);
    std::vector<BomDocument> documents;
    ASSERT_TRUE(input::readReports(log_, entries, documents));
    ASSERT_EQ(documents[0].elements.size(), 2u);
    // Read as Windows-1251: the UTF-8 bytes of "Р1" give other letters.
    EXPECT_EQ(documents[0].elements[1].name, fromCp1251(QByteArray("Р1-12-0,125-10 кОм±5%-М")));

    const QStringList lines = log_.lines();
    // indexOf gives -1 for a missing line. The assertion after it stops the test there, as project
    // + 1 would otherwise be 0 and compare an unrelated line.
    const int project = lines.indexOf(u("Открываем \"") + path("p.do") + u("\" файл;"));
    ASSERT_GE(project, 0);
    EXPECT_EQ(lines.value(project + 1), warningFor(path("p.do")));
    const int report = lines.indexOf(u("Открываем \"") + entries[0].bomPath + u("\" файл;"));
    ASSERT_GE(report, 0);
    EXPECT_EQ(lines.value(report + 1), warningFor(entries[0].bomPath));
    // Exactly two, one for each file: neither reader repeats its warning or adds another.
    EXPECT_EQ(lines.filter(QStringLiteral("WARNING : ")).size(), 2);
}

TEST_F(Utf8Warning, NoWarningForWindows1251Files) {
    // The same two texts as in the test above, so the encoding accounts for the different outcome.
    writeProject(cp1251(u(kProjectText)), cp1251(u(kReportText)));
    std::vector<input::ProjectEntry> entries;
    ASSERT_TRUE(input::readProjectFile(log_, path("p.do"), QFileInfo(path("p.do")).absolutePath(),
                                       entries));
    std::vector<BomDocument> documents;
    ASSERT_TRUE(input::readReports(log_, entries, documents));
    ASSERT_EQ(documents[0].elements.size(), 2u);
    EXPECT_EQ(documents[0].elements[1].name, u("Р1-12-0,125-10 кОм±5%-М"));
    EXPECT_TRUE(log_.lines().filter(QStringLiteral("WARNING")).isEmpty());
}

}  // namespace
