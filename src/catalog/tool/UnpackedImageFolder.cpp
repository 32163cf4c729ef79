/*
 * Records everything one run creates so that it can be undone: MakePath notes each folder it
 * makes, Write notes each file it opens, and m_knownFolders spares repeated disk checks for a
 * label already in use. Remove walks these records back, and the destructor calls it unless Keep()
 * ran.
 */
#include "catalog/tool/UnpackedImageFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <opencv2/imgcodecs.hpp>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

CUnpackedImageFolder::CUnpackedImageFolder(const QString& storeFolder)
    : m_strStore(QDir::cleanPath(storeFolder))
{}

CUnpackedImageFolder::~CUnpackedImageFolder()
{
    // This also runs when the stack unwinds from an exception, so an interrupted run is undone as
    // well.
    if (!m_bKept)
        Remove();
}

// Collects the missing levels shallowest first, then makes them in that order. For example, for
// /s/a/b with only /s present, missing is [/s/a, /s/a/b]; if making /s/a/b fails, /s/a is already
// noted, so Remove takes it away.
QString CUnpackedImageFolder::MakePath(const QString& path)
{
    // The missing levels, from the deepest up to the first that exists.
    QStringList missing;
    QString level = path;
    while (!QFileInfo::exists(level)) {
        missing.prepend(level);
        const QString parent = QFileInfo(level).path();
        // The root is its own parent, so the walk stops there even when nothing on the path
        // exists.
        if (parent == level)
            break;
        level = parent;
    }
    // A file in the chain would make every mkdir below it fail, so it is reported by name instead.
    if (QFileInfo::exists(level) && !QFileInfo(level).isDir())
        return QStringLiteral("\"%1\" is a file, not a folder.").arg(level);
    for (const QString& folder : missing) {
        if (!QDir().mkdir(folder))
            return QStringLiteral("cannot make the folder \"%1\".").arg(folder);
        m_madeFolders << folder;
    }
    return QString();
}

QString CUnpackedImageFolder::Prepare()
{
    return MakePath(m_strStore);
}

// Only names whose folder was made or found are cached; a failed name is tried on disk again on
// the next call.
QString CUnpackedImageFolder::MakeFolder(const QString& name)
{
    if (m_knownFolders.contains(name))
        return QString();
    const QString error = MakePath(m_strStore + QLatin1Char('/') + name);
    if (error.isEmpty())
        m_knownFolders << name;
    return error;
}

QString CUnpackedImageFolder::Write(const QString& name, const cv::Mat& image)
{
    if (const QString error = MakeFolder(name); !error.isEmpty())
        return error;
    if (!cv::imencode(".bmp", image, m_encoded))
        return QStringLiteral("cannot encode image %1 as a bitmap.").arg(Written());
    // A new file only: an existing one (or a folder, a link) keeps its name
    // and the name moves on. Plain POSIX calls: a file per picture makes the
    // calls' own cost count.
    const QString stem = m_strStore + QLatin1Char('/') + name + QLatin1Char('/') + QString::number(Written());
    QString path = stem + QStringLiteral(".bmp");
    int fd = -1;
    // O_EXCL makes open fail with EEXIST instead of overwriting. Retries take their numbers from
    // m_nUniqueCounter, which is shared by the whole run: if 5.bmp and 5_0.bmp exist, the tries
    // are 5.bmp, 5_0.bmp and 5_1.bmp, and the counter ends at 2. Any other error, or the counter
    // at INT_MAX, ends the write.
    while ((fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666)) < 0) {
        if (errno != EEXIST || m_nUniqueCounter == INT_MAX)
            return QStringLiteral("cannot write \"%1\": %2.").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        path = stem + QLatin1Char('_') + QString::number(m_nUniqueCounter++) + QStringLiteral(".bmp");
    }
    // The path is noted before writing, so a file left partial by a failed write is still removed.
    m_files.push_back(path);
    const char* data = reinterpret_cast<const char*>(m_encoded.data());
    size_t left = m_encoded.size();
    int error = 0;
    // write may take fewer bytes than asked; the loop advances by what it took and retries on
    // EINTR.
    while (left > 0 && error == 0) {
        const ssize_t done = ::write(fd, data, left);
        if (done < 0 && errno != EINTR)
            error = errno;
        else if (done > 0) {
            data += done;
            left -= static_cast<size_t>(done);
        }
    }
    // close may report a delayed write error, but the first error found is the one reported.
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error != 0)
        return QStringLiteral("cannot write \"%1\": %2.").arg(path, QString::fromLocal8Bit(std::strerror(error)));
    return QString();
}

int CUnpackedImageFolder::Remove()
{
    int removed = 0;
    for (const QString& path : m_files)
        removed += QFile::remove(path) ? 1 : 0;
    m_files.clear();
    // Deepest first; a folder that holds anything else stays.
    std::for_each(m_madeFolders.crbegin(), m_madeFolders.crend(), [](const QString& folder) { QDir().rmdir(folder); });
    // With the records empty, a second Remove, such as the destructor's after an explicit call,
    // does nothing.
    m_madeFolders.clear();
    m_knownFolders.clear();
    return removed;
}
