/*
 * Builds the workspace tree from CTreeNodeItem nodes, each owning a copied CFunctionTreeNode
 * record, and keeps their texts in step with their modified state. RefreshNodeText joins
 * GetNodeText with TreeNodeModifiedMark whenever NeedsModifiedMark finds the node, its item or any
 * descendant changed, and MarkModified carries that upward through RefreshAncestors. Drags and
 * drops go through the drop target registered in the constructor: entering and hovering ask
 * CanDrop through OnDragOverNode, and a drop inserts copies of the dragged record in OnDropNode.
 * OnBeginDrag runs the drag and deletes the source node only when the drag answers move and the
 * node is still in the tree, so a move inside the tree is a copy at the target followed by that
 * deletion.
 */
#include "app/ViewTree.h"

#include "app/TreeNodeIcons.h"
#include "controls/OleDataSource.h"
#include "data/NewData.h"

#include <QHeaderView>
#include <QMimeData>
#include <QScrollBar>

namespace {

// Kinds CanDrop accepts as a dropped payload; images and videos can be dragged out
// (IsDraggableKind) but are never dropped into this tree.
bool IsPayloadKind(std::int32_t kind)
{
    return kind == TREE_NODE_DATA_ITEM || kind == TREE_NODE_DATA_GROUP;
}

// Kinds OnBeginDrag starts a drag for; wider than the payload kinds, so image and video nodes can
// still be handed to other windows.
bool IsDraggableKind(std::int32_t kind)
{
    return kind == TREE_NODE_DATA_ITEM || kind == TREE_NODE_IMAGE || kind == TREE_NODE_VIDEO ||
           kind == TREE_NODE_DATA_GROUP;
}

// The nodes whose items carry a dirty flag of their own.
bool HasOwnItem(std::int32_t kind)
{
    // For these kinds GetNodeText takes the text from the record's item and IsItemDirty reads that
    // item's dirty flag; every other kind relies on the node text and the record's modified value
    // alone.
    return kind == TREE_NODE_DATA_ITEM || kind == TREE_NODE_IMAGE;
}

} // namespace

// The record's reference is pointed into this item after the copy: a group's record refers to
// itself, so the record's own address tells groups apart, and image and video records refer to
// m_path. Such a reference stays valid only while this item lives.
CTreeNodeItem::CTreeNodeItem(const CFunctionTreeNode& record, const QString& path)
    : QTreeWidgetItem(NodeType), m_record(record), m_path(path)
{
    if (m_record.kind == TREE_NODE_DATA_GROUP)
        m_record.ref = &m_record;
    else if (m_record.kind == TREE_NODE_IMAGE || m_record.kind == TREE_NODE_VIDEO)
        m_record.ref = &m_path;
}

// Case is ignored, so "alpha" sorts before "Beta"; the whole text is compared, modified mark
// included.
bool CTreeNodeItem::operator<(const QTreeWidgetItem& other) const
{
    return text(0).compare(other.text(0), Qt::CaseInsensitive) < 0;
}

CViewTree::CViewTree(QWidget* parent) : QTreeWidget(parent)
{
    setColumnCount(1);
    setHeaderHidden(true);
    setRootIsDecorated(true);
    setUniformRowHeights(true);
    // startDrag drags the current item, so only one node is selected at a time.
    setSelectionMode(QAbstractItemView::SingleSelection);
    setIconSize(QSize(16, 16));
    // Long item texts scroll sideways rather than being cut, as in a tree control.
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

CViewTree::~CViewTree() = default;

CViewTreeFunction::CViewTreeFunction(QWidget* parent) : CViewTree(parent)
{
    // Qt's own drop handling stays off; drops reach this tree only through m_dropTarget's
    // callbacks.
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    // The drop target scrolls during a drag; the view's own scrolling would
    // fight it.
    setAutoScroll(false);
    setExpandsOnDoubleClick(true);

    // Enter and over share OnDragOverNode, so the cursor shows the same effect from the first
    // moment of the drag.
    m_dropTarget.SetDragEnterCallback(
        [this](QWidget*, const QMimeData* data, Qt::KeyboardModifiers, const QPoint& point) {
            return OnDragOverNode(data, point);
        });
    m_dropTarget.SetDragOverCallback(
        [this](QWidget*, const QMimeData* data, Qt::KeyboardModifiers, const QPoint& point) {
            return OnDragOverNode(data, point);
        });
    m_dropTarget.SetDropExCallback([this](QWidget*, const QMimeData* data, DROPEFFECT effect, DROPEFFECT allowed,
                                          const QPoint& point) { return OnDropNode(data, effect, allowed, point); });
    // Only the vertical direction is used; it becomes one line step in ScrollLineForDrag.
    m_dropTarget.SetDragScrollCallback(COleDropTargetEx::DragScrollOwnOnly | COleDropTargetEx::DragScrollVertical,
                                       [this](QWidget*, int vertical, int) { ScrollLineForDrag(vertical); });
    // Registered only after every callback is set.
    m_dropTarget.Register(this);
}

CViewTreeFunction::~CViewTreeFunction()
{
    // The callbacks capture this; revoking here stops them before the tree's members are torn
    // down.
    m_dropTarget.Revoke();
}

// The type check guards the static_cast: items not built as CTreeNodeItem give null. The returned
// pointer points into the item and dies with it.
CFunctionTreeNode* CViewTreeFunction::GetNodeRecord(QTreeWidgetItem* node)
{
    if (!node || node->type() != CTreeNodeItem::NodeType)
        return nullptr;
    return &static_cast<CTreeNodeItem*>(node)->Record();
}

// Returning TREE_NODE_NONE for null or foreign items lets callers compare kinds without null
// checks.
int CViewTreeFunction::GetNodeKind(QTreeWidgetItem* node)
{
    const CFunctionTreeNode* record = GetNodeRecord(node);
    return record ? record->kind : TREE_NODE_NONE;
}

QString CViewTreeFunction::GetNodePath(QTreeWidgetItem* node)
{
    const int kind = GetNodeKind(node);
    // The kind check also proves the node is a CTreeNodeItem before the cast below.
    if (kind != TREE_NODE_IMAGE && kind != TREE_NODE_VIDEO)
        return QString();
    return static_cast<CTreeNodeItem*>(node)->Path();
}

// Index rules: the end by default, 0 for First, and sibling + 1 for After. Example: children A, B,
// C with After B give index 2, between B and C. A sibling that is not a child gives -1 and so
// keeps the end. A null parent works on the tree's top-level list.
void CViewTreeFunction::InsertAt(QTreeWidgetItem* parent, QTreeWidget* tree, QTreeWidgetItem* node,
                                 STreeInsertPosition at)
{
    const int count = parent ? parent->childCount() : tree->topLevelItemCount();
    int index = count;
    if (at.where == STreeInsertPosition::First) {
        index = 0;
    } else if (at.where == STreeInsertPosition::After && at.sibling) {
        const int sibling = parent ? parent->indexOfChild(at.sibling) : tree->indexOfTopLevelItem(at.sibling);
        if (sibling >= 0)
            index = sibling + 1;
    }
    if (parent)
        parent->insertChild(index, node);
    else
        tree->insertTopLevelItem(index, node);
}

QTreeWidgetItem* CViewTreeFunction::InsertNode(QTreeWidgetItem* parent, const CFunctionTreeNode& record,
                                               const QString& text, int icon, STreeInsertPosition at,
                                               const QString& path)
{
    // The tree takes ownership when InsertAt places the node.
    auto* node = new CTreeNodeItem(record, path);
    node->setText(0, text);
    node->setIcon(0, GetTreeNodeIcon(icon));
    // The icon index is kept beside the picture so it can be read back from the node.
    node->setData(0, TreeNodeIconRole, icon);
    InsertAt(parent, this, node, at);
    return node;
}

QTreeWidgetItem* CViewTreeFunction::InsertGroupNode(QTreeWidgetItem* parent, const QString& name,
                                                    STreeInsertPosition at, int modified)
{
    // The record is built with null reference and item; the CTreeNodeItem constructor then points
    // the reference at the record itself.
    QTreeWidgetItem* node = InsertNode(parent, CFunctionTreeNode(TREE_NODE_DATA_GROUP, nullptr, nullptr, modified),
                                       name, TREE_ICON_DATA_GROUP, at);
    // Adds " *" when modified is nonzero.
    RefreshNodeText(node);
    return node;
}

QTreeWidgetItem* CViewTreeFunction::InsertDataNode(QTreeWidgetItem* parent, INewDataCreate* creator, INewData* item,
                                                   STreeInsertPosition at, int modified)
{
    QString text;
    // A null item leaves the text empty; the creator is kept as the record's reference.
    if (item)
        item->GetNewDataText(text, NewDataTextDisplay);
    QTreeWidgetItem* node = InsertNode(parent, CFunctionTreeNode(TREE_NODE_DATA_ITEM, creator, item, modified), text,
                                       TREE_ICON_DATA_ITEM, at);
    RefreshNodeText(node);
    return node;
}

// Returns null when the group is not a tree node. Children are appended at the end in their order.
QTreeWidgetItem* CViewTreeFunction::CopySubtree(QTreeWidgetItem* newParent, QTreeWidgetItem* group,
                                                STreeInsertPosition at, bool forceModified)
{
    const CFunctionTreeNode* source = GetNodeRecord(group);
    if (!source)
        return nullptr;
    QTreeWidgetItem* copy =
        InsertGroupNode(newParent, GetNodeText(group), at, (forceModified || source->modified) ? 1 : 0);
    for (int i = 0; i < group->childCount(); ++i) {
        QTreeWidgetItem* child = group->child(i);
        const CFunctionTreeNode* record = GetNodeRecord(child);
        if (!record)
            continue;
        // Data items become new nodes that carry the same creator and item pointers; every other
        // child is copied through CopySubtree.
        if (record->kind == TREE_NODE_DATA_ITEM)
            InsertDataNode(copy, static_cast<INewDataCreate*>(record->ref), record->item,
                           STreeInsertPosition::AtLast(), record->modified);
        else
            CopySubtree(copy, child, STreeInsertPosition::AtLast(), false);
    }
    return copy;
}

void CViewTreeFunction::DeleteSubtree(QTreeWidgetItem* group)
{
    if (!group)
        return;
    // Detaching first leaves the group itself in place; only the nodes below it are deleted.
    const QList<QTreeWidgetItem*> children = group->takeChildren();
    qDeleteAll(children);
}

void CViewTreeFunction::DeleteNode(QTreeWidgetItem* node)
{
    // Clears the dragged pointer so OnBeginDrag, after its drag loop returns, does not act on a
    // node removed here.
    if (node == m_pDraggedNode)
        m_pDraggedNode = nullptr;
    delete node;
}

QString CViewTreeFunction::GetNodeText(QTreeWidgetItem* node) const
{
    if (!node)
        return QString();
    const CFunctionTreeNode* record = GetNodeRecord(node);
    // Item kinds read the item's current display text rather than the node text, so an item rename
    // shows on refresh.
    if (record && HasOwnItem(record->kind) && record->item) {
        QString text;
        return record->item->GetNewDataText(text, NewDataTextDisplay);
    }
    // Example: "Group *" gives "Group".
    return CutModifiedMark(node->text(0));
}

// Example: "Values ** " gives "Values"; an empty text stays empty. A name that itself ends in
// blanks or asterisks loses them too.
QString CViewTreeFunction::CutModifiedMark(QString text)
{
    qsizetype end = text.size();
    while (end > 0 && (text[end - 1] == u' ' || text[end - 1] == u'*'))
        --end;
    text.truncate(end);
    return text;
}

bool CViewTreeFunction::IsNodeModified(QTreeWidgetItem* node) const
{
    const CFunctionTreeNode* record = GetNodeRecord(node);
    return record && record->modified != 0;
}

bool CViewTreeFunction::IsItemDirty(QTreeWidgetItem* node) const
{
    const CFunctionTreeNode* record = GetNodeRecord(node);
    return record && HasOwnItem(record->kind) && record->item && record->item->GetDirtyFlag() != 0;
}

// Depth first, stopping at the first changed node; it visits the whole subtree when nothing
// changed.
bool CViewTreeFunction::HasModifiedDescendant(QTreeWidgetItem* node) const
{
    if (!node)
        return false;
    for (int i = 0; i < node->childCount(); ++i) {
        QTreeWidgetItem* child = node->child(i);
        if (IsNodeModified(child) || IsItemDirty(child) || HasModifiedDescendant(child))
            return true;
    }
    return false;
}

bool CViewTreeFunction::NeedsModifiedMark(QTreeWidgetItem* node) const
{
    return IsNodeModified(node) || IsItemDirty(node) || HasModifiedDescendant(node);
}

void CViewTreeFunction::RefreshNodeText(QTreeWidgetItem* node)
{
    if (!node)
        return;
    QString text = GetNodeText(node);
    if (NeedsModifiedMark(node))
        text += TreeNodeModifiedMark;
    // Leaves the item untouched when its text is already right.
    if (node->text(0) != text)
        node->setText(0, text);
}

void CViewTreeFunction::MarkModified(QTreeWidgetItem* node)
{
    if (!node)
        return;
    // Order matters: the flag is set before the texts are rebuilt, and the ancestors are refreshed
    // after, because their marks depend on this node's state.
    SetNodeModified(node);
    RefreshNodeText(node);
    RefreshAncestors(node);
}

void CViewTreeFunction::ClearModified(QTreeWidgetItem* node)
{
    if (!node)
        return;
    // Item dirty flags are not touched, so a node whose item is dirty keeps its mark. Ancestors
    // above the node are not refreshed here.
    if (CFunctionTreeNode* record = GetNodeRecord(node))
        record->modified = 0;
    for (int i = 0; i < node->childCount(); ++i)
        ClearModified(node->child(i));
    // Runs after the children are cleared, so HasModifiedDescendant sees them clean.
    RefreshNodeText(node);
}

void CViewTreeFunction::SetNodeModified(QTreeWidgetItem* node)
{
    // A foreign or null node is left alone.
    if (CFunctionTreeNode* record = GetNodeRecord(node))
        record->modified = 1;
}

void CViewTreeFunction::RefreshUpward(QTreeWidgetItem* node)
{
    while (node) {
        RefreshNodeText(node);
        const int kind = GetNodeKind(node);
        // Stops after refreshing a zone. Example: an item under a group under a data type under
        // the Data zone refreshes the item, group, data type and zone, then stops.
        if (kind == TREE_NODE_DATA_ZONE || kind == TREE_NODE_IMAGE_ZONE)
            break;
        node = node->parent();
    }
}

void CViewTreeFunction::RefreshAncestors(QTreeWidgetItem* node)
{
    // Starts at the parent; the node itself is not refreshed.
    if (node)
        RefreshUpward(node->parent());
}

void CViewTreeFunction::RefreshSubtreeTexts(QTreeWidgetItem* node)
{
    if (!node)
        return;
    // The node itself is skipped. Marks depend on flags, not on other texts, so the refresh order
    // does not change the result.
    for (int i = 0; i < node->childCount(); ++i) {
        RefreshNodeText(node->child(i));
        RefreshSubtreeTexts(node->child(i));
    }
}

int CViewTreeFunction::GetDataTypeKind(QTreeWidgetItem* node) const
{
    // The node itself counts, so a data-type node answers its own kind; null or no match gives 0.
    for (; node; node = node->parent()) {
        const int kind = GetNodeKind(node);
        if (IsDataTypeNodeKind(kind))
            return kind;
    }
    return 0;
}

int CViewTreeFunction::GetRecordDataTypeKind(const CFunctionTreeNode& record) const
{
    if (IsDataTypeNodeKind(record.kind))
        return record.kind;
    // A FindNode miss (a record not in this tree) passes null and so yields 0.
    return GetDataTypeKind(FindNode(nullptr, record));
}

QTreeWidgetItem* CViewTreeFunction::FindNodeBelow(QTreeWidgetItem* parent, const CFunctionTreeNode& record) const
{
    // Pre-order, first match wins; the parent must not be null.
    for (int i = 0; i < parent->childCount(); ++i) {
        QTreeWidgetItem* child = parent->child(i);
        const CFunctionTreeNode* own = GetNodeRecord(child);
        if (own && own->IsSameNode(record))
            return child;
        if (QTreeWidgetItem* found = FindNodeBelow(child, record))
            return found;
    }
    return nullptr;
}

QTreeWidgetItem* CViewTreeFunction::FindNode(QTreeWidgetItem* start, const CFunctionTreeNode& record) const
{
    return FindNodeBelow(start ? start : invisibleRootItem(), record);
}

// Addresses are only compared, never dereferenced, so a pointer to an item already deleted can be
// tested. std::function lets the lambda call itself. Cost grows with the whole tree.
bool CViewTreeFunction::ContainsNode(const void* node) const
{
    if (!node)
        return false;
    const std::function<bool(QTreeWidgetItem*)> below = [&](QTreeWidgetItem* parent) {
        for (int i = 0; i < parent->childCount(); ++i) {
            if (parent->child(i) == node || below(parent->child(i)))
                return true;
        }
        return false;
    };
    return below(invisibleRootItem());
}

void CViewTreeFunction::SelectNode(QTreeWidgetItem* node)
{
    if (!node)
        return;
    // In single selection this also selects the node.
    setCurrentItem(node);
    scrollToItem(node);
}

bool CViewTreeFunction::CanDrop(const CFunctionTreeNode& record, const QPoint& point) const
{
    // Example: dragging an item of data type X onto a group under data type Y passes the kind
    // checks but fails the last one, because the two data types differ.
    QTreeWidgetItem* hit = itemAt(point);
    const CFunctionTreeNode* target = GetNodeRecord(hit);
    if (!target)
        return false;
    if (target->IsSameNode(record))
        return false;
    const bool targetFits = target->kind == TREE_NODE_DATA_ITEM || target->kind == TREE_NODE_DATA_GROUP ||
                            IsDataTypeNodeKind(target->kind);
    if (!IsPayloadKind(record.kind) || !targetFits)
        return false;
    // Groups move only at the top level of their data type, so they never nest.
    if (record.kind == TREE_NODE_DATA_GROUP && !IsDataTypeNodeKind(target->kind) &&
        !IsDataTypeNodeKind(GetNodeKind(hit->parent())))
        return false;
    // The payload's data type is found by locating its source node in this tree, so a record with
    // no node here gives 0 and is refused.
    const int type = GetRecordDataTypeKind(record);
    return type != 0 && type == GetDataTypeKind(hit);
}

DROPEFFECT CViewTreeFunction::OnDragOverNode(const QMimeData* data, const QPoint& point) const
{
    // Data without a tree-node payload gets no effect.
    const CFunctionTreeNode* record = GetTreeNodePayload(data);
    if (!record)
        return DROPEFFECT_NONE;
    return CanDrop(*record, point) ? DROPEFFECT_MOVE : DROPEFFECT_NONE;
}

// Placement: over a data item, after it in the same parent; over a group, a group goes after it at
// the same level and an item becomes its first child; over a data-type node, first child.
// dropEffect and allowedEffects are not read. The move answered here is what makes OnBeginDrag
// delete the original when the drag began in this tree.
DROPEFFECT CViewTreeFunction::OnDropNode(const QMimeData* data, DROPEFFECT dropEffect, DROPEFFECT allowedEffects,
                                         const QPoint& point)
{
    const CFunctionTreeNode* payload = GetTreeNodePayload(data);
    if (!payload || !CanDrop(*payload, point))
        return DROPEFFECT_NONE;
    // The dragged node stays until the drag ends; work on a copy of its record.
    const CFunctionTreeNode record = *payload;
    QTreeWidgetItem* hit = itemAt(point);
    QTreeWidgetItem* parent = hit->parent();
    const int hitKind = GetNodeKind(hit);
    QTreeWidgetItem* sourceGroup = nullptr;
    if (record.kind == TREE_NODE_DATA_GROUP) {
        // The source group is found by its record; if it has gone meanwhile, nothing is inserted.
        sourceGroup = FindNode(nullptr, record);
        if (!sourceGroup)
            return DROPEFFECT_NONE;
    }
    // Used only in the item branches; for a group record the reference is the record itself.
    auto* creator = static_cast<INewDataCreate*>(record.ref);

    if (hitKind == TREE_NODE_DATA_ITEM) {
        if (sourceGroup)
            CopySubtree(parent, sourceGroup, STreeInsertPosition::AfterNode(hit), true);
        else
            InsertDataNode(parent, creator, record.item, STreeInsertPosition::AfterNode(hit), record.modified);
        // The node that received the insertion is marked, and that marks its ancestors as well.
        MarkModified(parent);
    } else if (hitKind == TREE_NODE_DATA_GROUP) {
        if (sourceGroup) {
            CopySubtree(parent, sourceGroup, STreeInsertPosition::AfterNode(hit), true);
            MarkModified(parent);
        } else {
            SelectNode(InsertDataNode(hit, creator, record.item, STreeInsertPosition::AtFirst(), record.modified));
            MarkModified(hit);
        }
    } else {
        if (sourceGroup)
            CopySubtree(hit, sourceGroup, STreeInsertPosition::AtFirst(), true);
        else
            SelectNode(InsertDataNode(hit, creator, record.item, STreeInsertPosition::AtFirst(), record.modified));
        MarkModified(hit);
    }
    return DROPEFFECT_MOVE;
}

void CViewTreeFunction::OnBeginDrag(QTreeWidgetItem* node)
{
    CFunctionTreeNode* record = GetNodeRecord(node);
    // m_bDragging stops a second drag from starting while the drag's event loop runs.
    if (!record || !IsDraggableKind(record->kind) || m_bDragging)
        return;
    m_pDraggedNode = node;
    m_bDragging = true;
    DROPEFFECT effect = DROPEFFECT_NONE;
    {
        // The payload names the node by an id that lives as long as the source.
        COleDataSourceEx source(this);
        source.CacheTreeNode(record);
        source.InitializeFromWindow(this, GetNodeText(node));
        // Link too, so that over a chip (which refers to the item) the cursor
        // does not promise a move; only the tree's own drops move.
        constexpr DROPEFFECT allowed = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
        // A set runner takes the place of the real drag and answers the effect itself.
        effect = m_dragRunner ? m_dragRunner(source, allowed) : source.DoDragDropEx(allowed);
    }
    // A move has put a new node where it was dropped; the old one goes. The
    // drag runs an event loop, so the node may be gone already.
    if (effect == DROPEFFECT_MOVE && m_pDraggedNode && ContainsNode(m_pDraggedNode))
        DeleteNode(m_pDraggedNode);
    // Reset on every path, whatever the effect.
    m_pDraggedNode = nullptr;
    m_bDragging = false;
}

void CViewTreeFunction::ScrollLineForDrag(int direction)
{
    // Zero scrolls nothing.
    if (direction > 0)
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    else if (direction < 0)
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
}

void CViewTreeFunction::startDrag(Qt::DropActions)
{
    // Qt's drag of the selected items is replaced; the supported actions are ignored and the
    // current item is dragged.
    OnBeginDrag(currentItem());
}
