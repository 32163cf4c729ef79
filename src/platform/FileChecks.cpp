/*
 * Each check converts the path with QFile::encodeName, runs the guarded check from
 * GuardedFileStorage and copies its std::string reason into `error` only on failure.
 */
#include "platform/FileChecks.h"

#include "cvfile/GuardedFileStorage.h"

#include <QFile>

#include <limits>

namespace {

bool Checked(bool passed, const std::string& reason, QString* error)
{
    if (!passed && error)
        *error = QString::fromUtf8(reason);
    return passed;
}

} // namespace

bool CheckRegularFile(const QString& path, QString* error)
{
    std::string reason;
    return Checked(CheckRegularFile(QFile::encodeName(path).toStdString(), reason), reason, error);
}

bool CheckXmlFile(const QString& path, QString* error, qint64 maxBytes)
{
    SFileStorageLimits limits;
    // A negative limit becomes the largest std::uint64_t, so any size passes.
    limits.maxBytes = maxBytes < 0 ? std::numeric_limits<std::uint64_t>::max() : std::uint64_t(maxBytes);
    std::string reason;
    return Checked(VetFileStorageFile(QFile::encodeName(path).toStdString(), reason, limits), reason, error);
}
