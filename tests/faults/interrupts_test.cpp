// Runs ended from outside, through the real program and real signals: SIGINT and SIGTERM
// before the outputs are put in place (nothing replaced, nothing left, the log says so, exit
// 128 + the signal) and while they are (every one replaced); a run killed outright (SIGKILL),
// whose temporary files the next run removes and counts.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>

#include "base/files.h"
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
const char kLogName[] = "Tavrin_utf8.log";

/// A top block of `resistors` resistors of distinct values (a parts list of many sheets, made
/// for long enough to be aimed at) with a module; `extra` changes every document.
QString topReport(int resistors, bool extra) {
    QString report = u("\"A1\"@\"2\"@\"\\Модуль питания\\АБВГ.436234.012\"\n");
    for (int i = 1; i <= resistors; ++i)
        report += u("\"R%1\"@\"1\"@\"\\Р1-12-0,125-%1 Ом±5%\\ШКАБ.434110.002ТУ\"\n").arg(i);
    if (extra)
        report += u("\"C1\"@\"1\"@\"\\К10-17б-Н90-0,1 мкФ\\ОЖО.460.107ТУ\"\n");
    return report;
}
QString subReport(bool extra) {
    QString report = u("\"DA1\"\t\"1\"\t\"\\142ЕН8Б\\бК0.347.098ТУ\"\n");
    if (extra)
        report += u("\"C1\"\t\"1\"\t\"\\К53-68-10 мкФ\\ОЖО.460.172ТУ\"\n");
    return report;
}

using Files = QMap<QString, QByteArray>;

#ifdef Q_OS_UNIX
// Helpers of the tests, which interrupt runs with POSIX signals.

/// The temporary files of the program in a list of out/'s files.
QStringList temporaries(const Files& files) {
    QStringList names;
    for (const QString& name : files.keys()) {
        if (files::isTemporaryName(name))
            names << name;
    }
    return names;
}

/// The files but the run log and the temporary files.
Files outputsOf(Files files) {
    files.remove(QLatin1String(kLogName));
    for (const QString& name : temporaries(files))
        files.remove(name);
    return files;
}

/// The lines of a run log's bytes.
QStringList logLinesOf(const QByteArray& log) {
    QStringList lines = runLogText(log).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}
#endif

class Interrupts : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        ASSERT_TRUE(folder_.copyCanvases());
    }

    Files outFiles() const { return folder_.outFiles(); }
    /// Puts exactly `files` into out/.
    void setOutFiles(const Files& files) {
        for (const QFileInfo& entry :
             QDir(folder_.out()).entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
            ASSERT_TRUE(QFile::remove(entry.filePath()));
        for (auto it = files.begin(); it != files.end(); ++it)
            writeFile(folder_.out() + QLatin1Char('/') + it.key(), it.value());
    }
    void writeProject(bool extra) {
        folder_.writeProject(u(kProject), {{"top.bom", topReport(kResistors, extra)},
                                           {"sub.bom", subReport(extra)}});
    }

    /// Runs the project once, then once more on changed reports, both without a signal, and
    /// puts the first run's files back.
    void prepare() {
        writeProject(false);
        RunResult result = folder_.run();
        ASSERT_EQ(result.exitCode, 0) << result.standardError.toStdString();
        before_ = outFiles();
        writeProject(true);
        result = folder_.run();
        ASSERT_EQ(result.exitCode, 0) << result.standardError.toStdString();
        after_ = outFiles();
        ASSERT_EQ(before_.keys(), after_.keys());
        for (const QString& name : before_.keys())
            ASSERT_NE(before_.value(name), after_.value(name)) << name.toStdString();
        ASSERT_NO_FATAL_FAILURE(setOutFiles(before_));
    }

    /// Starts a run on the changed reports and waits until `ready` holds for the number of
    /// temporary files in out/ (or the run ends: false); with `hold`, the run is then stopped
    /// (SIGSTOP) where it is.
    bool startUntil(QProcess& run, const std::function<bool(int)>& ready, bool hold,
                    const QStringList& environment = {}) {
        run.setWorkingDirectory(folder_.path(QStringLiteral("run")));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const QString& entry : environment)
            env.insert(entry.section(QLatin1Char('='), 0, 0), entry.section(QLatin1Char('='), 1));
        run.setProcessEnvironment(env);
        run.start(programPath(), {folder_.projectFile()});
        if (!run.waitForStarted())
            return false;
        QElapsedTimer waited;
        waited.start();
        while (!ready(temporaryCount())) {
            if (run.state() != QProcess::Running || waited.elapsed() > 120000)
                return false;
            QThread::usleep(200);
        }
#ifdef Q_OS_UNIX
        return !hold || ::kill(static_cast<pid_t>(run.processId()), SIGSTOP) == 0;
#else
        return !hold;
#endif
    }

    int temporaryCount() const {
        int count = 0;
        for (const QString& name : QDir(folder_.out()).entryList(QDir::Files))
            count += files::isTemporaryName(name) ? 1 : 0;
        return count;
    }

    static constexpr int kResistors = 6000;
    ProjectFolder folder_;
    Files before_;
    Files after_;
};

/// A moment to interrupt a run: held when out/ holds so many temporary files (the log's, then
/// one per document made); and the signal.
struct Moment {
    const char* what;
    int temporaries;
    int signal;
};

TEST_F(Interrupts, BeforeTheOutputsArePutInPlaceNothingIsReplacedAndNothingLeft) {
#ifndef Q_OS_UNIX
    GTEST_SKIP() << "the run is interrupted and held here with POSIX signals";
#else
    ASSERT_NO_FATAL_FAILURE(prepare());
    const QStringList whole = logLinesOf(after_.value(QLatin1String(kLogName)));
    const Moment moments[] = {
        {"as soon as the log is begun", 1, SIGTERM},
        {"as soon as the log is begun", 1, SIGINT},
        {"once two documents are made", 3, SIGINT},
        {"once four documents are made", 5, SIGTERM},
    };
    for (const Moment& moment : moments) {
        SCOPED_TRACE(std::string(moment.what) + ", " +
                     (moment.signal == SIGINT ? "SIGINT" : "SIGTERM"));
        ASSERT_NO_FATAL_FAILURE(setOutFiles(before_));
        QProcess run;
        const int wanted = moment.temporaries;
        ASSERT_TRUE(startUntil(
            run, [wanted](int count) { return count >= wanted; }, true))
            << "the run ended before it could be held";
        // Held before anything was put in place.
        const Files held = outFiles();
        EXPECT_EQ(outputsOf(held), outputsOf(before_));
        EXPECT_EQ(held.value(QLatin1String(kLogName)), before_.value(QLatin1String(kLogName)));
        const pid_t pid = static_cast<pid_t>(run.processId());
        ASSERT_EQ(::kill(pid, moment.signal), 0);
        ASSERT_EQ(::kill(pid, SIGCONT), 0);
        const RunResult result = finishRun(run);

        EXPECT_EQ(result.exitCode, 128 + moment.signal) << result.standardError.toStdString();
        const Files files = outFiles();
        EXPECT_EQ(temporaries(files), QStringList());
        EXPECT_EQ(outputsOf(files), outputsOf(before_));
        // The log is this run's: the whole run's up to where it stopped, and then why.
        const QString name =
            moment.signal == SIGINT ? QStringLiteral("SIGINT") : QStringLiteral("SIGTERM");
        const QString last = u("ERROR: Работа прервана сигналом %1; ни один документ не заменён, "
                               "прежние остались как были;")
                                 .arg(name);
        QStringList lines = logLinesOf(files.value(QLatin1String(kLogName)));
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_EQ(lines.takeLast(), last);
        EXPECT_EQ(lines, whole.mid(0, lines.size()));
        EXPECT_EQ(result.standardOutput,
                  u("bom2eskd: the run was interrupted (%1); no document was replaced\n"
                    "bom2eskd: run log %2: 1 error line(s), 0 warning line(s)\n")
                      .arg(name, QDir::toNativeSeparators(folder_.out() + QLatin1Char('/') +
                                                          QLatin1String(kLogName)))
                      .toUtf8());
        EXPECT_EQ(result.standardError, (u("bom2eskd: ") + last + QLatin1Char('\n')).toUtf8());
    }
#endif
}

TEST_F(Interrupts, WhileTheOutputsArePutInPlaceEveryOneIsReplaced) {
#ifndef Q_OS_UNIX
    GTEST_SKIP() << "the run is interrupted here with POSIX signals";
#else
    ASSERT_NO_FATAL_FAILURE(prepare());
    for (const int signal : {SIGINT, SIGTERM}) {
        const QString name =
            signal == SIGINT ? QStringLiteral("SIGINT") : QStringLiteral("SIGTERM");
        SCOPED_TRACE(name.toStdString());
        ASSERT_NO_FATAL_FAILURE(setOutFiles(before_));
        // The test hook pauses after each rename: the signal comes once the first output is in
        // place (its temporary file gone: until then they only grow in number), the others
        // still waiting.
        QProcess run;
        int most = 0;
        const auto firstReplaced = [&most](int count) {
            most = qMax(most, count);
            return count < most;
        };
        ASSERT_TRUE(
            startUntil(run, firstReplaced, false, {QStringLiteral("BOM2ESKD_RENAME_PAUSE=300")}))
            << "the run ended before an output was replaced";
        const Files midway = outputsOf(outFiles());
        ASSERT_NE(midway, outputsOf(after_)) << "every output in place already";
        ASSERT_EQ(::kill(static_cast<pid_t>(run.processId()), signal), 0);
        const RunResult result = finishRun(run);

        EXPECT_EQ(result.exitCode, 0) << result.standardError.toStdString();
        const Files files = outFiles();
        EXPECT_EQ(temporaries(files), QStringList());
        EXPECT_EQ(outputsOf(files), outputsOf(after_));
        QStringList lines = logLinesOf(files.value(QLatin1String(kLogName)));
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_EQ(lines.takeLast(), u("Сигнал %1 пришёл, когда документы уже заменялись: замена "
                                      "доведена до конца;")
                                        .arg(name));
        EXPECT_EQ(lines, logLinesOf(after_.value(QLatin1String(kLogName))));
    }
#endif
}

TEST_F(Interrupts, WhatAKilledRunLeftTheNextRunRemoves) {
#ifndef Q_OS_UNIX
    GTEST_SKIP() << "the run is killed here with POSIX signals";
#else
    ASSERT_NO_FATAL_FAILURE(prepare());
    // Killed once it has made four documents: their temporary files and its log's stay, and
    // so does every earlier file, the log included.
    QProcess killed;
    ASSERT_TRUE(startUntil(
        killed, [](int count) { return count >= 5; }, true))
        << "the run ended before it could be held";
    ASSERT_EQ(::kill(static_cast<pid_t>(killed.processId()), SIGKILL), 0);
    killed.waitForFinished();
    const Files left = outFiles();
    const QStringList stale = temporaries(left);
    ASSERT_GE(stale.size(), 5);
    Files earlier = left;
    for (const QString& name : stale)
        earlier.remove(name);
    EXPECT_EQ(earlier, before_);

    // Beside them, what only looks like a temporary file of the program, or is no file.
    const QString out = folder_.out() + QLatin1Char('/');
    const QStringList others = {
        QStringLiteral("bom2eskd.ABCDEF12.tmp"),  QStringLiteral("bom2eskd.1234567.tmp"),
        QStringLiteral("bom2eskd.123456789.tmp"), QStringLiteral("xbom2eskd.12345678.tmp"),
        QStringLiteral("bom2eskd.12345678.tmpx"), QStringLiteral("bom2eskd.1234567g.tmp"),
    };
    for (const QString& name : others)
        writeFile(out + name, "someone else's\n");
    const QString victim = folder_.path(QStringLiteral("victim"));
    writeFile(victim, "someone else's\n");
    ASSERT_TRUE(QFile::link(victim, out + QStringLiteral("bom2eskd.0000aaaa.tmp")));
    ASSERT_TRUE(QDir(out).mkpath(QStringLiteral("bom2eskd.0000bbbb.tmp")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(out + QStringLiteral("bom2eskd.0000cccc.tmp")).constData(),
                       0644),
              0);
    writeFile(out + QStringLiteral("sub/bom2eskd.0000dddd.tmp"), "someone else's\n");

    const RunResult next = folder_.run();
    EXPECT_EQ(next.exitCode, 0) << next.standardError.toStdString();
    const Files files = outFiles();
    for (const QString& name : stale)
        EXPECT_FALSE(QFileInfo::exists(out + name)) << name.toStdString();
    for (const QString& name : others)
        EXPECT_EQ(files.value(name), QByteArray("someone else's\n")) << name.toStdString();
    EXPECT_TRUE(QFileInfo(out + QStringLiteral("bom2eskd.0000aaaa.tmp")).isSymLink());
    EXPECT_EQ(readFile(victim), QByteArray("someone else's\n"));
    EXPECT_TRUE(QFileInfo(out + QStringLiteral("bom2eskd.0000bbbb.tmp")).isDir());
    EXPECT_TRUE(QFileInfo::exists(out + QStringLiteral("bom2eskd.0000cccc.tmp")));
    EXPECT_EQ(readFile(out + QStringLiteral("sub/bom2eskd.0000dddd.tmp")),
              QByteArray("someone else's\n"));
    Files outputs = outputsOf(files);
    for (const QString& name : others)
        outputs.remove(name);
    EXPECT_EQ(outputs, outputsOf(after_));
    // The log says so first, and then is the whole run's.
    QStringList lines = logLinesOf(files.value(QLatin1String(kLogName)));
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.takeFirst(),
              u("Удалены временные файлы, оставшиеся от прерванной работы: %1;").arg(stale.size()));
    EXPECT_EQ(lines, logLinesOf(after_.value(QLatin1String(kLogName))));
#endif
}

}  // namespace
