// End-to-end: the real program on the bundled demo project; every output file is compared
// byte for byte with the reviewed files in tests/e2e/demo_expected/. Set
// BOM2ESKD_UPDATE_EXPECTED=1 to rewrite them after a reviewed change of the output.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "project_folder.h"
#include "test_support.h"

namespace {

class DemoRun : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        ASSERT_TRUE(folder_.copyDemo());
        ASSERT_TRUE(folder_.copyCanvases());
        root_ = folder_.root();
    }

    ProjectFolder folder_;
    QString root_;
};

TEST_F(DemoRun, WritesTheReviewedDocumentsListsAndLog) {
    const RunResult result =
        runProgram({QStringLiteral("../project/demo.do")}, root_ + QStringLiteral("/run"));
    ASSERT_EQ(result.exitCode, 0) << result.standardError.toStdString();

    const QString expectedDir = sourceDir() + QStringLiteral("/tests/e2e/demo_expected");
    const QString outDir = root_ + QStringLiteral("/out");
    const QStringList written = QDir(outDir).entryList(QDir::Files, QDir::Name);

    if (qEnvironmentVariableIsSet("BOM2ESKD_UPDATE_EXPECTED")) {
        QDir(expectedDir).removeRecursively();
        for (const QString& name : written) {
            QByteArray bytes = readFile(outDir + QLatin1Char('/') + name);
            if (name.endsWith(QLatin1String(".log")))
                bytes = portableLog(bytes, root_);
            writeFile(expectedDir + QLatin1Char('/') + name, bytes);
        }
        GTEST_SKIP() << "expected files rewritten";
    }

    const QStringList expected = QDir(expectedDir).entryList(QDir::Files, QDir::Name);
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(written, expected);
    for (const QString& name : expected) {
        SCOPED_TRACE(name.toStdString());
        QByteArray actual = readFile(outDir + QLatin1Char('/') + name);
        if (name.endsWith(QLatin1String(".log")))
            actual = portableLog(actual, root_);
        expectSameBytes(actual, readFile(expectedDir + QLatin1Char('/') + name));
    }
}

TEST_F(DemoRun, EverySheetOfEveryDocumentHasItsNumberAsSheetNumberAndOrderNumber) {
    ASSERT_EQ(
        runProgram({QStringLiteral("../project/demo.do")}, root_ + QStringLiteral("/run")).exitCode,
        0);
    const QString outDir = root_ + QStringLiteral("/out");
    static const QRegularExpression numbers(
        QStringLiteral("\\(sheet \"([^\"]*)\"|\\((sheetNum|sheetOrderNum) (\\d+)\\)"));
    int longest = 0;
    for (const QString& name : QDir(outDir).entryList({QStringLiteral("*.sch")}, QDir::Files)) {
        SCOPED_TRACE(name.toStdString());
        // Per sheet in file order: its name, its number, its place in the sheet list.
        QStringList found;
        auto match =
            numbers.globalMatch(QString::fromLatin1(readFile(outDir + QLatin1Char('/') + name)));
        while (match.hasNext()) {
            const QRegularExpressionMatch m = match.next();
            found << (m.captured(1).isNull() ? m.captured(2) + QLatin1Char(' ') + m.captured(3)
                                             : m.captured(1));
        }
        QStringList expected;
        const int sheets = static_cast<int>(found.size() / 3);
        for (int k = 1; k <= sheets; ++k)
            expected << QStringLiteral("Sheet%1").arg(k) << QStringLiteral("sheetNum %1").arg(k)
                     << QStringLiteral("sheetOrderNum %1").arg(k);
        EXPECT_EQ(found, expected);
        longest = qMax(longest, sheets);
    }
    EXPECT_GE(longest, 3);  // the purchased-items list runs to several copied sheets
}

TEST_F(DemoRun, SecondRunWritesTheSameBytes) {
    const QString run = root_ + QStringLiteral("/run");
    const QString outDir = root_ + QStringLiteral("/out");
    ASSERT_EQ(runProgram({QStringLiteral("../project/demo.do")}, run).exitCode, 0);
    QMap<QString, QByteArray> first;
    for (const QString& name : QDir(outDir).entryList(QDir::Files))
        first.insert(name, readFile(outDir + QLatin1Char('/') + name));
    ASSERT_EQ(runProgram({QStringLiteral("../project/demo.do")}, run).exitCode, 0);
    EXPECT_EQ(QDir(outDir).entryList(QDir::Files), first.keys());
    for (auto it = first.cbegin(); it != first.cend(); ++it)
        EXPECT_EQ(readFile(outDir + QLatin1Char('/') + it.key()), it.value())
            << it.key().toStdString();
}

/// The demo laid out as users on Windows name things: the project in folders whose names have
/// Cyrillic letters and spaces, its reports renamed likewise (the project file names them). The
/// title-block file goes by the project file's name. The documents and text lists are the
/// demo's, byte for byte; the log is the demo's but for the
/// names. The working folder and the canvases stay on a Latin path: the canvas path reaches
/// the Windows file system in Latin-1.
TEST_F(DemoRun, CyrillicFoldersAndReportNamesWithSpacesGiveTheSameDocuments) {
    const QString product = root_ + QStringLiteral("/Изделие 1");
    const QString project = product + QStringLiteral("/проект платы");
    const QString demo = sourceDir() + QStringLiteral("/examples/demo/project");
    const struct {
        const char* demo;
        const char* renamed;
    } reports[] = {
        {"top.bom", "верхний уровень.bom"},
        {"power.bom", "блок питания.bom"},
        {"cpu.bom", "процессор.bom"},
        {"rs485.bom", "интерфейс RS485.bom"},
    };
    QByteArray projectFile = readFile(demo + QStringLiteral("/demo.do"));
    ASSERT_TRUE(QDir().mkpath(project));
    ASSERT_TRUE(QDir().mkpath(product + QStringLiteral("/out")));
    for (const auto& report : reports) {
        const QString renamed = QString::fromUtf8(report.renamed);
        ASSERT_TRUE(QFile::copy(demo + QLatin1Char('/') + QLatin1String(report.demo),
                                project + QLatin1Char('/') + renamed));
        const QByteArray entry = QByteArray("\"./") + report.demo + '"';
        ASSERT_TRUE(projectFile.contains(entry)) << report.demo;
        projectFile.replace(entry, "\"./" + cp1251(renamed) + '"');
    }
    writeFile(project + QStringLiteral("/проект изделия.do"), projectFile);
    // The title-block file goes by the project file's name.
    ASSERT_TRUE(QFile::copy(demo + QStringLiteral("/demo.ini"),
                            project + QStringLiteral("/проект изделия.ini")));

    const QString argument = QStringLiteral("../Изделие 1/проект платы/проект изделия.do");
    const RunResult result = runProgram({argument}, root_ + QStringLiteral("/run"));
    ASSERT_EQ(result.exitCode, 0) << result.standardError.toStdString();

    const QString expectedDir = sourceDir() + QStringLiteral("/tests/e2e/demo_expected");
    const QString outDir = product + QStringLiteral("/out");
    EXPECT_EQ(QDir(outDir).entryList(QDir::Files, QDir::Name),
              QDir(expectedDir).entryList(QDir::Files, QDir::Name));
    for (const QString& name : QDir(expectedDir).entryList(QDir::Files)) {
        if (name.endsWith(QLatin1String(".log")))
            continue;
        SCOPED_TRACE(name.toStdString());
        expectSameBytes(readFile(outDir + QLatin1Char('/') + name),
                        readFile(expectedDir + QLatin1Char('/') + name));
    }
    // The log names the renamed files where the demo's names its own.
    QString log = runLogText(readFile(outDir + QStringLiteral("/Tavrin_utf8.log")));
    ASSERT_TRUE(log.startsWith(QStringLiteral("Открываем \"%1\" файл;\n").arg(argument)))
        << log.left(200).toStdString();
    log.replace(argument, QStringLiteral("../project/demo.do"));
    log.replace(QString(argument).replace(QStringLiteral(".do"), QStringLiteral(".ini")),
                QStringLiteral("../project/demo.ini"));
    log.replace(project, QStringLiteral("@ROOT@/project"));
    log.replace(root_, QStringLiteral("@ROOT@"));
    for (const auto& report : reports)
        log.replace(QStringLiteral("/./") + QString::fromUtf8(report.renamed),
                    QStringLiteral("/./") + QLatin1String(report.demo));
    expectSameBytes(log.toUtf8(), readFile(expectedDir + QStringLiteral("/Tavrin_utf8.log")));
}

}  // namespace
