// The output folder as others share it, through the real program: symbolic links standing
// where the log and documents go, a second run at the same time, names as long as the file
// system allows.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include "project_folder.h"
#include "test_support.h"

#ifdef Q_OS_UNIX
#include <signal.h>
#include <sys/stat.h>
#endif

namespace {

QString u(const char* utf8) {
    return QString::fromUtf8(utf8);
}

const char kProject[] =
    "\"./top.bom\"   \"АБВГ.469135.001\"   \"pcad\"\n"
    "\"./sub.bom\"   \"АБВГ.436234.012\"   \"ad\"\n";
const char kTopReport[] =
    "\"A1\"@\"2\"@\"\\Модуль питания\\АБВГ.436234.012\"\n"
    "\"C1\"@\"1\"@\"\\К10-17б-Н90-0,1 мкФ\\ОЖО.460.107ТУ\"\n";
const char kSubReport[] = "\"C1\"\t\"1\"\t\"\\К53-68-10 мкФ\\ОЖО.460.172ТУ\"\n";

class SharedFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        ASSERT_TRUE(folder_.copyCanvases());
        folder_.writeProject(u(kProject), {{"top.bom", u(kTopReport)}, {"sub.bom", u(kSubReport)}});
    }
    QString outFile(const char* name) const { return folder_.out() + QLatin1Char('/') + u(name); }

    ProjectFolder folder_;
};

TEST_F(SharedFolder, LinksWhereTheLogAndDocumentsGoAreReplacedNotFollowed) {
#ifndef Q_OS_UNIX
    GTEST_SKIP() << "symbolic links are made here with Unix calls";
#else
    // Files of someone else, reached through links in out/ (and links to nothing).
    const QString logVictim = folder_.path(QStringLiteral("victim.log"));
    const QString documentVictim = folder_.path(QStringLiteral("victim.sch"));
    for (const QString& victim : {logVictim, documentVictim}) {
        writeFile(victim, "not ours\n");
        ASSERT_EQ(::chmod(QFile::encodeName(victim).constData(), 0600), 0);
    }
    const QString nowhere = folder_.path(QStringLiteral("nowhere"));
    const struct {
        const char* link;
        QString target;
    } links[] = {
        {"Tavrin_utf8.log", logVictim},
        {"АБВГ.469135.001ПЭ3.sch", documentVictim},
        {"АБВГ.436234.012.sch", nowhere + QStringLiteral("1")},
        {"АБВГ.469135.001ВП.txt", nowhere + QStringLiteral("2")},
    };
    for (const auto& link : links)
        ASSERT_TRUE(QFile::link(link.target, outFile(link.link))) << link.link;

    const RunResult result = folder_.run();
    EXPECT_EQ(result.exitCode, 0) << result.standardError.toStdString();
    for (const QString& victim : {logVictim, documentVictim}) {
        EXPECT_EQ(readFile(victim), QByteArray("not ours\n"));
        EXPECT_EQ(QFileInfo(victim).permissions(),
                  QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    }
    EXPECT_FALSE(QFileInfo::exists(nowhere + QStringLiteral("1")));
    EXPECT_FALSE(QFileInfo::exists(nowhere + QStringLiteral("2")));
    // Each link is now a file of the run, with the permissions of a new file.
    const QFile::Permissions ordinary = QFileInfo(outFile("АБВГ.436234.012ПЭ3.sch")).permissions();
    for (const auto& link : links) {
        const QFileInfo file(outFile(link.link));
        EXPECT_FALSE(file.isSymLink()) << link.link;
        EXPECT_TRUE(file.isFile()) << link.link;
        EXPECT_EQ(file.permissions(), ordinary) << link.link;
    }
    EXPECT_TRUE(
        folder_.logLines().contains(u("Открываем \"%1\" файл;").arg(folder_.projectFile())));
#endif
}

TEST_F(SharedFolder, ASecondRunAtTheSameTimeStopsAndChangesNothing) {
#ifndef Q_OS_UNIX
    GTEST_SKIP() << "the first run is held still here with Unix signals";
#else
    // A first run, held still (SIGSTOP) as soon as its log is begun (a temporary file, put in
    // place at the end): it holds the output folder, and the second run must leave its
    // temporary files alone. A project large enough that it is still running then (one
    // resistor on many lines).
    QString report;
    for (int i = 1; i <= 100000; ++i)
        report += u("\"R%1\"@\"1\"@\"\\Р1-12-0,125-10 кОм\\ТУ\"\n").arg(i);
    folder_.writeProject(u(kProject), {{"top.bom", report}, {"sub.bom", u(kSubReport)}});
    const QString log = outFile("Tavrin_utf8.log");
    const auto begun = [&] {
        for (const QString& name : QDir(folder_.out()).entryList(QDir::Files)) {
            if (files::isTemporaryName(name))
                return true;
        }
        return false;
    };
    const auto startHeld = [&](QProcess& first) {
        QFile::remove(log);
        first.setWorkingDirectory(folder_.path(QStringLiteral("run")));
        first.start(programPath(), {folder_.projectFile()});
        if (!first.waitForStarted())
            return false;
        QElapsedTimer waited;
        waited.start();
        while (!begun()) {
            if (first.state() != QProcess::Running || waited.elapsed() > 60000)
                return false;
            QThread::usleep(100);
        }
        return ::kill(static_cast<pid_t>(first.processId()), SIGSTOP) == 0;
    };

    QProcess first;
    ASSERT_TRUE(startHeld(first)) << "the first run ended before it could be held";
    const QMap<QString, QByteArray> held = folder_.outFiles();
    ASSERT_TRUE(begun());
    const RunResult second = folder_.run();
    EXPECT_EQ(second.exitCode, 1);
    EXPECT_EQ(second.standardError,
              u("bom2eskd: another run is writing into %1; this run stops and changes nothing "
                "there\n")
                  .arg(QDir::toNativeSeparators(folder_.out()))
                  .toUtf8());
    EXPECT_EQ(folder_.outFiles(), held);
    ASSERT_EQ(::kill(static_cast<pid_t>(first.processId()), SIGCONT), 0);
    const RunResult firstResult = finishRun(first);
    EXPECT_EQ(firstResult.exitCode, 0) << firstResult.standardError.toStdString();
    const QString logText = readRunLog(log);
    EXPECT_EQ(logText.count(u("Открываем \"%1\" файл;").arg(folder_.projectFile())), 1);

    // The lock goes with the process that held it, however it ends.
    QProcess killed;
    ASSERT_TRUE(startHeld(killed)) << "the run ended before it could be held";
    ASSERT_EQ(::kill(static_cast<pid_t>(killed.processId()), SIGKILL), 0);
    killed.waitForFinished();
    const RunResult after = folder_.run();
    EXPECT_EQ(after.exitCode, 0) << after.standardError.toStdString();
#endif
}

TEST_F(SharedFolder, NamesAsLongAsTheFileSystemAllowsAreWritten) {
    // A decimal number of 227 bytes in UTF-8: its longest output name,
    // "<number>ВП_для_заказа.txt", takes all of the 255 bytes a name may have.
    const QString number = QString(113, QChar(0x0410)) + QStringLiteral("1");
    folder_.writeProject(u("\"./top.bom\" \"%1\" \"pcad\"\n").arg(number),
                         {{"top.bom", u("\"C1\"@\"1\"@\"\\К10-17б\\ОЖО.460.107ТУ\"\n")}});
    const RunResult result = folder_.run();
    EXPECT_EQ(result.exitCode, 0) << result.standardError.toStdString();
    QStringList expected;
    for (const char* ending : {"ПЭ3.sch", ".sch", "ВП.sch", "ВП.txt", "ВП_для_заказа.txt"})
        expected << platform::outputFileName(number + u(ending));
    expected << QStringLiteral("Tavrin_utf8.log");
    expected.sort();
    EXPECT_EQ(folder_.outFiles().keys(), expected);
    EXPECT_EQ((number + u("ВП_для_заказа.txt")).toUtf8().size(), 255);
}

}  // namespace
