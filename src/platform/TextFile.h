#pragma once
// File helpers for the stores, saved parameters, logs and raw matrix files.
// Every write is atomic: a temporary file beside the target is renamed over it
// only when everything was written, so a failed save leaves the old file intact.
// Each function returns false with a readable reason in `error` on failure.

#include <QByteArray>
#include <QSaveFile>
#include <QString>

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

// Called after every successful commit of a CAtomicFileWriter, on the
// committing thread, with the committed path: the crash tests stop a process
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
