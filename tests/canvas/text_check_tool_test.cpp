// The tool bom2eskd-text-check on documents made of the shipped canvases: it picks each
// document's canvas by its file name, prints a line per misplaced text and says by its status
// whether any was found.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "pcad/document_parts.h"
#include "pcad/records.h"
#include "test_support.h"
#include "tool_runs.h"

using namespace bom2eskd;
using namespace canvastest;

namespace {

QString u(const char* utf8) {
    return QString::fromUtf8(utf8);
}

/// A one-sheet document of the canvas `canvas` with one text at (x, y).
QByteArray document(const char* canvas, int x, int y, const char* text) {
    pcad::DocumentParts parts;
    parts.canvas = readFile(canvasPath(QLatin1String(canvas)));
    parts.blocks = {QByteArray()};
    pcad::appendTextRecord(parts.blocks[0], x, y, u(text));
    return pcad::assembleDocument(parts).document;
}

TEST(TextCheckTool, NamesEachMisplacedTextAndFailsWhenThereIsOne) {
    if (textCheckToolPath().isEmpty())
        GTEST_SKIP() << "the tool is not built";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path() + QLatin1Char('/');
    // Quantities at x 331 lie in the purchased-items list's column "на изделие"; on the parts
    // list's A4 sheet the same point is off the paper.
    const char* wide = "Конденсатор К73-17-63 В-0,47 мкФ±10% ОЖО.461.104ТУ длинный";
    writeFile(folder + u("АБВГ.469135.001ПЭ3.sch"),
              document("per_canvas.sch", 52, 262, "Резистор"));
    writeFile(folder + u("АБВГ.469135.001ВП.sch"), document("vp_canvas.sch", 331, 259, "12"));
    writeFile(folder + u("АБВГ.469135.002ПЭ3.sch"), document("per_canvas.sch", 52, 262, wide));
    writeFile(folder + u("АБВГ.469135.003ПЭ3.sch"), document("per_canvas.sch", 331, 259, "12"));
    const QStringList good = {u("АБВГ.469135.001ПЭ3.sch"), u("АБВГ.469135.001ВП.sch")};
    // The canvases copied beside the documents: a folder the tool reaches by the same path on
    // every system (under Wine the source tree is on another drive than the tool's folder).
    const QString shipped = sourceDir() + QStringLiteral("/canvas/");
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("canvas")));
    for (const QString& name : QDir(shipped).entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(shipped + name, folder + QStringLiteral("canvas/") + name));
    const QStringList canvas = {QStringLiteral("--canvas"), folder + QStringLiteral("canvas")};

    RunResult run = runBinary(textCheckToolPath(), canvas + good, folder);
    EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    EXPECT_TRUE(run.standardOutput.isEmpty()) << run.standardOutput.toStdString();
    // The canvases installed beside the tool in the build tree.
    run = runBinary(textCheckToolPath(), good, folder);
    EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();

    run = runBinary(
        textCheckToolPath(),
        canvas + good + QStringList{u("АБВГ.469135.002ПЭ3.sch"), u("АБВГ.469135.003ПЭ3.sch")},
        folder);
    EXPECT_EQ(run.exitCode, 1);
    const QStringList lines = QString::fromUtf8(run.standardOutput).split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 3) << run.standardOutput.toStdString();
    EXPECT_TRUE(lines[0].startsWith(u("АБВГ.469135.002ПЭ3.sch, sheet 1: \"") + u(wide) + u("\"")))
        << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains(u("leaves its column \"Наименование\" (x 40.00..150.00")))
        << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith(u("АБВГ.469135.003ПЭ3.sch, sheet 1: \"12\"")))
        << lines[1].toStdString();
    EXPECT_TRUE(lines[1].contains(u("stands in no closed cell of the form")))
        << lines[1].toStdString();
    EXPECT_EQ(QString::fromUtf8(run.standardError),
              u("bom2eskd-text-check: 2 texts out of place in 2 of 4 documents\n"));
}

TEST(TextCheckTool, UnreadableFilesAndWrongArgumentsGiveStatusTwo) {
    if (textCheckToolPath().isEmpty())
        GTEST_SKIP() << "the tool is not built";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    writeFile(dir.path() + QStringLiteral("/not.sch"), "no schematic");
    const struct {
        QStringList arguments;
        const char* message;
    } cases[] = {
        {{}, "usage: bom2eskd-text-check [--canvas DIR] FILE.sch..."},
        {{QStringLiteral("--bogus"), QStringLiteral("a.sch")}, "usage:"},
        {{QStringLiteral("missing.sch")}, "cannot read missing.sch"},
        {{QStringLiteral("--canvas"), dir.path(), QStringLiteral("not.sch")},
         "cannot read the canvas"},
        {{QStringLiteral("not.sch")}, "not.sch: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        const RunResult run = runBinary(textCheckToolPath(), c.arguments, dir.path());
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.standardError.contains(c.message)) << run.standardError.toStdString();
    }
}

}  // namespace
