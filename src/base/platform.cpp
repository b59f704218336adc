#include "base/platform.h"

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QTextCodec>
#include <QTextStream>

#include "base/cp1251_codec.h"

#ifdef Q_OS_WIN
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

#include <atomic>
#include <csignal>
#include <cstdio>

namespace bom2eskd {

namespace platform {

void initialise() {
#ifndef Q_OS_WIN
    // File names and the log are UTF-8 here, also under the C locale.
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
    // Past a file-size limit a write then fails with EFBIG, which the output layer reports,
    // instead of the signal ending the run with a temporary file left behind.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
}

QString decodeArgument(const char* argument) {
#ifdef Q_OS_WIN
    return windows1251()->toUnicode(argument);
#else
    return QString::fromUtf8(argument);
#endif
}

void setLogEncoding(QTextStream& stream) {
#ifdef Q_OS_WIN
    stream.setCodec(QTextCodec::codecForLocale());
#else
    stream.setCodec("UTF-8");
#endif
}

void writeConsole(FILE* stream, const QString& text) {
#ifdef Q_OS_WIN
    const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    DWORD mode = 0;
    if (handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode)) {
        std::fflush(stream);
        DWORD written = 0;
        WriteConsoleW(handle, reinterpret_cast<const wchar_t*>(text.utf16()),
                      static_cast<DWORD>(text.size()), &written, nullptr);
        return;
    }
#endif
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
    std::fflush(stream);
}

QString canvasFileName(const QString& path) {
#ifdef Q_OS_WIN
    return QString::fromLatin1(path.toLatin1());
#else
    return path;
#endif
}

QString outputFileName(const QString& path) {
#ifdef Q_OS_WIN
    QTextCodec* codec = windows1251();
    return codec->toUnicode(codec->fromUnicode(path));
#else
    return path;
#endif
}

InputOpening openRegularFile(QFile& file, const QString& path) {
#ifdef Q_OS_WIN
    const QString native = QDir::toNativeSeparators(path);
    const wchar_t* name = reinterpret_cast<const wchar_t*>(native.utf16());
    const DWORD attributes = GetFileAttributesW(name);
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return InputOpening::Failed;
    // A device name (CON, NUL, COM1) or a pipe opens without blocking; only a disk file is read.
    const HANDLE handle =
        CreateFileW(name, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return InputOpening::Failed;
    if (GetFileType(handle) != FILE_TYPE_DISK) {
        CloseHandle(handle);
        return InputOpening::NotRegular;
    }
    const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY);
    if (descriptor < 0) {
        CloseHandle(handle);
        return InputOpening::Failed;
    }
    if (!file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        _close(descriptor);
        return InputOpening::Failed;
    }
    return InputOpening::Opened;
#else
    const QByteArray name = QFile::encodeName(path);
    struct stat status;
    if (::stat(name.constData(), &status) != 0 || S_ISDIR(status.st_mode))
        return InputOpening::Failed;
    if (!S_ISREG(status.st_mode))
        return InputOpening::NotRegular;
    // Without blocking: were the name a FIFO by now, its open would wait for a writer.
    const int descriptor = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return InputOpening::Failed;
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        const bool special = !S_ISDIR(status.st_mode);
        ::close(descriptor);
        return special ? InputOpening::NotRegular : InputOpening::Failed;
    }
    ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    if (!file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        return InputOpening::Failed;
    }
    return InputOpening::Opened;
#endif
}

namespace {

/// The interrupt noted by the handler (0: none); lock-free, as a handler may only touch such.
std::atomic<int> noted{0};
static_assert(std::atomic<int>::is_always_lock_free, "a signal handler needs a lock-free flag");

void noteInterrupt(int number) {
#ifdef Q_OS_WIN
    // The system resets the handler before it runs: taken again for a later interrupt.
    std::signal(number, noteInterrupt);
#endif
    int none = 0;
    noted.compare_exchange_strong(none, number);
}

}  // namespace

void catchInterrupts() {
#ifdef Q_OS_WIN
    std::signal(SIGINT, noteInterrupt);
    std::signal(SIGTERM, noteInterrupt);
#else
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = noteInterrupt;
    sigemptyset(&action.sa_mask);
    // Calls the signal arrives in go on: a write is not cut short by it.
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
#endif
}

int interruption() {
    return noted.load();
}

const char* signalName(int number) {
    return number == SIGINT ? "SIGINT" : number == SIGTERM ? "SIGTERM" : "?";
}

FolderLock::~FolderLock() {
#ifdef Q_OS_WIN
    if (handle_)
        CloseHandle(handle_);
#else
    if (descriptor_ >= 0)
        ::close(descriptor_);
#endif
}

FolderLock::Taking FolderLock::take(const QString& dir) {
#ifdef Q_OS_WIN
    const QString native = QDir::toNativeSeparators(dir + QStringLiteral("/bom2eskd.lock"));
    const HANDLE handle =
        CreateFileW(reinterpret_cast<const wchar_t*>(native.utf16()), GENERIC_WRITE, 0, nullptr,
                    OPEN_ALWAYS, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return GetLastError() == ERROR_SHARING_VIOLATION ? Taking::Busy : Taking::Unavailable;
    handle_ = handle;
    return Taking::Taken;
#else
    const int descriptor =
        ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return Taking::Unavailable;
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        const bool busy = errno == EWOULDBLOCK;
        ::close(descriptor);
        return busy ? Taking::Busy : Taking::Unavailable;
    }
    descriptor_ = descriptor;
    return Taking::Taken;
#endif
}

QString fileNameKey(const QString& path) {
#ifdef Q_OS_WIN
    return outputFileName(path).toCaseFolded();
#else
    return path;
#endif
}

bool syncFile(QFileDevice& file) {
    const int handle = file.handle();
    if (handle < 0)
        return false;
#ifdef Q_OS_WIN
    return _commit(handle) == 0;
#else
    if (::fsync(handle) == 0)
        return true;
    // EINVAL: the file is of a kind that cannot be synced (nothing to wait for).
    return errno == EINVAL;
#endif
}

bool syncFile(const QString& path) {
    QFile file(path);
#ifdef Q_OS_WIN
    // Windows flushes a file's buffers only through a handle that may write.
    const QIODevice::OpenMode mode = QIODevice::ReadWrite;
#else
    const QIODevice::OpenMode mode = QIODevice::ReadOnly;
#endif
    return file.open(mode) && syncFile(file);
}

void startWriteback(QFileDevice& file) {
#ifdef Q_OS_LINUX
    const int handle = file.handle();
    if (handle >= 0)
        ::sync_file_range(handle, 0, 0, SYNC_FILE_RANGE_WRITE);
#else
    Q_UNUSED(file)
#endif
}

bool replaceFile(const QString& from, const QString& to) {
#ifdef Q_OS_WIN
    const QString source = QDir::toNativeSeparators(from);
    const QString target = QDir::toNativeSeparators(to);
    return MoveFileExW(reinterpret_cast<const wchar_t*>(source.utf16()),
                       reinterpret_cast<const wchar_t*>(target.utf16()),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
#else
    // rename() replaces the target atomically on POSIX systems.
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
#endif
}

}  // namespace platform

}  // namespace bom2eskd
