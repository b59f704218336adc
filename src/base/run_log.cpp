/*
 * Sends each log line along one of four routes: into the place being filled, into the open batch,
 * behind the places still kept, or straight to the stream. The public calls end in write(), which
 * picks the route; a batch passes its text to put() once the outermost one ends. While a place is
 * kept, held_ preserves the order, and fill() then release() let the front of it out. Nothing here
 * takes a lock, so one log must not be used from several threads at once.
 */
#include "base/run_log.h"

#include <QTextStream>

#include <utility>

namespace bom2eskd {

RunLog::RunLog(QTextStream* stream, Echo echo) : stream_(stream), echo_(std::move(echo)) {}

RunLog::~RunLog() {
    abandonPlaces();
}

void RunLog::abandonPlaces() {
    // With no entry left waiting, release() empties the whole queue; a later fill() of such a
    // place finds a negative index and does nothing.
    for (Held& held : held_)
        held.waiting = false;
    release();
}

bool RunLog::writable() const {
    return stream_ && stream_->status() == QTextStream::Ok;
}

bool RunLog::healthy() const {
    return !stream_ || stream_->status() == QTextStream::Ok;
}

// The order of the tests matters: a place being filled comes first, so its lines land in it even
// while a batch is open.
void RunLog::write(const QString& text) {
    if (!writable())
        return;
    if (filling_ >= 0) {
        QString& lines = held_[static_cast<size_t>(filling_)].lines;
        lines += text;
        lines += QLatin1Char('\n');
        heldSize_ += text.size() + 1;
    } else if (batchDepth_ > 0) {
        batchLines_ += text;
        batchLines_ += QLatin1Char('\n');
    } else if (!held_.empty()) {
        put(text + QLatin1Char('\n'));
    } else {
        *stream_ << text << Qt::endl;
    }
}

void RunLog::put(const QString& lines) {
    if (held_.empty()) {
        *stream_ << lines;
        stream_->flush();
        return;
    }
    // A waiting entry's text belongs to fill(), so other lines get an entry of their own behind
    // it, which the lines after them share.
    if (held_.back().waiting)
        held_.emplace_back();
    held_.back().lines += lines;
    heldSize_ += lines.size();
    bound();
}

void RunLog::bound() {
    while (heldSize_ > kMostHeld && filling_ < 0 && !fillingNow_ && !held_.empty() &&
           held_.front().waiting && held_.front().fillNow) {
        // Taken out before the call, because fill() ends in release(), which may destroy the entry
        // while its function still runs. Clearing the entry's copy also ends the loop when the
        // call leaves the place unfilled.
        const std::function<void()> fillNow = std::move(held_.front().fillNow);
        held_.front().fillNow = nullptr;
        fillingNow_ = true;
        fillNow();
        fillingNow_ = false;
    }
}

RunLog::Place RunLog::reserve(std::function<void()> fillNow) {
    Held place;
    place.waiting = true;
    place.fillNow = std::move(fillNow);
    held_.push_back(std::move(place));
    // Numbers count entries, not just places: with firstPlace_ 5 and three entries held, the new
    // one is 5 + 4 - 1 = 8. After two are released firstPlace_ is 7, and fill() finds it at index
    // 1.
    return Place(firstPlace_ + static_cast<qint64>(held_.size()) - 1);
}

void RunLog::fill(const Place& place, const std::function<void()>& write) {
    const qint64 index = place.number_ - firstPlace_;
    if (index < 0 || index >= static_cast<qint64>(held_.size()) ||
        !held_[static_cast<size_t>(index)].waiting)
        return;
    // `write` must not fill another place: there is one filling_, and the inner call would set it
    // back to -1.
    filling_ = index;
    write();
    filling_ = -1;
    held_[static_cast<size_t>(index)].waiting = false;
    release();
}

void RunLog::release() {
    // Stops at the first entry still waiting, so a place filled out of turn stays in memory.
    // Entries are dropped even when the stream has failed, which keeps heldSize_ and firstPlace_
    // in step with the queue.
    while (!held_.empty() && !held_.front().waiting) {
        const QString lines = held_.front().lines;
        heldSize_ -= lines.size();
        held_.pop_front();
        ++firstPlace_;
        if (writable() && !lines.isEmpty()) {
            *stream_ << lines;
            stream_->flush();
        }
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
    // Counted and echoed before write(), so neither depends on the stream's state or on a batch or
    // place holding the line back.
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
    if (log_.writable())
        log_.put(log_.batchLines_);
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

namespace {

QString fileText(const char* phrase, const QString& path, const char* after) {
    return QString::fromUtf8(phrase) + QStringLiteral(" \"") + path + QLatin1Char('"') +
           QString::fromUtf8(after);
}

}  // namespace

void RunLog::openSection(const char* title) {
    emptyLine();
    banner();
    line(QString::fromUtf8(title));
    banner();
    emptyLine();
    start();
}

void RunLog::openSection(const char* const* help, size_t count) {
    emptyLine();
    for (size_t k = 0; k < count; ++k)
        line(QString::fromUtf8(help[k]));
    emptyLine();
    start();
}

void RunLog::opening(const QString& path, const char* after) {
    line(fileText("Открываем", path, after));
}

void RunLog::creating(const QString& path, const char* after) {
    line(fileText("Создаём", path, after));
}

void RunLog::closing(const QString& path, const char* after) {
    line(fileText("Закрываем", path, after));
}

void RunLog::cannotOpen(const QString& path, const char* after) {
    error(fileText("Не могу открыть", path, after));
}

void RunLog::cannotOpen(const QString& path, const char* after, const QString& why,
                        const char* end) {
    // With `after` " файл", an empty `why` and `end` ";" this gives the same line as the shorter
    // form with its default ending.
    error(fileText("Не могу открыть", path, after) + why + QString::fromUtf8(end));
}

void RunLog::cannotCreate(const QString& path, const char* after) {
    error(fileText("Не могу создать", path, after));
}

void RunLog::cannotWrite(const QString& path, const char* after) {
    error(fileText("Не могу записать", path, after));
}

QString quoteWarning(const QString& text) {
    return QString::fromUtf8("Текст \"") + text +
           QString::fromUtf8(
               "\" содержит двойную кавычку; в документ она записана как \\\", но "
               "прочтёт ли P-CAD её так, не проверено; замените её на « »;");
}

}  // namespace bom2eskd
