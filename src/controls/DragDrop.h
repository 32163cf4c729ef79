#pragma once
// Drop effects and the payload of a dragged workspace tree node.
//
// A tree node travels under TreeNodeClipboardFormat as a checked id of the
// drag registry (data/FunctionTreeNode.h), never as an address: a drop takes
// the node only when the id is one this process handed out for a drag that is
// still on.

#include <QString>
#include <Qt>
#include <cstdint>

class QByteArray;
class QMimeData;
class CFunctionTreeNode;

using DROPEFFECT = std::uint32_t;
constexpr DROPEFFECT DROPEFFECT_NONE = 0;
constexpr DROPEFFECT DROPEFFECT_COPY = 1;
constexpr DROPEFFECT DROPEFFECT_MOVE = 2;
constexpr DROPEFFECT DROPEFFECT_LINK = 4;
constexpr DROPEFFECT DROPEFFECT_SCROLL = 0x80000000u;
// Answer of a drop callback that leaves the drop unhandled.
constexpr DROPEFFECT DROPEFFECT_NOT_HANDLED = 0xFFFFFFFFu;

// A DWORD the drag source may store: the effect it prefers (none from the tree).
inline const QString PreferredDropEffectFormat = QStringLiteral("Preferred DropEffect");

// Copy, move and link have the same bits in Qt's drop actions.
inline Qt::DropActions ToDropActions(DROPEFFECT effect)
{
    return Qt::DropActions(static_cast<int>(effect & (DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK)));
}
inline DROPEFFECT FromDropActions(Qt::DropActions actions)
{
    return static_cast<DROPEFFECT>(actions.toInt()) & (DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK);
}

// The first little-endian DWORD stored under the format; 0 when absent or shorter.
std::uint32_t GetGlobalDataDWord(const QMimeData* data, const QString& format);

// Stores a node id (CTreeNodeDragRegistry::RegisterNode) as the tree-node payload.
void SetTreeNodePayload(QMimeData* data, const QByteArray& id);
// The node the payload names, or null: no payload, a malformed or forged id,
// another process's token, or a node no longer registered.
CFunctionTreeNode* GetTreeNodePayload(const QMimeData* data);
