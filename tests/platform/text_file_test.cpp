/*
 * Tests the file helpers for UTF-16LE text, 8-bit text and raw binary files, and
 * CAtomicFileWriter. The writes are checked to be atomic: a write that fails, or never starts,
 * leaves the old file as it was and adds no entry to the folder. CAtomicFileWriter changes the
 * target only on commit. The readers are checked to refuse missing files, folders, pipes,
 * odd-length UTF-16 and files over the size limit, and in each refusal they leave the output
 * argument as it was. Every test works in a TempProgramFolder, and FileSizeLimit caps file size to
 * make writes fail part of the way through.
 */
#include "platform/TextFile.h"
#include "support/FileSizeLimit.h"
#include "support/TempProgramFolder.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

// Builds bytes from ints so a table can hold 0 and values above 0x7F; each int is narrowed to a
// char.
QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray bytes;
    for (int v : values)
        bytes.append(char(v));
    return bytes;
}

// Returns "<missing>" for a file that cannot be opened, so a comparison fails visibly instead of
// matching an empty file.
QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// An ASSERT failing inside this void helper only returns from the helper, so the calling test
// carries on.
void PutFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Lists hidden entries as well, so any leftover temporary file would show up in the comparisons.
QStringList FolderEntries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

TEST(Utf16LeTextFile, WritesExactCodeUnitsWithoutMarkAndReadsThemBack)
{
    TempProgramFolder folder;
    // Each case gives a text and the exact bytes expected in the file: two bytes per UTF-16 code
    // unit, low byte first, with no byte-order mark; an empty string writes an empty file.
    const struct
    {
        QString text;
        QByteArray bytes;
    } cases[] = {
        {"a\tb\r\n", Bytes({0x61, 0, 0x09, 0, 0x62, 0, 0x0D, 0, 0x0A, 0})},
        {QString::fromUtf8("é中"), Bytes({0xE9, 0x00, 0x2D, 0x4E})},
        // Outside the BMP: a surrogate pair, low unit first within each unit.
        {QString::fromUtf8("x\xF0\x9F\x98\x80"), Bytes({0x78, 0x00, 0x3D, 0xD8, 0x00, 0xDE})},
        // A lone surrogate is kept as it is, not replaced.
        {QString(QChar(0xD800)), Bytes({0x00, 0xD8})},
        {QString(), QByteArray()},
    };
    // Every case writes to the same path, so each write replaces the file left by the previous
    // case.
    const QString path = folder.filePath("store.txt");
    for (const auto& c : cases) {
        QString error;
        ASSERT_TRUE(WriteUtf16LeTextFile(path, c.text, &error)) << error.toStdString();
        EXPECT_EQ(FileBytes(path), c.bytes);
        // Preset so that a read leaving the string unchanged fails for every case, including the
        // empty one.
        QString read = "stale";
        ASSERT_TRUE(ReadUtf16LeTextFile(path, read, &error)) << error.toStdString();
        EXPECT_EQ(read, c.text);
    }
}

TEST(Utf16LeTextFile, SkipsLeadingByteOrderMarkOnly)
{
    TempProgramFolder folder;
    const QString path = folder.filePath("bom.txt");
    // Only the mark at the start is dropped; the second one is read as the character U+FEFF.
    PutFile(path, Bytes({0xFF, 0xFE, 0x61, 0x00, 0xFF, 0xFE}));
    QString text;
    ASSERT_TRUE(ReadUtf16LeTextFile(path, text));
    EXPECT_EQ(text, QString("a") + QChar(0xFEFF));
}

TEST(Utf16LeTextFile, OddLengthAndMissingFileAreErrors)
{
    TempProgramFolder folder;
    const QString odd = folder.filePath("odd.txt");
    // Three bytes cannot form whole UTF-16 code units, so the read fails and text keeps its value.
    PutFile(odd, Bytes({0x61, 0x00, 0x62}));
    QString text = "kept";
    QString error;
    EXPECT_FALSE(ReadUtf16LeTextFile(odd, text, &error));
    EXPECT_TRUE(error.contains("odd number of bytes")) << error.toStdString();
    EXPECT_EQ(text, "kept");

    error.clear();
    EXPECT_FALSE(ReadUtf16LeTextFile(folder.filePath("missing.txt"), text, &error));
    EXPECT_TRUE(error.contains("does not exist")) << error.toStdString();
    EXPECT_FALSE(ReadUtf16LeTextFile(folder.path(), text, &error)); // a folder
    // A pipe would block the read for ever.
    const QString pipe = folder.filePath("pipe.txt");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // The pipe is refused without being read, so the test does not hang.
    EXPECT_FALSE(ReadUtf16LeTextFile(pipe, text, &error));
    EXPECT_TRUE(error.contains("is not a regular file")) << error.toStdString();
    EXPECT_EQ(text, "kept");
}

TEST(EightBitTextFile, WritesUtf8AndSkipsMarkOnReading)
{
    TempProgramFolder folder;
    const QString path = folder.filePath("log.txt");
    // Writing gives UTF-8 with no mark; reading drops a leading UTF-8 mark and keeps CR LF as
    // written.
    ASSERT_TRUE(Write8BitTextFile(path, QString::fromUtf8("é\tx\n")));
    EXPECT_EQ(FileBytes(path), Bytes({0xC3, 0xA9, 0x09, 0x78, 0x0A}));
    QString text;
    ASSERT_TRUE(Read8BitTextFile(path, text));
    EXPECT_EQ(text, QString::fromUtf8("é\tx\n"));

    PutFile(path, QByteArray("\xEF\xBB\xBFimg.png 1 0 0 4 4\r\n"));
    ASSERT_TRUE(Read8BitTextFile(path, text));
    EXPECT_EQ(text, "img.png 1 0 0 4 4\r\n");
}

TEST(BinaryFile, RoundTripAndSizeLimit)
{
    TempProgramFolder folder;
    const QString path = folder.filePath("raw.bin");
    const QByteArray bytes = Bytes({0, 1, 0xFF, 0x80, 0, 0x7F});
    ASSERT_TRUE(WriteBinaryFile(path, bytes));
    QByteArray read;
    // The limit is inclusive: 6 bytes pass at a limit of 6 and are refused at 5, and read is left
    // as it was.
    ASSERT_TRUE(ReadBinaryFile(path, read, nullptr, 6));
    EXPECT_EQ(read, bytes);

    QString error;
    read = "kept";
    EXPECT_FALSE(ReadBinaryFile(path, read, &error, 5));
    EXPECT_TRUE(error.contains("too large")) << error.toStdString();
    EXPECT_EQ(read, "kept");
}

// A write that cannot even start reports why and creates nothing.
TEST(AtomicWrite, UnwritableTargetIsReportedNotClaimed)
{
    TempProgramFolder folder;
    PutFile(folder.filePath("plain"), "x");
    // Neither target can be opened: one lies under a regular file, and the other is a folder.
    const QString underFile = folder.filePath("plain/store.txt"); // parent is a regular file
    const QString folderTarget = folder.path();                   // target is a folder
    for (const QString& target : {underFile, folderTarget}) {
        QString error;
        EXPECT_FALSE(WriteUtf16LeTextFile(target, "abc", &error)) << target.toStdString();
        EXPECT_FALSE(error.isEmpty());
        error.clear();
        EXPECT_FALSE(WriteBinaryFile(target, "abc", &error));
        EXPECT_FALSE(error.isEmpty());
        error.clear();
        EXPECT_FALSE(Write8BitTextFile(target, "abc", &error));
        EXPECT_FALSE(error.isEmpty());
    }
    // Only the file that was already there remains, so the failed writes left no temporary file
    // behind.
    EXPECT_EQ(FolderEntries(folder.path()), QStringList({"plain"}));
    EXPECT_EQ(FileBytes(folder.filePath("plain")), "x");
}

// A write failing half-way leaves the old file as it was and no temporary file.
TEST(AtomicWrite, FailedWriteKeepsOldFile)
{
    TempProgramFolder folder;
    const QString path = folder.filePath("store.txt");
    const QByteArray old = "old content";
    PutFile(path, old);
    const QString big(100000, QChar('z'));
    {
        // Under a 4096-byte cap, the 100000-character text cannot fit in any of the three
        // encodings.
        FileSizeLimit limit(4096);
        ASSERT_TRUE(limit.active());
        QString error;
        EXPECT_FALSE(WriteUtf16LeTextFile(path, big, &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_FALSE(Write8BitTextFile(path, big, &error));
        EXPECT_FALSE(WriteBinaryFile(path, big.toLatin1(), &error));

        // Writing 4 x 65536 bytes runs past the cap; whether or not a write reports the failure,
        // the commit must not succeed.
        CAtomicFileWriter writer;
        ASSERT_TRUE(writer.open(path));
        const QByteArray chunk(65536, 'w');
        bool allWritten = true;
        for (int i = 0; i < 4; ++i)
            allWritten = writer.write(chunk.constData(), chunk.size()) && allWritten;
        error.clear();
        EXPECT_FALSE(allWritten && writer.commit(&error)) << "a failed write was committed";

        // One write across the limit comes back short without an error; the
        // commit must not keep the cut file.
        CAtomicFileWriter across;
        ASSERT_TRUE(across.open(path));
        const QByteArray block(6000, 'a');
        // This single write returns true even though only part of the 6000 bytes fits under the
        // cap; commit has to compare the bytes written and fail.
        EXPECT_TRUE(across.write(block.constData(), block.size()));
        error.clear();
        EXPECT_FALSE(across.commit(&error)) << "a cut file was committed";
        EXPECT_TRUE(error.contains("of 6000 bytes written")) << error.toStdString();
        if (allWritten) {
            EXPECT_FALSE(error.isEmpty());
        }
    }
    // The old content and a single folder entry show that no write replaced the file or left a
    // temporary behind.
    EXPECT_EQ(FileBytes(path), old);
    EXPECT_EQ(FolderEntries(folder.path()), QStringList({"store.txt"}));
}

TEST(AtomicFileWriter, CommitReplacesAndUncommittedDiscards)
{
    TempProgramFolder folder;
    const QString path = folder.filePath("matrix.raw");
    PutFile(path, "old");
    {
        CAtomicFileWriter writer;
        ASSERT_TRUE(writer.open(path));
        ASSERT_TRUE(writer.write("new ", 4));
        // Written bytes stay out of the target until commit, so it still holds the old content.
        EXPECT_EQ(FileBytes(path), "old"); // nothing visible before commit
    } // destroyed without commit
    // Destroying a writer without a commit discards its data and its temporary file.
    EXPECT_EQ(FileBytes(path), "old");
    EXPECT_EQ(FolderEntries(folder.path()), QStringList({"matrix.raw"}));

    CAtomicFileWriter writer;
    ASSERT_TRUE(writer.open(path));
    ASSERT_TRUE(writer.write("new ", 4));
    ASSERT_TRUE(writer.write("data", 4));
    // A zero-length write with a null pointer succeeds.
    ASSERT_TRUE(writer.write(nullptr, 0));
    QString error;
    ASSERT_TRUE(writer.commit(&error)) << error.toStdString();
    // Commit closes the writer, so it can be opened again below.
    EXPECT_FALSE(writer.isOpen());
    EXPECT_EQ(FileBytes(path), "new data");

    ASSERT_TRUE(writer.open(path));
    writer.write("x", 1);
    // discard drops the data and the temporary file without touching the target.
    writer.discard();
    EXPECT_EQ(FileBytes(path), "new data");
    EXPECT_EQ(FolderEntries(folder.path()), QStringList({"matrix.raw"}));
}

TEST(AtomicFileWriter, MisuseIsReported)
{
    TempProgramFolder folder;
    CAtomicFileWriter writer;
    QString error;
    // A writer that was never opened refuses both write and commit, and commit sets an error.
    EXPECT_FALSE(writer.write("x", 1)); // not open
    EXPECT_FALSE(writer.commit(&error));
    EXPECT_FALSE(error.isEmpty());

    PutFile(folder.filePath("plain"), "x");
    error.clear();
    // After a failed open, commit still fails and errorString keeps a reason.
    EXPECT_FALSE(writer.open(folder.filePath("plain/raw.bin"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(writer.commit());
    EXPECT_FALSE(writer.errorString().isEmpty());

    ASSERT_TRUE(writer.open(folder.filePath("raw.bin")));
    // A null pointer with a nonzero length is refused; that failure then blocks the commit, so the
    // target is never created.
    EXPECT_FALSE(writer.write(nullptr, 4));
    EXPECT_FALSE(writer.commit()); // an earlier failed write is never committed
    EXPECT_FALSE(QFile::exists(folder.filePath("raw.bin")));
}
