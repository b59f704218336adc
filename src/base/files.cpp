#include "base/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <chrono>
#include <cstring>
#include <thread>

#include "base/platform.h"

namespace bom2eskd {

namespace files {

ReadResult readTextFile(const QString& path, QByteArray& content, qint64 limit) {
    content.clear();
    QFile file;
    switch (platform::openRegularFile(file, path)) {
        case platform::InputOpening::Opened:
            break;
        case platform::InputOpening::Failed:
            return ReadResult::CannotOpen;
        case platform::InputOpening::NotRegular:
            return ReadResult::NotRegular;
    }
    const qint64 size = file.size();
    if (size > limit)
        return ReadResult::TooLarge;
    // What the file holds and what it grew by meanwhile, up to a byte past the limit.
    content = file.read(size + 1);
    while (content.size() <= limit && file.error() == QFileDevice::NoError) {
        const QByteArray more = file.read(qMin<qint64>(1 << 20, limit + 1 - content.size()));
        if (more.isEmpty())
            break;
        content += more;
    }
    if (file.error() != QFileDevice::NoError) {
        content.clear();
        return ReadResult::CannotOpen;
    }
    if (content.size() > limit) {
        content.clear();
        return ReadResult::TooLarge;
    }
    // Text mode: CR LF becomes LF; a CR not followed by LF is kept. In place, moving the bytes
    // between two CRs in one go.
    char* out = content.data();
    const char* in = out;
    const char* const end = in + content.size();
    while (in < end) {
        const char* cr = static_cast<const char*>(std::memchr(in, '\r', end - in));
        const char* const stop = cr ? cr : end;
        if (out != in)
            std::memmove(out, in, stop - in);
        out += stop - in;
        in = stop;
        if (in == end)
            break;
        if (in + 1 < end && in[1] == '\n')
            ++in;  // the CR of a CR LF is dropped; the LF is copied with the next bytes
        else
            *out++ = *in++;
    }
    content.truncate(static_cast<int>(out - content.constData()));
    return ReadResult::Read;
}

QString whyNotRead(ReadResult result, qint64 limit) {
    switch (result) {
        case ReadResult::NotRegular:
            return QString::fromUtf8(": это не обычный файл (канал, устройство)");
        case ReadResult::TooLarge:
            return QString::fromUtf8(": он больше %1 байт").arg(limit);
        case ReadResult::Read:
        case ReadResult::CannotOpen:
            break;
    }
    return QString();
}

bool LineReader::next(QByteArray& line) {
    const char* begin = nullptr;
    int size = 0;
    if (!next(begin, size))
        return false;
    line = QByteArray(begin, size);
    return true;
}

bool LineReader::next(const char*& begin, int& size) {
    if (position_ >= content_.size())
        return false;
    begin = content_.constData() + position_;
    const char* const last = content_.constData() + content_.size();
    const char* const lineEnd = static_cast<const char*>(std::memchr(begin, '\n', last - begin));
    size = static_cast<int>((lineEnd ? lineEnd + 1 : last) - begin);
    position_ += size;
    return true;
}

bool readTextEnd(const QString& path, TextEnd& end) {
    end = TextEnd();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray tail;  // the bytes since the last line end
    while (!file.atEnd()) {
        const QByteArray chunk = file.read(1 << 16);
        if (chunk.isEmpty())
            return false;
        end.bytes += chunk.size();
        const int lastEnd = chunk.lastIndexOf('\n');
        if (lastEnd < 0) {
            tail += chunk;
            continue;
        }
        end.wholeLines += chunk.count('\n');
        const int previousEnd = lastEnd > 0 ? chunk.lastIndexOf('\n', lastEnd - 1) : -1;
        end.lastWholeLine = previousEnd < 0 ? tail + chunk.left(lastEnd)
                                            : chunk.mid(previousEnd + 1, lastEnd - previousEnd - 1);
        tail = chunk.mid(lastEnd + 1);
    }
    if (end.lastWholeLine.endsWith('\r'))
        end.lastWholeLine.chop(1);
    return file.error() == QFileDevice::NoError;
}

bool openTemporary(QFile& file, const QString& folder, QIODevice::OpenMode mode) {
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QString name =
            folder + QStringLiteral("/bom2eskd.%1.tmp")
                         .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        file.setFileName(name);
        if (file.open(mode | QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
            return true;
        if (!QFileInfo::exists(name))
            break;
    }
    return false;
}

bool isTemporaryName(const QString& name) {
    static const QLatin1String prefix("bom2eskd."), suffix(".tmp");
    if (name.size() != prefix.size() + 8 + suffix.size() || !name.startsWith(prefix) ||
        !name.endsWith(suffix))
        return false;
    for (int i = prefix.size(); i < prefix.size() + 8; ++i) {
        const QChar c = name[i];
        if (!(c >= QLatin1Char('0') && c <= QLatin1Char('9')) &&
            !(c >= QLatin1Char('a') && c <= QLatin1Char('f')))
            return false;
    }
    return true;
}

int removeStaleTemporaries(const QString& dir) {
    int removed = 0;
    // Regular files only: a link of that name (whatever it points to), a folder or a FIFO is no
    // file of ours.
    const QFileInfoList entries =
        QDir(dir).entryInfoList({QStringLiteral("bom2eskd.*.tmp")}, QDir::Files | QDir::NoSymLinks);
    for (const QFileInfo& entry : entries) {
        if (isTemporaryName(entry.fileName()) && !entry.isSymLink() && entry.isFile() &&
            QFile::remove(entry.filePath()))
            ++removed;
    }
    return removed;
}

CommitBatch::CommitBatch(Worker* worker, const QString& failingSuffix)
    : worker_(worker), failingSuffix_(failingSuffix) {}

CommitBatch::~CommitBatch() {
    for (Waiting& file : waiting_) {
        if (file.synced.valid())
            file.synced.wait();
        QFile::remove(file.temporary);
    }
}

void CommitBatch::add(const QString& temporary, const QString& target) {
    Waiting file;
    file.temporary = temporary;
    file.target = target;
    if (worker_)
        file.synced = worker_->enqueue([temporary] { return platform::syncFile(temporary); });
    waiting_.push_back(std::move(file));
}

bool CommitBatch::failsOnPurpose(const QString& path) const {
    return !failingSuffix_.isEmpty() && path.endsWith(failingSuffix_);
}

QStringList CommitBatch::commitAll() {
    QStringList failed;
    for (Waiting& file : waiting_) {
        // The syncs began as the files were added: most are done.
        const bool synced =
            file.synced.valid() ? file.synced.get() : platform::syncFile(file.temporary);
        // The replacement keeps the earlier file's permissions (not those of what a link in its
        // place points to: the link is replaced by an ordinary file).
        const QFileInfo target(file.target);
        if (synced && target.exists() && !target.isSymLink())
            QFile::setPermissions(file.temporary, target.permissions());
        if (!synced || !platform::replaceFile(file.temporary, file.target)) {
            QFile::remove(file.temporary);
            failed << file.target;
        }
        if (renamePause_ > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(renamePause_));
    }
    waiting_.clear();
    return failed;
}

AtomicFile::AtomicFile(const QString& path, CommitBatch* batch) : path_(path), batch_(batch) {}

AtomicFile::~AtomicFile() {
    cancel();
}

bool AtomicFile::open() {
    if (QFileInfo(path_).isDir())
        return false;
    // A new file beside the target (same file system, so the rename is atomic), with a name
    // nobody else uses, of its own fixed length (a target's name may take all the file system
    // allows); unbuffered, so that every write reaches the system and is checked.
    if (!openTemporary(temporary_, QFileInfo(path_).path())) {
        temporary_.setFileName(QString());
        return false;
    }
    failed_ = false;
    // The replacement keeps the earlier file's permissions (a batch sets them when it commits,
    // after reopening the file to sync it).
    const QFileInfo target(path_);
    if (!batch_ && target.exists() && !target.isSymLink())
        QFile::setPermissions(temporary_.fileName(), target.permissions());
    return true;
}

void AtomicFile::write(const QByteArray& bytes) {
    if (!temporary_.isOpen() || failed_)
        return;
    if (temporary_.write(bytes) != bytes.size())
        failed_ = true;
}

bool AtomicFile::commit() {
    if (!temporary_.isOpen())
        return false;
    if (batch_ && batch_->failsOnPurpose(path_))
        failed_ = true;
    bool ok = !failed_ && temporary_.flush() && temporary_.error() == QFileDevice::NoError;
    if (batch_)
        platform::startWriteback(temporary_);
    else
        ok = ok && platform::syncFile(temporary_);
    temporary_.close();
    ok = ok && temporary_.error() == QFileDevice::NoError;
    if (ok && batch_)
        batch_->add(temporary_.fileName(), path_);
    else if (ok)
        ok = platform::replaceFile(temporary_.fileName(), path_);
    if (!ok)
        QFile::remove(temporary_.fileName());
    temporary_.setFileName(QString());
    return ok;
}

void AtomicFile::cancel() {
    if (temporary_.fileName().isEmpty())
        return;
    temporary_.close();
    QFile::remove(temporary_.fileName());
    temporary_.setFileName(QString());
}

}  // namespace files

}  // namespace bom2eskd
