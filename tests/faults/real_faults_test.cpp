// Real faults as a user meets them, through the real program: a file-size limit
// (RLIMIT_FSIZE, so that writes past it fail with EFBIG) and a full file system (a small tmpfs
// mounted over out/). Whatever write fails, every document and text list in out/ must be either
// the earlier run's or whole, nothing else may be left there, the exit status is 2, and the run
// log is either whole or the console says that it is incomplete and where it stops.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

#include "project_folder.h"
#include "test_support.h"

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#include <sys/statvfs.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#endif
#ifdef Q_OS_LINUX
#include <sys/mount.h>
#endif

namespace {

QString u(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// A block and a module that share most of their components: the purchased-items list names
// each shared one under both blocks, so that each kind of sheet comes out larger than the kind
// written before it (a document holds only its own sheets: the purchased-items list needs
// its second sheet for that).
const char kProject[] =
    "\"./top.bom\"   \"АБВГ.469135.001\"   \"pcad\"\n"
    "\"./sub.bom\"   \"АБВГ.436234.012\"   \"ad\"\n";
const char kTopReport[] =
    "\"A1\"@\"2\"@\"\\Модуль питания\\АБВГ.436234.012\"\n"
    "\"C1\"@\"1\"@\"\\К10-17б-Н90-0,1 мкФ\\ОЖО.460.107ТУ\"\n"
    "\"C2\"@\"1\"@\"\\К10-17б-Н90-0,1 мкФ\\ОЖО.460.107ТУ\"\n"
    "\"DD1\"@\"1\"@\"\\1564ЛА3\\АЕЯР.431200.424-14ТУ\"\n"
    "\"R1\"@\"1\"@\"\\Р1-12-0,125-10 кОм±5%\\ШКАБ.434110.002ТУ\"\n"
    "\"R2\"@\"1\"@\"\\Р1-12-0,125-1 кОм±5%\\ШКАБ.434110.002ТУ\"\n";
const char kSubReport[] =
    "\"C1\"\t\"1\"\t\"\\К53-68-10 мкФ\\ОЖО.460.172ТУ\"\n"
    "\"DA1\"\t\"1\"\t\"\\142ЕН8Б\\бК0.347.098ТУ\"\n"
    "\"C2\"\t\"1\"\t\"\\К10-17б-Н90-0,1 мкФ\\ОЖО.460.107ТУ\"\n"
    "\"DD1\"\t\"1\"\t\"\\1564ЛА3\\АЕЯР.431200.424-14ТУ\"\n"
    "\"R2\"\t\"1\"\t\"\\Р1-12-0,125-10 кОм±5%\\ШКАБ.434110.002ТУ\"\n"
    "\"R3\"\t\"1\"\t\"\\Р1-12-0,125-1 кОм±5%\\ШКАБ.434110.002ТУ\"\n";
// One more element per report: every document of the project changes.
const char kTopExtra[] = "\"R3\"@\"1\"@\"\\Р1-12-0,125-2,2 кОм±5%\\ШКАБ.434110.002ТУ\"\n";
const char kSubExtra[] = "\"R1\"\t\"1\"\t\"\\Р1-12-0,125-22 кОм±5%\\ШКАБ.434110.002ТУ\"\n";

const char kLogName[] = "Tavrin_utf8.log";

using Files = QMap<QString, QByteArray>;

/// Where the fault tests lay out a project: project/, out/, run/ (the working folder) and
/// canvas/; before() and after() are the outputs of an earlier run and of a whole run on
/// changed reports, made once by prepare().
class RealFault : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        ASSERT_TRUE(folder_.copyCanvases());
    }

    QString path(const QString& relative) const { return folder_.path(relative); }
    QString outDir() const { return folder_.out(); }
    QString projectPath() const { return folder_.projectFile(); }

    void writeProject(const QByteArray& top, const QByteArray& sub) {
        folder_.writeProject(u(kProject),
                             {{"top.bom", u(top.constData())}, {"sub.bom", u(sub.constData())}});
    }

    RunResult run() { return folder_.run(); }

    /// Every file of out/ (hidden ones too) with its bytes.
    Files outFiles() const {
        return folder_.outFiles(QDir::Files | QDir::Hidden | QDir::System | QDir::Dirs |
                                QDir::NoDotAndDotDot);
    }
    /// Puts exactly `files` into out/.
    void setOutFiles(const Files& files) {
        for (const QFileInfo& entry : QDir(outDir()).entryInfoList(QDir::Files | QDir::Hidden))
            ASSERT_TRUE(QFile::remove(entry.filePath()));
        for (auto it = files.begin(); it != files.end(); ++it)
            writeFile(outDir() + QLatin1Char('/') + it.key(), it.value());
    }

    /// Runs the project once, then once more on changed reports, both without any fault.
    void prepare() {
        writeProject(kTopReport, kSubReport);
        RunResult result = run();
        ASSERT_EQ(result.exitCode, 0) << result.standardError.toStdString();
        before_ = outFiles();
        writeProject(QByteArray(kTopReport) + kTopExtra, QByteArray(kSubReport) + kSubExtra);
        result = run();
        ASSERT_EQ(result.exitCode, 0) << result.standardError.toStdString();
        after_ = outFiles();
        ASSERT_EQ(before_.keys(), after_.keys());
        for (const QString& name : before_.keys()) {
            if (name != QLatin1String(kLogName)) {
                ASSERT_NE(before_.value(name), after_.value(name)) << name.toStdString();
            }
        }
    }

    /// The outputs in the order the run writes them, as its log names them when it creates them.
    QStringList writeOrder() const {
        QStringList order;
        const QString prefix = u("Создаём \"") + path(QStringLiteral("project/../out/"));
        for (const QString& line : logLines(after_.value(QLatin1String(kLogName)))) {
            if (line.startsWith(prefix))
                order << line.mid(prefix.size()).section(QLatin1Char('"'), 0, 0);
        }
        return order;
    }
    /// How long the whole run's log is when the run creates `output`.
    qint64 logSizeAt(const QString& output) const {
        const QByteArray log = after_.value(QLatin1String(kLogName));
        return log.indexOf(
            (u("Создаём \"") + path(QStringLiteral("project/../out/")) + output).toUtf8());
    }

    static QStringList logLines(const QByteArray& log) {
        QStringList lines = QString::fromUtf8(log).split(QLatin1Char('\n'));
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }

    /// Checks out/ after a run with faults: exit status 2, nothing but the outputs, each
    /// output the earlier run's or the whole run's (under a file-size limit: whole exactly when
    /// it fits), the log as the whole run's but for the lines of failed writes, or a beginning
    /// of it that the console reports.
    void expectKeptOrWhole(const RunResult& result, qint64 limit = -1) {
        EXPECT_EQ(result.exitCode, 2)
            << "crash or wrong exit status; stderr: " << result.standardError.toStdString();
        const Files files = outFiles();
        EXPECT_EQ(files.keys(), before_.keys()) << "stray or missing files in out/";
        for (auto it = files.begin(); it != files.end(); ++it) {
            const QString& name = it.key();
            if (name == QLatin1String(kLogName) || !before_.contains(name))
                continue;
            SCOPED_TRACE(name.toStdString());
            const bool isWhole = it.value() == after_.value(name);
            EXPECT_TRUE(isWhole || it.value() == before_.value(name))
                << "neither the earlier nor the whole file (" << it.value().size() << " bytes)";
            if (limit >= 0) {
                const bool fits = after_.value(name).size() <= limit;
                EXPECT_EQ(isWhole, fits) << (fits ? "not written though it fits the limit"
                                                  : "written though larger than the limit");
            }
        }
        expectLog(result, files.value(QLatin1String(kLogName)), limit);
    }

    /// The log without the lines of failed writes is the whole run's log, or, when the console
    /// says that the log is incomplete and where it stops, a beginning of it.
    void expectLog(const RunResult& result, const QByteArray& log, qint64 limit) {
        const QByteArray whole = after_.value(QLatin1String(kLogName));
        QList<QByteArray> lines = log.split('\n');
        const QByteArray unfinished = lines.takeLast();
        QByteArray kept;
        for (const QByteArray& line : lines) {
            if (!line.startsWith(u("ERROR: Не могу записать \"").toUtf8()))
                kept += line + '\n';
        }
        const QString console = QString::fromUtf8(result.standardError);
        const bool reported = console.contains(QStringLiteral("is incomplete"));
        if (limit >= 0) {
            EXPECT_LE(log.size(), limit);
        }
        if (!reported) {
            EXPECT_TRUE(unfinished.isEmpty()) << "the log stops in mid-line and nobody says so";
            EXPECT_TRUE(kept == whole) << "the log lacks lines and nobody says so: " << kept.size()
                                       << " bytes of " << whole.size();
            return;
        }
        EXPECT_TRUE(whole.startsWith(kept)) << "the incomplete log is not a beginning of the whole";
        EXPECT_TRUE(console.contains(QStringLiteral("it stops after %1 bytes (%2 whole lines)")
                                         .arg(log.size())
                                         .arg(lines.size())))
            << console.toStdString();
    }

    ProjectFolder folder_;
    Files before_;
    Files after_;
};

#ifdef Q_OS_UNIX

/// Runs the program in a child process whose files may not grow past `limit` bytes.
class LimitedProcess : public QProcess {
  public:
    LimitedProcess(qint64 limit, bool ignoreSizeSignal)
        : limit_(static_cast<rlim_t>(limit)), ignoreSizeSignal_(ignoreSizeSignal) {}

  protected:
    void setupChildProcess() override {
        // In the child between fork and exec: only async-signal-safe calls.
        if (ignoreSizeSignal_)
            std::signal(SIGXFSZ, SIG_IGN);
        else
            std::signal(SIGXFSZ, SIG_DFL);
        const struct rlimit limit = {limit_, limit_};
        setrlimit(RLIMIT_FSIZE, &limit);
    }

  private:
    rlim_t limit_;
    bool ignoreSizeSignal_;
};

RunResult runLimited(const QString& project, const QString& workingDir, qint64 limit,
                     bool ignoreSizeSignal) {
    LimitedProcess process(limit, ignoreSizeSignal);
    process.setWorkingDirectory(workingDir);
    process.start(programPath(), {project});
    return finishRun(process);
}

#endif

/// A file-size limit and what the first write that it fails falls into.
struct SizeLimit {
    std::string what;
    qint64 bytes;
};

TEST_F(RealFault, UnderAFileSizeLimitEveryOutputIsKeptOrWhole) {
#ifndef Q_OS_UNIX
    GTEST_SKIP() << "file-size limits (setrlimit RLIMIT_FSIZE) exist only on Unix systems";
#else
    ASSERT_NO_FATAL_FAILURE(prepare());
    const QStringList order = writeOrder();
    ASSERT_EQ(order.size(), before_.size() - 1) << order.join(QLatin1Char(' ')).toStdString();

    // The sweep, from the sizes of the whole run: nothing at all; the log while the reports are
    // read (before any output is written); then, in the order of writing, one byte short of
    // each output that is larger than every output written before it, so that its last byte
    // is the first write to fail (for a small document, the final flush of a buffered writer);
    // and one byte short of each text list.
    std::vector<SizeLimit> sweep = {
        {"every write, the log's first line too", 0},
        {"the run log, while the reports are read", logSizeAt(order.first()) / 2},
    };
    qint64 largest = 0;
    QStringList firstToFail;
    for (const QString& output : order) {
        const qint64 size = after_.value(output).size();
        if (size > largest) {
            ASSERT_LT(logSizeAt(output), size - 1) << "the log would fail first";
            sweep.push_back(
                {"the last byte of " + output.toStdString() + ", the first to fail", size - 1});
            firstToFail << output;
            largest = size;
        } else if (output.endsWith(QLatin1String(".txt"))) {
            sweep.push_back({"the last byte of the text list " + output.toStdString(), size - 1});
        }
    }
    // The project serves its purpose: each kind of sheet is in turn the first output to fail.
    QStringList kinds;
    for (const QString& output : firstToFail)
        kinds << (output.endsWith(u("ПЭ3.sch"))  ? QStringLiteral("parts list")
                  : output.endsWith(u("ВП.sch")) ? QStringLiteral("purchased-items list")
                                                 : QStringLiteral("specification"));
    kinds.removeDuplicates();
    EXPECT_EQ(kinds.size(), 3) << kinds.join(QLatin1String(", ")).toStdString();

    for (const SizeLimit& limit : sweep) {
        SCOPED_TRACE("limit " + std::to_string(limit.bytes) + " bytes: " + limit.what);
        ASSERT_NO_FATAL_FAILURE(setOutFiles(before_));
        const RunResult result = runLimited(projectPath(), path(QStringLiteral("run")), limit.bytes,
                                            /*ignoreSizeSignal=*/true);
        expectKeptOrWhole(result, limit.bytes);
    }
#endif
}

TEST_F(RealFault, AFileSizeLimitDoesNotKillTheRun) {
#ifndef Q_OS_UNIX
    GTEST_SKIP() << "file-size limits (setrlimit RLIMIT_FSIZE) exist only on Unix systems";
#else
    // As from a shell with "ulimit -f": the signal at the limit is left to the program.
    ASSERT_NO_FATAL_FAILURE(prepare());
    const QStringList order = writeOrder();
    ASSERT_FALSE(order.isEmpty());
    const qint64 limit = after_.value(order.first()).size() - 1;
    ASSERT_NO_FATAL_FAILURE(setOutFiles(before_));
    const RunResult result = runLimited(projectPath(), path(QStringLiteral("run")), limit,
                                        /*ignoreSizeSignal=*/false);
    expectKeptOrWhole(result, limit);
#endif
}

#ifdef Q_OS_LINUX

/// A tmpfs mounted over a folder for the lifetime of the object, unmounted in every case.
class TmpfsMount {
  public:
    explicit TmpfsMount(const QString& folder) : folder_(QFile::encodeName(folder)) {
        mounted_ = ::mount("tmpfs", folder_.constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                           "size=4m,mode=0755") == 0;
        error_ = mounted_ ? 0 : errno;
    }
    ~TmpfsMount() {
        if (mounted_ && ::umount2(folder_.constData(), 0) != 0)
            ::umount2(folder_.constData(), MNT_DETACH);
    }
    TmpfsMount(const TmpfsMount&) = delete;
    TmpfsMount& operator=(const TmpfsMount&) = delete;

    bool mounted() const { return mounted_; }
    int error() const { return error_; }
    /// Shrinks the file system to what its files take now plus `freeBytes`.
    bool leaveFree(qint64 freeBytes) {
        struct statvfs now;
        if (::statvfs(folder_.constData(), &now) != 0)
            return false;
        const qint64 used = static_cast<qint64>(now.f_blocks - now.f_bfree) * now.f_frsize;
        const QByteArray options = "size=" + QByteArray::number(used + freeBytes);
        if (::mount("tmpfs", folder_.constData(), "tmpfs", MS_REMOUNT | MS_NOSUID | MS_NODEV,
                    options.constData()) != 0)
            return false;
        return available() == freeBytes;
    }
    /// Bytes still free.
    qint64 available() const {
        struct statvfs now;
        if (::statvfs(folder_.constData(), &now) != 0)
            return -1;
        return static_cast<qint64>(now.f_bavail) * now.f_frsize;
    }

  private:
    QByteArray folder_;
    bool mounted_ = false;
    int error_ = 0;
};

#endif

/// A full file system under out/: what is free, whether the earlier log is there, and whether
/// the log must run out of room.
struct FullDisk {
    const char* what;
    qint64 freeBytes;
    bool earlierLog;
    bool logStops;
};

TEST_F(RealFault, OnAFullFileSystemEveryOutputIsKeptOrWhole) {
#ifndef Q_OS_LINUX
    GTEST_SKIP() << "the full-file-system test mounts a Linux tmpfs over out/";
#else
    ASSERT_NO_FATAL_FAILURE(prepare());
    // Free space left beside the earlier run's files. The earlier log, where there is one,
    // stays until the new one, written beside it, replaces it at the end of the run.
    const FullDisk cases[] = {
        {"no room at all, not even for the log's first line", 0, false, true},
        {"room for the beginning of the log only", 8192, false, true},
        {"no room at all beside the earlier log", 0, true, true},
        {"one page free", 4096, true, false},
        {"three pages free", 12288, true, false},
    };
    for (const FullDisk& c : cases) {
        SCOPED_TRACE(c.what);
        TmpfsMount tmpfs(outDir());
        if (!tmpfs.mounted()) {
            if (tmpfs.error() == EPERM || tmpfs.error() == EACCES)
                GTEST_SKIP() << "mounting a tmpfs over out/ is not permitted here ("
                             << std::strerror(tmpfs.error())
                             << "): the full-file-system test needs root with CAP_SYS_ADMIN";
            FAIL() << "cannot mount a tmpfs over out/: " << std::strerror(tmpfs.error());
        }
        Files earlier = before_;
        if (!c.earlierLog)
            earlier.remove(QLatin1String(kLogName));
        ASSERT_NO_FATAL_FAILURE(setOutFiles(earlier));
        ASSERT_TRUE(tmpfs.leaveFree(c.freeBytes)) << "free now: " << tmpfs.available();
        const RunResult result = run();
        expectKeptOrWhole(result);
        if (c.logStops) {
            EXPECT_TRUE(result.standardError.contains("is incomplete"))
                << result.standardError.toStdString();
        }
    }
#endif
}

}  // namespace
