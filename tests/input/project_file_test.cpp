/*
 * Tests how a project file becomes a list of reports to process. ProjectEntry::parse takes the
 * path, decimal number and format word from the quoted fields of one line, checks them and logs
 * why it rejects a line. readProjectFile opens the file, passes over comments and lines without a
 * dot, gives the others to parse and collects the accepted entries. A rejected line costs that
 * entry alone, while a file that cannot be opened fails the whole read. Messages are compared
 * exactly, line breaks included.
 */
#include "input/project_file.h"
#include "input/formats.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "test_support.h"

using namespace bom2eskd;

namespace {

QString u(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// Joined to the path as text, without tidying: "./a.bom" gives /p/do/./a.bom. No test creates this
// folder or a report in it.
const QString kDir = QStringLiteral("/p/do");

/// One project line and what parsing it in the folder /p/do gives: the entry's text when
/// accepted, else the error text (the whole log of the parse).
struct LineCase {
    const char* what;
    // Messages that quote the line repeat its line end too, which is why some expected texts have
    // a \n before their closing quote.
    const char* line;
    bool accepted;
    // Holds no line end for the message itself; the loop adds it before comparing.
    const char* expected;
};

// Fields are found by their double quotes, and text between them is ignored. The suffix is what
// follows the last dot and must be bom in small letters; the name is what comes before the first
// dot and must not be empty. So ./.old.bom passes the suffix check and is refused for its name.
TEST(ProjectEntryParse, AcceptsOrRejectsEachLineWithItsMessage) {
    // The rows also fix the order of checks. The suffix comes before the decimal number, so
    // ./a.txt with an empty number gives the suffix message alone. A line that stops right on the
    // closing quote of the path or number is reported as cut short before that field is checked:
    // "X 1" there gets no message about its blank. The format is the last field, so its quote may
    // end the line.
    const LineCase cases[] = {
        {"plain pcad line", "\"./a.bom\" \"X.1\" \"pcad\"\n", true, "/p/do/./a.bom = X.1"},
        {"plain ad line, Cyrillic number",
         "\"./same_module1.bom\"           \"АБВГ.668374.050\"          \"ad\"\n", true,
         "/p/do/./same_module1.bom = АБВГ.668374.050"},
        {"words, commas and semicolons around the fields",
         "file: \"sub/b.bom\", number; \"X_2.1\" and \"pcad\"; done\n", true,
         "/p/do/sub/b.bom = X_2.1"},
        {"last line without a line end, ending on the format's quote", "\"./a.bom\" \"X.1\" \"ad\"",
         true, "/p/do/./a.bom = X.1"},
        {"decimal number kept untrimmed, blank rejected", "\"./a.bom\" \" X.1\t\" \"ad\"\n", false,
         "ERROR: Децимальный номер : \" X.1\t\" содержит недопустимые символы"},
        {"letters of both alphabets, digits, dots, underscores, dash",
         "\"./a.bom\" \"АБВГ.abc_12-3;=ё\" \"pcad\"\n", true, "/p/do/./a.bom = АБВГ.abc_12-3;=ё"},
        {"suffix in capitals", "\"./a.BOM\" \"X.1\" \"pcad\"\n", false,
         "ERROR: Файлы с расширением отличным от .bom : \"/p/do/./a.BOM\" не поддерживаются"},
        {"suffix other than bom", "\"./a.bom.txt\" \"X.1\" \"pcad\"\n", false,
         "ERROR: Файлы с расширением отличным от .bom : \"/p/do/./a.bom.txt\" не поддерживаются"},
        {"path naming the folder itself", "\".\" \"X.1\" \"pcad\"\n", false,
         "ERROR: Файлы с расширением отличным от .bom : \"/p/do/.\" не поддерживаются"},
        {"wrong suffix and no decimal number: only the suffix", "\"./a.txt\" \"\" \"pcad\"\n",
         false,
         "ERROR: Файлы с расширением отличным от .bom : \"/p/do/./a.txt\" не поддерживаются"},
        {"file name starting with the dot of .bom", "\"./.bom\" \"X.1\" \"pcad\"\n", false,
         "ERROR: Файлы : \"/p/do/./.bom\" не содержит имени"},
        {"base name ends at the first dot", "\"./.old.bom\" \"X.1\" \"pcad\"\n", false,
         "ERROR: Файлы : \"/p/do/./.old.bom\" не содержит имени"},
        {"empty decimal number", "\"./a.bom\" \"\" \"pcad\"\n", false,
         "ERROR: В записи : \"\"./a.bom\" \"\" \"pcad\"\n\" нет децимального номера"},
        {"blank in the decimal number", "\"./a.bom\" \"АБВГ 1\" \"pcad\"\n", false,
         "ERROR: Децимальный номер : \"АБВГ 1\" содержит недопустимые символы"},
        {"format word in capitals", "\"./a.bom\" \"X.1\" \"PCAD\"\n", false,
         "ERROR: Неизвестный формат файла : \"PCAD\" в строчке : \"\"./a.bom\" \"X.1\" "
         "\"PCAD\"\n\""},
        {"empty format word", "\"./a.bom\" \"X.1\" \"\"\n", false,
         "ERROR: Неизвестный формат файла : \"\" в строчке : \"\"./a.bom\" \"X.1\" \"\"\n\""},
        {"no quote at all", "./a.bom X.1 pcad\n", false,
         "ERROR: Неожиданное окончание записи : \"./a.bom X.1 pcad\n\" Проверьте знаки '\"' "},
        {"path field not closed", "\"./a.bom X.1 pcad\n", false,
         "ERROR: Неожиданное окончание записи : \"\"./a.bom X.1 pcad\n\" Проверьте знаки '\"' "},
        {"line ends on the path field's closing quote, before its suffix check", "\"./a.txt\"",
         false, "ERROR: Неожиданное окончание записи : \"\"./a.txt\"\" Проверьте знаки '\"' "},
        {"no decimal-number field", "\"./a.bom\"\n", false,
         "ERROR: Неожиданное окончание записи : \"\"./a.bom\"\n\" Проверьте знаки '\"' "},
        {"decimal-number field not closed", "\"./a.bom\" \"X.1\n", false,
         "ERROR: Неожиданное окончание записи : \"\"./a.bom\" \"X.1\n\" Проверьте знаки '\"' "},
        {"line ends on the decimal number's closing quote, before its checks",
         "\"./a.bom\" \"X 1\"", false,
         "ERROR: Неожиданное окончание записи : \"\"./a.bom\" \"X 1\"\" Проверьте знаки '\"' "},
        {"no format field", "\"./a.bom\" \"X.1\"\n", false,
         "ERROR: Неожиданное окончание записи : \"\"./a.bom\" \"X.1\"\n\" Проверьте знаки '\"' "},
        {"format field not closed", "\"./a.bom\" \"X.1\" \"pcad\n", false,
         "ERROR: Неожиданное окончание записи : \"\"./a.bom\" \"X.1\" \"pcad\n\" Проверьте "
         "знаки '\"' "},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new log and entry for each row, so nothing left by an earlier row can decide this one.
        LogCapture log;
        input::ProjectEntry entry;
        const bool accepted = entry.parse(log, kDir, u(c.line));
        EXPECT_EQ(accepted, c.accepted);
        if (accepted) {
            EXPECT_EQ(entry.toString(), u(c.expected));
            EXPECT_EQ(log.text(), QString());
        } else {
            EXPECT_EQ(log.text(), u(c.expected) + QLatin1Char('\n'));
        }
    }
}

TEST(ProjectEntryParse, EveryForbiddenCharacterOfTheDecimalNumberIsRejected) {
    // Path separators are forbidden too: the number becomes part of output file names.
    const QString forbidden = QStringLiteral(", ~!@$%^&*()+|{}:<>?/\\");
    // Guards the literal: a character lost in an edit would otherwise just go untested.
    ASSERT_EQ(forbidden.size(), 22);
    for (const QChar c : forbidden) {
        SCOPED_TRACE(QString(c).toStdString());
        LogCapture log;
        input::ProjectEntry entry;
        // The character goes between digits, so the comma, for example, gives АБВГ.46,8.001, and
        // trimming the ends could not remove it.
        const QString number = u("АБВГ.46") + c + QStringLiteral("8.001");
        // For the percent sign the number contains %8, which looks like a place marker. It is
        // harmless because arg is called once; a second arg call on the result would replace it.
        EXPECT_FALSE(
            entry.parse(log, kDir, QStringLiteral("\"a.bom\" \"%1\" \"ad\"\n").arg(number)));
        // The whole list is compared, so there must be a single message, quoting the number
        // unchanged.
        EXPECT_EQ(log.lines(), QStringList{u("ERROR: Децимальный номер : \"") + number +
                                           u("\" содержит недопустимые символы")});
    }
}

TEST(ProjectEntryParse, SetsAllMembersOfAnAcceptedEntry) {
    LogCapture log;
    input::ProjectEntry entry;
    ASSERT_TRUE(
        entry.parse(log, kDir, u("\"../blocks/power.bom\"\t\"АБВГ.436234.012\"\t\"ad\"\n")));
    EXPECT_EQ(entry.bomPath, QStringLiteral("/p/do/../blocks/power.bom"));
    EXPECT_EQ(entry.decimalNumber, u("АБВГ.436234.012"));
    // Compared as pointers, so findFormat has to return the same address each time it is given the
    // same word.
    EXPECT_EQ(entry.format, input::findFormat(QStringLiteral("ad")));
    EXPECT_EQ(entry.fileInfo.fileName(), QStringLiteral("power.bom"));

    // Parsing into the copy must leave the first entry as it was, so the two may share no state
    // that parse changes. The second line also has no line end, which is accepted.
    input::ProjectEntry copy = entry;
    EXPECT_EQ(copy.toString(), entry.toString());
    EXPECT_EQ(copy.format, input::findFormat(QStringLiteral("ad")));
    ASSERT_TRUE(copy.parse(log, kDir, u("\"x.bom\" \"Y.2\" \"pcad\"")));
    EXPECT_EQ(copy.format, input::findFormat(QStringLiteral("pcad")));
    EXPECT_EQ(entry.decimalNumber, u("АБВГ.436234.012"));
}

TEST(ProjectEntryParse, AnEntryNeverParsedHasNoFormat) {
    const input::ProjectEntry entry;
    EXPECT_EQ(entry.format, nullptr);
    EXPECT_TRUE(entry.bomPath.isEmpty());
    EXPECT_TRUE(entry.decimalNumber.isEmpty());
    // Both texts are empty, and what remains is the separator toString puts between path and
    // number.
    EXPECT_EQ(entry.toString(), QStringLiteral(" = "));
}

TEST(ProjectEntryParse, AWrongFormatLeavesTheEntryUnsupported) {
    LogCapture log;
    input::ProjectEntry entry;
    // The format word is matched with its case, so "Ad" is not "ad". Path and number are valid
    // here, so it is the format that fails the line.
    EXPECT_FALSE(entry.parse(log, kDir, u("\"a.bom\" \"X.1\" \"Ad\"\n")));
    EXPECT_EQ(entry.format, nullptr);
}

/// A project file in a temporary folder, read with the log captured.
class ReadProjectFile : public ::testing::Test {
  protected:
    // The name is fixed, so a test has one project file at a time.
    QString write(const QByteArray& bytes) {
        const QString path = dir_.path() + QStringLiteral("/project.do");
        writeFile(path, bytes);
        return path;
    }
    QString dirPath() const { return dir_.path(); }

    // Deletes the folder and its contents when the fixture is destroyed. Googletest makes a new
    // fixture for each test, so neither files nor log lines carry over.
    QTemporaryDir dir_;
    LogCapture log_;
};

TEST_F(ReadProjectFile, AnUnopenableFileLogsOneErrorAndFails) {
    const QString path = dirPath() + QStringLiteral("/missing.do");
    std::vector<input::ProjectEntry> entries;
    EXPECT_FALSE(input::readProjectFile(log_, path, dirPath(), entries));
    EXPECT_TRUE(entries.empty());
    // Equality with a one-line list also shows that the "Открываем" line is not logged when
    // opening fails.
    EXPECT_EQ(log_.lines(), QStringList{u("ERROR: Не могу открыть \"") + path + u("\" файл;")});
}

TEST_F(ReadProjectFile, AFolderCannotBeOpenedAsTheProjectFile) {
    std::vector<input::ProjectEntry> entries;
    EXPECT_FALSE(input::readProjectFile(log_, dirPath(), dirPath(), entries));
    EXPECT_EQ(log_.lines(),
              QStringList{u("ERROR: Не могу открыть \"") + dirPath() + u("\" файл;")});
}

TEST_F(ReadProjectFile, AnEmptyFileGivesTheHelpAndAnEmptySection) {
    const QString path = write(QByteArray());
    std::vector<input::ProjectEntry> entries;
    EXPECT_TRUE(input::readProjectFile(log_, path, dirPath(), entries));
    EXPECT_TRUE(entries.empty());
    const QStringList lines = log_.lines();
    // One line on opening, a blank, 45 lines of help, a blank, then START and END: 50 in all. An
    // assert, because fixed indexes are read below; adding a help line shifts 46 and 47 too.
    ASSERT_EQ(lines.size(), 1 + 1 + 45 + 1 + 2);
    EXPECT_EQ(lines[0], u("Открываем \"") + path + u("\" файл;"));
    EXPECT_EQ(lines[1], QString());
    EXPECT_EQ(lines[2], QString(73, QLatin1Char('#')));
    EXPECT_EQ(lines[3],
              u("###           Файлы для обработки (перечислены в *.do - файле         ###"));
    EXPECT_EQ(lines[46], QString(73, QLatin1Char('#')));
    // Each help line is 73 characters wide, counted in QChars and not in bytes, so the frame stays
    // straight with Cyrillic text.
    for (int i = 2; i <= 46; ++i)
        EXPECT_EQ(lines[i].size(), 73) << i;
    EXPECT_EQ(lines.mid(47),
              (QStringList{QString(), QStringLiteral("START {"), QStringLiteral("} END ")}));
}

TEST_F(ReadProjectFile, SkipsCommentsAndLinesWithoutADotAndListsTheAcceptedEntries) {
    // Written in Windows-1251, so the Cyrillic numbers also test the decoding. A # passes over the
    // whole line even when it follows a complete entry, as with old.bom, and nothing is logged for
    // it. The bad.bom line is rejected, yet the read still returns true. The last line has no line
    // end and is accepted.
    const QString path =
        write(cp1251(u("# Блок управления\r\n"
                       "\"./top.bom\" \"АБВГ.469135.001\" \"pcad\"\r\n"
                       "\r\n"
                       "no dot here \"x\"\r\n"
                       "\"./old.bom\" \"АБВГ.469135.000\" \"pcad\" # old\r\n"
                       "#\"./c.bom\" \"C.1\" \"ad\"\r\n"
                       "\"./bad.bom\" \"\" \"ad\"\r\n"
                       "\"./power.bom\" \"АБВГ.436234.012\" \"ad\"")));
    std::vector<input::ProjectEntry> entries;
    EXPECT_TRUE(input::readProjectFile(log_, path, dirPath(), entries));
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].decimalNumber, u("АБВГ.469135.001"));
    EXPECT_EQ(entries[0].format, input::findFormat(QStringLiteral("pcad")));
    EXPECT_EQ(entries[1].decimalNumber, u("АБВГ.436234.012"));
    EXPECT_EQ(entries[1].format, input::findFormat(QStringLiteral("ad")));

    // Body of the section: the rejected line's message (its line keeps only the LF of its
    // CR LF end), then one line per accepted entry.
    const QStringList lines = log_.lines();
    // indexOf gives -1 when the marker is absent, and mid would then compare from the top of the
    // log; the assert stops with a clearer failure. The rejected line is quoted with its LF, so
    // its one message takes two entries in the list.
    const int start = lines.indexOf(QStringLiteral("START {"));
    ASSERT_GE(start, 0);
    EXPECT_EQ(
        lines.mid(start + 1),
        (QStringList{u("ERROR: В записи : \"\"./bad.bom\" \"\" \"ad\""),
                     u("\" нет децимального номера"), dirPath() + u("/./top.bom = АБВГ.469135.001"),
                     dirPath() + u("/./power.bom = АБВГ.436234.012"), QStringLiteral("} END ")}));
    EXPECT_FALSE(log_.text().contains(QLatin1Char('\r')));
}

TEST_F(ReadProjectFile, ALoneCarriageReturnDoesNotEndALine) {
    // The CR after "pcad" leaves both entries on one line. Its first three fields make A.1, and
    // the rest, b.bom with B.1, is ignored as text after the format. The CR before CR LF does no
    // harm either, so two entries remain.
    const QString path =
        write(QByteArrayLiteral("\"a.bom\" \"A.1\" \"pcad\"\r\"b.bom\" \"B.1\" "
                                "\"ad\"\r\r\n\"c.bom\" \"C.1\" \"ad\"\n"));
    std::vector<input::ProjectEntry> entries;
    EXPECT_TRUE(input::readProjectFile(log_, path, dirPath(), entries));
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].decimalNumber, QStringLiteral("A.1"));
    EXPECT_EQ(entries[1].decimalNumber, QStringLiteral("C.1"));
}

TEST_F(ReadProjectFile, ReportPathsAreTakenRelativeToTheProjectFolder) {
    const QString path = write(QByteArrayLiteral("\"./a.bom\" \"X.1\" \"ad\"\n"));
    std::vector<input::ProjectEntry> entries;
    // The folder passed differs from the one the file is in, which shows that report paths follow
    // the argument. The log still names the file by the path it was opened with.
    EXPECT_TRUE(input::readProjectFile(log_, path, QStringLiteral("/projects/unit"), entries));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].bomPath, QStringLiteral("/projects/unit/./a.bom"));
    EXPECT_EQ(log_.lines().first(), u("Открываем \"") + path + u("\" файл;"));
}

}  // namespace
