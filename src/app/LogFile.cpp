#include "app/LogFile.h"

#include "common/TextHelpers.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

QString ExecutableBaseName()
{
    QString name;
    if (QCoreApplication::instance())
        name = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    return name.isEmpty() ? QStringLiteral("imagiscopia") : name;
}

}  // namespace

CLogFile::~CLogFile()
{
    Close();
}

QString CLogFile::MakeLogFilePath(const QDateTime& start)
{
    const QDate date = start.date();
    const QTime time = start.time();
    return GetModuleDirectory() + QStringLiteral("Log/") + ExecutableBaseName()
           + QString::asprintf("_%4d_%02d_%02d_%02d_%02d_%02d.log", date.year(), date.month(), date.day(),
                               time.hour(), time.minute(), time.second());
}

int CLogFile::Open()
{
    if (m_hFile >= 0) {
        ::close(m_hFile);
        m_hFile = -1;
    }
    const QString path = MakeLogFilePath(QDateTime::currentDateTime());
    m_strPath = path;
    CreateDirectoryTree(path);

    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return -1;
    // Others may read the file but not write it: a second run started in the
    // same second must not truncate or interleave with the first one's log.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::ftruncate(fd, 0) != 0) {
        ::close(fd);
        return -1;
    }
    m_hFile = fd;
    return 0;
}

int CLogFile::Reopen()
{
    if (m_bOpened)
        Close();
    if (Open() != 0) {
        m_bOpened = false;
        return -1;
    }
    m_bOpened = true;
    return 0;
}

int CLogFile::Close()
{
    if (m_hFile >= 0) {
        ::close(m_hFile);
        m_hFile = -1;
    }
    m_bOpened = false;
    return 0;
}

int CLogFile::WriteLine(const QString& text)
{
    if (m_hFile < 0)
        return 0;
    // Unbuffered: the line is in the file when this returns.
    const QByteArray bytes = (text + QStringLiteral("\r\n")).toUtf8();
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(m_hFile, data, static_cast<size_t>(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            break;  // a failed write is ignored; the line is lost
        data += written;
        left -= written;
    }
    return 0;
}
