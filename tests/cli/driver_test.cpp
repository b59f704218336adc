// End-to-end runs of the real program in a temporary folder laid out as the program expects:
// <root>/<project folder>/project.do, <root>/out/ beside it, and the working folder
// <root>/work/, whose ../canvas/ is <root>/canvas/ (present only where a test copies it).

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "test_support.h"

namespace {

// Source literals are UTF-8, so decoding them explicitly keeps the Cyrillic text the same whatever
// locale the test process runs in.
QString u(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// Gives the windows-1251 bytes used for the project files, reports, title-block files and canvas
// edits in these tests. Logs are compared as decoded text instead, through u().
QByteArray cp(const char* utf8) {
    return cp1251(u(utf8));
}

QString dataPath(const QString& name) {
    return sourceDir() + QStringLiteral("/tests/cli/data/") + name;
}

/// The log up to and including the block-expansion section's "} END " line.
QString throughExpansion(const QString& log) {
    // Without the section title the whole log is returned, so a failing comparison shows
    // everything that was logged. The search for the closing line starts at the title because the
    // sections before it end with the same line.
    const int title = log.indexOf(u("В список включается содержимое блоков"));
    if (title < 0)
        return log;
    // The leading newline makes the marker match only at the start of a line, and the trailing one
    // keeps the cut text ending in a complete line.
    const QString end = QStringLiteral("\n} END \n");
    const int at = log.indexOf(end, title);
    return at < 0 ? log : log.left(at + end.size());
}

// GoogleTest builds a new fixture object for each test, so every test has its own folder tree.
// Only work/ exists at first; out/, the project folder and canvas/ are made on request, which lets
// a test leave one out and check what follows.
class Run : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(root_.isValid());
        // Symbolic links in the temporary path are resolved because tests compare root with
        // absolute paths logged by a program that was started inside root/work.
        root = QDir(root_.path()).canonicalPath();
        // The working folder must exist before run() can start the program in it.
        ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("work")));
    }

    /// Creates the output folder beside the project folder.
    void makeOut() { ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("out"))); }
    /// Copies the files of a data folder into the project folder.
    void copyProject(const QString& data, const QString& folder = QStringLiteral("proj")) {
        // The copy is flat: only files directly in the data folder are taken, not subfolders.
        const QDir from(dataPath(data));
        // A missing folder would otherwise list no files and leave an empty project, so the test
        // would fail later for a less obvious reason. A failed ASSERT in a helper leaves only the
        // helper, and the test body goes on.
        ASSERT_TRUE(from.exists()) << data.toStdString();
        ASSERT_TRUE(QDir(root).mkpath(folder));
        // QFile::copy does not overwrite, so copying onto files that are already in the project
        // folder fails the assertion.
        for (const QString& name : from.entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(from.filePath(name),
                                    root + QLatin1Char('/') + folder + QLatin1Char('/') + name));
    }
    /// Copies the repository's canvas templates to ../canvas of the working folder.
    void copyCanvas() {
        // Tests work on copies, which lets some of them rewrite or strip a canvas without changing
        // the repository.
        const QDir from(sourceDir() + QStringLiteral("/canvas"));
        ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("canvas")));
        for (const QString& name : from.entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(from.filePath(name), root + QStringLiteral("/canvas/") + name));
    }
    // Relative arguments such as "../proj/project.do" are resolved from root/work. Environment
    // entries have the form NAME=value.
    RunResult run(const QStringList& arguments, const QStringList& environment = {}) {
        return runProgram(arguments, root + QStringLiteral("/work"), environment);
    }
    // The log name is fixed and does not depend on the project, so a later run in the same test
    // writes to the same file.
    QString logPath() const { return root + QStringLiteral("/out/Tavrin_utf8.log"); }
    // The raw bytes are needed to check the encoding and line form; log() is for comparing text.
    // Both read the file anew on each call, so they show the latest run.
    QByteArray logBytes() const { return readFile(logPath()); }
    QString log() const { return runLogText(logBytes()); }
    /// An expected log from the data folder, for a run on `argument` in `folder`.
    QString expected(const char* name, const QString& argument, const QString& folder) const {
        // Stored logs hold placeholders because the temporary root differs on every run. With
        // folder "proj", @PROJECT@ becomes root + "/proj", while @ARGUMENT@ becomes the path
        // exactly as it was given on the command line.
        return QString::fromUtf8(readFile(dataPath(QString::fromUtf8(name))))
            .replace(QStringLiteral("@ARGUMENT@"), argument)
            .replace(QStringLiteral("@PROJECT@"), root + QLatin1Char('/') + folder);
    }

    // Empty until SetUp has run, so nothing that builds a path from it may be called earlier.
    QString root;

  private:
    // Owns the folder on disk and deletes it with its contents when the fixture is destroyed.
    QTemporaryDir root_;
};

// The out folder and a valid project are present, so the missing log can only come from the
// arguments being rejected. Three cases are run: no argument, two arguments, and a single empty
// one, which counts as no file name.
TEST_F(Run, AWrongArgumentCountIsRejectedWithoutTouchingTheLog) {
    makeOut();
    copyProject(QStringLiteral("stages"));
    const QStringList cases[] = {
        {},
        {QStringLiteral("../proj/project.do"), QStringLiteral("../proj/project.do")},
        {QString()},
    };
    for (const QStringList& arguments : cases) {
        SCOPED_TRACE(arguments.join(QLatin1Char('|')).toStdString());
        const RunResult result = run(arguments);
        EXPECT_EQ(result.exitCode, 1);
        // Only the beginning is compared, so more text may follow the error line.
        EXPECT_TRUE(result.standardOutput.startsWith("ERROR: Not input file name\n"));
        EXPECT_FALSE(QFile::exists(logPath()));
    }
}

// The out folder exists here too, so the last check in the loop shows that these options end the
// program before it creates a log.
TEST_F(Run, HelpAndVersionArePrintedAlone) {
    makeOut();
    struct Case {
        const char* argument;
        const char* begins;
    };
    const Case cases[] = {
        {"--help", "Usage: bom2eskd [OPTIONS] PROJECT.do|BOARD.xml|BOARD.net\n"},
        {"-h", "Usage: bom2eskd [OPTIONS] PROJECT.do|BOARD.xml|BOARD.net\n"},
        {"--version", "bom2eskd "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argument);
        const RunResult result = run({QString::fromUtf8(c.argument)});
        EXPECT_EQ(result.exitCode, 0);
        EXPECT_TRUE(result.standardOutput.startsWith(c.begins)) << result.standardOutput.data();
        EXPECT_TRUE(result.standardError.isEmpty());
        EXPECT_FALSE(QFile::exists(logPath()));
    }
    // With another argument the option is no option.
    EXPECT_EQ(run({QStringLiteral("--help"), QStringLiteral("x.do")}).exitCode, 1);
}

// In these tests exit code 1 means that the run ended before a log was opened, and 2 that it
// failed once logging had begun.
TEST_F(Run, NoOutFolderBesideTheProjectMeansNoLog) {
    copyProject(QStringLiteral("stages"));
    const RunResult result = run({QStringLiteral("../proj/project.do")});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.standardOutput, QByteArray("ERROR: Error creating log file;\n"));
    // The program must not create the output folder itself; its absence is an error that is
    // reported on the console only.
    EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("/out")));
}

// The out folder is located from the path of the project file, so it is found and logged to
// although the project file itself is missing.
TEST_F(Run, AMissingProjectFileIsLoggedAndFailsTheRun) {
    makeOut();
    ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("proj")));
    const RunResult result = run({QStringLiteral("../proj/missing.do")});
    EXPECT_EQ(result.exitCode, 2);
    // Equality, not a search: the error is the only line in the log, and it quotes the argument as
    // typed, not as an absolute path.
    EXPECT_EQ(log(), u("ERROR: Не могу открыть \"../proj/missing.do\" файл;\n"));
    EXPECT_EQ(QDir(root + QStringLiteral("/out")).entryList(QDir::Files),
              QStringList{QStringLiteral("Tavrin_utf8.log")});
    EXPECT_TRUE(result.standardOutput.contains("Tavrin_utf8.log"));
    EXPECT_TRUE(result.standardOutput.contains("no documents were written"));
    EXPECT_FALSE(result.standardError.isEmpty());
}

// No canvases are copied, so the test looks only at the stages up to block expansion: the log is
// cut there and the exit code is not checked.
TEST_F(Run, TheFirstStagesLogEveryLineOfTheirSections) {
    makeOut();
    copyProject(QStringLiteral("stages"));
    const QString argument = QStringLiteral("../proj/project.do");
    run({argument});
    expectPlatformLogForm(logBytes());
    EXPECT_EQ(throughExpansion(log()), expected("stages.log", argument, QStringLiteral("proj")));
}

// The same stored log serves as in the previous test, since only the argument and the folder name
// differ and both are filled in through placeholders.
TEST_F(Run, TheLogIsUtf8UnderTheCLocaleAndCyrillicPathsWork) {
    makeOut();
    const QString folder = u("проект");
    copyProject(QStringLiteral("stages"), folder);
    const QString argument = u("../проект/project.do");
    // LC_ALL takes precedence over the other two variables, so the program runs in the C locale
    // whatever the test machine is set to.
    run({argument},
        {QStringLiteral("LC_ALL=C"), QStringLiteral("LANG="), QStringLiteral("LC_CTYPE=C")});
    // UTF-8 on Linux whatever the locale says; the system code page on Windows.
    const QByteArray bytes = logBytes();
    ASSERT_FALSE(bytes.isEmpty());
    expectPlatformLogForm(bytes);
    EXPECT_EQ(throughExpansion(log()), expected("stages.log", argument, folder));
}

// The whole log is compared without cutting, because nothing may follow the listing except the
// final error.
TEST_F(Run, NoAcceptedEntryStopsAfterTheListing) {
    makeOut();
    copyProject(QStringLiteral("no_entry"));
    const QString argument = QStringLiteral("../proj/project.do");
    const RunResult result = run({argument});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(log(), expected("no_entry.log", argument, QStringLiteral("proj")));
    // Stated separately from the stored log so that the required ending can be read here.
    EXPECT_TRUE(
        log().endsWith(u("} END \nERROR: В файле проекта нет ни одной допустимой записи;\n")));
    EXPECT_EQ(QDir(root + QStringLiteral("/out")).entryList(QDir::Files).size(), 1);
}

// The first report can be read and the second does not exist. The run must stop at the second and
// leave nothing but the log in the out folder.
TEST_F(Run, AReportThatCannotBeOpenedStopsTheRun) {
    makeOut();
    ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("proj")));
    // Each line of a project file gives a report path, a designation and a format. In these tests
    // a "pcad" report separates its fields with @ and an "ad" report with tabs.
    writeFile(root + QStringLiteral("/proj/project.do"),
              cp1251(u("\"./a.bom\" \"А.1\" \"pcad\"\r\n\"./b.bom\" \"Б.2\" \"ad\"\r\n")));
    writeFile(root + QStringLiteral("/proj/a.bom"), cp1251(u("\"C1\"@\"1\"@\"\\К10-17\\ТУ\"\r\n")));
    const RunResult result = run({QStringLiteral("../proj/project.do")});
    EXPECT_EQ(result.exitCode, 2);
    // The report path is appended to the absolute project folder without being tidied, which is
    // why "/./" stays in the expected text. The 73 hyphens are the separator line just before the
    // error.
    EXPECT_TRUE(log().endsWith(QString(73, QLatin1Char('-')) + u("\nERROR: Не могу открыть \"") +
                               root + u("/proj/./b.bom\" файл;\n")));
    EXPECT_EQ(QDir(root + QStringLiteral("/out")).entryList(QDir::Files).size(), 1);
}

// T.1 includes A.1, and the report of A.1 lists A.1 again. Expansion has to report this and finish
// instead of descending forever.
TEST_F(Run, ABlockCycleIsLoggedAndFailsTheRun) {
    makeOut();
    copyCanvas();
    ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("proj")));
    writeFile(root + QStringLiteral("/proj/project.do"),
              cp1251(u("\"./t.bom\" \"T.1\" \"pcad\"\r\n\"./a.bom\" \"A.1\" \"pcad\"\r\n")));
    writeFile(root + QStringLiteral("/proj/t.bom"),
              cp1251(u("\"A1\"@\"2\"@\"\\Модуль\\A.1\"\r\n")));
    // The last part of the second line, "A.1", equals the designation given to this same report in
    // project.do, and that is what closes the cycle.
    writeFile(root + QStringLiteral("/proj/a.bom"),
              cp1251(u("\"C1\"@\"1\"@\"\\К10-17\\ТУ\"\r\n\"A1\"@\"1\"@\"\\Модуль\\A.1\"\r\n")));
    const RunResult result = run({QStringLiteral("../proj/project.do")});
    EXPECT_EQ(result.exitCode, 2);
    const QString expansion = throughExpansion(log());
    // The closing "} END " line still follows the error, so the expansion section is completed
    // even though the run ends with code 2.
    EXPECT_TRUE(expansion.endsWith(
        u("ERROR: Циклическое включение блока \"A.1\" в сборку \"A.1\"; содержимое блока не "
          "включается;\n} END \n")))
        << expansion.right(300).toStdString();
    EXPECT_FALSE(result.standardError.isEmpty());
}

// The project is given by an absolute path here, unlike the relative paths of the other tests, and
// canvases are present so that documents can be produced.
TEST_F(Run, ACompleteRunExitsZeroAndSaysWhereItsOutputIs) {
    makeOut();
    copyCanvas();
    ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("proj")));
    writeFile(root + QStringLiteral("/proj/project.do"),
              cp1251(u("\"./t.bom\" \"АБВГ.469135.001\" \"ad\"\r\n")));
    writeFile(root + QStringLiteral("/proj/t.bom"),
              cp1251(u("\"C1\"\t\"1\"\t\"\\К10-17б-Н90-0,1 мкФ\\ОЖО.460.107ТУ\"\r\n")));
    const RunResult result = run({root + QStringLiteral("/proj/project.do")});
    EXPECT_EQ(result.exitCode, 0) << log().toStdString();
    EXPECT_TRUE(result.standardError.isEmpty());
    // The console names paths the platform's way (backslashes on Windows).
    EXPECT_TRUE(result.standardOutput.contains(QDir::toNativeSeparators(logPath()).toUtf8()));
    EXPECT_TRUE(result.standardOutput.contains(
        QDir::toNativeSeparators(root + QStringLiteral("/out")).toUtf8()));
}

// The first log has to be long and the second is a single line. If the file were appended to or
// not truncated, the remains of the first would break the exact comparison.
TEST_F(Run, ASecondRunReplacesTheLog) {
    makeOut();
    copyProject(QStringLiteral("stages"));
    run({QStringLiteral("../proj/project.do")});
    ASSERT_GT(logBytes().size(), 1000);
    EXPECT_EQ(run({QStringLiteral("../proj/none.do")}).exitCode, 2);
    EXPECT_EQ(log(), u("ERROR: Не могу открыть \"../proj/none.do\" файл;\n"));
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Title blocks

/// The value of a fieldDef in a document, or "<none>".
QString fieldDefValue(const QByteArray& document, const char* field) {
    const QString text = fromCp1251(document);
    const QString start = u("(fieldDef \"") + u(field) + u("\" \"");
    const int at = text.indexOf(start);
    if (at < 0)
        return QStringLiteral("<none>");
    const int from = at + start.size();
    return text.mid(from, text.indexOf(QLatin1Char('"'), from) - from);
}

// Adds to Run a complete "stages" project with canvases and an out folder, so each test only
// supplies its title-block file or changes a canvas.
class TitleBlockRun : public Run {
  protected:
    void SetUp() override {
        // Must come first: the calls after it build their paths from root, which is set there.
        Run::SetUp();
        makeOut();
        copyCanvas();
        copyProject(QStringLiteral("stages"));
    }
    // Returns undecoded windows-1251 bytes; decode them with fromCp1251 before searching for
    // Cyrillic text.
    QByteArray document(const char* name) const {
        return readFile(root + QStringLiteral("/out/") + u(name));
    }
    // Writes into the project folder, beside project.do, where "project.ini" is picked up without
    // any option.
    void writeIni(const char* name, const char* utf8) {
        writeFile(root + QStringLiteral("/proj/") + u(name), cp1251(u(utf8)));
    }
};

// The [*] section applies to all documents, and a section named by a designation only to that
// block. The file uses its own key names: "Разраб." ends up in the canvas field "Drawn By",
// "Организация" in "Company Name" and "Утв." in "Approved By".
TEST_F(TitleBlockRun, TheProjectsOwnFileFillsTheTitleBlocksAndTheBoardPlaceholders) {
    writeIni("project.ini",
             "[*]\r\nРазраб. = Иванов И.И.\r\nОрганизация = ООО «Вектор»\r\n"
             "Утв. = Константинопольский-Преображенский К.К.\r\n"
             "[АБВГ.200000.002]\r\nПлата = АБВГ.758726.002\r\nЛит. = О1\r\n");
    const RunResult result = run({QStringLiteral("../proj/project.do")});
    EXPECT_EQ(result.exitCode, 0) << log().toStdString();
    const QByteArray module = document("АБВГ.200000.002.sch");
    EXPECT_EQ(fieldDefValue(module, "Drawing Number"), u("АБВГ.200000.002"));
    EXPECT_EQ(fieldDefValue(module, "Title"), u("Модуль"));
    // The first-use field holds the designation of the block that includes this one: 100000.001
    // for the module and, further down, 200000.002 for the submodule.
    EXPECT_EQ(fieldDefValue(module, "Перв. примен."), u("АБВГ.100000.001"));
    EXPECT_EQ(fieldDefValue(module, "Drawn By"), u("Иванов И.И."));
    EXPECT_EQ(fieldDefValue(module, "Company Name"), u("ООО «Вектор»"));
    EXPECT_EQ(fieldDefValue(module, "Лит."), u("О1"));
    // The first-use cell is rotated: plain text with the value.
    EXPECT_TRUE(
        fromCp1251(module).contains(u("\"АБВГ.100000.001\" (textStyleRef \"GostB-12\") "
                                      "(rotation 90.0)")));
    EXPECT_FALSE(fromCp1251(module).contains(u("?КОД ПЛАТЫ ПЕЧАТНОЙ?")));
    EXPECT_TRUE(fromCp1251(module).contains(u("\"АБВГ.758726.002\"")));
    // The other blocks: their own values, their placeholders kept, "Лит." not given.
    const QByteArray top = document("АБВГ.100000.001.sch");
    EXPECT_EQ(fieldDefValue(top, "Title"), QString());
    EXPECT_EQ(fieldDefValue(top, "Лит."), QString());
    EXPECT_EQ(fieldDefValue(top, "Drawn By"), u("Иванов И.И."));
    EXPECT_TRUE(fromCp1251(top).contains(u("?КОД ПЛАТЫ ПЕЧАТНОЙ?")));
    // Graph 1 and the designation of every document: the parts list and the purchased-items
    // list with their codes, the first-use cell with the bare number.
    const QByteArray partsList = document("АБВГ.300000.003ПЭ3.sch");
    EXPECT_EQ(fieldDefValue(partsList, "Title"), u("Подмодуль"));
    EXPECT_TRUE(fromCp1251(partsList).contains(
        u("(text (pt 120 21) \"Подмодуль\" (textStyleRef \"GostB-12\") (justify Center))")));
    EXPECT_EQ(fieldDefValue(partsList, "Drawing Number"), u("АБВГ.300000.003ПЭ3"));
    EXPECT_EQ(fieldDefValue(partsList, "Перв. примен."), u("АБВГ.200000.002"));
    EXPECT_EQ(fieldDefValue(document("АБВГ.100000.001ВП.sch"), "Drawing Number"),
              u("АБВГ.100000.001ВП"));
    // The log: the file's section, and the value too wide for its cell, once per document.
    const QString text = log();
    EXPECT_TRUE(
        text.contains(u("\nОткрываем \"../proj/project.ini\" файл основной надписи;\n"
                        "START {\n   [*] Разраб. = Иванов И.И.\n")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(u("   [АБВГ.200000.002] Плата = АБВГ.758726.002\n")));
    // The text stops before the document name, so one pattern counts the warnings of all
    // documents.
    const QString wide =
        u("WARNING : Текст \"Константинопольский-Преображенский К.К.\" графы "
          "\"Approved By\" документа \"");
    // Counted from the files actually written, so a change in the set of documents does not need a
    // new number here.
    const int documents = QDir(root + QStringLiteral("/out"))
                              .entryList({QStringLiteral("*.sch")}, QDir::Files)
                              .size();
    // Without a lower bound the next check would also pass with no documents and no warnings.
    EXPECT_GE(documents, 7);
    EXPECT_EQ(text.count(wide), documents) << text.toStdString();
}

// The two files give the same key different names, so the value found in the document shows which
// one was used.
TEST_F(TitleBlockRun, TitleNamesAnotherFileAndTheProjectsOwnIsThenIgnored) {
    writeIni("project.ini", "[*]\r\nРазраб. = Иванов\r\n");
    writeIni("other.ini", "[*]\r\nРазраб. = Петров\r\n");
    EXPECT_EQ(run({QStringLiteral("--title"), QStringLiteral("../proj/other.ini"),
                   QStringLiteral("../proj/project.do")})
                  .exitCode,
              0);
    EXPECT_EQ(fieldDefValue(document("АБВГ.200000.002ПЭ3.sch"), "Drawn By"), u("Петров"));
    // The project's own file must not even be mentioned, which rules out that it was opened and
    // then overridden.
    EXPECT_FALSE(log().contains(QStringLiteral("project.ini")));
}

TEST_F(TitleBlockRun, ATitleBlockFileThatCannotBeReadFailsTheRunAfterWritingTheDocuments) {
    // A folder where the file should be: it exists but cannot be read; and a --title file
    // that does not exist.
    ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("proj/project.ini")));
    const QStringList runs[] = {
        {QStringLiteral("../proj/project.do")},
        {QStringLiteral("--title"), QStringLiteral("../proj/none.ini"),
         QStringLiteral("../proj/project.do")},
    };
    for (const QStringList& arguments : runs) {
        // Both runs write to the same folder. Removing the document first proves that the one read
        // below comes from this run.
        QFile::remove(root + QStringLiteral("/out/АБВГ.200000.002.sch"));
        const RunResult result = run(arguments);
        EXPECT_EQ(result.exitCode, 2);
        // A single argument is the run that relies on project.ini; the other run names its file
        // with --title.
        const QString file =
            arguments.size() == 1 ? u("../proj/project.ini") : u("../proj/none.ini");
        const QString error =
            u("ERROR: Не могу открыть \"") + file + u("\" файл основной надписи;");
        EXPECT_TRUE(log().contains(error + QLatin1Char('\n'))) << log().toStdString();
        // mid(7) drops the "ERROR: " prefix, seven characters, so the message is looked for on
        // standard error without depending on that prefix.
        EXPECT_TRUE(QString::fromUtf8(result.standardError).contains(error.mid(7)))
            << result.standardError.toStdString();
        // The documents are written, with the project's values only.
        const QByteArray module = document("АБВГ.200000.002.sch");
        EXPECT_EQ(fieldDefValue(module, "Title"), u("Модуль"));
        EXPECT_EQ(fieldDefValue(module, "Drawn By"), QString());
    }
}

TEST_F(TitleBlockRun, ACanvasWithoutFieldsGetsTheValuesInItsFieldSetAndShowsNone) {
    // Canvases of someone else: no field records, no fieldDefs, no stand-ins.
    const QString canvasDir = root + QStringLiteral("/canvas");
    for (const QString& name : QDir(canvasDir).entryList(QDir::Files)) {
        QList<QByteArray> kept;
        // Splitting at \n leaves each \r at the end of its line, so joining with \n restores the
        // kept lines byte for byte.
        for (const QByteArray& line : readFile(canvasDir + QLatin1Char('/') + name).split('\n')) {
            if (!line.contains("(field ") && !line.contains("(fieldDef ") && !line.contains("?\""))
                kept << line;
        }
        writeFile(canvasDir + QLatin1Char('/') + name, kept.join('\n'));
    }
    writeIni("project.ini", "[*]\r\nРазраб. = Иванов\r\n");
    EXPECT_EQ(run({QStringLiteral("../proj/project.do")}).exitCode, 0) << log().toStdString();
    const QByteArray module = document("АБВГ.200000.002.sch");
    EXPECT_EQ(fieldDefValue(module, "Drawing Number"), u("АБВГ.200000.002"));
    EXPECT_EQ(fieldDefValue(module, "Drawn By"), u("Иванов"));
    EXPECT_EQ(fieldDefValue(module, "Лит."), QStringLiteral("<none>"));  // empty: not added
    // Values are added to the field set, but no record that would display them on the sheet is
    // created.
    EXPECT_FALSE(module.contains("(field "));
    EXPECT_FALSE(log().contains(QStringLiteral("WARNING : Текст")));
}

/// The "(Default)" field set of a document, from its first fieldDef line to its closing line,
/// and the texts of its rotated margin cells, decoded.
QString titleBlockOf(const QByteArray& document) {
    const QString text = fromCp1251(document);
    const int from = text.indexOf(u("        (fieldDef "));
    // Searching from the first fieldDef skips closing lines that come earlier. The records are
    // indented by eight spaces and the line closing their set by six.
    const int to = text.indexOf(u("      )\r\n"), from);
    // Markers in place of missing parts make the comparison fail with readable text instead of
    // returning something empty.
    QString shown =
        from < 0 || to < 0 ? QStringLiteral("<no field set>") : text.mid(from, to - from);
    // The cell at 202.0 shows the reference number and the one at 262.0 the first use. Each is cut
    // before its text style, leaving for example (text (pt 16.5 262.0) "АБВГ.200000.002" and a
    // newline.
    for (const char* at : {"(text (pt 16.5 202.0) ", "(text (pt 16.5 262.0) "}) {
        const int cell = text.indexOf(u(at));
        shown += cell < 0 ? QStringLiteral("<no cell>\n")
                          : text.mid(cell, text.indexOf(u(" (textStyleRef"), cell) - cell) +
                                QLatin1Char('\n');
    }
    return shown;
}

/// The lines of a run log that speak of the title blocks: the title-block file's warnings
/// and the values too wide for their cells.
QString titleBlockWarnings(const QString& log) {
    // Lines are kept in log order with their newline put back, so the result can be compared with
    // expected warnings written as whole lines. An empty result means there were none.
    QString found;
    for (const QString& line : log.split(QLatin1Char('\n'))) {
        if (line.startsWith(u("WARNING : Файл \"../proj/project.ini\"")) ||
            (line.startsWith(u("WARNING : Текст")) && line.contains(u(" графы "))))
            found += line + QLatin1Char('\n');
    }
    return found;
}

// Each case compares the whole field set and both margin cells, so a value in the wrong field or a
// field out of order fails as well as a wrong text.
TEST_F(TitleBlockRun, TheTitleBlockShowsTheCanvasValuesWhereNothingElseGivesOne) {
    // The canvases as they are, or with their own values for the company and the reference
    // number, or without a fieldDef for the letter.
    const QByteArray original = readFile(root + QStringLiteral("/canvas/per_canvas.sch"));
    // Works on a copy, so the original stays available for every variant. Both texts are converted
    // to windows-1251 because the canvas is edited as raw bytes.
    const auto canvasWith = [&](const char* from, const char* to) {
        QByteArray canvas = original;
        return canvas.replace(cp(from), cp(to));
    };
    const QByteArray own = canvasWith("(fieldDef \"Company Name\" \"\")\r\n",
                                      "(fieldDef \"Company Name\" \"ООО Канва\")\r\n")
                               .replace(cp("(fieldDef \"Справ. №\" \"\")"),
                                        cp("(fieldDef \"Справ. №\" \"АБВГ.000001\")"));
    // The line goes together with its \r\n, so no blank line is left in the field set.
    const QByteArray noLetter = canvasWith("        (fieldDef \"Лит.\" \"\")\r\n", "");
    // A replacement that finds nothing leaves the canvas as it was, and the cases below would then
    // pass or fail for the wrong reason. This stops the test if the canvas wording changes.
    ASSERT_NE(own, original);
    ASSERT_NE(noLetter, original);
    const QString document = root + QStringLiteral("/out/АБВГ.300000.003ПЭ3.sch");
    // %1 is the company, %2 the letter's line in its usual place, %3 the first use, %4 the
    // reference number and %5 a line added at the end of the set. %3 and %4 occur twice because
    // the margin cells repeat those fields.
    const QString fieldSet =
        u("        (fieldDef \"Title\" \"Подмодуль\")\r\n"
          "        (fieldDef \"Drawing Number\" \"АБВГ.300000.003ПЭ3\")\r\n"
          "        (fieldDef \"Company Name\" \"%1\")\r\n"
          "        (fieldDef \"Drawn By\" \"\")\r\n"
          "        (fieldDef \"Checked By\" \"\")\r\n"
          "        (fieldDef \"Approved By\" \"\")\r\n"
          "        (fieldDef \"Date\" \"\")\r\n"
          "%2"
          "        (fieldDef \"Т. контр.\" \"\")\r\n"
          "        (fieldDef \"Н. контр.\" \"\")\r\n"
          "        (fieldDef \"Перв. примен.\" \"%3\")\r\n"
          "        (fieldDef \"Справ. №\" \"%4\")\r\n"
          "%5"
          "(text (pt 16.5 202.0) \"%4\"\n"
          "(text (pt 16.5 262.0) \"%3\"\n");
    const QString letter = u("        (fieldDef \"Лит.\" \"\")\r\n");
    const QString first = u("АБВГ.200000.002");
    const QString wideNumber = u("АБВГ.200000.002-01 и АБВГ.200000.002-02, АБВГ.200000.002-03");
    const QString quoteWarning =
        u("WARNING : Файл \"../proj/project.ini\", строка 2: Текст \"ООО \"Вектор\"\" содержит "
          "двойную кавычку; в документ она записана как \\\", но прочтёт ли P-CAD её так, не "
          "проверено; замените её на « »;\n");
    // The sub-block's parts list and specification; graphs in the order of the canvas's texts.
    QString wideWarnings;
    // Two documents with two cells each give four warnings, and the nesting of the loops is the
    // order expected in the log: parts list first, reference number before first use.
    for (const char* code : {"ПЭ3", ""}) {
        for (const char* field : {"Справ. №", "Перв. примен."}) {
            wideWarnings += u("WARNING : Текст \"") + wideNumber + u("\" графы \"") + u(field) +
                            u("\" документа \"") + root + u("/proj/../out/АБВГ.300000.003") +
                            u(code) +
                            u(".sch\" шире своей клетки (142.9 мм при 60.0 мм); "
                              "записан целиком;\n");
        }
    }
    const struct {
        const char* what;
        QByteArray canvas;
        const char* ini;  // none: no title-block file
        QString titleBlock;
        QString warnings;
    } cases[] = {
        {"the canvas as it is, no file", original, nullptr,
         fieldSet.arg(QString(), letter, first, QString(), QString()), QString()},
        {"the canvas's own values stay where neither the project nor a file gives one", own,
         nullptr, fieldSet.arg(u("ООО Канва"), letter, first, u("АБВГ.000001"), QString()),
         QString()},
        {"the file's values replace the canvas's own, the project's too; a double quote is "
         "escaped and warned about",
         own,
         "[*]\r\nОрганизация = ООО \"Вектор\"\r\n[АБВГ.300000.003]\r\nСправ. № = АБВГ.1\r\n"
         "Перв. примен. = АБВГ.2\r\n",
         fieldSet.arg(u("ООО \\\"Вектор\\\""), letter, u("АБВГ.2"), u("АБВГ.1"), QString()),
         quoteWarning},
        {"a field the canvas lacks is added on a line ended as the others", noLetter,
         "[*]\r\nЛит. = О1\r\n",
         fieldSet.arg(QString(), QString(), first, QString(),
                      u("        (fieldDef \"Лит.\" \"О1\")\r\n")),
         QString()},
        {"values too wide for the rotated margin cells are named", original,
         "[АБВГ.300000.003]\r\nСправ. № = АБВГ.200000.002-01 и АБВГ.200000.002-02, "
         "АБВГ.200000.002-03\r\nПерв. примен. = АБВГ.200000.002-01 и АБВГ.200000.002-02, "
         "АБВГ.200000.002-03\r\n",
         fieldSet.arg(QString(), letter, wideNumber, wideNumber, QString()), wideWarnings},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases share one folder, so the canvas is rewritten and the title-block file removed
        // before every run. Otherwise a case with no file would pick up the values of the case
        // before it.
        writeFile(root + QStringLiteral("/canvas/per_canvas.sch"), c.canvas);
        QFile::remove(root + QStringLiteral("/proj/project.ini"));
        if (c.ini)
            writeIni("project.ini", c.ini);
        EXPECT_EQ(run({QStringLiteral("../proj/project.do")}).exitCode, 0) << log().toStdString();
        const QByteArray written = readFile(document);
        EXPECT_EQ(titleBlockOf(written), c.titleBlock);
        // A doubled carriage return would show that a line was added with an ending of its own on
        // top of the canvas's.
        EXPECT_FALSE(written.contains("\r\r"));
        // Each run replaces the log, so these are the warnings of this case only.
        EXPECT_EQ(titleBlockWarnings(log()), c.warnings);
    }
}

TEST_F(TitleBlockRun, ADocumentHoldsExactlyItsSheets) {
    // The submodule's parts list fits on one sheet of the two-sheet canvas, the module's
    // specification takes both.
    ASSERT_EQ(run({QStringLiteral("../proj/project.do")}).exitCode, 0);
    const struct {
        const char* name;
        int sheets;
    } cases[] = {{"АБВГ.300000.003ПЭ3.sch", 1}, {"АБВГ.200000.002.sch", 2}};
    for (const auto& c : cases) {
        const QByteArray bytes = document(c.name);
        ASSERT_FALSE(bytes.isEmpty()) << c.name;
        // Every sheet refers to its field set once, so both counts must agree; a sheet left over
        // from the canvas would raise them.
        EXPECT_EQ(bytes.count("(sheet \""), c.sheets) << c.name;
        EXPECT_EQ(bytes.count("(fieldSetRef "), c.sheets) << c.name;
        // The last sheet's order number equals the number of sheets, and only the closing
        // parentheses follow it, so nothing of an unused sheet remains at the end of the file.
        EXPECT_TRUE(bytes.endsWith("    (sheetOrderNum " + QByteArray::number(c.sheets) +
                                   ")\r\n  )\r\n)\r\n"))
            << c.name;
    }
}
