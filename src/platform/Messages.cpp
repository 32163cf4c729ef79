#include "platform/Messages.h"

#include <QMetaObject>
#include <QThread>

bool PostMessage(QObject* receiver, unsigned message, WPARAM wParam, LPARAM lParam)
{
    if (!receiver || !dynamic_cast<IMessageHandler*>(receiver))
        return false;
    // The receiver is the context object: Qt runs the call on its thread and
    // drops it when the receiver is gone by then.
    return QMetaObject::invokeMethod(
        receiver,
        [receiver, message, wParam, lParam] {
            if (auto* handler = dynamic_cast<IMessageHandler*>(receiver))
                handler->OnMessage(message, wParam, lParam);
        },
        Qt::QueuedConnection);
}

LRESULT SendMessage(QObject* receiver, unsigned message, WPARAM wParam, LPARAM lParam)
{
    auto* handler = receiver ? dynamic_cast<IMessageHandler*>(receiver) : nullptr;
    if (!handler)
        return 0;
    if (receiver->thread() == QThread::currentThread())
        return handler->OnMessage(message, wParam, lParam);
    LRESULT answer = 0;
    QMetaObject::invokeMethod(
        receiver, [&] { answer = handler->OnMessage(message, wParam, lParam); },
        Qt::BlockingQueuedConnection);
    return answer;
}
