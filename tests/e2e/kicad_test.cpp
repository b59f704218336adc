// End-to-end: the real program on KiCad netlists, a board given alone, from the BOM dialog's
// command line in the README, and blocks of a project file; outputs compared byte for byte with
// the reviewed files in tests/e2e/kicad_expected/ (BOM2ESKD_UPDATE_EXPECTED=1 rewrites them).
// Where kicad-cli is installed, the netlists are also exported afresh from the schematics.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include "project_folder.h"
#include "test_support.h"

namespace {

// Takes UTF-8 bytes, so Cyrillic text can come from a plain literal or from a const char* loop
// variable, which QStringLiteral cannot take.
QString u(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// The name is read as Latin-1, so these folder names must stay ASCII. The path lies in the source
// tree, not in the temporary folder, so a rewrite run changes the kept files themselves.
QString expectedDir(const char* name) {
    return sourceDir() + QStringLiteral("/tests/e2e/kicad_expected/") + QLatin1String(name);
}

// Looks kicad-cli up on the PATH; findExecutable gives an empty string when it finds nothing.
bool kicadInstalled() {
    return !QStandardPaths::findExecutable(QStringLiteral("kicad-cli")).isEmpty();
}

/// Runs kicad-cli with the arguments; fails the test when it fails.
void runKicad(const QStringList& arguments) {
    QProcess kicad;
    // With the channels merged, what kicad-cli prints to its error stream also arrives in
    // standardOutput, which is the text the failure message below shows.
    kicad.setProcessChannelMode(QProcess::MergedChannels);
    kicad.start(QStringLiteral("kicad-cli"), arguments);
    const RunResult result = finishRun(kicad);
    // A fatal assertion returns from this helper only: the calling test goes on with the failure
    // recorded.
    ASSERT_EQ(result.exitCode, 0) << result.standardOutput.toStdString();
}

// Each test gets a new fixture and so its own temporary folder with the canvases in it. Most tests
// run the program in "run" under the root, so an argument such as "../project/p.do" means
// project/p.do under that root.
class KicadRun : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        ASSERT_TRUE(folder_.copyCanvases());
        root_ = folder_.root();
    }
    /// Copies a kept netlist (a path under the source tree) to a path under the root.
    void copy(const char* from, const QString& to) {
        // QFile::copy creates no folders, so the target's parent is made first; mkpath also
        // succeeds when it is already there.
        QDir().mkpath(QFileInfo(folder_.path(to)).absolutePath());
        // QFile::copy refuses to overwrite, so a test can copy to a given target only once.
        ASSERT_TRUE(
            QFile::copy(sourceDir() + QLatin1Char('/') + QLatin1String(from), folder_.path(to)));
    }

    ProjectFolder folder_;
    QString root_;
};

TEST_F(KicadRun, BoardAloneWritesItsDocumentsIntoEskdBesideTheNetlist) {
    copy("examples/kicad/amplifier.xml", QStringLiteral("project/amplifier.xml"));
    const RunResult result = runProgram({QStringLiteral("../project/amplifier.xml")},
                                        folder_.path(QStringLiteral("run")));
    ASSERT_EQ(result.exitCode, 0) << result.standardError.toStdString();
    // The whole output is compared, so any additional line fails the test. One arg() call fills
    // both %1 places, and the separators are converted after it, so that the root's own slashes
    // change too.
    EXPECT_EQ(result.standardOutput,
              QDir::toNativeSeparators(
                  QStringLiteral("bom2eskd: documents in %1/project/eskd\n"
                                 "bom2eskd: run log %1/project/eskd/Tavrin_utf8.log: 0 error "
                                 "line(s), 0 warning line(s)\n")
                      .arg(root_))
                  .toUtf8());
    // A true result means the expected files were rewritten rather than compared; the test is then
    // reported as skipped, not as passed.
    if (expectReviewedFiles(folder_.path(QStringLiteral("project/eskd")), expectedDir("amplifier"),
                            root_))
        GTEST_SKIP() << "expected files rewritten";
}

TEST_F(KicadRun, FreshExportsOfTheSchematicGiveTheSameDocuments) {
    SKIP_ON_WINDOWS_NEEDS("kicad-cli");
    if (!kicadInstalled())
        GTEST_SKIP() << "kicad-cli is not installed; the kept netlist stands for it";
    const QString schematic = folder_.path(QStringLiteral("fresh/amplifier.kicad_sch"));
    copy("examples/kicad/amplifier.kicad_sch", QStringLiteral("fresh/amplifier.kicad_sch"));
    // The XML of both commands that write it; the s-expression netlist leaves out the parts
    // that are not on the board (the heat sink), so its documents are compared where it has all.
    const struct {
        // The arguments up to the output option; the loop appends "-o", the netlist and the
        // schematic.
        QStringList command;
        const char* file;
    } exports[] = {
        {{QStringLiteral("sch"), QStringLiteral("export"), QStringLiteral("netlist"),
          QStringLiteral("--format"), QStringLiteral("kicadxml")},
         "netlist.xml"},
        {{QStringLiteral("sch"), QStringLiteral("export"), QStringLiteral("python-bom")},
         "bom.xml"},
    };
    for (const auto& e : exports) {
        SCOPED_TRACE(e.file);
        const QString netlist = folder_.path(QStringLiteral("fresh/") + QLatin1String(e.file));
        runKicad(e.command + QStringList{QStringLiteral("-o"), netlist, schematic});
        // Each export has its own output folder, so documents left by the first cannot stand in
        // for ones the second failed to write. The folder keeps the file's extension:
        // "out-netlist.xml" is a directory.
        const QString out = folder_.path(QStringLiteral("out-") + QLatin1String(e.file));
        const RunResult result = runProgram({QStringLiteral("--out"), out, netlist},
                                            folder_.path(QStringLiteral("run")));
        ASSERT_EQ(result.exitCode, 0) << result.standardError.toStdString();
        expectReviewedFiles(out, expectedDir("amplifier"), root_,
                            {QStringLiteral(".sch"), QStringLiteral(".txt")});
    }
}

/// The command line the README gives for KiCad's BOM dialog, run as KiCad runs it: "%I" the
/// intermediate netlist that KiCad writes as PROJECT.xml in the project's folder, "%P" that
/// folder, "%O" the output file without its extension, in the project's folder as the
/// working folder.
TEST_F(KicadRun, TheBomDialogLineOfTheReadmeWritesTheDocumentsAndPdfs) {
    const QString readme = QString::fromUtf8(readFile(sourceDir() + QStringLiteral("/README.md")));
    // Captures exactly one line between bare fences after the marker. A language tag on the fence
    // or a command wrapped over two lines makes the match fail, and with it the test.
    static const QRegularExpression block(
        QStringLiteral("<!-- BOM dialog line -->\\s*```\\s*\\n([^\\n]+)\\n```"));
    const QRegularExpressionMatch match = block.match(readme);
    ASSERT_TRUE(match.hasMatch()) << "the README has no marked BOM dialog line";
    const QString line = match.captured(1).trimmed();
    // Makes sure the first word is the program's name, since that word is dropped below and the
    // built program runs in its place.
    ASSERT_TRUE(line.startsWith(QLatin1String("bom2eskd "))) << line.toStdString();

    const QString project = folder_.path(QStringLiteral("Усилитель"));
    const QString intermediate = project + QStringLiteral("/amplifier.xml");
    QDir().mkpath(project);
    // With KiCad present the netlist is exported afresh by the python-bom command; otherwise the
    // kept one takes its place under the same name, so the rest of the test is the same either
    // way.
    if (kicadInstalled()) {
        copy("examples/kicad/amplifier.kicad_sch", QStringLiteral("Усилитель/amplifier.kicad_sch"));
        runKicad({QStringLiteral("sch"), QStringLiteral("export"), QStringLiteral("python-bom"),
                  QStringLiteral("-o"), intermediate,
                  project + QStringLiteral("/amplifier.kicad_sch")});
    } else {
        copy("examples/kicad/amplifier.xml", QStringLiteral("Усилитель/amplifier.xml"));
    }
    QString command = line;
    command.replace(QStringLiteral("%I"), intermediate)
        .replace(QStringLiteral("%P"), project)
        .replace(QStringLiteral("%O"), project + QStringLiteral("/amplifier"));
    // The line is split after the paths are put in, so a path with spaces stays one argument only
    // if the README's line has its placeholder in double quotes.
    QStringList arguments = QProcess::splitCommand(command);
    arguments.removeFirst();  // the program: the built one
    const RunResult result = runProgram(arguments, project);
    ASSERT_EQ(result.exitCode, 0) << result.standardError.toStdString();
    const QString out = project + QStringLiteral("/eskd");
    expectReviewedFiles(out, expectedDir("amplifier"), root_,
                        {QStringLiteral(".sch"), QStringLiteral(".txt")});
    // The PDFs are checked by their signature alone, which an empty file also fails.
    for (const char* pdf :
         {"АБВГ.468711.001ПЭ3.pdf", "АБВГ.468711.001.pdf", "АБВГ.468711.001ВП.pdf"})
        EXPECT_TRUE(readFile(out + QLatin1Char('/') + u(pdf)).startsWith("%PDF-")) << pdf;
}

TEST_F(KicadRun, NetlistBlocksOfAProjectFileAndAMalformedOneThatLeavesTheOthersWritten) {
    copy("examples/kicad/amplifier.net", QStringLiteral("project/amplifier.net"));
    copy("tests/input/kicad/set_b.xml", QStringLiteral("project/set_b.xml"));
    QByteArray broken = readFile(sourceDir() + QStringLiteral("/tests/input/kicad/set_b.xml"));
    // Cuts the netlist off before its library parts, which leaves its enclosing XML elements
    // unclosed.
    broken.truncate(broken.indexOf("<libparts>"));
    writeFile(folder_.path(QStringLiteral("project/broken.xml")), broken);
    // The first two blocks are well formed. The third names the cut netlist, the fourth gives an
    // XML netlist the format "pcad", and the fifth names set_b.bom, which this test never creates.
    writeFile(folder_.path(QStringLiteral("project/p.do")),
              cp1251(u("\"./amplifier.net\"  \"АБВГ.468711.001\"  \"kicad\"\n"
                       "\"./set_b.xml\"      \"АБВГ.467444.020\"  \"kicad\"\n"
                       "\"./broken.xml\"     \"АБВГ.467444.021\"  \"kicad\"\n"
                       "\"./set_b.xml\"      \"АБВГ.467444.022\"  \"pcad\"\n"
                       "\"./set_b.bom\"      \"АБВГ.467444.023\"  \"kicad\"\n")));
    writeFile(folder_.path(QStringLiteral("project/p.ini")),
              cp1251(u("[*]\nРазраб. = Файлов Ф.Ф.\n[fields]\nПримечание = Прим.\nЦвет = x\n")));
    const RunResult result =
        runProgram({QStringLiteral("../project/p.do")}, folder_.path(QStringLiteral("run")));
    // Not a fatal check, so the documents are compared even when the status is wrong. Status 2 is
    // expected here although documents are written.
    EXPECT_EQ(result.exitCode, 2);
    if (expectReviewedFiles(folder_.path(QStringLiteral("out")), expectedDir("project"), root_))
        GTEST_SKIP() << "expected files rewritten";
}

TEST_F(KicadRun, KeepDnpNumberAndOutOptions) {
    copy("examples/kicad/amplifier.xml", QStringLiteral("project/amplifier.xml"));
    // The relative --out is resolved against the working folder: "../made/here" from run is
    // made/here under the root, which the test does not create beforehand. The number given here,
    // not the netlist's, names the documents.
    const RunResult result =
        runProgram({QStringLiteral("--keep-dnp"), QStringLiteral("--number"), u("АБВГ.000000.002"),
                    QStringLiteral("--out"), QStringLiteral("../made/here"),
                    QStringLiteral("../project/amplifier.xml")},
                   folder_.path(QStringLiteral("run")));
    ASSERT_EQ(result.exitCode, 0) << result.standardError.toStdString();
    const QString out = folder_.path(QStringLiteral("made/here/"));
    const QString partsList = fromCp1251(readFile(out + u("АБВГ.000000.002ПЭ3.sch")));
    const QString specification = fromCp1251(readFile(out + u("АБВГ.000000.002.sch")));
    // With its quotes the search needs a text that is exactly R6. The search in the specification
    // below has no quotes, so it also rejects R6 inside a longer text such as a list of
    // designators.
    EXPECT_TRUE(partsList.contains(u("\"R6\"")));
    EXPECT_TRUE(partsList.contains(u("\"Не устанавливать\"")));
    EXPECT_FALSE(specification.contains(u("R6")));
}

TEST_F(KicadRun, BoardWithoutANumberIsAnErrorAndWritesNothing) {
    QByteArray netlist = readFile(sourceDir() + QStringLiteral("/examples/kicad/amplifier.xml"));
    const int at = netlist.indexOf("<comment number=\"1\" value=\"");
    ASSERT_GE(at, 0);
    // The searched text is 27 bytes long, so the value starts at at + 27 and ends before the next
    // quote. With at = 500 and the closing quote at 546, the 19 bytes from 527 are removed, which
    // leaves value="".
    const int end = netlist.indexOf('"', at + 27);
    netlist.remove(at + 27, end - at - 27);
    writeFile(folder_.path(QStringLiteral("project/board.xml")), netlist);
    const RunResult result =
        runProgram({QStringLiteral("../project/board.xml")}, folder_.path(QStringLiteral("run")));
    EXPECT_EQ(result.exitCode, 2);
    // The output folder is still made and holds the run log, but no document.
    EXPECT_EQ(QDir(folder_.path(QStringLiteral("project/eskd"))).entryList(QDir::Files),
              QStringList{QStringLiteral("Tavrin_utf8.log")});
    // The message shows the empty number in quotes and the netlist's full path, although the
    // argument was relative.
    EXPECT_TRUE(result.standardError.contains(
        u("ERROR: Децимальный номер платы \"\" (%1) пуст или содержит недопустимые символы; "
          "задайте его ключом --number или в комментарии 1 основной надписи схемы;")
            .arg(folder_.path(QStringLiteral("project/board.xml")))
            .toUtf8()))
        << result.standardError.toStdString();
}

}  // namespace
