#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTextStream>

#include "base/run_log.h"

using namespace bom2eskd;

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

/// Result of one run of the real program.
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
/// Folder with the source tree and the build tree.
QString sourceDir();
QString buildDir();
