// The command line and the console of the real program: the options, the lookup of the canvas
// folder, the run log's error lines on standard error as they are written, and the manual page
// against --help. Each test lays out a temporary folder: <root>/proj/project.do with <root>/out/
// beside it, the working folder <root>/work/ and whatever canvas folders the test needs.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

#include "read_only_folder.h"
#include "test_support.h"

namespace {

// The literals hold Cyrillic as UTF-8. Where the program reads a file in cp1251, the result goes
// through cp1251() on its way to the disk.
QString u(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// One canvas for each kind of drawn document. The list serves both to copy the canvases and to
// expect one error for each of them when they are missing.
const char* const kCanvasNames[] = {"per_canvas.sch", "sp_canvas.sch", "vp_canvas.sch"};

/// The lines of console output, without the empty piece after the last line end.
QStringList linesOf(const QByteArray& bytes) {
    // "a\nb\n" splits into "a", "b" and an empty piece, and empty output into a single empty
    // piece, which leaves an empty list. Only one piece is dropped, so an empty line printed last
    // still shows up in a comparison.
    QStringList lines = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

/// A path as the console shows it: with the platform's separators.
QString native(const QString& path) {
    // Tests build their paths with "/", so a path expected on the console has to pass through here
    // first. Paths compared with the log do not.
    return QDir::toNativeSeparators(path);
}

/// The lines of a log that begin with the prefix, in log order.
QStringList linesStartingWith(const QString& log, const QStringList& prefixes) {
    QStringList result;
    for (const QString& line : log.split(QLatin1Char('\n'))) {
        for (const QString& prefix : prefixes) {
            if (line.startsWith(prefix)) {
                result << line;
                // A line that fits two prefixes is taken once.
                break;
            }
        }
    }
    return result;
}

/// The lines as one text, for readable comparisons.
std::string joined(const QStringList& lines) {
    // One string makes a failed comparison show the whole output, where comparing list by list
    // would need a size check before each index.
    return lines.join(QLatin1Char('\n')).toStdString();
}

// The console repeats a log line with the program's name before it, so this turns lines picked
// from the log into the expected standard error.
QStringList prefixed(const QStringList& lines) {
    QStringList result;
    for (const QString& line : lines)
        result << QStringLiteral("bom2eskd: ") + line;
    return result;
}

// The program runs as a separate process in <root>/work, so its "../canvas" is <root>/canvas, and
// a test decides by filling or leaving out that folder which lookup step is reached. The fixture
// supplies the project, the paths and the runs; a test that needs another binary or working folder
// calls runBinary or runProgram itself.
class CommandLine : public ::testing::Test {
  protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no test works on a
        // half-made layout.
        ASSERT_TRUE(temp_.isValid());
        // Resolves symbolic links in the temporary path, so that paths put together here equal
        // those the program prints after resolving its own.
        root = QDir(temp_.path()).canonicalPath();
        for (const char* folder : {"work", "out", "proj"})
            ASSERT_TRUE(QDir(root).mkpath(QLatin1String(folder)));
        // One block with one element: a parts list, a specification and a purchased list.
        writeFile(root + QStringLiteral("/proj/project.do"),
                  cp1251(u("\"./t.bom\" \"АБВГ.469135.001\" \"ad\"\r\n")));
        writeFile(root + QStringLiteral("/proj/t.bom"),
                  cp1251(u("\"C1\"\t\"1\"\t\"\\К10-17б-Н90-0,1 мкФ\\ОЖО.460.107ТУ\"\r\n")));
    }

    /// Copies the repository's canvases into a folder under the root.
    void copyCanvases(const QString& folder) {
        // QFile::copy does not overwrite, so a folder can be filled only once; empty it before
        // filling it again.
        ASSERT_TRUE(QDir(root).mkpath(folder));
        for (const char* name : kCanvasNames)
            ASSERT_TRUE(QFile::copy(
                sourceDir() + QStringLiteral("/canvas/") + QLatin1String(name),
                root + QLatin1Char('/') + folder + QLatin1Char('/') + QLatin1String(name)));
    }
    /// Copies the built program into a folder under the root; returns the copy's path.
    QString copyProgram(const QString& folder) {
        // The file name is kept as built, with whatever suffix the platform gives it.
        const QString to = root + QLatin1Char('/') + folder + QLatin1Char('/') +
                           QFileInfo(programPath()).fileName();
        // ASSERT_TRUE returns without a value and so works only in void functions; here a failure
        // is recorded and the path is returned all the same.
        EXPECT_TRUE(QDir(root).mkpath(folder));
        EXPECT_TRUE(QFile::copy(programPath(), to));
        return to;
    }
    // The environment entries have the form "NAME=value".
    RunResult run(const QStringList& arguments, const QStringList& environment = {}) {
        return runProgram(arguments, root + QStringLiteral("/work"), environment);
    }
    // The log's place follows from the project file's folder, not from the working folder: it lies
    // in "out" beside "proj".
    QString logPath() const { return root + QStringLiteral("/out/Tavrin_utf8.log"); }
    QString log() const { return readRunLog(logPath()); }
    /// The folders of the canvases that the log says were opened, in log order.
    QStringList openedCanvasFolders() const {
        // The first group takes all up to the last "/" before the canvas's name, so the folder
        // comes out as the program spelled it, ".." included.
        static const QRegularExpression opened(
            u("^Открываем \"(.*)/([a-z]+_canvas\\.sch)\" файл;$"));
        QStringList folders;
        for (const QString& line : log().split(QLatin1Char('\n'))) {
            const QRegularExpressionMatch match = opened.match(line);
            if (match.hasMatch())
                folders << match.captured(1);
        }
        // One entry for each canvas opened, so a full run gives the same folder three times.
        return folders;
    }

    // Absolute and without a trailing slash; tests append "/..." to it.
    QString root;

  private:
    // Each test gets its own fixture object and so its own folder, which goes when the object is
    // destroyed.
    QTemporaryDir temp_;
};

// ---------------------------------------------------------------------------------------
// The canvas folder

TEST_F(CommandLine, TheCanvasFolderIsTheFirstOfTheLookupOrderThatExists) {
    // Nothing but --canvas leads to this folder, so its appearance in the log proves that the
    // option was used.
    copyCanvases(QStringLiteral("mine"));
    // An installation: bin/bom2eskd beside share/bom2eskd/canvas.
    const QString installed = copyProgram(QStringLiteral("prefix/bin"));
    copyCanvases(QStringLiteral("prefix/share/bom2eskd/canvas"));
    const QString built = programPath();
    // The build puts the canvases beside the program as well, which makes this the last place
    // looked in.
    const QString builtCanvases =
        QFileInfo(built).canonicalPath() + QStringLiteral("/share/bom2eskd/canvas");

    struct Case {
        const char* what;
        QString program;
        QStringList options;
        // Whether <root>/canvas exists for the run, which is "../canvas" as seen from the working
        // folder.
        bool canvasBesideWork;
        QString expected;
    };
    // Each case has the folder it expects and, mostly, a later one that must lose. The first two
    // use both spellings of the option, "--canvas DIR" and "--canvas=DIR". A folder given by the
    // option is logged resolved ("../mine" becomes <root>/mine), while the default one keeps its
    // "work/../canvas".
    const Case cases[] = {
        {"--canvas before ../canvas",
         built,
         {QStringLiteral("--canvas"), QStringLiteral("../mine")},
         true,
         root + QStringLiteral("/mine")},
        {"--canvas before the installed ones",
         installed,
         {QStringLiteral("--canvas=") + root + QStringLiteral("/mine")},
         false,
         root + QStringLiteral("/mine")},
        {"../canvas before the installed ones",
         installed,
         {},
         true,
         root + QStringLiteral("/work/../canvas")},
        {"installed: ../share/bom2eskd/canvas beside bin/",
         installed,
         {},
         false,
         root + QStringLiteral("/prefix/share/bom2eskd/canvas")},
        {"build tree: share/bom2eskd/canvas beside the program", built, {}, false, builtCanvases},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A folder left by the case before would win over the installed canvases, and copying into
        // it again would fail.
        QDir(root + QStringLiteral("/canvas")).removeRecursively();
        if (c.canvasBesideWork)
            copyCanvases(QStringLiteral("canvas"));
        // Without this, a run that wrote no log could pass on the log of the case before.
        QFile::remove(logPath());
        const RunResult result =
            runBinary(c.program, c.options + QStringList{QStringLiteral("../proj/project.do")},
                      root + QStringLiteral("/work"));
        EXPECT_EQ(result.exitCode, 0) << result.standardError.toStdString();
        // Three times the same folder: the parts list, the specification and the purchased list
        // each open their own canvas, and none may come from elsewhere.
        EXPECT_EQ(joined(openedCanvasFolders()), joined({c.expected, c.expected, c.expected}));
    }
    // The same documents whichever canvas folder they came from.
    EXPECT_EQ(QDir(root + QStringLiteral("/out")).entryList(QDir::Files).size(), 6);
}

// This copy has no canvases beside it or above it, so every step of the lookup fails. The message
// lists the three places in the order they were tried, with ".." resolved: "../canvas" from work,
// then "../share" and "share" from the program's folder.
TEST_F(CommandLine, WithoutAnyCanvasFolderTheConsoleSaysWhereItLooked) {
    const QString lonely = copyProgram(QStringLiteral("lonely"));
    const RunResult result =
        runBinary(lonely, {QStringLiteral("../proj/project.do")}, root + QStringLiteral("/work"));
    // Status 2 stands for a run that went through but left documents out, unlike 1, with which the
    // tests below see a run refused at the start.
    EXPECT_EQ(result.exitCode, 2);
    const QStringList errors = linesOf(result.standardError);
    // Taking the front of an empty list is undefined, so the test must stop here if nothing was
    // printed.
    ASSERT_FALSE(errors.isEmpty());
    // One arg() call with three values fills the places in a single pass, so a "%" in a path is
    // not taken for a place.
    EXPECT_EQ(errors.front().toStdString(),
              QStringLiteral("bom2eskd: no canvas folder found (looked in "
                             "%1, %2, %3); name one with --canvas DIR")
                  .arg(native(root + QStringLiteral("/canvas")),
                       native(root + QStringLiteral("/share/bom2eskd/canvas")),
                       native(root + QStringLiteral("/lonely/share/bom2eskd/canvas")))
                  .toStdString());
    // The run goes on as it always has with a missing ../canvas: each document fails.
    for (const char* name : kCanvasNames)
        EXPECT_TRUE(errors.contains(
            u("bom2eskd: ERROR: Не могу открыть \"%1\" файл").arg(QLatin1String(name))))
            << name;
}

// A folder named by the user is not replaced by a default one: a wrong name ends the program
// before the log is created, even though the built program has canvases beside it.
TEST_F(CommandLine, ACanvasOptionThatNamesNoFolderIsRefused) {
    // The path exists but is a file, so a check for mere existence would let it through.
    writeFile(root + QStringLiteral("/afile"), "x");
    for (const QString& dir : {root + QStringLiteral("/none"), root + QStringLiteral("/afile")}) {
        SCOPED_TRACE(dir.toStdString());
        const RunResult result =
            run({QStringLiteral("--canvas"), dir, QStringLiteral("../proj/project.do")});
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(
            result.standardError,
            QStringLiteral("bom2eskd: --canvas: no folder \"%1\"\n").arg(native(dir)).toUtf8());
        EXPECT_TRUE(result.standardOutput.isEmpty());
        EXPECT_FALSE(QFile::exists(logPath()));
    }
}

// ---------------------------------------------------------------------------------------
// The console

TEST_F(CommandLine, ErrorLinesReachStandardErrorAsTheyAreWritten) {
    // A rejected project line (project stage) and two missing canvases (the specification
    // and purchased-list stages); the stage times mark on standard error when each stage ended.
    writeFile(root + QStringLiteral("/proj/project.do"),
              cp1251(u("\"./t.bom\" \"АБВГ.469135.001\" \"ad\"\r\n"
                       "\"./notes.txt\" \"АБВГ.469135.002\" \"ad\"\r\n")));
    // The folder exists, which settles the lookup, though only one canvas is put in it. The other
    // two are then missing and are not fetched from beside the program.
    ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("canvas")));
    ASSERT_TRUE(QFile::copy(sourceDir() + QStringLiteral("/canvas/per_canvas.sch"),
                            root + QStringLiteral("/canvas/per_canvas.sch")));
    // The variable makes the program print a "stage-time" line at the end of each stage, on the
    // same stream as the errors.
    const RunResult result =
        run({QStringLiteral("../proj/project.do")}, {QStringLiteral("BOM2ESKD_STAGE_TIMES=1")});
    // The missing canvases cause the 2, not error lines as such: the demo run in the next test
    // logs one error and still ends with 0.
    EXPECT_EQ(result.exitCode, 2);

    const QStringList logErrors = linesStartingWith(log(), {QStringLiteral("ERROR: ")});
    // Fatal, since the lines are indexed right below.
    ASSERT_EQ(logErrors.size(), 3) << log().toStdString();
    EXPECT_TRUE(logErrors[0].contains(QStringLiteral("notes.txt")));
    EXPECT_EQ(logErrors[1].toStdString(), "ERROR: Не могу открыть \"sp_canvas.sch\" файл");
    EXPECT_EQ(logErrors[2].toStdString(), "ERROR: Не могу открыть \"vp_canvas.sch\" файл");
    QStringList console = linesOf(result.standardError);
    // Cuts the measured times, which differ from run to run, and keeps "stage-time" with the
    // stage's name.
    console.replaceInStrings(QRegularExpression(QStringLiteral("^(stage-time \\S+) .*$")),
                             QStringLiteral("\\1"));
    // Each error stands before the mark of its own stage. If the program held its errors back
    // until the end, they would all come after the marks and the order would differ.
    const QStringList expected = {
        QStringLiteral("bom2eskd: ") + logErrors[0],
        QStringLiteral("stage-time project"),
        QStringLiteral("stage-time reading"),
        QStringLiteral("stage-time expansion"),
        QStringLiteral("stage-time parts-lists"),
        QStringLiteral("bom2eskd: ") + logErrors[1],
        QStringLiteral("stage-time specifications"),
        QStringLiteral("bom2eskd: ") + logErrors[2],
        QStringLiteral("stage-time purchased-sheet"),
        QStringLiteral("stage-time purchased-text-lists"),
        QStringLiteral("stage-time similarity"),
        QStringLiteral("stage-time sync"),
        QStringLiteral("bom2eskd: the run ended with errors: documents are missing or "
                       "incomplete; see ") +
            native(logPath()),
    };
    EXPECT_EQ(joined(console), joined(expected));
}

TEST_F(CommandLine, QuietAndVerboseChangeTheConsoleButNotTheLog) {
    // The demo: one rejected project line, several similarity warnings.
    const QString demo = sourceDir() + QStringLiteral("/examples/demo/project");
    // The demo's files join project.do and t.bom from SetUp; a demo file of either name would fail
    // to copy.
    for (const QString& name : QDir(demo).entryList(QDir::Files))
        ASSERT_TRUE(
            QFile::copy(demo + QLatin1Char('/') + name, root + QStringLiteral("/proj/") + name));
    copyCanvases(QStringLiteral("canvas"));
    const QString project = QStringLiteral("../proj/demo.do");
    const QString summary = QStringLiteral(
        "bom2eskd: documents in %1\n"
        "bom2eskd: run log %2: %3 error line(s), %4 warning line(s)\n");

    // The plain run comes first because its log and its counts are the measure for the other two.
    const RunResult plain = run({project});
    ASSERT_EQ(plain.exitCode, 0);
    // The local variable hides the method of the same name, hence this-> here and below.
    const QString log = this->log();
    const QStringList errors = linesStartingWith(log, {QStringLiteral("ERROR: ")});
    const QStringList both =
        linesStartingWith(log, {QStringLiteral("ERROR: "), QStringLiteral("WARNING : ")});
    ASSERT_EQ(errors.size(), 1);
    // Enough warnings that the plain and the verbose console clearly differ.
    ASSERT_GT(both.size(), 5);
    // The first arg() fills %1 and %2 with paths; the next two fill the lowest places left, %3
    // with the errors and %4 with the rest, which are the warnings.
    const QString counts = summary.arg(native(root + QStringLiteral("/out")), native(logPath()))
                               .arg(errors.size())
                               .arg(both.size() - errors.size());
    EXPECT_EQ(plain.standardOutput, counts.toUtf8());
    EXPECT_EQ(joined(linesOf(plain.standardError)), joined(prefixed(errors)));

    const RunResult verbose = run({QStringLiteral("--verbose"), project});
    EXPECT_EQ(verbose.exitCode, 0);
    // Verbose adds the line about the canvases before the usual summary, while the warnings go to
    // standard error among the errors, in log order.
    EXPECT_EQ(verbose.standardOutput, (QStringLiteral("bom2eskd: canvases from %1\n")
                                           .arg(native(root + QStringLiteral("/canvas"))) +
                                       counts)
                                          .toUtf8());
    EXPECT_EQ(joined(linesOf(verbose.standardError)), joined(prefixed(both)));
    // Equality holds only while the log has nothing that changes between runs, such as a time, and
    // while each run starts it anew instead of appending.
    EXPECT_EQ(this->log(), log);

    // The option stands after the project file here, which is accepted too. It silences the
    // summary but not the errors.
    const RunResult quiet = run({project, QStringLiteral("--quiet")});
    EXPECT_EQ(quiet.exitCode, 0);
    EXPECT_TRUE(quiet.standardOutput.isEmpty()) << quiet.standardOutput.toStdString();
    EXPECT_EQ(joined(linesOf(quiet.standardError)), joined(prefixed(errors)));
    EXPECT_EQ(this->log(), log);
}

TEST_F(CommandLine, ALogThatCannotBeCreatedIsExplained) {
    // The program does not create "out" itself; a project laid out without it is refused.
    ASSERT_TRUE(QDir(root + QStringLiteral("/out")).removeRecursively());
    // --quiet must not hide why nothing was produced, so both runs expect the same two messages.
    for (const QStringList& options : {QStringList{}, QStringList{QStringLiteral("--quiet")}}) {
        SCOPED_TRACE(options.join(QLatin1Char(' ')).toStdString());
        const RunResult result = run(options + QStringList{QStringLiteral("../proj/project.do")});
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.standardOutput, QByteArray("ERROR: Error creating log file;\n"));
        EXPECT_EQ(result.standardError,
                  QStringLiteral("bom2eskd: cannot create the run log %1: the "
                                 "folder \"out\" beside the project file's folder must exist\n")
                      .arg(native(logPath()))
                      .toUtf8());
    }
    // A folder where the log would be.
    ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("out/Tavrin_utf8.log")));
    // "out" exists again, made together with the folder inside it, so the reason reported has to
    // change from the missing folder to the occupied name.
    RunResult result = run({QStringLiteral("../proj/project.do")});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.standardError,
              QStringLiteral("bom2eskd: cannot create the run log %1: a folder stands in its "
                             "place\n")
                  .arg(native(logPath()))
                  .toUtf8());
}

TEST_F(CommandLine, AReadOnlyOutputFolderIsSaidToBeReadOnly) {
    const ReadOnlyFolder readOnly(root + QStringLiteral("/out"));
    // Where the folder cannot be made read-only the log would be created as usual and there would
    // be nothing to test.
    if (!readOnly.made())
        GTEST_SKIP() << readOnly.why();
    const RunResult result = run({QStringLiteral("../proj/project.do")});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.standardOutput, QByteArray("ERROR: Error creating log file;\n"));
    const QString error = QString::fromUtf8(result.standardError);
    // The text stops at the opening bracket because the system's reason inside it varies; the
    // beginning and the end are checked apart.
    const QString expected = QStringLiteral(
                                 "bom2eskd: cannot create the run log %1: the folder %2 "
                                 "cannot be written (")
                                 .arg(native(logPath()), native(root + QStringLiteral("/out")));
    EXPECT_TRUE(error.startsWith(expected)) << error.toStdString();
    // The system's reason: a read-only file system as root, no permission otherwise.
    EXPECT_TRUE(error.endsWith(QStringLiteral("Read-only file system)\n")) ||
                error.endsWith(QStringLiteral("Permission denied)\n")))
        << error.toStdString();
}

// ---------------------------------------------------------------------------------------
// Options

TEST_F(CommandLine, UnknownOptionsAndMisusedOnesAreRefused) {
    struct Case {
        QStringList arguments;
        const char* standardError;
    };
    const QString project = QStringLiteral("../proj/project.do");
    const char* usage = "Usage: bom2eskd [OPTIONS] PROJECT.do|BOARD.xml|BOARD.net (bom2eskd --help for more)\n";
    // Options are recognized on either side of the project file, and "--canvas" as the last
    // argument has no value to take. The last two cases parse well and are refused for the
    // combination.
    const Case cases[] = {
        {{QStringLiteral("--bogus"), project}, "bom2eskd: Unknown option 'bogus'.\n"},
        {{project, QStringLiteral("-x")}, "bom2eskd: Unknown option 'x'.\n"},
        {{project, QStringLiteral("--canvas")}, "bom2eskd: Missing value after '--canvas'.\n"},
        {{QStringLiteral("--quiet"), QStringLiteral("--verbose"), project},
         "bom2eskd: --quiet and --verbose exclude each other\n"},
        {{QStringLiteral("--version"), project}, "bom2eskd: --help and --version stand alone\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        const RunResult result = run(c.arguments);
        EXPECT_EQ(result.exitCode, 1);
        QByteArray expected(c.standardError);
        // The usage line follows only what the parser itself rejects; the messages about
        // combinations stand alone.
        if (expected.startsWith("bom2eskd: Unknown") || expected.startsWith("bom2eskd: Missing"))
            expected += usage;
        EXPECT_EQ(result.standardError, expected);
        EXPECT_TRUE(result.standardOutput.isEmpty());
        // Refusal comes before the project is touched, so no log may appear.
        EXPECT_FALSE(QFile::exists(logPath()));
    }
}

TEST_F(CommandLine, OptionsEndAtADoubleDash) {
    copyCanvases(QStringLiteral("canvas"));
    // The copy lies beside the original, so "./t.bom" and the "out" folder are found as before.
    ASSERT_TRUE(QFile::copy(root + QStringLiteral("/proj/project.do"),
                            root + QStringLiteral("/proj/-p.do")));
    // Run in the project folder, so that the project file's name begins with the dash.
    const RunResult refused = runProgram({QStringLiteral("-p.do")}, root + QStringLiteral("/proj"));
    // Without the double dash "-p.do" is read as options and nothing is run.
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_FALSE(QFile::exists(logPath()));
    const RunResult result =
        runProgram({QStringLiteral("--"), QStringLiteral("-p.do")}, root + QStringLiteral("/proj"));
    EXPECT_EQ(result.exitCode, 0) << result.standardError.toStdString();
    // The count includes the run log, which is written to the same folder.
    EXPECT_EQ(QDir(root + QStringLiteral("/out")).entryList(QDir::Files).size(), 6);
}

// ---------------------------------------------------------------------------------------
// The manual page

/// Roff text as it reads: font changes dropped, escaped hyphens plain, blanks collapsed.
QString roffText(QString text) {
    // The pattern matches a backslash, "f" and a font letter. With the next two steps
    // "\fB\-\-quiet\fR" becomes "--quiet", and text broken over several source lines compares
    // equal to a single help line.
    text.remove(QRegularExpression(QStringLiteral("\\\\f[BIRP]")));
    text.replace(QStringLiteral("\\-"), QStringLiteral("-"));
    return text.simplified();
}

/// The lines of a manual page section, between ".SH NAME" and the next ".SH".
QStringList roffSection(const QStringList& page, const QString& name) {
    // The whole line has to match, so a heading written in quotes or with more words is not found.
    // The list is then empty and the comparison in the test fails.
    const int at = page.indexOf(QStringLiteral(".SH ") + name);
    QStringList lines;
    if (at < 0)
        return lines;
    // The last section of the page runs to its end.
    for (int i = at + 1; i < page.size() && !page[i].startsWith(QLatin1String(".SH ")); ++i)
        lines << page[i];
    return lines;
}

// Needs no project, so it does without the fixture. The page is read as source, not formatted,
// which ties its markup to the few forms handled here: ".B " in the synopsis, ".TP" for options
// and the escapes that roffText knows.
TEST(ManualPage, SaysWhatHelpAndVersionSay) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const RunResult help = runProgram({QStringLiteral("--help")}, dir.path());
    const RunResult version = runProgram({QStringLiteral("--version")}, dir.path());
    ASSERT_EQ(help.exitCode, 0);
    ASSERT_EQ(version.exitCode, 0);
    const QStringList helpLines = linesOf(help.standardOutput);
    const QStringList page =
        QString::fromUtf8(readFile(sourceDir() + QStringLiteral("/doc/bom2eskd.1")))
            .split(QLatin1Char('\n'));
    ASSERT_GT(page.size(), 10);

    // The title line names the version.
    const QString title = page.filter(QRegularExpression(QStringLiteral("^\\.TH "))).value(0);
    // The quotes on both sides demand the whole version text as one argument of the title; a
    // longer one that merely contains it does not pass.
    EXPECT_TRUE(title.contains(
        QLatin1Char('"') + QString::fromUtf8(version.standardOutput).trimmed() + QLatin1Char('"')))
        << title.toStdString();

    // The synopsis is the usage line.
    QStringList synopsis = roffSection(page, QStringLiteral("SYNOPSIS"));
    // Only a bold macro at the start of a line is taken off; any other macro would stay in the
    // text and break the comparison.
    synopsis.replaceInStrings(QRegularExpression(QStringLiteral("^\\.B ")), QString());
    EXPECT_EQ((QStringLiteral("Usage: ") + roffText(synopsis.join(QLatin1Char(' ')))).toStdString(),
              helpLines.value(0).toStdString());

    // The options, in the same order with the same words.
    QStringList fromHelp;
    const int optionsAt = helpLines.indexOf(QStringLiteral("Options:"));
    ASSERT_GE(optionsAt, 0);
    // Two blanks, the option, at least two blanks, the description. The shortest match ends the
    // option at the first double blank, so "--canvas DIR" with its single blank stays whole.
    static const QRegularExpression optionLine(QStringLiteral("^  (\\S.*?)  +(\\S.*)$"));
    for (int i = optionsAt + 1; i < helpLines.size() && !helpLines[i].isEmpty(); ++i) {
        const QRegularExpressionMatch match = optionLine.match(helpLines[i]);
        // A description carried over to a second line begins with more than two blanks and does
        // not match, so help must keep each option on one line.
        ASSERT_TRUE(match.hasMatch()) << helpLines[i].toStdString();
        fromHelp << match.captured(1) + QStringLiteral(" | ") + match.captured(2);
    }
    QStringList fromPage;
    const QStringList options = roffSection(page, QStringLiteral("OPTIONS"));
    for (int i = 0; i < options.size(); ++i) {
        if (options[i] != QLatin1String(".TP"))
            continue;
        ASSERT_LT(i + 1, options.size());
        QStringList description;
        int next = i + 2;
        // The line after ".TP" is the option, and the description runs to the next line that
        // begins with a dot. A macro inside a description would therefore cut it short.
        for (; next < options.size() && !options[next].startsWith(QLatin1Char('.')); ++next)
            description << options[next];
        fromPage << roffText(options[i + 1]) + QStringLiteral(" | ") +
                        roffText(description.join(QLatin1Char(' ')));
    }
    // Two empty lists would compare equal; at least the options used in these tests must be there:
    // canvas, quiet, verbose, help and version.
    EXPECT_GE(fromHelp.size(), 5);
    EXPECT_EQ(joined(fromPage), joined(fromHelp));
}

}  // namespace
