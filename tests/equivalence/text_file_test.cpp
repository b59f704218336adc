// Reading an input in text mode, done in place a run of bytes at a time, gives exactly the
// bytes of the straightforward byte-by-byte reading: on a table of line-end cases and on many
// random files of CRs, LFs and other bytes.

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "base/files.h"
#include "random_elements.h"
#include "straightforward.h"
#include "test_support.h"

using namespace bom2eskd;

namespace {

void expectTextMode(const QString& path, const QByteArray& raw) {
    writeFile(path, raw);
    QByteArray content = "stale";
    ASSERT_EQ(files::readTextFile(path, content), files::ReadResult::Read);
    ASSERT_EQ(content, straightforward::textMode(raw)) << "file \"" << raw.toStdString() << "\"";
}

TEST(TextFile, LineEndsReadAsTheByteByByteReadingReadsThem) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("input.bom"));
    const char* const cases[] = {
        "",          "\r",     "\n",   "\r\n",   "\n\r",  "\r\r\n",     "a\r\nb",     "a\rb\r\n",
        "a\r\n\r\n", "\r\r\r", "ab\r", "\r\nab", "x\r\r", "x\r\n\r\nx", "\r\n\n\r\n", "abc\ndef\n",
    };
    for (const char* c : cases)
        expectTextMode(path, QByteArray(c, static_cast<int>(qstrlen(c))));
    expectTextMode(path, QByteArray("a\0\r\nb", 6));  // NUL bytes are ordinary bytes
    RandomElements random(7);
    for (int file = 0; file < 500; ++file) {
        QByteArray raw;
        for (quint32 length = random.below(200); length > 0; --length)
            raw += "\r\nab\xe0"[random.below(5)];
        expectTextMode(path, raw);
    }
}

}  // namespace
