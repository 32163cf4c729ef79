#pragma once
// Makes a fresh temporary folder the program folder for the lifetime of the
// object, so that no test touches the real one. Nested instances restore the
// outer folder; the outermost restores the default. Tests change the program
// folder only through this class.

#include "support/QtPrinters.h"

#include <QString>
#include <QTemporaryDir>

class TempProgramFolder
{
public:
    TempProgramFolder();
    ~TempProgramFolder();
    TempProgramFolder(const TempProgramFolder&) = delete;
    TempProgramFolder& operator=(const TempProgramFolder&) = delete;

    bool isValid() const { return m_dir.isValid(); }
    // The folder, without a final '/'.
    QString path() const { return m_dir.path(); }
    // `relative` inside the folder ("data/points.txt" -> "<path>/data/points.txt").
    QString filePath(const QString& relative) const { return m_dir.filePath(relative); }

    // Copies everything the folder holds into `target`, as a person copies a
    // program folder (`cp -a`) to make a second workspace; false on failure.
    bool CopyTo(const TempProgramFolder& target) const;
    // Removes everything the folder holds, as when the program folder moved away.
    bool RemoveContents();

    // While it lives, `folder` is the program folder; then the one before
    // again: a test that works in two program folders at a time.
    class Visit
    {
    public:
        explicit Visit(const TempProgramFolder& folder);
        ~Visit();
        Visit(const Visit&) = delete;
        Visit& operator=(const Visit&) = delete;

    private:
        QString m_previous;
    };

private:
    QTemporaryDir m_dir;
    TempProgramFolder* m_outer = nullptr;
};
