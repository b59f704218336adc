/*
 * Reads whole files with their line ends normalised, cuts content into lines, and writes files so
 * that the target is replaced only by a successful commit. An AtomicFile is opened, written any
 * number of times and then committed; cancelling or destroying it before that leaves the target as
 * it was.
 */
#include "app/files.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace files {

bool readTextFile(const QString& path, QByteArray& content) {
    content.clear();
    if (QFileInfo(path).isDir())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray raw = file.readAll();
    // readAll() has no failure result of its own, so a read that broke off shows only in the
    // file's error state.
    if (file.error() != QFileDevice::NoError)
        return false;
    // Text mode: CR LF becomes LF; a CR not followed by LF is kept.
    const char* data = raw.constData();
    const int size = raw.size();
    // The result is never longer than the input, so it is filled in place and cut afterwards:
    // "a\r\nb" shrinks from 4 bytes to 3.
    content.resize(size);
    char* out = content.data();
    for (int i = 0; i < size; ++i) {
        if (data[i] == '\r' && i + 1 < size && data[i + 1] == '\n')
            continue;
        *out++ = data[i];
    }
    content.resize(static_cast<int>(out - content.constData()));
    return true;
}

bool isDirectory(const QString& path) { return QFileInfo(path).isDir(); }

bool LineReader::next(QByteArray& line) {
    if (position_ >= content_.size())
        return false;
    int end = content_.indexOf('\n', position_);
    // A line keeps its '\n': "a\nb" gives "a\n" and then "b", and a final '\n' adds no empty line.
    end = end < 0 ? content_.size() : end + 1;
    line = content_.mid(position_, end - position_);
    position_ = end;
    return true;
}

AtomicFile::AtomicFile(const QString& path) : path_(path) {}

AtomicFile::~AtomicFile() { cancel(); }

bool AtomicFile::open() {
    if (QFileInfo(path_).isDir())
        return false;
    file_ = std::make_unique<QSaveFile>(path_);
    if (!file_->open(QIODevice::WriteOnly)) {
        file_.reset();
        return false;
    }
    return true;
}

void AtomicFile::write(const QByteArray& bytes) {
    // After a failed write later ones are skipped, and the caller learns of it from commit().
    if (!file_ || writeFailed_)
        return;
    if (file_->write(bytes) != bytes.size())
        writeFailed_ = true;
    written_ += bytes.size();
}

bool AtomicFile::commit() {
    if (!file_)
        return false;
    // Test-only fault injection: BOM2ESKD_FAIL_WRITE=<suffix> makes the commit of every
    // target whose path ends with <suffix> fail like a failed write (works also as root).
    const QString failSuffix = qEnvironmentVariable("BOM2ESKD_FAIL_WRITE");
    if (!failSuffix.isEmpty() && path_.endsWith(failSuffix))
        writeFailed_ = true;
    bool ok = !writeFailed_ && file_->commit();
    if (!ok)
        file_->cancelWriting();
    file_.reset();
    return ok;
}

void AtomicFile::cancel() {
    if (file_) {
        file_->cancelWriting();
        file_.reset();
    }
}

}  // namespace files
