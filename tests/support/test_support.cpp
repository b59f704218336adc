/*
 * Runs the built programs for the tests and compares the files they leave. runProgram() goes
 * through runBinary() to finishRun(), which brings console output to one form on every platform.
 * Run logs are decoded by runLogText(), and portableLog() also takes out the temporary folder, so
 * that expectReviewedFiles() can hold them against stored files. The paths of programs and source
 * folders are fixed by macros at build time.
 */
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

// The stream writes into buffer_ and the log into the stream, so the order of the members in the
// class matters: each is built after the one it points to and destroyed before it.
LogCapture::LogCapture() : stream_(&buffer_), log_(&stream_) {}

QString LogCapture::text() {
    stream_.flush();
    return buffer_;
}

QStringList LogCapture::lines() {
    QStringList result = text().split(QLatin1Char('\n'));
    // Text ending in LF splits into one piece too many: "a\nb\n" gives "a", "b" and "". Only that
    // last piece goes, so blank lines inside the log are kept.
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
    // A failed ASSERT leaves only this function; the calling test is marked as failed but carries
    // on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    // A file that cannot be opened reads the same as an empty one; a test that must tell them
    // apart has to check for the file itself.
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

RunResult runProgram(const QStringList& arguments, const QString& workingDir,
                     const QStringList& environment) {
    return runBinary(programPath(), arguments, workingDir, environment);
}

RunResult runBinary(const QString& binary, const QStringList& arguments, const QString& workingDir,
                    const QStringList& environment) {
    QProcess process;
    process.setWorkingDirectory(workingDir);
    // setEnvironment() replaces the whole environment, so the inherited variables are put in first
    // and the additions follow them.
    QStringList env = QProcess::systemEnvironment();
    env << environment;
    process.setEnvironment(env);
    process.start(binary, arguments);
    return finishRun(process);
}

namespace {

/// Console output as the Linux build writes it (see RunResult).
QByteArray portableConsole(QByteArray bytes) {
#ifdef Q_OS_WIN
    bytes.replace("\r\n", "\n");
    return QString::fromLocal8Bit(bytes).toUtf8();
#else
    return bytes;
#endif
}

}  // namespace

RunResult finishRun(QProcess& process) {
    RunResult result;
    // This is also false when the program could not be started, so that case ends with exit code
    // -1 and empty output as well.
    if (!process.waitForFinished(120000)) {
        process.kill();
        // Waits for the killed process to end before the caller's QProcess is destroyed.
        process.waitForFinished();
        return result;
    }
    // A crash is reported as -1 like a timeout, but the output written before it is still
    // collected.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.standardOutput = portableConsole(process.readAllStandardOutput());
    result.standardError = portableConsole(process.readAllStandardError());
    return result;
}

namespace {

/// The codec of the run log: the system code page on Windows, UTF-8 elsewhere.
QTextCodec* runLogCodec() {
#ifdef Q_OS_WIN
    return QTextCodec::codecForLocale();
#else
    return QTextCodec::codecForName("UTF-8");
#endif
}

}  // namespace

QString runLogText(const QByteArray& bytes) {
#ifdef Q_OS_WIN
    QByteArray lines = bytes;
    lines.replace("\r\n", "\n");
    return runLogCodec()->toUnicode(lines);
#else
    return runLogCodec()->toUnicode(bytes);
#endif
}

QString asLogged(const QString& text) {
    return runLogCodec()->toUnicode(runLogCodec()->fromUnicode(text));
}

QString readRunLog(const QString& path) {
    return runLogText(readFile(path));
}

void expectPlatformLogForm(const QByteArray& bytes) {
    // The decoder replaces bad bytes without an error; the state is passed in to count them, and
    // the decoded text itself is not needed.
    QTextCodec::ConverterState state;
    runLogCodec()->toUnicode(bytes.constData(), bytes.size(), &state);
    EXPECT_EQ(state.invalidChars, 0) << "not in " << runLogCodec()->name().toStdString();
#ifdef Q_OS_WIN
    // Text mode: every line ends in CR LF, and no other CR is there.
    EXPECT_EQ(bytes.count('\r'), bytes.count("\r\n"));
    // With both counts equal to the number of pairs, no CR or LF stands alone: "a\r\nb\n" has two
    // LF but one pair and fails.
    EXPECT_EQ(bytes.count('\n'), bytes.count("\r\n"));
#else
    EXPECT_FALSE(bytes.contains('\r'));
#endif
}

QString programPath() {
    return QString::fromUtf8(BOM2ESKD_BINARY);
}

QString canvasToolPath() {
#ifdef BOM2ESKD_CANVAS_TOOL
    return QString::fromUtf8(BOM2ESKD_CANVAS_TOOL);
#else
    return QString();
#endif
}

QString previewToolPath() {
#ifdef BOM2ESKD_PREVIEW_TOOL
    return QString::fromUtf8(BOM2ESKD_PREVIEW_TOOL);
#else
    return QString();
#endif
}

QString textCheckToolPath() {
#ifdef BOM2ESKD_TEXT_CHECK_TOOL
    return QString::fromUtf8(BOM2ESKD_TEXT_CHECK_TOOL);
#else
    return QString();
#endif
}

QString sourceDir() {
    return QString::fromUtf8(BOM2ESKD_SOURCE_DIR);
}

QString buildDir() {
    return QString::fromUtf8(BOM2ESKD_BUILD_DIR);
}

QByteArray portableLog(const QByteArray& log, const QString& root) {
    // Decoding comes first, so that `root` is matched as text and not in the log's own encoding.
    // With root "/tmp/x", "/tmp/x/out" becomes "@ROOT@/out"; a path spelled differently stays as
    // it is.
    return runLogText(log).replace(root, QStringLiteral("@ROOT@")).toUtf8();
}

void expectSameBytes(const QByteArray& actual, const QByteArray& wanted) {
    if (actual == wanted)
        return;
    const QList<QByteArray> a = actual.split('\n');
    const QList<QByteArray> w = wanted.split('\n');
    int line = 0;
    while (line < a.size() && line < w.size() && a[line] == w[line])
        ++line;
    ADD_FAILURE() << "first difference at line " << line + 1 << "\n  written:  "
                  << (line < a.size() ? a[line].toStdString() : std::string("<end>"))
                  << "\n  expected: "
                  << (line < w.size() ? w[line].toStdString() : std::string("<end>"));
}

bool expectReviewedFiles(const QString& outDir, const QString& expectedDir, const QString& root,
                         const QStringList& suffixes) {
    // Names come sorted, so the lists of two folders can be compared directly. Hidden files and
    // subfolders are not listed.
    const auto filesOf = [&suffixes](const QString& dir) {
        QStringList names;
        for (const QString& name : QDir(dir).entryList(QDir::Files, QDir::Name)) {
            bool wanted = suffixes.isEmpty();
            for (const QString& suffix : suffixes)
                wanted = wanted || name.endsWith(suffix);
            if (wanted)
                names << name;
        }
        return names;
    };
    const QStringList written = filesOf(outDir);
    const auto bytesOf = [&](const QString& name) {
        const QByteArray bytes = readFile(outDir + QLatin1Char('/') + name);
        // Only logs are converted; other files are compared as their raw bytes.
        return name.endsWith(QLatin1String(".log")) ? portableLog(bytes, root) : bytes;
    };
    // A reviewed log as this system's run log holds it: where the log is written in the
    // system's code page (Windows), characters that page lacks stand as it writes them.
    const auto expectedBytesOf = [&](const QString& name) {
        const QByteArray bytes = readFile(expectedDir + QLatin1Char('/') + name);
        return name.endsWith(QLatin1String(".log")) ? asLogged(QString::fromUtf8(bytes)).toUtf8()
                                                    : bytes;
    };
    if (qEnvironmentVariableIsSet("BOM2ESKD_UPDATE_EXPECTED")) {
        if (!suffixes.isEmpty())
            return true;  // a part of the folder: the run that writes all of it rewrites it
        // Removing the folder first drops reviewed files that are no longer written. The new ones
        // are stored through bytesOf(), so logs go in with the root mark instead of this run's
        // folder.
        QDir(expectedDir).removeRecursively();
        for (const QString& name : written)
            writeFile(expectedDir + QLatin1Char('/') + name, bytesOf(name));
        return true;
    }
    const QStringList expected = filesOf(expectedDir);
    // Without this check, a missing or empty reviewed folder would match a run that wrote nothing.
    EXPECT_FALSE(expected.isEmpty()) << expectedDir.toStdString();
    EXPECT_EQ(written, expected);
    // Walks the reviewed names only: an extra written file is caught by the list comparison above,
    // and a missing one reads as empty here.
    for (const QString& name : expected) {
        SCOPED_TRACE(name.toStdString());
        expectSameBytes(bytesOf(name), expectedBytesOf(name));
    }
    return false;
}
