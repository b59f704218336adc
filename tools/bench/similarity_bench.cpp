// bom2eskd-similarity-bench LIST.txt [--straightforward]
// Times the similarity check on the purchased list of a text list "...ВП.txt" (as the program
// writes it: letters, name, explanation, supply document, decimal number, quantity, TAB
// separated, Windows-1251), with the run log written to a file as in a real run. With
// --straightforward it also times the straightforward check (every ordered pair graded) and
// fails unless both logs are byte for byte the same.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QTextStream>

#include <cstdio>
#include <functional>

#include "base/cp1251_codec.h"
#include "base/platform.h"
#include "base/run_log.h"
#include "check/similarity.h"
#include "straightforward.h"

using namespace bom2eskd;

namespace {

bool readList(const QString& path, std::vector<Element>& list) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QString text = windows1251()->toUnicode(file.readAll());
    for (const QString& line : text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        const QStringList fields = line.split(QLatin1Char('\t'));
        if (fields.size() != 6)
            continue;
        Element e;
        e.refLetters = fields[0];
        e.name = fields[1];
        e.explanation = fields[2];
        e.supplyDocument = fields[3];
        e.decimalNumber = fields[4];
        e.quantity = fields[5].toUInt();
        list.push_back(e);
    }
    return true;
}

/// Runs one check with the log in `logPath`; its wall time in seconds. `warnings` gets the
/// number of warning lines.
double timeCheck(const std::function<void(RunLog&, const std::vector<Element>&)>& check,
                 const std::vector<Element>& list, const QString& logPath, int& warnings) {
    QFile log(logPath);
    if (!log.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return -1;
    QTextStream stream(&log);
    platform::setLogEncoding(stream);
    RunLog runLog(&stream);
    QElapsedTimer timer;
    timer.start();
    check(runLog, list);
    stream.flush();
    const double seconds = timer.nsecsElapsed() / 1e9;
    warnings = runLog.warningLines();
    return seconds;
}

QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    platform::initialise();
    const QStringList arguments = app.arguments().mid(1);
    if (arguments.isEmpty()) {
        std::fprintf(stderr, "usage: bom2eskd-similarity-bench LIST.txt [--straightforward]\n");
        return 1;
    }
    std::vector<Element> list;
    if (!readList(arguments[0], list)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(arguments[0]));
        return 1;
    }
    QTemporaryDir dir;
    const QString fastLog = dir.filePath(QStringLiteral("fast.log"));
    int warnings = 0;
    const double fast = timeCheck(checkSimilarity, list, fastLog, warnings);
    std::printf("items %zu warnings %d fast %.3f", list.size(), warnings, fast);
    int status = 0;
    if (arguments.contains(QStringLiteral("--straightforward"))) {
        const QString slowLog = dir.filePath(QStringLiteral("straightforward.log"));
        int slowWarnings = 0;
        const double slow =
            timeCheck(straightforward::checkSimilarity, list, slowLog, slowWarnings);
        const bool same = contentOf(fastLog) == contentOf(slowLog);
        std::printf(" straightforward %.3f same-log %s", slow, same ? "yes" : "NO");
        status = same ? 0 : 2;
    }
    std::printf("\n");
    return status;
}
