/*
 * Keeps one receiver for running-information records behind a mutex, held in a QPointer so a
 * destroyed receiver reads as null. SendRunningInfo hands each new record to it through
 * SendMessage, or writes the record to the Qt log when there is none.
 */
#include "platform/RunningInfo.h"

#include "platform/Messages.h"

#include <QPointer>
#include <QtGlobal>
#include <mutex>

namespace {
std::mutex g_receiverMutex;
QPointer<QObject> g_receiver;
}

QString GetRunningInfoTypeName(int type)
{
    switch (type) {
    case RUNNING_INFO_NORMAL: return QStringLiteral("Normal");
    case RUNNING_INFO_WARNING: return QStringLiteral("Warning");
    case RUNNING_INFO_ERROR: return QStringLiteral("Error");
    default: return QString();
    }
}

void SetRunningInfoReceiver(QObject* receiver)
{
    std::lock_guard lock(g_receiverMutex);
    g_receiver = receiver;
}

QObject* GetRunningInfoReceiver()
{
    std::lock_guard lock(g_receiverMutex);
    return g_receiver.data();
}

void SendRunningInfo(int type, const QString& source, const QString& content)
{
    QObject* receiver = GetRunningInfoReceiver();
    // Checked before the record is allocated, so no record is made that no handler would take.
    if (!receiver || !dynamic_cast<IMessageHandler*>(receiver)) {
        qInfo("[%s] %s: %s", qUtf8Printable(GetRunningInfoTypeName(type)), qUtf8Printable(source),
              qUtf8Printable(content));
        return;
    }
    auto* record = new CRunningInfoRecord;
    record->m_nInfoType = type;
    record->m_strSource = source;
    record->m_strContent = content;
    // The record's address travels in lParam.
    SendMessage(receiver, WM_RUNNING_INFO, 0, reinterpret_cast<LPARAM>(record));
}
