#pragma once
// Running-information records: how every part of the program reports progress
// and errors to the main frame (its output pane and the log file of the run).

#include <QDateTime>
#include <QObject>
#include <QString>

enum ERunningInfoType { RUNNING_INFO_NORMAL = 1, RUNNING_INFO_WARNING = 2, RUNNING_INFO_ERROR = 3 };

class CRunningInfoRecord
{
public:
    CRunningInfoRecord() : m_time(QDateTime::currentDateTime()) {}

    QDateTime m_time;
    int m_nInfoType = 0;  // ERunningInfoType
    QString m_strSource;
    QString m_strContent;
};

// "Normal", "Warning", "Error"; empty for other types.
QString GetRunningInfoTypeName(int type);

// The object (the main frame) that receives WM_RUNNING_INFO; null detaches it.
void SetRunningInfoReceiver(QObject* receiver);
QObject* GetRunningInfoReceiver();

// Sends a new record to the receiver, which owns it from then on; from a worker
// thread the call blocks until the UI thread has taken it. Without a receiver
// the record goes to the Qt log.
void SendRunningInfo(int type, const QString& source, const QString& content);
