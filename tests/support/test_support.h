#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTextStream>

#include "base/run_log.h"

#include <ostream>

using namespace bom2eskd;

/// GoogleTest prints a text as its UTF-8 characters.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

/// A run log for the code under test, written into memory.
class LogCapture {
  public:
    LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    /// Everything logged so far.
    QString text();
    /// The lines logged so far (split at LF, without the last empty piece).
    QStringList lines();
    /// The log to hand to the code under test.
    RunLog& log() { return log_; }
    operator RunLog&() { return log_; }

  private:
    QString buffer_;
    QTextStream stream_;
    RunLog log_;
};

/// Windows-1251 bytes of a text.
QByteArray cp1251(const QString& text);
/// Text of Windows-1251 bytes.
QString fromCp1251(const QByteArray& bytes);
/// Writes bytes to a file, creating its folders; fails the test on error.
void writeFile(const QString& path, const QByteArray& bytes);
/// Reads a whole file's bytes (empty when missing).
QByteArray readFile(const QString& path);

/// Result of one run of the real program. Its console output is given as the Linux build
/// writes it, UTF-8 with LF line ends, on every platform: on Windows the program writes the
/// system code page with CR LF (text mode), which the run converts.
struct RunResult {
    int exitCode = -1;
    QByteArray standardOutput;
    QByteArray standardError;
};
/// Runs the built bom2eskd with the arguments in `workingDir`, with the given environment
/// additions ("NAME=value").
RunResult runProgram(const QStringList& arguments, const QString& workingDir,
                     const QStringList& environment = {});
/// The same with another program file (a copy of bom2eskd laid out elsewhere).
RunResult runBinary(const QString& binary, const QStringList& arguments, const QString& workingDir,
                    const QStringList& environment = {});
/// Waits for a started process (two minutes at most; then it is killed and the result says
/// exit code -1) and collects its exit code and output.
RunResult finishRun(QProcess& process);
/// The text of a run log as the platform writes it: UTF-8 with LF elsewhere, the system code
/// page with CR LF on Windows; LF line ends in the result.
QString runLogText(const QByteArray& bytes);
/// The text of the run log file (empty when missing).
QString readRunLog(const QString& path);
/// A text as it reads back from the run log: on Windows the system code page holds only some
/// characters (the others become "?"); unchanged elsewhere.
QString asLogged(const QString& text);
/// Expects the bytes of a run log to be in the platform's form (see runLogText()).
void expectPlatformLogForm(const QByteArray& bytes);

/// The run log with the temporary folder `root` replaced by a fixed mark, in UTF-8 with LF line
/// ends (on Windows it is in the system code page with CR LF), so that it can be compared across
/// runs and systems.
QByteArray portableLog(const QByteArray& log, const QString& root);
/// Expects two files' bytes to be equal; points at the first differing line rather than
/// dumping whole documents.
void expectSameBytes(const QByteArray& actual, const QByteArray& wanted);
/// Expects the files of `outDir` (those ending in `suffixes`, all when none) to be the
/// reviewed files of `expectedDir` byte for byte, a run log as portableLog() gives it; with
/// BOM2ESKD_UPDATE_EXPECTED set, rewrites the reviewed files instead when it compares all files,
/// and compares nothing (true: the caller skips).
bool expectReviewedFiles(const QString& outDir, const QString& expectedDir, const QString& root,
                         const QStringList& suffixes = {});

/// Skips the test in the Windows build, run under Wine: it starts a Linux program (`what`).
#ifdef Q_OS_WIN
#define SKIP_ON_WINDOWS_NEEDS(what) \
    GTEST_SKIP() << "starts " what ", a Linux program, which the Windows build cannot run"
#else
#define SKIP_ON_WINDOWS_NEEDS(what) static_cast<void>(0)
#endif

/// The built program under test, and the tools built beside it (empty without them).
QString programPath();
QString canvasToolPath();
QString previewToolPath();
QString textCheckToolPath();
/// Folder with the source tree and the build tree.
QString sourceDir();
QString buildDir();
