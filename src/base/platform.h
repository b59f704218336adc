#pragma once

#include <QString>

#include <cstdio>

class QFile;
class QFileDevice;
class QTextStream;

namespace bom2eskd {

/// Everything that differs between Windows and other systems lives behind these calls.
namespace platform {

/// Sets up file-name encoding: the platform's native one (UTF-8 outside Windows,
/// whatever the locale says). On Unix, a file-size limit ("ulimit -f") then makes a write fail
/// instead of ending the program, so that the run can report it and clean up.
void initialise();

/// Decodes the command-line argument: Windows-1251 on Windows, native (UTF-8) elsewhere.
QString decodeArgument(const char* argument);

/// Gives the run log stream its encoding: the system code page on Windows, UTF-8 elsewhere.
void setLogEncoding(QTextStream& stream);

/// Writes a text to standard output or standard error and flushes it. In a Windows console
/// window the text goes in as Unicode, so that Cyrillic shows whatever the console's code page
/// (866 by default); redirected to a file or a pipe it is in the system code page (as the
/// run log), with CR LF line ends. Elsewhere in the locale's encoding (UTF-8).
void writeConsole(FILE* stream, const QString& text);

/// The name under which a canvas is opened: on Windows the path reaches the file system in
/// Latin-1, so a canvas path outside Latin-1 cannot be opened; unchanged elsewhere.
QString canvasFileName(const QString& path);

/// The name under which a document or list is written: on Windows the path reaches the file
/// system in Windows-1251; unchanged elsewhere.
QString outputFileName(const QString& path);

/// What tells the names of two outputs apart on the file system: the name as it reaches the
/// file system, and on Windows, whose file systems ignore case, in one case.
QString fileNameKey(const QString& path);

/// How opening an input went.
enum class InputOpening {
    Opened,
    /// Missing, unreadable or a folder.
    Failed,
    /// A FIFO, a device or anything else that is no regular file: never read (it may block or
    /// never end).
    NotRegular,
};

/// Opens an input for reading only when it is a regular file: checked before opening without
/// opening it (a FIFO's open would block), and again on the file opened (which the checked
/// name may have been replaced by meanwhile), opened so that not even that open blocks.
InputOpening openRegularFile(QFile& file, const QString& path);

/// From here on an interrupt (SIGINT, as Ctrl+C sends it, or SIGTERM) no longer ends the
/// process: its handler only notes it (the one piece of process-wide state, which a signal
/// handler cannot do without), and the run asks interruption() at its safe points. Called by
/// the program's main() alone.
void catchInterrupts();

/// The interrupt noted since catchInterrupts(): 0 none, else the number of the first signal.
int interruption();

/// The name of an interrupt's signal ("SIGINT", "SIGTERM").
const char* signalName(int number);

/// A lock on a folder, held from take() for as long as the object lives; the system releases
/// it when the process ends, however it ends. Two runs writing into one folder at once would
/// mix their logs and documents: the second sees the first's lock.
class FolderLock {
  public:
    /// How taking the lock went.
    enum class Taking {
        Taken,
        /// Another process holds it.
        Busy,
        /// The folder cannot be locked (missing, or a file system without locks): nothing is
        /// held, and nothing stops the run for it.
        Unavailable,
    };
    FolderLock() = default;
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    /// Takes the lock on the folder `dir` without waiting. Outside Windows the folder itself is
    /// locked and nothing is written into it; on Windows a file "bom2eskd.lock" is held open in
    /// it for no one else, and removed when it is closed.
    Taking take(const QString& dir);

  private:
#ifdef Q_OS_WIN
    void* handle_ = nullptr;
#else
    int descriptor_ = -1;
#endif
};

/// Makes the system write what the open file holds onto the disk; false when it reports an error
/// (a file system that cannot sync this kind of file counts as done).
bool syncFile(QFileDevice& file);

/// Opens the closed file at `path` again and syncs it as above; false when it cannot.
bool syncFile(const QString& path);

/// Asks the system to start writing what the open file holds onto the disk, without waiting
/// for it (where the system offers no such request, nothing is done: the sync does it all).
void startWriteback(QFileDevice& file);

/// Renames `from` to `to`, replacing a file already there in one step; false when it fails
/// (both files then stay as they were).
bool replaceFile(const QString& from, const QString& to);

}  // namespace platform

}  // namespace bom2eskd
