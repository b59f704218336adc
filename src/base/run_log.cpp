#include "base/run_log.h"

#include <QTextStream>

#include <utility>

namespace bom2eskd {

RunLog::RunLog(QTextStream* stream, Echo echo) : stream_(stream), echo_(std::move(echo)) {}

bool RunLog::writable() const {
    return stream_ && stream_->status() == QTextStream::Ok;
}

bool RunLog::healthy() const {
    return !stream_ || stream_->status() == QTextStream::Ok;
}

void RunLog::write(const QString& text) {
    if (!writable())
        return;
    if (batchDepth_ > 0) {
        batchLines_ += text;
        batchLines_ += QLatin1Char('\n');
    } else {
        *stream_ << text << Qt::endl;
    }
}

void RunLog::line(const QString& text) {
    write(text);
}

void RunLog::lines(const QString& text) {
    write(text);
}

void RunLog::error(const QString& message) {
    const QString text = QStringLiteral("ERROR: ") + message;
    ++errorCount_;
    if (echo_)
        echo_(Severity::Error, text);
    write(text);
}

void RunLog::warning(const QString& message) {
    const QString text = QStringLiteral("WARNING : ") + message;
    ++warningCount_;
    if (echo_)
        echo_(Severity::Warning, text);
    write(text);
}

RunLog::Batch::Batch(RunLog& log) : log_(log) {
    ++log_.batchDepth_;
}

RunLog::Batch::~Batch() {
    if (--log_.batchDepth_ > 0 || log_.batchLines_.isEmpty())
        return;
    if (log_.writable()) {
        *log_.stream_ << log_.batchLines_;
        log_.stream_->flush();
    }
    log_.batchLines_.clear();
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

}  // namespace bom2eskd
