#include "app/run_log.h"

#include "app/cp1251_codec.h"

#include <QTextCodec>
#include <QTextStream>

#include <utility>

QTextCodec* RunLog::codec = nullptr;
QTextStream* RunLog::stream = nullptr;

namespace {
bool runFailed = false;
int errorCount = 0;
int warningCount = 0;
/// Open batches, and the lines gathered by them.
int batchDepth = 0;
QString batchLines;
/// Where error and warning lines also go during a run; empty otherwise.
RunLog::Echo echo;

/// Whether the log still takes lines: after a failed write it takes no more, so that it ends
/// where the failure left it instead of going on after a gap.
bool writable() {
    return RunLog::stream && RunLog::stream->status() == QTextStream::Ok;
}
}  // namespace

void RunLog::line(const QString& text) {
    if (text.startsWith(QLatin1String("ERROR: "))) {
        ++errorCount;
        if (echo)
            echo(LineKind::Error, text);
    } else if (text.startsWith(QLatin1String("WARNING : "))) {
        ++warningCount;
        if (echo)
            echo(LineKind::Warning, text);
    }
    if (!writable())
        return;
    if (batchDepth > 0) {
        batchLines += text;
        batchLines += QLatin1Char('\n');
    } else {
        *stream << text << Qt::endl;
    }
}

RunLog::EchoTo::EchoTo(Echo sink) : previous_(echo) {
    echo = std::move(sink);
}

RunLog::EchoTo::~EchoTo() {
    echo = std::move(previous_);
}

RunLog::Batch::Batch() {
    ++batchDepth;
}

RunLog::Batch::~Batch() {
    if (--batchDepth > 0 || batchLines.isEmpty())
        return;
    if (writable()) {
        *stream << batchLines;
        stream->flush();
    }
    batchLines.clear();
}

void RunLog::emptyLine() {
    line(QString());
}

void RunLog::banner() {
    line(QString(73, QLatin1Char('#')));
}

void RunLog::start() {
    line(QStringLiteral("START {"));
}

void RunLog::end() {
    line(QStringLiteral("} END "));
}

void RunLog::markFailed() {
    runFailed = true;
}

bool RunLog::failed() {
    return runFailed;
}

int RunLog::errorLines() {
    return errorCount;
}

int RunLog::warningLines() {
    return warningCount;
}

void RunLog::reset() {
    runFailed = false;
    errorCount = 0;
    warningCount = 0;
}

QTextCodec* RunLog::windows1251() {
    // The system codec behind a table-driven front that converts the same, only faster.
    static QTextCodec* const cp1251 = [] {
        QTextCodec* system = QTextCodec::codecForName("Windows-1251");
        return system ? static_cast<QTextCodec*>(new Cp1251Codec(system)) : nullptr;
    }();
    return cp1251;
}
