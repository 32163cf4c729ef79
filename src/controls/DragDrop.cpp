/*
 * Reads and writes drag payloads in QMimeData: a little-endian 32-bit number from a named format,
 * and a tree node id under TreeNodeClipboardFormat, resolved back to a node.
 */
#include "controls/DragDrop.h"

#include "data/FunctionTreeNode.h"
#include "data/SharedNames.h"

#include <QMimeData>
#include <QtEndian>

std::uint32_t GetGlobalDataDWord(const QMimeData* data, const QString& format)
{
    if (!data || !data->hasFormat(format))
        return 0;
    const QByteArray bytes = data->data(format);
    // Fewer than four bytes give 0, and extra bytes are ignored.
    if (bytes.size() < 4)
        return 0;
    return qFromLittleEndian<quint32>(bytes.constData());
}

void SetTreeNodePayload(QMimeData* data, const QByteArray& id)
{
    if (data)
        data->setData(TreeNodeClipboardFormat, id);
}

CFunctionTreeNode* GetTreeNodePayload(const QMimeData* data)
{
    if (!data || !data->hasFormat(TreeNodeClipboardFormat))
        return nullptr;
    return CTreeNodeDragRegistry::ResolveId(data->data(TreeNodeClipboardFormat));
}
