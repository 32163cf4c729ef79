/*
 * Reads files whole after checking that they are regular files, and writes through two writers.
 * CAtomicFileWriter streams into a QSaveFile temporary that replaces the target only on commit;
 * CFreshFileWriter creates a new file with O_EXCL, writes it in place and syncs it in finish. Both
 * call the shared commit observer after success. Removals run on one detached worker that drains a
 * shared queue.
 */
#include "platform/TextFile.h"

#include "platform/FileChecks.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

namespace {

bool Fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

// Checks, opens, measures and reads in that order: the limit is compared with file.size() before
// readAll, so an oversized file is refused unread; a negative maxBytes skips the limit. `bytes`
// changes only on success.
bool ReadAll(const QString& path, QByteArray& bytes, QString* error, qint64 maxBytes)
{
    // A pipe or a device would block the read or never end.
    QString reason;
    if (!CheckRegularFile(path, &reason))
        return Fail(error, reason);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Fail(error, QStringLiteral("Cannot open \"%1\": %2").arg(path, file.errorString()));
    const qint64 size = file.size();
    if (maxBytes >= 0 && size > maxBytes)
        return Fail(error, QStringLiteral("The file \"%1\" is too large (%2 bytes, at most %3).")
                               .arg(path).arg(size).arg(maxBytes));
    QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return Fail(error, QStringLiteral("Cannot read \"%1\": %2").arg(path, file.errorString()));
    bytes = std::move(data);
    return true;
}

std::atomic<void (*)(const QString&)> g_commitObserver{nullptr};

// A failed write is kept in the writer and reported by commit, so write's result need not be
// checked here.
bool WriteAll(const QString& path, const char* data, qint64 size, QString* error)
{
    CAtomicFileWriter writer;
    if (!writer.open(path, error))
        return false;
    writer.write(data, size);
    return writer.commit(error);
}

} // namespace

bool ReadUtf16LeTextFile(const QString& path, QString& text, QString* error)
{
    QByteArray bytes;
    if (!ReadAll(path, bytes, error, -1))
        return false;
    if (bytes.size() % 2 != 0)
        return Fail(error, QStringLiteral("The file \"%1\" has an odd number of bytes (%2): it is not UTF-16LE text.")
                               .arg(path).arg(bytes.size()));
    qsizetype offset = 0;
    // A leading FF FE is a byte-order mark and is dropped: the bytes FF FE 41 00 give one code
    // unit, 0x0041.
    if (bytes.size() >= 2 && uchar(bytes[0]) == 0xFF && uchar(bytes[1]) == 0xFE)
        offset = 2;
    // Code units as stored, without decoding: what was written is read back exactly.
    QString result((bytes.size() - offset) / 2, Qt::Uninitialized);
    qFromLittleEndian<quint16>(bytes.constData() + offset, result.size(), result.data());
    text = std::move(result);
    return true;
}

bool WriteUtf16LeTextFile(const QString& path, const QString& text, QString* error)
{
    QByteArray bytes(text.size() * 2, Qt::Uninitialized);
    qToLittleEndian<quint16>(text.constData(), text.size(), bytes.data());
    return WriteAll(path, bytes.constData(), bytes.size(), error);
}

bool ReadBinaryFile(const QString& path, QByteArray& bytes, QString* error, qint64 maxBytes)
{
    return ReadAll(path, bytes, error, maxBytes);
}

bool WriteBinaryFile(const QString& path, const QByteArray& bytes, QString* error)
{
    return WriteAll(path, bytes.constData(), bytes.size(), error);
}

bool Read8BitTextFile(const QString& path, QString& text, QString* error)
{
    QByteArray bytes;
    if (!ReadAll(path, bytes, error, -1))
        return false;
    // Drops a UTF-8 byte-order mark, so it does not appear as U+FEFF at the start of the text.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    text = QString::fromUtf8(bytes);
    return true;
}

bool Write8BitTextFile(const QString& path, const QString& text, QString* error)
{
    const QByteArray bytes = text.toUtf8();
    return WriteAll(path, bytes.constData(), bytes.size(), error);
}

void SetFileCommitObserver(void (*observer)(const QString& path))
{
    g_commitObserver.store(observer);
}

CAtomicFileWriter::~CAtomicFileWriter()
{
    discard();
}

bool CAtomicFileWriter::open(const QString& path, QString* error)
{
    // Reopening first drops any temporary file pending from an earlier open, and clears the old
    // error so writes work again.
    discard();
    m_error.clear();
    m_path = path;
    if (QFileInfo(path).isDir()) {
        m_error = QStringLiteral("Cannot write \"%1\": it is a folder.").arg(path);
        return Fail(error, m_error);
    }
    auto file = std::make_unique<QSaveFile>(path);
    // Never fall back to writing the target in place: that would not be atomic.
    file->setDirectWriteFallback(false);
    if (!file->open(QIODevice::WriteOnly)) {
        m_error = QStringLiteral("Cannot write \"%1\": %2").arg(path, file->errorString());
        return Fail(error, m_error);
    }
    m_file = std::move(file);
    // Counts the bytes of this opening only; commit compares it with the size of the temporary
    // file.
    m_nWritten = 0;
    return true;
}

bool CAtomicFileWriter::write(const void* data, qint64 size)
{
    // A writer that is not open or has already failed writes nothing, so commit reports the first
    // error.
    if (!m_file || !m_error.isEmpty())
        return false;
    // A negative size, or a null pointer with bytes to write, becomes the stored error; size 0
    // with null data is an empty write.
    if (size < 0 || (size > 0 && !data)) {
        m_error = QStringLiteral("Cannot write \"%1\": invalid data.").arg(m_path);
        return false;
    }
    const char* bytes = static_cast<const char*>(data);
    // QSaveFile may take fewer bytes than offered, so the loop continues where the last call
    // stopped; a call that takes none stores the error and stops.
    while (size > 0) {
        const qint64 written = m_file->write(bytes, size);
        if (written <= 0) {
            m_error = QStringLiteral("Cannot write \"%1\": %2").arg(m_path, m_file->errorString());
            return false;
        }
        bytes += written;
        size -= written;
        m_nWritten += written;
    }
    return true;
}

bool CAtomicFileWriter::commit(QString* error)
{
    if (!m_file) {
        if (m_error.isEmpty())
            m_error = QStringLiteral("Cannot write \"%1\": the file is not open.").arg(m_path);
        return Fail(error, m_error);
    }
    // A failed write discards the temporary file, so the target keeps its old content.
    if (!m_error.isEmpty()) {
        discard();
        return Fail(error, m_error);
    }
    // A write past a size limit can come back short without an error, and
    // the commit would then keep a cut file: check every byte landed.
    if (!m_file->flush() || m_file->size() != m_nWritten) {
        m_error = QStringLiteral("Cannot write \"%1\": %2 of %3 bytes written (%4)")
                      .arg(m_path)
                      .arg(m_file->size())
                      .arg(m_nWritten)
                      .arg(m_file->errorString());
        discard();
        return Fail(error, m_error);
    }
    const bool committed = m_file->commit();
    if (!committed)
        m_error = QStringLiteral("Cannot write \"%1\": %2").arg(m_path, m_file->errorString());
    m_file.reset();
    if (committed) {
        if (auto* observer = g_commitObserver.load())
            observer(m_path);
    }
    return committed || Fail(error, m_error);
}

void CAtomicFileWriter::discard()
{
    if (!m_file)
        return;
    // m_error is left as it is, so errorString still gives the reason after a failed commit
    // discarded the file.
    m_file->cancelWriting();
    m_file.reset(); // QSaveFile removes its temporary file when not committed
}

// ------------------------------------------------------------------ fresh files

CFreshFileWriter::~CFreshFileWriter()
{
    abandon();
}

bool CFreshFileWriter::open(const QString& path, QString* error)
{
    abandon();
    m_path = path;
    m_error.clear();
    const QByteArray native = QFile::encodeName(path);
    // O_EXCL makes open fail when the file already exists, so an existing file is never
    // overwritten; O_CLOEXEC keeps the descriptor out of child processes.
    m_fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (m_fd < 0) {
        m_error = QStringLiteral("Cannot write \"%1\": %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return Fail(error, m_error);
    }
    return true;
}

bool CFreshFileWriter::write(const void* data, qint64 size)
{
    if (m_fd < 0 || !m_error.isEmpty())
        return false;
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        // Each call writes at most 1 << 30 bytes; a call interrupted by a signal (EINTR) is
        // repeated, and a call that writes nothing is reported as ENOSPC.
        const ssize_t written = ::write(m_fd, bytes, static_cast<size_t>(std::min<qint64>(size, 1 << 30)));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            m_error = QStringLiteral("Cannot write \"%1\": %2")
                          .arg(m_path, QString::fromLocal8Bit(std::strerror(written < 0 ? errno : ENOSPC)));
            return false;
        }
        bytes += written;
        size -= written;
    }
    return true;
}

void CFreshFileWriter::startWriteback()
{
#ifdef SYNC_FILE_RANGE_WRITE
    // Offset 0 with length 0 starts writeback of the whole file without waiting; where the flag is
    // not defined the call does nothing.
    if (m_fd >= 0 && m_error.isEmpty())
        ::sync_file_range(m_fd, 0, 0, SYNC_FILE_RANGE_WRITE);
#endif
}

bool CFreshFileWriter::finish(QString* error)
{
    if (m_fd < 0) {
        if (m_error.isEmpty())
            m_error = QStringLiteral("Cannot write \"%1\": the file is not open.").arg(m_path);
        return Fail(error, m_error);
    }
    // fdatasync waits until the data are on the disk; close runs even after an error so the
    // descriptor is released, but the first error is kept.
    if (m_error.isEmpty() && ::fdatasync(m_fd) != 0)
        m_error = QStringLiteral("Cannot write \"%1\": %2").arg(m_path, QString::fromLocal8Bit(std::strerror(errno)));
    if (::close(m_fd) != 0 && m_error.isEmpty())
        m_error = QStringLiteral("Cannot write \"%1\": %2").arg(m_path, QString::fromLocal8Bit(std::strerror(errno)));
    m_fd = -1;
    if (!m_error.isEmpty()) {
        QFile::remove(m_path);
        return Fail(error, m_error);
    }
    if (auto* observer = g_commitObserver.load())
        observer(m_path);
    return true;
}

void CFreshFileWriter::abandon()
{
    if (m_fd < 0)
        return;
    ::close(m_fd);
    m_fd = -1;
    QFile::remove(m_path);
}

// ------------------------------------------------------------ removals

namespace {

// Never destroyed: a removal may still run while the program ends.
struct SRemovals
{
    std::mutex mutex;
    std::condition_variable idle;
    std::deque<QString> queue;
    bool working = false;
};

SRemovals& Removals()
{
    static SRemovals* const removals = new SRemovals;
    return *removals;
}

} // namespace

void RemoveFilesLater(const QStringList& paths)
{
    if (paths.isEmpty())
        return;
    SRemovals& removals = Removals();
    std::lock_guard lock(removals.mutex);
    removals.queue.insert(removals.queue.end(), paths.begin(), paths.end());
    // At most one worker runs: while it works, new paths only join its queue, and it takes them
    // before ending.
    if (removals.working)
        return;
    removals.working = true;
    std::thread([&removals] {
        std::unique_lock lock(removals.mutex);
        // The lock is released around each removal, so callers can queue more paths meanwhile;
        // working is cleared under the same lock that found the queue empty, so no queued path is
        // missed.
        while (!removals.queue.empty()) {
            const QString path = removals.queue.front();
            removals.queue.pop_front();
            lock.unlock();
            QFile::remove(path);
            lock.lock();
        }
        removals.working = false;
        removals.idle.notify_all();
    }).detach();
}

void WaitForFileRemovals()
{
    SRemovals& removals = Removals();
    std::unique_lock lock(removals.mutex);
    // Wakes when the worker has emptied the queue and stopped; returns at once when nothing is
    // queued.
    removals.idle.wait(lock, [&removals] { return !removals.working && removals.queue.empty(); });
}
