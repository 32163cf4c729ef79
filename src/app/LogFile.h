#pragma once
// The log file of a program run: one file per run under the program folder's
// "Log/", one line per running-information record, written as it arrives.

#include <QDateTime>
#include <QString>

class CLogFile
{
public:
    CLogFile() = default;
    ~CLogFile();
    CLogFile(const CLogFile&) = delete;
    CLogFile& operator=(const CLogFile&) = delete;

    // Creates "<program folder>Log/<executable>_<local time>.log" anew (its
    // folder too). 0, or -1 when the file cannot be created or another writer
    // holds it.
    int Open();
    // Closes an opened file first, then opens; 0 or -1.
    int Reopen();
    // Returns 0.
    int Close();
    // Writes the text and "\r\n" as UTF-8 in one write; the outcome is ignored,
    // also when no file is open. Returns 0.
    int WriteLine(const QString& text);

    bool IsOpened() const { return m_bOpened; }
    // The file the last Open made or tried; empty before.
    const QString& GetPath() const { return m_strPath; }

    // The file name a run started at `start` uses, under the program folder.
    static QString MakeLogFilePath(const QDateTime& start);

private:
    int m_hFile = -1;
    bool m_bOpened = false;
    QString m_strPath;
};
