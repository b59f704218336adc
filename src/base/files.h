#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <future>
#include <vector>

#include "base/worker.h"

namespace bom2eskd {

/// The one file layer of the program: reading inputs in text mode, atomic replacement of
/// outputs, directory checks. Platform differences and test-only fault injection live here.
namespace files {

/// The most bytes an input file may hold (a project file, a report, a title-block file, a
/// canvas), and all the reports of a project together: a larger input is refused before it is
/// read, so that no input makes the run run out of memory.
constexpr qint64 kInputLimit = qint64(128) << 20;

/// How reading an input went.
enum class ReadResult {
    Read,
    /// Missing, unreadable or a folder.
    CannotOpen,
    /// Not a regular file (a FIFO, a device): not opened for reading, so nothing blocks.
    NotRegular,
    /// Larger than the limit: not read.
    TooLarge,
};

/// Reads a whole input file as Windows text mode reads it: each CR LF pair becomes one LF,
/// a lone CR stays. Only a regular file of at most `limit` bytes is read.
ReadResult readTextFile(const QString& path, QByteArray& content, qint64 limit = kInputLimit);

/// Why an input was not read, for the log line that names it: empty for one that cannot be
/// opened (its line says it all), else ": " and the reason; `limit` as given to readTextFile().
QString whyNotRead(ReadResult result, qint64 limit = kInputLimit);

/// Walks the lines of text read by readTextFile(); each line keeps its LF, and a last line
/// without one is a line too.
class LineReader {
  public:
    explicit LineReader(const QByteArray& content) : content_(content) {}
    /// Sets `line` to the next line; false at the end.
    bool next(QByteArray& line);
    /// The same without a copy: `begin` and `size` tell where the next line lies in the content.
    bool next(const char*& begin, int& size);

  private:
    const QByteArray& content_;
    int position_ = 0;
};

/// Where a text file ends: its size, how many whole lines it holds and the last of them.
struct TextEnd {
    qint64 bytes = 0;
    qint64 wholeLines = 0;
    /// Without its line end.
    QByteArray lastWholeLine;
};

/// Reads a file through to tell where it ends; false when it cannot be read.
bool readTextEnd(const QString& path, TextEnd& end);

/// Creates a new file of the program's temporary name in `folder` ("bom2eskd.XXXXXXXX.tmp", X a
/// lowercase hexadecimal digit: a name of its own fixed length, which nobody else uses) and
/// opens it for writing, unbuffered, with `mode` added (Text for the run log); false when none
/// can be made.
bool openTemporary(QFile& file, const QString& folder,
                   QIODevice::OpenMode mode = QIODevice::NotOpen);

/// Whether a file name is one that openTemporary() gives.
bool isTemporaryName(const QString& name);

/// Removes from the folder `dir` (not its subfolders) the regular files with a temporary name
/// (see isTemporaryName()): what a run ended by a crash or SIGKILL left behind. Only for a run
/// that holds the folder's lock (see platform::FolderLock), so that no live run's files are
/// touched. Returns how many were removed.
int removeStaleTemporaries(const QString& dir);

/// Where the outputs of a run go, resolved once by the driver.
struct OutputFolder {
    /// The folder as the run names it: an output is dir + "/" + its name.
    QString dir;
    /// The path of an output of that name.
    QString path(const QString& name) const { return dir + QLatin1Char('/') + name; }
};

/// Outputs whose last steps are taken together at the end of a run: each was written whole to
/// its temporary file and closed (the system already writing it to disk), and a job of the
/// run's worker syncs each to disk as soon as it is added, while the run goes on; commitAll()
/// waits for the last syncs and then renames each over its target, in the order they were
/// written. Until then every target stays as it was. Used by the run's thread alone.
/// Every output of a run goes through its batch, which holds the run's test-only fault hook.
class CommitBatch {
  public:
    /// `worker`: where the syncs run (none: commitAll() syncs the files itself).
    /// `failingSuffix`: test-only fault injection, read once at the start of a run: the commit
    /// of every output of the batch whose path ends with it fails like a failed write (also
    /// as root). Empty: none.
    explicit CommitBatch(Worker* worker = nullptr, const QString& failingSuffix = QString());
    /// Removes the temporary files not committed; their targets stay as they were.
    ~CommitBatch();
    CommitBatch(const CommitBatch&) = delete;
    CommitBatch& operator=(const CommitBatch&) = delete;

    /// Waits until every waiting file is synced to disk, then renames each over its target.
    /// Returns the targets that were not replaced (a failed sync or rename; their temporary files
    /// are removed).
    QStringList commitAll();

    /// Test-only: commitAll() waits so many milliseconds after each rename, so that a test can
    /// send a signal while the renames are under way (from BOM2ESKD_RENAME_PAUSE). 0: never.
    void pauseBetweenRenames(int milliseconds) { renamePause_ = milliseconds; }

  private:
    friend class AtomicFile;
    struct Waiting {
        QString temporary;
        QString target;
        /// Whether the worker synced it (none without a worker).
        std::future<bool> synced;
    };
    void add(const QString& temporary, const QString& target);
    /// Whether the fault hook fails the output `path`.
    bool failsOnPurpose(const QString& path) const;

    Worker* worker_;
    QString failingSuffix_;
    std::vector<Waiting> waiting_;
    int renamePause_ = 0;
};

/// An output that replaces its target atomically: written to a temporary file beside it and
/// renamed over the target by commit(). The earlier file stays byte for byte as it was unless
/// every step succeeded: each write reaches the system unbuffered and is checked, then the
/// flush, the sync to disk, the close and the rename; a failed step removes the temporary file.
/// With a commit batch the sync and the rename wait for the batch's commitAll().
class AtomicFile {
  public:
    /// `batch`: where the last steps wait (none: commit() takes them at once).
    explicit AtomicFile(const QString& path, CommitBatch* batch = nullptr);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    /// Creates the temporary file; false when the target is a directory or it cannot be made.
    bool open();
    /// Appends bytes; a failure is remembered and reported by commit().
    void write(const QByteArray& bytes);
    /// Syncs the temporary file and renames it over the target, or with a batch closes it and
    /// leaves these steps to the batch; false when any step since open() failed (the temporary
    /// file is then removed and the target untouched).
    bool commit();
    /// Drops the temporary file without touching the target.
    void cancel();

  private:
    QString path_;
    CommitBatch* batch_;
    QFile temporary_;
    bool failed_ = false;
};

}  // namespace files

}  // namespace bom2eskd
