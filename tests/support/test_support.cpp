#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTextCodec>

#include <gtest/gtest.h>

#include "base/cp1251_codec.h"
#include "base/run_log.h"

using namespace bom2eskd;

LogCapture::LogCapture() : stream_(&buffer_), log_(&stream_) {}

QString LogCapture::text() {
    stream_.flush();
    return buffer_;
}

QStringList LogCapture::lines() {
    QStringList result = text().split(QLatin1Char('\n'));
    if (!result.isEmpty() && result.last().isEmpty())
        result.removeLast();
    return result;
}

QByteArray cp1251(const QString& text) {
    return windows1251()->fromUnicode(text);
}

QString fromCp1251(const QByteArray& bytes) {
    return windows1251()->toUnicode(bytes);
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

RunResult runProgram(const QStringList& arguments, const QString& workingDir,
                     const QStringList& environment) {
    return runBinary(QString::fromUtf8(BOM2ESKD_BINARY), arguments, workingDir, environment);
}

RunResult runBinary(const QString& binary, const QStringList& arguments, const QString& workingDir,
                    const QStringList& environment) {
    QProcess process;
    process.setWorkingDirectory(workingDir);
    QStringList env = QProcess::systemEnvironment();
    env << environment;
    process.setEnvironment(env);
    process.start(binary, arguments);
    return finishRun(process);
}

RunResult finishRun(QProcess& process) {
    RunResult result;
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.standardOutput = process.readAllStandardOutput();
    result.standardError = process.readAllStandardError();
    return result;
}

QString sourceDir() {
    return QString::fromUtf8(BOM2ESKD_SOURCE_DIR);
}

QString buildDir() {
    return QString::fromUtf8(BOM2ESKD_BUILD_DIR);
}
