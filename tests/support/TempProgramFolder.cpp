#include "support/TempProgramFolder.h"

#include "common/TextHelpers.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace {
// Tests run on one thread; the innermost live instance.
TempProgramFolder* g_current = nullptr;
}

TempProgramFolder::TempProgramFolder()
    : m_outer(g_current)
{
    g_current = this;
    // Even if the folder could not be made, never fall back to the real program folder.
    SetModuleDirectory(m_dir.isValid() ? m_dir.path() : QStringLiteral("/nonexistent-imagiscopia-test-folder"));
}

TempProgramFolder::~TempProgramFolder()
{
    // Asking for the current folder would compute the default one (and may
    // create it), so the outer instance is remembered instead.
    SetModuleDirectory(m_outer ? m_outer->path() : QString());
    g_current = m_outer;
}

bool TempProgramFolder::CopyTo(const TempProgramFolder& target) const
{
    const QDir source(path());
    QDirIterator entries(path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QFileInfo entry(entries.next());
        const QString copy = target.filePath(source.relativeFilePath(entry.filePath()));
        const bool copied = entry.isDir() ? QDir().mkpath(copy)
                                          : QDir().mkpath(QFileInfo(copy).path()) && QFile::copy(entry.filePath(), copy);
        if (!copied)
            return false;
    }
    return true;
}

bool TempProgramFolder::RemoveContents()
{
    bool removed = true;
    for (const QFileInfo& entry : QDir(path()).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
        removed &= entry.isDir() ? QDir(entry.filePath()).removeRecursively() : QFile::remove(entry.filePath());
    return removed;
}

TempProgramFolder::Visit::Visit(const TempProgramFolder& folder)
    : m_previous(GetModuleDirectory())
{
    SetModuleDirectory(folder.path());
}

TempProgramFolder::Visit::~Visit()
{
    SetModuleDirectory(m_previous);
}
