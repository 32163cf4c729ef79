/*
 * Keeps the receiver behind a mutex and a QPointer, so a deleted receiver reads back as null, and
 * posts each request as a heap record that the receiver frees.
 */
#include "calls/MatrixArrayRequest.h"

#include "platform/Messages.h"

#include <QPointer>
#include <QMutex>
#include <memory>

namespace {

QMutex receiverLock;
QPointer<QObject> receiverObject;

}  // namespace

void SetMatrixArrayReceiver(QObject* receiver)
{
    QMutexLocker lock(&receiverLock);
    receiverObject = receiver;
}

QObject* GetMatrixArrayReceiver()
{
    QMutexLocker lock(&receiverLock);
    return receiverObject.data();
}

bool PostMatrixArrayRequest(SMatrixArrayRequest request)
{
    auto record = std::make_unique<SMatrixArrayRequest>(std::move(request));
    if (!PostMessage(GetMatrixArrayReceiver(), WM_ADD_RESULT_GROUP, 0, reinterpret_cast<LPARAM>(record.get())))
        return false;
    // Released only after the post succeeds; on failure, the unique_ptr deletes the record.
    record.release();  // the receiver's now
    return true;
}
