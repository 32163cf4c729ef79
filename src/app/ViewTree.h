#pragma once
// The workspace tree control: nodes that carry a CFunctionTreeNode record,
// the node operations of the pane (insert, copy, delete, texts and modified
// marks, data-type lookups), the drag source that hands a node to other
// windows under TreeNodeClipboardFormat, and the drops that move data items
// and groups inside the tree.
//
// A node's text ends in " *" when the node itself is modified, its item
// (data-item and image nodes) is dirty, or anything below it is. Everything
// here runs on the user-interface thread.

#include "controls/DragDrop.h"
#include "controls/OleDropTarget.h"
#include "data/FunctionTreeNode.h"

#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <functional>

class COleDataSourceEx;
class INewData;
class INewDataCreate;
class QMimeData;

// The mark of a modified node, after its text.
inline const QString TreeNodeModifiedMark = QStringLiteral(" *");
// Item data role holding a node's icon index (ETreeNodeIcon).
inline constexpr int TreeNodeIconRole = Qt::UserRole + 1;

// A tree node: owns its record and, for image and video nodes, the file path
// the record's reference points at. Deleting a node deletes the nodes below it.
class CTreeNodeItem : public QTreeWidgetItem
{
public:
    static constexpr int NodeType = QTreeWidgetItem::UserType + 0x51;

    explicit CTreeNodeItem(const CFunctionTreeNode& record, const QString& path = QString());

    CFunctionTreeNode& Record() { return m_record; }
    const QString& Path() const { return m_path; }

    // Sorting siblings compares their texts without regard to case.
    bool operator<(const QTreeWidgetItem& other) const override;

private:
    CFunctionTreeNode m_record;
    QString m_path;
};

// Where a new node goes among its siblings.
struct STreeInsertPosition
{
    enum EWhere { First, Last, After };
    EWhere where = Last;
    QTreeWidgetItem* sibling = nullptr;

    static STreeInsertPosition AtFirst() { return {First, nullptr}; }
    static STreeInsertPosition AtLast() { return {Last, nullptr}; }
    // Right after the sibling; at the end when the sibling is not a child of the parent.
    static STreeInsertPosition AfterNode(QTreeWidgetItem* node) { return {After, node}; }
};

// The plain tree control of the panes: one column, no header.
class CViewTree : public QTreeWidget
{
    Q_OBJECT
public:
    explicit CViewTree(QWidget* parent = nullptr);
    ~CViewTree() override;
};

class CViewTreeFunction : public CViewTree
{
    Q_OBJECT
public:
    // Runs a prepared drag with the allowed effects and answers the effect the
    // drop performed. The default runs the data source's own drag.
    using DragRunner = std::function<DROPEFFECT(COleDataSourceEx& source, DROPEFFECT allowedEffects)>;

    explicit CViewTreeFunction(QWidget* parent = nullptr);
    ~CViewTreeFunction() override;

    // The record of a node (null for a null node or a node of another kind).
    static CFunctionTreeNode* GetNodeRecord(QTreeWidgetItem* node);
    static int GetNodeKind(QTreeWidgetItem* node);
    // The path of an image or video node; empty for other nodes.
    static QString GetNodePath(QTreeWidgetItem* node);

    // Inserts a node under the parent (a top-level node for a null parent)
    // with the record, text and icon; its record is a copy of the given one.
    QTreeWidgetItem* InsertNode(QTreeWidgetItem* parent, const CFunctionTreeNode& record, const QString& text,
                                int icon, STreeInsertPosition at, const QString& path = QString());
    // A group node: its record's reference is the record itself.
    QTreeWidgetItem* InsertGroupNode(QTreeWidgetItem* parent, const QString& name, STreeInsertPosition at,
                                     int modified);
    QTreeWidgetItem* InsertDataNode(QTreeWidgetItem* parent, INewDataCreate* creator, INewData* item,
                                    STreeInsertPosition at, int modified);
    // Copies a group with everything below it; the copy is modified when forced
    // or when the source group is.
    QTreeWidgetItem* CopySubtree(QTreeWidgetItem* newParent, QTreeWidgetItem* group, STreeInsertPosition at,
                                 bool forceModified);
    // Deletes every node below the group (not the items they refer to).
    void DeleteSubtree(QTreeWidgetItem* group);
    // Deletes the node with everything below it (not the items).
    void DeleteNode(QTreeWidgetItem* node);

    // Data-item and image nodes: the item's display text. Other nodes: the
    // text without its trailing blanks and asterisks (so never the mark).
    QString GetNodeText(QTreeWidgetItem* node) const;
    // A text without its trailing blanks and asterisks: how a group name is
    // read back from its node, and so saved.
    static QString CutModifiedMark(QString text);
    void RefreshNodeText(QTreeWidgetItem* node);
    void MarkModified(QTreeWidgetItem* node);
    // Clears the node's own mark and every one below it, refreshing their texts.
    void ClearModified(QTreeWidgetItem* node);
    void SetNodeModified(QTreeWidgetItem* node);
    // Refreshes the node, then its ancestors up to the Data or Image zone.
    void RefreshUpward(QTreeWidgetItem* node);
    void RefreshAncestors(QTreeWidgetItem* node);
    // Every node below, each before the nodes below it.
    void RefreshSubtreeTexts(QTreeWidgetItem* node);
    bool IsNodeModified(QTreeWidgetItem* node) const;
    bool IsItemDirty(QTreeWidgetItem* node) const;
    bool HasModifiedDescendant(QTreeWidgetItem* node) const;
    // The node itself modified, its item dirty, or something below it so.
    bool NeedsModifiedMark(QTreeWidgetItem* node) const;

    // The data kind of the nearest data-type node at or above the node; 0 when none.
    int GetDataTypeKind(QTreeWidgetItem* node) const;
    // A data-type record's own kind; else the data type of the node that holds
    // an identical record; 0 when no node does.
    int GetRecordDataTypeKind(const CFunctionTreeNode& record) const;
    // Depth first, each node before those below it, from below the start
    // (every top-level node for null): the first node whose record has the
    // record's kind, reference and item.
    QTreeWidgetItem* FindNode(QTreeWidgetItem* start, const CFunctionTreeNode& record) const;
    // Whether the node is one of this tree's nodes (a pointer handed out earlier may be stale).
    bool ContainsNode(const void* node) const;
    // Selects the node and shows it.
    void SelectNode(QTreeWidgetItem* node);

    // Drop rules: a data item or group, over a data item, group or data-type
    // node of the same data type, never on itself; a group only at the top
    // level of its data type.
    bool CanDrop(const CFunctionTreeNode& record, const QPoint& point) const;
    // The effect a drag over the point would get: move where CanDrop holds.
    DROPEFFECT OnDragOverNode(const QMimeData* data, const QPoint& point) const;
    // Places the dropped item or group at the point and answers move.
    virtual DROPEFFECT OnDropNode(const QMimeData* data, DROPEFFECT dropEffect, DROPEFFECT allowedEffects,
                                  const QPoint& point);
    // Drags a data item, image, video or group node (nothing for other kinds);
    // a drag that ends in a move removes the node.
    void OnBeginDrag(QTreeWidgetItem* node);
    // One line up (negative) or down (positive) while a drag rests at an edge.
    void ScrollLineForDrag(int direction);

    void SetDragRunner(DragRunner runner) { m_dragRunner = std::move(runner); }
    bool IsDragging() const { return m_bDragging; }
    QTreeWidgetItem* GetDraggedNode() const { return m_pDraggedNode; }
    COleDropTargetEx& GetDropTarget() { return m_dropTarget; }

protected:
    void startDrag(Qt::DropActions supportedActions) override;

private:
    QTreeWidgetItem* FindNodeBelow(QTreeWidgetItem* parent, const CFunctionTreeNode& record) const;
    static void InsertAt(QTreeWidgetItem* parent, QTreeWidget* tree, QTreeWidgetItem* node, STreeInsertPosition at);

    QTreeWidgetItem* m_pDraggedNode = nullptr;
    bool m_bDragging = false;
    COleDropTargetEx m_dropTarget;
    DragRunner m_dragRunner;
};
