/*
 * Checks two file services on real files in temporary folders: finding the end of a text file, and
 * writing an output that replaces its target only on commit. An output is opened, written and
 * committed. Alone, its commit replaces the target at once; given a batch, the commit only leaves
 * the finished bytes with the batch, and commitAll() replaces the targets together and returns
 * those it could not replace. Besides the contents, the tests list the folder to see that no
 * temporary file stays behind.
 */
#include "base/files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "test_support.h"

using namespace bom2eskd;

namespace {

/// Bytes of a file and where it ends: size, whole lines, the last whole line.
struct EndCase {
    const char* what;
    QByteArray bytes;
    // An unfinished tail is not counted: "a\nb\ncd" has 2 whole lines, and the last of them is
    // "b", given without its line end, be it LF or CR LF.
    qint64 wholeLines;
    QByteArray lastWholeLine;
};

TEST(FilesTest, TheEndOfATextFileIsFoundAcrossReadChunks) {
    // The cases take 65536 bytes as the chunk size. 70000 bytes spill into a second chunk, while
    // 65536 bytes followed by a line end put that line end at offset 65536, the first byte of the
    // second chunk. If the chunk size changes, these lengths must change too.
    const QByteArray longLine(70000, 'x');
    const EndCase cases[] = {
        {"empty", "", 0, ""},
        {"one unfinished line", "abc", 0, ""},
        {"one whole line", "abc\n", 1, "abc"},
        {"an unfinished line after whole ones", "a\nb\ncd", 2, "b"},
        {"CR LF line ends", "a\r\nb\r\n", 2, "b"},
        {"a line longer than a read chunk", longLine + "\n", 1, longLine},
        {"two line ends after a line longer than a chunk", longLine + "\nyy\n" + longLine, 2, "yy"},
        {"a line end as the first byte of a chunk", QByteArray(65536, 'x') + "\nz", 1,
         QByteArray(65536, 'x')},
    };
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = folder.filePath(QStringLiteral("log"));
        writeFile(path, c.bytes);
        files::TextEnd end;
        ASSERT_TRUE(files::readTextEnd(path, end));
        EXPECT_EQ(end.bytes, c.bytes.size());
        EXPECT_EQ(end.wholeLines, c.wholeLines);
        // Compared inside EXPECT_TRUE so that a failure prints a size instead of a line of 70000
        // characters.
        EXPECT_TRUE(end.lastWholeLine == c.lastWholeLine) << end.lastWholeLine.size() << " bytes";
    }
    files::TextEnd end;
    // A missing file is a failure, unlike an empty one, which succeeds with zero lines.
    EXPECT_FALSE(files::readTextEnd(folder.filePath(QStringLiteral("missing")), end));
}

TEST(FilesTest, AnOutputReplacesItsTargetOnlyWhenCommitted) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString target = folder.filePath(QStringLiteral("list.txt"));
    writeFile(target, "earlier");
    // Owner-only access is set explicitly so that the check after the commit can tell kept
    // permissions from the defaults of a new file.
    ASSERT_TRUE(QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner));
    {
        files::AtomicFile output(target);
        ASSERT_TRUE(output.open());
        output.write("dropped");
        // Not committed: the earlier file stays and the temporary file goes.
    }
    EXPECT_EQ(readFile(target), "earlier");
    // Hidden files are listed as well, so a temporary file whose name starts with a dot would be
    // noticed.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("list.txt")});
    files::AtomicFile output(target);
    ASSERT_TRUE(output.open());
    output.write("new ");
    output.write("content");
    EXPECT_EQ(readFile(target), "earlier");
    ASSERT_TRUE(output.commit());
    EXPECT_EQ(readFile(target), "new content");
#ifdef Q_OS_UNIX
    // The replacement keeps the earlier file's permissions.
    EXPECT_EQ(QFile::permissions(target),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
#endif
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("list.txt")});
    EXPECT_FALSE(output.commit()) << "a second commit has nothing to commit";
}

TEST(FilesTest, OutputsOfABatchReplaceTheirTargetsTogetherWhenTheBatchCommits) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString first = folder.filePath(QStringLiteral("first.sch"));
    const QString second = folder.filePath(QStringLiteral("second.sch"));
    const QString failing = folder.filePath(QStringLiteral("failing.sch"));
    for (const QString& target : {first, second, failing})
        writeFile(target, "earlier");
    ASSERT_TRUE(QFile::setPermissions(first, QFile::ReadOwner | QFile::WriteOwner));
    // The output is destroyed when the lambda returns, before the batch commits. The written bytes
    // therefore have to outlive their AtomicFile, in the care of the batch.
    const auto write = [](const QString& target, files::CommitBatch& batch) {
        files::AtomicFile output(target, &batch);
        EXPECT_TRUE(output.open());
        output.write("new content");
        return output.commit();
    };
    {
        files::CommitBatch dropped(nullptr, QStringLiteral("failing.sch"));
        EXPECT_TRUE(write(first, dropped));
        // Never committed: the earlier file stays and the temporary file goes.
    }
    EXPECT_EQ(readFile(first), "earlier");
    // Three are the targets themselves; a leftover temporary file would be the fourth.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 3);

    // The test fault hook: the commit of failing.sch fails after its bytes were written.
    files::CommitBatch batch(nullptr, QStringLiteral("failing.sch"));
    EXPECT_TRUE(write(first, batch));
    EXPECT_TRUE(write(second, batch));
    EXPECT_FALSE(write(failing, batch)) << "a failed write is reported at once";
    for (const QString& target : {first, second, failing})
        EXPECT_EQ(readFile(target), "earlier") << "replaced before the batch commits";
    // The list is empty although failing.sch was not written: its own commit() already reported
    // that, so it never joined the batch and is not reported again.
    EXPECT_EQ(batch.commitAll(), QStringList());
    EXPECT_EQ(readFile(first), "new content");
    EXPECT_EQ(readFile(second), "new content");
    EXPECT_EQ(readFile(failing), "earlier");
#ifdef Q_OS_UNIX
    // The replacement keeps the earlier file's permissions.
    EXPECT_EQ(QFile::permissions(first),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
#endif
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 3)
        << "temporary files left behind";
    EXPECT_EQ(batch.commitAll(), QStringList()) << "a second commit has nothing to commit";
}

TEST(FilesTest, ABatchReportsTheTargetsItCouldNotReplace) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString kept = folder.filePath(QStringLiteral("kept.sch"));
    const QString lost = folder.filePath(QStringLiteral("lost.sch"));
    // Declared after the folder and so destroyed before it: the batch ends while its files' folder
    // still exists.
    files::CommitBatch batch;
    for (const QString& target : {kept, lost}) {
        files::AtomicFile output(target, &batch);
        ASSERT_TRUE(output.open());
        output.write("content");
        ASSERT_TRUE(output.commit());
    }
    // A folder where the document should go: the rename over it fails.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("lost.sch")));
    // The folder could be made because the batched commit had not yet created lost.sch. With a
    // file inside, it cannot simply be removed to make room either.
    writeFile(lost + QStringLiteral("/inside"), "x");
    // One failure does not undo or stop the rest: kept.sch is replaced, and only the lost path is
    // returned.
    EXPECT_EQ(batch.commitAll(), QStringList{lost});
    EXPECT_EQ(readFile(kept), "content");
    // The folder lost.sch is no file and is not listed, so this also shows that the temporary file
    // meant for it is gone.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("kept.sch")});
}

TEST(FilesTest, AnOutputOverADirectoryCannotBeOpened) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    files::AtomicFile output(folder.path());
    EXPECT_FALSE(output.open());
    // Without a successful open there is nothing to commit, so commit() fails as well.
    EXPECT_FALSE(output.commit());
}

}  // namespace
