#pragma once
// File helpers for the stores, saved parameters, logs and raw matrix files.
// Every write is atomic: a temporary file beside the target is renamed over it
// only when everything was written, so a failed save leaves the old file intact.
// Each function returns false with a readable reason in `error` on failure.

#include <QByteArray>
#include <QSaveFile>
#include <QString>
#include <QStringList>

#include <memory>

// UTF-16LE text without byte-order mark, read as code units exactly as stored.
// A leading FF FE mark is skipped; an odd byte count or a missing file is an error.
bool ReadUtf16LeTextFile(const QString& path, QString& text, QString* error = nullptr);
// Writes the text's UTF-16 code units little-endian, without byte-order mark.
bool WriteUtf16LeTextFile(const QString& path, const QString& text, QString* error = nullptr);

// Raw bytes. A file larger than `maxBytes` (when not negative) is refused unread.
bool ReadBinaryFile(const QString& path, QByteArray& bytes, QString* error = nullptr, qint64 maxBytes = -1);
bool WriteBinaryFile(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// 8-bit text: the bytes are UTF-8, line ends are kept as they are. A leading
// UTF-8 byte-order mark is skipped on reading; none is written.
bool Read8BitTextFile(const QString& path, QString& text, QString* error = nullptr);
bool Write8BitTextFile(const QString& path, const QString& text, QString* error = nullptr);

// Called after every file a writer completed (a CAtomicFileWriter committed,
// a CFreshFileWriter finished), on the writing thread, with its path: the crash tests stop a process
// right there to show that a save survives being killed at that moment. One
// observer at a time; null removes it.
void SetFileCommitObserver(void (*observer)(const QString& path));

// Streams a large file atomically without assembling it in memory first:
// open, write as often as needed, commit. A writer destroyed (or reopened)
// without a successful commit discards its temporary file; the target keeps
// its old content.
class CAtomicFileWriter
{
public:
    CAtomicFileWriter() = default;
    ~CAtomicFileWriter();
    CAtomicFileWriter(const CAtomicFileWriter&) = delete;
    CAtomicFileWriter& operator=(const CAtomicFileWriter&) = delete;

    bool open(const QString& path, QString* error = nullptr);
    // False once any write has failed; later writes are ignored.
    bool write(const void* data, qint64 size);
    // Replaces the target with everything written; false (with the reason)
    // when opening, any write or the rename failed, or when the file holds
    // fewer bytes than were written (a size limit). The writer is closed after.
    bool commit(QString* error = nullptr);
    // Drops everything written; the target is left as it was.
    void discard();

    bool isOpen() const { return m_file != nullptr; }
    QString errorString() const { return m_error; }

private:
    std::unique_ptr<QSaveFile> m_file;
    QString m_path;
    QString m_error;
    qint64 m_nWritten = 0;
};

// Writes a file that does not exist yet, in place: for a file whose name no one
// uses until it is complete and synced, such as a value file of a save, which
// only the index committed after it makes known. Cheaper than an atomic write:
// no rename, and the data start for the disk as they are written, so many such
// files are synced together at the end. A writer destroyed (or reopened)
// before `finish` succeeded removes its file.
class CFreshFileWriter
{
public:
    CFreshFileWriter() = default;
    ~CFreshFileWriter();
    CFreshFileWriter(const CFreshFileWriter&) = delete;
    CFreshFileWriter& operator=(const CFreshFileWriter&) = delete;

    // Creates the file; false (with the reason) when it exists or cannot be made.
    bool open(const QString& path, QString* error = nullptr);
    // False once any write has failed; later writes are ignored.
    bool write(const void* data, qint64 size);
    // Starts writing what was written so far to the disk, without waiting.
    void startWriteback();
    // Waits until the data are on the disk and closes the file; false with the
    // reason (the file is removed then).
    bool finish(QString* error = nullptr);
    // Closes and removes the file unless it was finished.
    void abandon();

    const QString& path() const { return m_path; }
    QString errorString() const { return m_error; }

private:
    int m_fd = -1;
    QString m_path;
    QString m_error;
};

// Removes the files on a background thread, so that the caller does not wait
// while the file system frees their space. Files still there when the program
// ends are the caller's to find again.
void RemoveFilesLater(const QStringList& paths);
// Waits until every removal asked for so far is done.
void WaitForFileRemovals();
