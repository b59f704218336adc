#pragma once

#include <QString>

#include <deque>
#include <functional>

class QTextStream;

namespace bom2eskd {

/// The run log of one run: the driver creates it over the log file's stream and hands it to
/// every stage. Plain lines, error lines ("ERROR: ...") and warning lines ("WARNING : ...")
/// are written through their own calls; the counts of error and warning lines feed the
/// console summary, and healthy() tells the driver whether every line reached the log.
class RunLog {
  public:
    /// Severity of a line that an echo receives.
    enum class Severity { Error, Warning };
    /// Receives each error and warning line as it is written (before a batch reaches the log).
    using Echo = std::function<void(Severity severity, const QString& text)>;

    /// A log writing into `stream` (none: lines are only counted and echoed), echoing error
    /// and warning lines to `echo` when it is set.
    explicit RunLog(QTextStream* stream = nullptr, Echo echo = Echo());
    /// Writes the lines still waiting behind places never filled (a run that ended early).
    ~RunLog();
    RunLog(const RunLog&) = delete;
    RunLog& operator=(const RunLog&) = delete;

    /// Writes one plain line and ends it (the end also flushes). Once a write to the stream
    /// has failed (its status is no longer Ok), nothing more is written: the log ends where
    /// the failure left it.
    void line(const QString& text);
    /// Writes several plain lines given as one text, joined by LF, and ends the last: as
    /// line() for each of them, in one go.
    void lines(const QString& text);
    /// Writes the error line "ERROR: " + `message`.
    void error(const QString& message);
    /// Writes the warning line "WARNING : " + `message`.
    void warning(const QString& message);
    /// Writes an empty line.
    void emptyLine();
    /// Writes the banner: a line of 73 '#'.
    void banner();
    /// Writes "START {".
    void start();
    /// Writes "} END " (with its trailing blank).
    void end();

    /// Opens a section under a title: an empty line, the banner, `title` (UTF-8), the banner,
    /// an empty line and "START {"; end() closes it. The one place of the log's section frame
    /// (LogSection opens and closes one with the lifetime of an object).
    void openSection(const char* title);
    /// Opens a section under a help text that carries its own frame: an empty line, the
    /// `count` lines of `help` (UTF-8), an empty line and "START {".
    void openSection(const char* const* help, size_t count);
    template <size_t N>
    void openSection(const char* const (&help)[N]) {
        openSection(help, N);
    }

    /// The log's phrases about a file, each spelled here once: the phrase, the path in double
    /// quotes, then `after` (" файл;", " файл", " файл основной надписи;"). Plain lines:
    /// "Открываем", "Создаём", "Закрываем"; error lines: "Не могу открыть", "Не могу
    /// создать", "Не могу записать".
    void opening(const QString& path, const char* after = " файл;");
    void creating(const QString& path, const char* after = " файл");
    void closing(const QString& path, const char* after = " файл");
    void cannotOpen(const QString& path, const char* after = " файл;");
    void cannotCreate(const QString& path, const char* after = " файл;");
    void cannotWrite(const QString& path, const char* after = " файл;");
    /// "Не могу открыть" with why the file was not read (`why`: ": это не обычный файл ...",
    /// or empty) between `after` and the closing `end`.
    void cannotOpen(const QString& path, const char* after, const QString& why,
                    const char* end = ";");

    /// Error lines written.
    int errorLines() const { return errorCount_; }
    /// Warning lines written.
    int warningLines() const { return warningCount_; }
    /// Whether every line written so far reached the stream (true without a stream).
    bool healthy() const;

    /// While one lives, lines are gathered and then written and flushed together when the last
    /// one ends: for many lines computed in one go (a listing, the warnings of one element),
    /// one write instead of one per line. The log still ends with a whole line after each.
    class Batch {
      public:
        explicit Batch(RunLog& log);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

      private:
        RunLog& log_;
    };

    /// A place kept in the log for lines known only later (what work done meanwhile in the
    /// background came to): lines written after it wait in memory until every place before
    /// them is filled, and then reach the log in order, as if written in turn. They wait in
    /// memory only up to a bound (kMostHeld characters): past it the log has the first place
    /// filled at once by its `fillNow`, and so on, until they are fewer again.
    class Place {
      public:
        Place() = default;

      private:
        friend class RunLog;
        explicit Place(qint64 number) : number_(number) {}
        qint64 number_ = -1;
    };
    /// So many characters of lines wait at most behind the kept places (a little more when
    /// a place cannot be filled at once).
    static constexpr int kMostHeld = 1 << 20;
    /// Keeps a place at the end of the log. `fillNow`, when set, fills it (through fill())
    /// when the log asks it to, before the work it waits for would otherwise be taken; it is
    /// called only while this place is the first one still kept.
    Place reserve(std::function<void()> fillNow = {});
    /// Fills a kept place with the lines that `write` writes into this log (error and warning
    /// lines counted and echoed as they are written); then the lines that waited for it reach
    /// the log, up to the next place still kept.
    void fill(const Place& place, const std::function<void()>& write);
    /// Gives up the places never filled (a run that ended early): the lines that waited behind
    /// them reach the log now, in order. The destructor does it too.
    void abandonPlaces();

  private:
    /// Whether the log still takes lines.
    bool writable() const;
    void write(const QString& text);
    /// Puts whole lines into the log, or behind the places kept before them.
    void put(const QString& lines);
    /// Writes what no longer waits for a kept place.
    void release();

    QTextStream* stream_;
    Echo echo_;
    int errorCount_ = 0;
    int warningCount_ = 0;
    /// Open batches, and the lines gathered by them.
    int batchDepth_ = 0;
    QString batchLines_;
    /// Kept places and the lines behind them, oldest first; `firstPlace_` numbers the first.
    struct Held {
        bool waiting = false;
        QString lines;
        std::function<void()> fillNow;
    };
    std::deque<Held> held_;
    /// The characters of the lines in held_.
    qint64 heldSize_ = 0;
    /// Whether a place is being filled at once (fillNow is not called again meanwhile).
    bool fillingNow_ = false;
    /// Fills places at once while too many characters wait behind them.
    void bound();
    qint64 firstPlace_ = 0;
    /// The place being filled (index into held_), or -1.
    qint64 filling_ = -1;
};

/// The run-log warning (without "WARNING : ") for a text with a double quote: the program's
/// own texts carry none (they use « »), so it came from the input, and its form in P-CAD is
/// not confirmed.
QString quoteWarning(const QString& text);

}  // namespace bom2eskd
