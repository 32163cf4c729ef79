/*
 * Builds and runs the workspace tree: a root with data, image, video and method zones, filled once
 * from the data stores under the root folder and from the function-group registry. While a
 * family's store loads, m_pendingGroups is a stack of groups still waiting for members, so
 * AddNewDataGroup and AddNewData nest restored records where the store wrote them. Context menus
 * chosen by node kind dispatch through OnCommand to add, delete, rename, sort and save nodes, and
 * saving writes a whole family back through its helper. Double-clicks and several commands are
 * handed to the frame in m_pFrame. The pane listens to every item it holds so modified marks
 * follow the items, and ReleaseAll ends the session by deleting the items and releasing the
 * function references.
 */
#include "app/PaneFunctionTree.h"

#include "app/ImageDocument.h"
#include "app/TreeNodeIcons.h"
#include "app/WorkspaceFrame.h"
#include "app/WorkspaceTreeHost.h"
#include "calls/FunctionCall.h"
#include "calls/FunctionGroup.h"
#include "common/TextHelpers.h"
#include "data/NewDataRegistry.h"
#include "data/SharedNames.h"
#include "data/StoreLoadBudget.h"
#include "dialogs/DlgGroupName.h"
#include "platform/DialogService.h"
#include "platform/RunningInfo.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>
#include <QStyle>
#include <QVBoxLayout>

#include <set>
#include <span>

namespace {

// Visible zone texts only; lookups use the stored zone nodes, never these texts.
const QString DataZoneText = QStringLiteral("Data zone");
const QString ImageZoneText = QStringLiteral("Image zone");
const QString VideoZoneText = QStringLiteral("Video zone");
const QString MethodZoneText = QStringLiteral("Method zone");

// One entry of a context menu; command 0 is a separator.
struct SMenuEntry
{
    int command;
    const char* text;
};

// Menus per node kind; CreateContextMenu turns a {0, nullptr} entry into a separator, so its text
// is never read.
const SMenuEntry DataItemMenu[] = {
    {ID_NEW_DATA_SAME_STYLE, "New Data（Same Style）"},
    {0, nullptr},
    {ID_DELETE_DATA, "Delete Data"},
    {ID_MODIFY_DATA, "Modify data"},
    {ID_SAVE_DATA, "Save data"},
};
const SMenuEntry VideoZoneMenu[] = {{ID_OPEN_VIDEO, "Open video"}};
const SMenuEntry DataTypeMenu[] = {
    {ID_NEW_GROUP, "New group"},   {0, nullptr}, {ID_SORT_CHILDREN, "Order in the type"},
    {0, nullptr}, {ID_SAVE_DATA_IN_TYPE, "Save data in the type"},
};
const SMenuEntry GroupMenu[] = {
    {ID_CHANGE_GROUP_NAME, "Change group name"},
    {ID_DELETE_GROUP, "Delete the group"},
    {ID_SAVE_GROUP, "Save the group"},
    {0, nullptr},
    {ID_SORT_CHILDREN, "Order in the group"},
};
const SMenuEntry DataZoneMenu[] = {{ID_SAVE_ALL_DATA, "Save all data"}};
const SMenuEntry ImageMenu[] = {{ID_SAVE_IMAGE, "Save the image"}};
const SMenuEntry ImageZoneMenu[] = {{ID_SAVE_ALL_IMAGES, "Save all images"}};

// The data-type test comes first because type nodes carry TREE_NODE_DATA_TYPE plus the family
// kind, a range no single case label covers. A kind with no menu gets an empty span, and then no
// menu is shown.
std::span<const SMenuEntry> MenuOfKind(int kind)
{
    if (IsDataTypeNodeKind(kind))
        return DataTypeMenu;
    switch (kind) {
    case TREE_NODE_DATA_ITEM:
        return DataItemMenu;
    case TREE_NODE_VIDEO_ZONE:
        return VideoZoneMenu;
    case TREE_NODE_DATA_GROUP:
        return GroupMenu;
    case TREE_NODE_DATA_ZONE:
        return DataZoneMenu;
    case TREE_NODE_IMAGE:
        return ImageMenu;
    case TREE_NODE_IMAGE_ZONE:
        return ImageZoneMenu;
    default:
        return {};
    }
}

// Relies on the save commands having contiguous ids from ID_SAVE_DATA to ID_SAVE_ALL_IMAGES; any
// id placed in that range counts as a save command, gets the save icon and is subject to the
// modified-mark enable check.
bool IsSaveCommand(int command)
{
    return command >= ID_SAVE_DATA && command <= ID_SAVE_ALL_IMAGES;
}

// Commands without a case and outside the save range get an empty icon.
QIcon CommandIcon(QStyle* style, int command)
{
    switch (command) {
    case ID_DELETE_DATA:
    case ID_DELETE_GROUP:
        return style->standardIcon(QStyle::SP_TrashIcon);
    case ID_NEW_GROUP:
        return GetTreeNodeIcon(TREE_ICON_DATA_GROUP);
    case ID_OPEN_VIDEO:
        return style->standardIcon(QStyle::SP_DialogOpenButton);
    default:
        return IsSaveCommand(command) ? style->standardIcon(QStyle::SP_DialogSaveButton) : QIcon();
    }
}

// Holds the tree one pixel inside a thin frame.
class CTreeFrame : public QWidget
{
public:
    explicit CTreeFrame(QWidget* parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::Mid));
        // A one-pixel pen drawRect covers width + 1 pixels, so shrinking by one keeps the right
        // and bottom edges visible: for a 200 by 100 frame the lines land on x 0 and 199, y 0 and
        // 99.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
};

} // namespace

// The default way to ask for a group name. The name goes in as the dialog's initial text and is
// replaced only when the dialog is accepted, so a cancel leaves it unchanged and returns false.
bool AskGroupNameByDialog(QWidget* parent, bool rename, void* typeNode, QString& name)
{
    CDlgGroupName dialog(parent);
    dialog.m_nRename = rename ? 1 : 0;
    dialog.m_pTypeNode = typeNode;
    dialog.m_strName = name;
    if (dialog.exec() != QDialog::Accepted)
        return false;
    name = dialog.m_strName;
    return true;
}

CPaneFunctionTree::CPaneFunctionTree(QWidget* parent)
    : QDockWidget(PaneFunctionTreeTitle, parent), m_pHost(std::make_unique<CWorkspaceTreeHost>(*this))
{
    setObjectName(QStringLiteral("PaneFunctionTree"));
    auto* frame = new CTreeFrame(this);
    auto* layout = new QVBoxLayout(frame);
    // The one-pixel margins leave room for the line CTreeFrame paints around the tree.
    layout->setContentsMargins(1, 1, 1, 1);
    m_pTree = new CViewTreeFunction(frame);
    m_pTree->setObjectName(QStringLiteral("FunctionTree"));
    m_pTree->setFrameShape(QFrame::NoFrame);
    layout->addWidget(m_pTree);
    setWidget(frame);
    // Focus given to the pane goes on to the tree.
    setFocusProxy(m_pTree);

    // Context-menu events are delivered to the viewport, not the tree widget, so the filter
    // watches the viewport; see eventFilter.
    m_pTree->viewport()->installEventFilter(this);
    connect(m_pTree, &QTreeWidget::itemDoubleClicked, this, [this] { OnTreeDblClk(); });
    // Install runs last, once the tree exists and its double-click signal is connected.
    m_pHost->Install();
}

CPaneFunctionTree::~CPaneFunctionTree()
{
    // ReleaseAll walks the tree's nodes, so it must run before the tree is deleted; it does
    // nothing when it already ran.
    ReleaseAll();
    m_pTree->viewport()->removeEventFilter(this);
    delete m_pTree;
    m_pTree = nullptr;
}

QTreeWidgetItem* CPaneFunctionTree::InsertZone(int kind, const QString& text, int icon)
{
    // A zone node has no reference and no item, and is appended after the zones already under the
    // root.
    return m_pTree->InsertNode(m_pRoot, CFunctionTreeNode(kind, nullptr, nullptr, 0), text, icon,
                               STreeInsertPosition::AtLast());
}

void CPaneFunctionTree::FillWorkspaceTree(const QString& rootFolder)
{
    // Runs at most once: an existing root, or a pane already released, returns at once, so zones
    // are never duplicated and nothing is rebuilt after ReleaseAll.
    if (m_pRoot || m_bReleased)
        return;
    m_pRoot = m_pTree->InsertNode(nullptr, CFunctionTreeNode(TREE_NODE_ROOT, nullptr, nullptr, 0),
                                  PaneFunctionTreeTitle, TREE_ICON_ROOT, STreeInsertPosition::AtLast());
    QFont bold = m_pRoot->font(0);
    bold.setBold(true);
    m_pRoot->setFont(0, bold);

    m_pDataZone = InsertZone(TREE_NODE_DATA_ZONE, DataZoneText, TREE_ICON_DATA_ZONE);
    // The data zone is filled before the image, video and method zones exist.
    LoadDataTypes(m_pDataZone, rootFolder);
    m_pRoot->setExpanded(true);
    m_pImageZone = InsertZone(TREE_NODE_IMAGE_ZONE, ImageZoneText, TREE_ICON_IMAGE_ZONE);
    m_pVideoZone = InsertZone(TREE_NODE_VIDEO_ZONE, VideoZoneText, TREE_ICON_VIDEO_ZONE);
    m_pMethodZone = InsertZone(TREE_NODE_METHOD_ZONE, MethodZoneText, TREE_ICON_METHOD_ZONE);
    FillMethodZone();
}

void CPaneFunctionTree::FillMethodZone()
{
    // Mirrors FunctionGroupRegistry in its order: one group node per non-null group, with one
    // child per non-null function; null entries are skipped.
    for (IFunctionGroup* group : FunctionGroupRegistry) {
        if (!group)
            continue;
        QTreeWidgetItem* groupNode =
            m_pTree->InsertNode(m_pMethodZone, CFunctionTreeNode(TREE_NODE_FUNCTION_GROUP, group, nullptr, 0),
                                group->GetName(), TREE_ICON_FUNCTION_GROUP, STreeInsertPosition::AtLast());
        for (IFunctionCall* function : group->GetFunctions()) {
            if (!function)
                continue;
            // The tree holds a reference of its own, given back by ReleaseAll.
            function->AddRef();
            m_pTree->InsertNode(groupNode, CFunctionTreeNode(TREE_NODE_FUNCTION, function, nullptr, 0),
                                function->GetName(), TREE_ICON_FUNCTION, STreeInsertPosition::AtLast());
        }
    }
}

// ------------------------------------------------------------------ stores

void CPaneFunctionTree::LoadDataTypes(QTreeWidgetItem* dataZone, const QString& rootFolder)
{
    if (!dataZone)
        return;
    // Ensures exactly one slash before "data/": "C:/app" and "C:/app/" both give "C:/app/data/",
    // and an empty root gives the relative "data/".
    QString root = rootFolder;
    if (!root.isEmpty() && !root.endsWith(u'/'))
        root += u'/';
    const QString dataFolder = root + QStringLiteral("data/");
    CreateDirectoryTree(dataFolder);
    const CNewDataTypeNode& registry = GetNewDataTypeRoot();
    // One budget for what every family keeps in place of values it cannot read.
    const CStoreLoadBudget budget;
    // Selecting every restored item would lay the tree out once per item.
    m_bLoadingStores = true;
    m_pLastRestoredNode = nullptr;
    // One type node per registry family, in registry order, each added collapsed after its
    // helper's load.
    for (int i = 0; i < registry.GetChildCount(); ++i) {
        const CNewDataTypeNode* family = registry.GetChild(i);
        // A type node's kind is TREE_NODE_DATA_TYPE plus the family kind, and its reference is the
        // family's helper; FindNodeByKind and FindTypeNodeByHelper find it again by exactly these
        // two values.
        QTreeWidgetItem* typeNode = m_pTree->InsertNode(
            dataZone, CFunctionTreeNode(TREE_NODE_DATA_TYPE + family->GetKind(), family->GetHelper(), nullptr, 0),
            family->GetName(), TREE_ICON_DATA_TYPE, STreeInsertPosition::AtLast());
        // Cleared before each family's load, so only groups announced during that load can take
        // its records.
        m_pendingGroups.clear();
        if (family->GetHelper())
            family->GetHelper()->LoadDataFile(dataFolder);
        // A group whose members did not all arrive takes nothing of the next
        // family, nor anything created later.
        m_pendingGroups.clear();
        typeNode->setExpanded(false);
    }
    m_bLoadingStores = false;
    // Only the last record restored directly under a type node is selected, and only once after
    // all families have loaded; records restored into groups are never selected.
    if (m_pLastRestoredNode)
        m_pTree->setCurrentItem(m_pLastRestoredNode);
    m_pLastRestoredNode = nullptr;
}

int CPaneFunctionTree::SaveDataType(QTreeWidgetItem* typeNode)
{
    // Returns -1 for a node that is not a type node or has no helper. When neither the node nor
    // any descendant is modified, it returns 0 without touching the file.
    const CFunctionTreeNode* record = CViewTreeFunction::GetNodeRecord(typeNode);
    if (!record || !IsDataTypeNodeKind(record->kind) || !record->ref)
        return -1;
    // Saving builds the folder from GetModuleDirectory(), not from the root folder passed to
    // LoadDataTypes.
    const QString dataFolder = GetModuleDirectory() + QStringLiteral("data/");
    CreateDirectoryTree(dataFolder);
    if (!record->modified && !m_pTree->HasModifiedDescendant(typeNode))
        return 0;
    auto* helper = static_cast<INewDataHelper*>(record->ref);
    // A file that cannot be made is reported by the helper, and the close then fails.
    helper->OpenDataFileForSave(dataFolder);
    // Group and item records are written in tree order; nested groups are written recursively by
    // WriteGroup.
    WriteChildren(typeNode, helper);
    // The helper's close result alone decides the outcome: a negative value gives -1, anything
    // else 0.
    return helper->CloseDataFile() < 0 ? -1 : 0;
}

int CPaneFunctionTree::WriteGroup(QTreeWidgetItem* group, const QString& name, INewDataHelper* helper)
{
    if (!group || !helper)
        return -1;
    // The count is of direct children, items and subgroups alike. On reload AddNewDataGroup uses
    // it as the number of records the group waits for, so the write and load orders must match.
    helper->WriteGroupRecord(name, group->childCount());
    WriteChildren(group, helper);
    return 0;
}

void CPaneFunctionTree::WriteChildren(QTreeWidgetItem* parent, INewDataHelper* helper)
{
    // Depth first in tree order; children without a record, or of any kind other than data item or
    // group, are skipped.
    for (int i = 0; i < parent->childCount(); ++i) {
        QTreeWidgetItem* child = parent->child(i);
        const CFunctionTreeNode* own = CViewTreeFunction::GetNodeRecord(child);
        if (!own)
            continue;
        if (own->kind == TREE_NODE_DATA_ITEM)
            helper->WriteNewDataRecord(static_cast<INewDataCreate*>(own->ref), own->item);
        else if (own->kind == TREE_NODE_DATA_GROUP)
            WriteGroup(child, m_pTree->GetNodeText(child), helper);
    }
}

// Example: a store holding group A (item x, group B with items y and z) replays as A(2), x, B(2),
// y, z. A is pushed with 2 left; x drops that to 1; B goes under A and drops it to 0, so A is
// popped and B is pushed with 2; y and z fill B and pop it. Returns -1 when the helper has no type
// node.
int CPaneFunctionTree::AddNewDataGroup(INewDataHelper* helper, const QString& groupName, int memberCount)
{
    QTreeWidgetItem* typeNode = FindTypeNodeByHelper(helper);
    if (!typeNode)
        return -1;
    QTreeWidgetItem* parent = typeNode;
    if (!m_pendingGroups.empty()) {
        SPendingGroup& top = m_pendingGroups.back();
        // A waiting group of another family means that family's groups never received all their
        // members; the stack is dropped, and this group goes straight under its own type node.
        if (m_pTree->GetDataTypeKind(top.group) == m_pTree->GetNodeKind(typeNode)) {
            parent = top.group;
            if (--top.remaining <= 0) {
                m_pendingGroups.pop_back();
                // A filled group is collapsed, so restored groups appear closed.
                parent->setExpanded(false);
            }
        } else {
            m_pendingGroups.clear();
        }
    }
    QTreeWidgetItem* group = m_pTree->InsertGroupNode(parent, groupName, STreeInsertPosition::AtLast(), 0);
    // A group with no members is never pushed, so the next record goes to the enclosing group or
    // to the type node.
    if (memberCount > 0)
        m_pendingGroups.push_back({group, memberCount});
    return 0;
}

int CPaneFunctionTree::AddNewData(int kind, INewDataCreate* creator, INewData* item, int restoring)
{
    QTreeWidgetItem* typeNode = FindNodeByKind(TREE_NODE_DATA_TYPE + kind);
    // Returns -1 when the item is null or its family has no type node.
    if (!typeNode || !item)
        return -1;
    QTreeWidgetItem* place = typeNode;
    // Only restored records fill a waiting group; a new item goes to its type.
    if (restoring && !m_pendingGroups.empty()) {
        SPendingGroup& top = m_pendingGroups.back();
        // Type nodes are matched by kind, TREE_NODE_DATA_TYPE plus the family kind, the same value
        // used to find typeNode.
        if (m_pTree->GetDataTypeKind(top.group) == TREE_NODE_DATA_TYPE + kind) {
            place = top.group;
            if (--top.remaining <= 0)
                m_pendingGroups.pop_back();
        }
    }
    QTreeWidgetItem* node =
        m_pTree->InsertDataNode(place, creator, item, STreeInsertPosition::AtLast(), restoring ? 0 : 1);
    // While stores load, a record placed directly under its type is remembered for a single
    // selection at the end instead of being selected now. A new item under its type is selected at
    // once, and an item placed in a group leaves that group collapsed.
    if (place == typeNode && m_bLoadingStores)
        m_pLastRestoredNode = node;
    else if (place == typeNode)
        m_pTree->SelectNode(node);
    else
        place->setExpanded(false);
    // The pane listens to the item so that OnNewDataChanged can mark or clear its node.
    item->AddChangeListener(this);
    // A restored item that could not be restored whole arrives modified: its
    // groups and zone say so as well.
    if (!restoring || item->GetDirtyFlag())
        m_pTree->RefreshAncestors(node);
    return 0;
}

// ------------------------------------------------------------ frame requests

int CPaneFunctionTree::AddMatrixArray(SMatrixArrayRequest request)
{
    // Without the matrix family's type node nothing is added, and nothing is reported.
    QTreeWidgetItem* typeNode = FindNodeByKind(TREE_NODE_DATA_TYPE + static_cast<int>(NewDataKindMatrix));
    if (!typeNode)
        return -1;
    const CNewDataTypeNode* subType = FindNewDataType(NewDataKindMatrix, 1);
    // The creator of matrix sub-type 1; when that sub-type is missing, the items are inserted with
    // a null creator.
    INewDataCreate* creator = subType ? subType->GetCreator() : nullptr;

    QString name = request.groupName;
    // A taken group name gets the first free numbered suffix: with groups "m" and "m_0" below the
    // type, "m" becomes "m_1".
    if (!IsGroupNameFree(typeNode, name)) {
        for (int i = 0;; ++i) {
            const QString candidate = request.groupName + u'_' + QString::number(i);
            if (IsGroupNameFree(typeNode, candidate)) {
                name = candidate;
                break;
            }
        }
    }
    // The group and its items are named after the request: refuse names a
    // store could not hold rather than keep items that can never be saved.
    const int count = static_cast<int>(request.matrices.size());
    // Only the last item name is checked, since its suffix is the longest: for 12 matrices and
    // group "m" the check uses "m_11", and with no matrices it uses "m_0".
    const QString lastItem = name + u'_' + QString::number(std::max(count - 1, 0));
    QString refusal;
    if (!CanRecordNewDataName(name) || !IsValidNewDataName(lastItem))
        refusal = NewDataNameInvalidText;
    else if (IsNewDataNameTooLong(lastItem))
        refusal = NewDataNameTooLongText;
    if (!refusal.isEmpty()) {
        SendRunningInfo(RUNNING_INFO_ERROR, QStringLiteral("CPaneFunctionTree::AddMatrixArray"),
                        refusal + QStringLiteral(": \"%1\"").arg(name));
        ShowMessageBox(refusal, MB_ICONWARNING);
        return -1;
    }

    // The new group goes first in its type and is flagged 1, like the items inserted into it.
    QTreeWidgetItem* group = m_pTree->InsertGroupNode(typeNode, name, STreeInsertPosition::AtFirst(), 1);
    for (int i = 0; i < count; ++i) {
        auto* item = new CNewDataMatrixData;
        item->SetValue(request.matrices[i]);
        // Each item starts dirty, since no store holds it yet.
        item->SetDirtyFlag(1);
        QString itemName = name + u'_' + QString::number(i);
        // The name is made unique across the whole data zone, so when "m_3" is already taken this
        // item becomes "m_3_0".
        item->SetName(MakeUniqueDataName(itemName));
        m_pTree->InsertDataNode(group, creator, item, STreeInsertPosition::AtLast(), 1);
        item->AddChangeListener(this);
    }
    m_pTree->SelectNode(group);
    // Refreshing the ancestors carries the new group's modified mark up to the type and the zone.
    m_pTree->RefreshAncestors(group);
    return 0;
}

int CPaneFunctionTree::AddImageItem(INewData* item, const QString& path)
{
    // The path is the key. An image node for that path keeps its place and name and only takes the
    // new item. A new path gets a node at the top of the image zone, named uniquely among images,
    // and becomes the selection. Returns -1 without an item or an image zone.
    if (!item || !m_pImageZone)
        return -1;
    if (QTreeWidgetItem* node = FindImageNodeByPath(path)) {
        CFunctionTreeNode* record = CViewTreeFunction::GetNodeRecord(node);
        // When the same item is already held, nothing changes and no listener is added.
        if (record->item == item)
            return 0;
        // Only the reference is replaced; this method does not delete the previous item.
        record->item = item;
    } else {
        QString name = item->GetName();
        item->SetName(MakeUniqueImageName(name));
        QTreeWidgetItem* added =
            m_pTree->InsertNode(m_pImageZone, CFunctionTreeNode(TREE_NODE_IMAGE, nullptr, item, 0), item->GetName(),
                                TREE_ICON_IMAGE, STreeInsertPosition::AtFirst(), path);
        m_pTree->SelectNode(added);
    }
    item->AddChangeListener(this);
    return 0;
}

int CPaneFunctionTree::RemoveImageItem(const QString& path)
{
    QTreeWidgetItem* node = FindImageNodeByPath(path);
    if (!node)
        return -1;
    INewData* item = CViewTreeFunction::GetNodeRecord(node)->item;
    // Refused with a warning and the frame brought forward while QueryListeners reports interest
    // in the deleting event. Otherwise listeners are told first, then the node is removed, then
    // the item is deleted, so no node is left referring to a deleted item.
    if (item && item->QueryListeners(NewDataEventDeleting)) {
        ShowMessageBox(DataEditingText, MB_ICONWARNING);
        BringFrameForward();
        return -1;
    }
    if (item)
        item->NotifyChanged(NewDataEventDeleting);
    m_pTree->DeleteNode(node);
    delete item;
    // The zone's text is refreshed so its modified mark follows the images that remain.
    m_pTree->RefreshNodeText(m_pImageZone);
    return 0;
}

void CPaneFunctionTree::SaveAll()
{
    // Data stores are saved first, then each image through the frame.
    OnSaveAllData();
    OnSaveAllImages();
}

bool CPaneFunctionTree::IsDataZoneModified() const
{
    // False when the zone has not been built or has been released.
    return m_pDataZone && m_pTree->NeedsModifiedMark(m_pDataZone);
}

bool CPaneFunctionTree::IsImageZoneModified() const
{
    return m_pImageZone && m_pTree->NeedsModifiedMark(m_pImageZone);
}

bool CPaneFunctionTree::IsAnythingModified() const
{
    return IsDataZoneModified() || IsImageZoneModified();
}

void CPaneFunctionTree::ReleaseAll()
{
    // Runs once for the session; the destructor calls it again harmlessly.
    if (m_bReleased)
        return;
    m_bReleased = true;
    m_pendingGroups.clear();
    // A set, so an item referenced from more than one node is deleted only once.
    std::set<INewData*> items;
    std::vector<IFunctionCall*> functions;
    // Collects items from data-item, image and video nodes, and the function references from
    // function nodes, across the whole tree.
    const std::function<void(QTreeWidgetItem*)> collect = [&](QTreeWidgetItem* node) {
        for (int i = 0; i < node->childCount(); ++i)
            collect(node->child(i));
        const CFunctionTreeNode* record = CViewTreeFunction::GetNodeRecord(node);
        if (!record)
            return;
        if ((record->kind == TREE_NODE_DATA_ITEM || record->kind == TREE_NODE_IMAGE ||
             record->kind == TREE_NODE_VIDEO) &&
            record->item)
            items.insert(record->item);
        else if (record->kind == TREE_NODE_FUNCTION && record->ref)
            functions.push_back(static_cast<IFunctionCall*>(record->ref));
    };
    collect(m_pTree->invisibleRootItem());
    // Nodes first, so no record refers to a deleted item.
    m_pTree->clear();
    m_pRoot = m_pDataZone = m_pImageZone = m_pVideoZone = m_pMethodZone = nullptr;
    // Listeners are not told: this is the end of the session.
    for (INewData* item : items)
        delete item;
    // Gives back the references FillMethodZone took, one per function node.
    for (IFunctionCall* function : functions)
        function->Release();
}

// ------------------------------------------------------------------ lookups

QTreeWidgetItem* CPaneFunctionTree::FindItemNodeBelow(QTreeWidgetItem* parent,
                                                      const std::function<bool(QTreeWidgetItem*)>& match) const
{
    // A depth-first search of the descendants of parent, excluding parent itself; the first match
    // in tree order wins, and null is returned when parent is null or nothing matches.
    if (!parent)
        return nullptr;
    for (int i = 0; i < parent->childCount(); ++i) {
        QTreeWidgetItem* child = parent->child(i);
        if (match(child))
            return child;
        if (QTreeWidgetItem* found = FindItemNodeBelow(child, match))
            return found;
    }
    return nullptr;
}

INewData* CPaneFunctionTree::FindNewDataByName(const QString& name) const
{
    // Data item names are made unique within the data zone by MakeUniqueDataName, but the first
    // match in tree order is returned regardless.
    QTreeWidgetItem* node = FindItemNodeBelow(m_pDataZone, [&](QTreeWidgetItem* candidate) {
        const CFunctionTreeNode* record = CViewTreeFunction::GetNodeRecord(candidate);
        return record && record->kind == TREE_NODE_DATA_ITEM && record->item && record->item->GetName() == name;
    });
    return node ? CViewTreeFunction::GetNodeRecord(node)->item : nullptr;
}

INewData* CPaneFunctionTree::FindNewDataByCreatorAndName(INewDataCreate* creator, const QString& name) const
{
    // Like FindNewDataByName, but the node's reference must also be this creator.
    QTreeWidgetItem* node = FindItemNodeBelow(m_pDataZone, [&](QTreeWidgetItem* candidate) {
        const CFunctionTreeNode* record = CViewTreeFunction::GetNodeRecord(candidate);
        return record && record->kind == TREE_NODE_DATA_ITEM && record->ref == creator && record->item &&
               record->item->GetName() == name;
    });
    return node ? CViewTreeFunction::GetNodeRecord(node)->item : nullptr;
}

INewDataCreate* CPaneFunctionTree::GetCreatorOfNewData(INewData* item) const
{
    if (!item)
        return nullptr;
    QTreeWidgetItem* node = FindItemNodeBelow(m_pDataZone, [&](QTreeWidgetItem* candidate) {
        const CFunctionTreeNode* record = CViewTreeFunction::GetNodeRecord(candidate);
        return record && record->kind == TREE_NODE_DATA_ITEM && record->item == item;
    });
    // A data item node's reference is its creator, as AddNewData stores it.
    return node ? static_cast<INewDataCreate*>(CViewTreeFunction::GetNodeRecord(node)->ref) : nullptr;
}

void CPaneFunctionTree::SelectNewDataNode(INewData* item)
{
    if (!item)
        return;
    // Matches any node holding the item, whatever its kind, within the data zone only.
    QTreeWidgetItem* node = FindItemNodeBelow(m_pDataZone, [&](QTreeWidgetItem* candidate) {
        const CFunctionTreeNode* record = CViewTreeFunction::GetNodeRecord(candidate);
        return record && record->item == item;
    });
    m_pTree->SelectNode(node);
}

QTreeWidgetItem* CPaneFunctionTree::FindGroupByName(QTreeWidgetItem* node, const QString& name) const
{
    // Starts below node, or below the root when node is null, so a null node checks group names
    // across every family. The node itself is not compared, and a group whose name differs is not
    // searched further, so groups nested inside groups are not reached.
    QTreeWidgetItem* parent = node ? node : m_pRoot;
    if (!parent)
        return nullptr;
    for (int i = 0; i < parent->childCount(); ++i) {
        QTreeWidgetItem* child = parent->child(i);
        if (CViewTreeFunction::GetNodeKind(child) == TREE_NODE_DATA_GROUP) {
            if (m_pTree->GetNodeText(child) == name)
                return child;
        } else if (QTreeWidgetItem* found = FindGroupByName(child, name)) {
            return found;
        }
    }
    return nullptr;
}

int CPaneFunctionTree::IsGroupNameFree(QTreeWidgetItem* node, const QString& name) const
{
    // Returns 1 when no group of that name is found and 0 otherwise, as int rather than bool.
    return FindGroupByName(node, name) ? 0 : 1;
}

INewData* CPaneFunctionTree::FindImageDataByName(const QString& name) const
{
    // Only direct children of the image zone are searched.
    if (!m_pImageZone)
        return nullptr;
    for (int i = 0; i < m_pImageZone->childCount(); ++i) {
        const CFunctionTreeNode* record = CViewTreeFunction::GetNodeRecord(m_pImageZone->child(i));
        if (record && record->kind == TREE_NODE_IMAGE && record->item && record->item->GetName() == name)
            return record->item;
    }
    return nullptr;
}

QString CPaneFunctionTree::GetImagePathByName(const QString& name) const
{
    if (!m_pImageZone)
        return QString();
    for (int i = 0; i < m_pImageZone->childCount(); ++i) {
        QTreeWidgetItem* node = m_pImageZone->child(i);
        const CFunctionTreeNode* record = CViewTreeFunction::GetNodeRecord(node);
        // The path is the one stored on the node when it was inserted, not the item's name.
        if (record && record->kind == TREE_NODE_IMAGE && record->item && record->item->GetName() == name)
            return CViewTreeFunction::GetNodePath(node);
    }
    return QString();
}

QTreeWidgetItem* CPaneFunctionTree::FindImageNodeByPath(const QString& path) const
{
    if (!m_pImageZone)
        return nullptr;
    for (int i = 0; i < m_pImageZone->childCount(); ++i) {
        QTreeWidgetItem* node = m_pImageZone->child(i);
        // An exact string comparison: two spellings of the same file are two different nodes.
        if (CViewTreeFunction::GetNodeKind(node) == TREE_NODE_IMAGE && CViewTreeFunction::GetNodePath(node) == path)
            return node;
    }
    return nullptr;
}

namespace {

// The name itself when it is free, else the first free "<name>_<n>" counting from 0.
template <class IsTaken>
QString& MakeUniqueByLookup(QString& name, IsTaken isTaken)
{
    // The name is changed in place and returned. Example: with "a" and "a_0" taken, "a" becomes
    // "a_1".
    if (!isTaken(name))
        return name;
    const QString base = name;
    for (int i = 0;; ++i) {
        name = base + u'_' + QString::number(i);
        if (!isTaken(name))
            return name;
    }
}

} // namespace

QString& CPaneFunctionTree::MakeUniqueDataName(QString& name) const
{
    // Free here means no data item in the data zone has the name; image names are not considered.
    return MakeUniqueByLookup(name, [this](const QString& candidate) { return FindNewDataByName(candidate); });
}

QString& CPaneFunctionTree::MakeUniqueImageName(QString& name) const
{
    // Free here means no image among the image zone's direct children has the name; data item
    // names are not considered.
    return MakeUniqueByLookup(name, [this](const QString& candidate) { return FindImageDataByName(candidate); });
}

QTreeWidgetItem* CPaneFunctionTree::FindTypeNodeByHelper(INewDataHelper* helper) const
{
    if (!m_pDataZone || !helper)
        return nullptr;
    // Type nodes are direct children of the data zone, so only that level is searched.
    for (int i = 0; i < m_pDataZone->childCount(); ++i) {
        QTreeWidgetItem* node = m_pDataZone->child(i);
        const CFunctionTreeNode* record = CViewTreeFunction::GetNodeRecord(node);
        if (record && IsDataTypeNodeKind(record->kind) && record->ref == helper)
            return node;
    }
    return nullptr;
}

QTreeWidgetItem* CPaneFunctionTree::FindNodeByKind(int kind) const
{
    // Searches the whole data zone and returns the first node of that kind in tree order.
    return FindItemNodeBelow(m_pDataZone,
                             [kind](QTreeWidgetItem* node) { return CViewTreeFunction::GetNodeKind(node) == kind; });
}

QTreeWidgetItem* CPaneFunctionTree::FindNodeOfItem(INewData* item) const
{
    if (!item)
        return nullptr;
    const auto holds = [item](QTreeWidgetItem* node) {
        const CFunctionTreeNode* record = CViewTreeFunction::GetNodeRecord(node);
        return record && record->item == item;
    };
    // The data zone is searched before the image zone; video nodes are never found, so their items
    // get no mark updates.
    if (QTreeWidgetItem* node = FindItemNodeBelow(m_pDataZone, holds))
        return node;
    return FindItemNodeBelow(m_pImageZone, holds);
}

QTreeWidgetItem* CPaneFunctionTree::TypeNodeOf(QTreeWidgetItem* node) const
{
    // The node itself when it is a type node, otherwise the nearest ancestor that is one; null
    // outside the data families.
    for (; node; node = node->parent()) {
        if (IsDataTypeNodeKind(CViewTreeFunction::GetNodeKind(node)))
            return node;
    }
    return nullptr;
}

QTreeWidgetItem* CPaneFunctionTree::SelectedNode() const
{
    return m_pTree->currentItem();
}

// ---------------------------------------------------------------- deleting

int CPaneFunctionTree::DeleteDataItem(QTreeWidgetItem* node)
{
    const CFunctionTreeNode* record = CViewTreeFunction::GetNodeRecord(node);
    // Returns -1 for anything other than a data item node.
    if (!record || record->kind != TREE_NODE_DATA_ITEM)
        return -1;
    INewData* item = record->item;
    // A listener interested in the deleting event blocks the deletion, and the user is warned.
    if (item && item->QueryListeners(NewDataEventDeleting)) {
        ShowMessageBox(DataEditingText, MB_ICONWARNING);
        BringFrameForward();
        return -1;
    }
    if (item)
        item->NotifyChanged(NewDataEventDeleting);
    // The node is removed before the item is deleted, so no record is left pointing at freed
    // memory.
    m_pTree->DeleteNode(node);
    delete item;
    return 0;
}

int CPaneFunctionTree::DeleteGroup(QTreeWidgetItem* node, bool ask)
{
    if (CViewTreeFunction::GetNodeKind(node) != TREE_NODE_DATA_GROUP)
        return -1;
    // Only a non-empty group at the top level asks; nested groups are deleted without asking.
    // Declining returns -1 with nothing deleted.
    if (node->childCount() > 0 && ask &&
        ShowMessageBox(DeleteGroupQuestionText, MB_ICONQUESTION | MB_YESNO) != IDYES)
        return -1;
    int left = 0;
    // i advances only past members that stay, because deleting a member shifts the next one into
    // index i. Example: with members a, b and c where b is refused, a goes, b stays at 0 (left 1),
    // c at 1 goes, and the result is 1 with the group kept.
    for (int i = 0; i < node->childCount();) {
        QTreeWidgetItem* child = node->child(i);
        const int kind = CViewTreeFunction::GetNodeKind(child);
        int result = -1;
        // Children of any other kind cannot be deleted here and count as left.
        if (kind == TREE_NODE_DATA_ITEM)
            result = DeleteDataItem(child);
        else if (kind == TREE_NODE_DATA_GROUP)
            result = DeleteGroup(child, false);
        if (result == 0) {
            // The group is marked modified after each removal, so a partial deletion still leaves
            // its store flagged for saving.
            m_pTree->SetNodeModified(node);
        } else {
            ++left;
            ++i;
        }
    }
    if (left > 0)
        return left;
    m_pTree->DeleteNode(node);
    // 0 only once the group itself is gone.
    return 0;
}

// -------------------------------------------------------- menus and commands

std::unique_ptr<QMenu> CPaneFunctionTree::CreateContextMenu(int nodeKind)
{
    const std::span<const SMenuEntry> entries = MenuOfKind(nodeKind);
    if (entries.empty())
        return nullptr;
    // The menu is parented to the pane but owned by the returned pointer, which deletes it after
    // the menu closes.
    auto menu = std::make_unique<QMenu>(this);
    const bool selected = SelectedNode() != nullptr;
    for (const SMenuEntry& entry : entries) {
        if (!entry.command) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(CommandIcon(style(), entry.command), QString::fromUtf8(entry.text));
        const int command = entry.command;
        action->setData(command);
        // Save commands are enabled only when the selected node carries a modified mark; with no
        // selection they stay enabled.
        if (IsSaveCommand(command) && selected)
            action->setEnabled(IsSaveCommandEnabled());
        // Each action dispatches through OnCommand, which acts on the current node.
        connect(action, &QAction::triggered, this, [this, command] { OnCommand(command); });
    }
    return menu;
}

void CPaneFunctionTree::OnContextMenu(const QPoint& viewportPoint, const QPoint& globalPoint)
{
    QTreeWidgetItem* node = m_pTree->itemAt(viewportPoint);
    if (!node)
        return;
    // The clicked node becomes current first, because every command acts on SelectedNode(); a
    // click on empty space shows nothing.
    m_pTree->setCurrentItem(node);
    if (std::unique_ptr<QMenu> menu = CreateContextMenu(CViewTreeFunction::GetNodeKind(node))) {
        // A menu runner, when set, replaces the modal exec.
        if (m_runMenu)
            m_runMenu(*menu, globalPoint);
        else
            menu->exec(globalPoint);
    }
    // Focus goes back to the tree once the menu is done.
    m_pTree->setFocus();
}

bool CPaneFunctionTree::eventFilter(QObject* watched, QEvent* event)
{
    if (m_pTree && watched == m_pTree->viewport() && event->type() == QEvent::ContextMenu) {
        auto* menuEvent = static_cast<QContextMenuEvent*>(event);
        // The menu follows the mouse only: the keyboard's menu key shows none.
        if (menuEvent->reason() != QContextMenuEvent::Keyboard)
            OnContextMenu(menuEvent->pos(), menuEvent->globalPos());
        // Keyboard menu requests are consumed as well, so no other handler shows a menu for them.
        menuEvent->accept();
        return true;
    }
    return QDockWidget::eventFilter(watched, event);
}

bool CPaneFunctionTree::IsSaveCommandEnabled() const
{
    QTreeWidgetItem* node = SelectedNode();
    return node && m_pTree->NeedsModifiedMark(node);
}

void CPaneFunctionTree::OnCommand(int command)
{
    // Unknown commands are ignored.
    switch (command) {
    case ID_NEW_DATA_SAME_STYLE:
        OnNewDataSameStyle();
        break;
    case ID_DELETE_DATA:
        OnDeleteData();
        break;
    case ID_MODIFY_DATA:
        OnModifyData();
        break;
    case ID_OPEN_VIDEO:
        OnOpenVideo();
        break;
    case ID_NEW_GROUP:
        OnNewGroup();
        break;
    case ID_CHANGE_GROUP_NAME:
        OnChangeGroupName();
        break;
    case ID_DELETE_GROUP:
        OnDeleteGroup();
        break;
    case ID_SORT_CHILDREN:
        OnSortChildren();
        break;
    case ID_SAVE_DATA:
        OnSaveData();
        break;
    case ID_SAVE_DATA_IN_TYPE:
        OnSaveDataInType();
        break;
    case ID_SAVE_GROUP:
        OnSaveGroup();
        break;
    case ID_SAVE_ALL_DATA:
        OnSaveAllData();
        break;
    case ID_SAVE_IMAGE:
        OnSaveImage();
        break;
    case ID_SAVE_ALL_IMAGES:
        OnSaveAllImages();
        break;
    default:
        break;
    }
}

void CPaneFunctionTree::OnTreeDblClk()
{
    QTreeWidgetItem* node = SelectedNode();
    const CFunctionTreeNode* record = CViewTreeFunction::GetNodeRecord(node);
    if (!record || !m_pFrame)
        return;
    switch (record->kind) {
    case TREE_NODE_DATA_ITEM:
        // The final 1 is the focus-bypass flag passed to the frame.
        m_pFrame->EditNewDataBy(static_cast<INewDataCreate*>(record->ref), record->item, nullptr, 1);
        break;
    case TREE_NODE_IMAGE:
        m_pFrame->OpenImageDocument(CViewTreeFunction::GetNodePath(node));
        break;
    case TREE_NODE_FUNCTION: {
        // A function's group is read from its parent node; a function without a group parent opens
        // nothing.
        const CFunctionTreeNode* group = CViewTreeFunction::GetNodeRecord(node->parent());
        if (group && group->kind == TREE_NODE_FUNCTION_GROUP)
            m_pFrame->ShowFunctionCall(static_cast<IFunctionGroup*>(group->ref),
                                       static_cast<IFunctionCall*>(record->ref), 1);
        break;
    }
    case TREE_NODE_FUNCTION_GROUP:
        m_pFrame->ShowFunctionCall(static_cast<IFunctionGroup*>(record->ref), nullptr, 1);
        break;
    default:
        break;
    }
}

void CPaneFunctionTree::OnNewDataSameStyle()
{
    const CFunctionTreeNode* record = CViewTreeFunction::GetNodeRecord(SelectedNode());
    // Only a data item node with a frame set starts a same-style creation.
    if (record && record->kind == TREE_NODE_DATA_ITEM && m_pFrame)
        m_pFrame->NewDataSameStyle(static_cast<INewDataCreate*>(record->ref), record->item);
}

void CPaneFunctionTree::OnDeleteData()
{
    QTreeWidgetItem* node = SelectedNode();
    if (CViewTreeFunction::GetNodeKind(node) != TREE_NODE_DATA_ITEM)
        return;
    // The parent is captured first, since the node is gone after a successful deletion; the parent
    // is then marked because its store no longer matches.
    QTreeWidgetItem* parent = node->parent();
    if (DeleteDataItem(node) == 0)
        m_pTree->MarkModified(parent);
}

void CPaneFunctionTree::OnModifyData()
{
    const CFunctionTreeNode* record = CViewTreeFunction::GetNodeRecord(SelectedNode());
    // Opens the same editing path as a double-click on a data item.
    if (record && record->kind == TREE_NODE_DATA_ITEM && m_pFrame)
        m_pFrame->EditNewDataBy(static_cast<INewDataCreate*>(record->ref), record->item, nullptr, 1);
}

void CPaneFunctionTree::OnOpenVideo()
{
    if (!m_pVideoZone)
        return;
    QString path;
    if (!GetDialogService().GetOpenFilePath(path, VideoFileFilter, QString()))
        return;
    // An already listed path is selected instead of being added twice, by exact string comparison.
    for (int i = 0; i < m_pVideoZone->childCount(); ++i) {
        QTreeWidgetItem* node = m_pVideoZone->child(i);
        if (CViewTreeFunction::GetNodeKind(node) == TREE_NODE_VIDEO && CViewTreeFunction::GetNodePath(node) == path) {
            m_pTree->SelectNode(node);
            return;
        }
    }
    QString extension;
    // The node shows the file name part, while the item's name is the full path.
    const QString text = GetFileNamePart(path, false, extension);
    auto* video = new CNewDataVideo;
    video->SetName(path);
    QTreeWidgetItem* node =
        m_pTree->InsertNode(m_pVideoZone, CFunctionTreeNode(TREE_NODE_VIDEO, nullptr, video, 0), text,
                            TREE_ICON_VIDEO, STreeInsertPosition::AtFirst(), path);
    m_pTree->SelectNode(node);
}

bool CPaneFunctionTree::AskGroupName(bool rename, void* typeNode, QString& name)
{
    // A name asker, when set, replaces the dialog.
    if (m_askGroupName)
        return m_askGroupName(rename, typeNode, name);
    return AskGroupNameByDialog(this, rename, typeNode, name);
}

bool CPaneFunctionTree::CheckGroupName(const QString& name)
{
    // The node gives the name back without trailing blanks and asterisks.
    if (CanRecordNewDataName(name) && CanRecordNewDataName(CViewTreeFunction::CutModifiedMark(name)))
        return true;
    ShowMessageBox(GroupNameInvalidText, MB_ICONWARNING);
    return false;
}

void CPaneFunctionTree::OnNewGroup()
{
    QTreeWidgetItem* typeNode = SelectedNode();
    // Groups are created only on a type node.
    if (!IsDataTypeNodeKind(CViewTreeFunction::GetNodeKind(typeNode)))
        return;
    QString name;
    if (!AskGroupName(false, typeNode, name))
        return;
    name = name.trimmed();
    if (!CheckGroupName(name))
        return;
    // Freedom is checked below this type only, using the name as the node will report it.
    if (!IsGroupNameFree(typeNode, CViewTreeFunction::CutModifiedMark(name))) {
        ShowMessageBox(GroupNameInvalidText, MB_ICONWARNING);
        return;
    }
    // The new group goes first in its type and is flagged 1, like the groups AddMatrixArray
    // creates.
    m_pTree->InsertGroupNode(typeNode, name, STreeInsertPosition::AtFirst(), 1);
}

void CPaneFunctionTree::OnChangeGroupName()
{
    QTreeWidgetItem* group = SelectedNode();
    if (CViewTreeFunction::GetNodeKind(group) != TREE_NODE_DATA_GROUP)
        return;
    const QString current = m_pTree->GetNodeText(group);
    QString name = current;
    if (!AskGroupName(true, nullptr, name))
        return;
    name = name.trimmed();
    // An unchanged name is accepted silently.
    if (name == current)
        return;
    if (!CheckGroupName(name))
        return;
    // A null node searches from the root, so a renamed group must be free across every family,
    // which is stricter than the check OnNewGroup makes.
    if (!IsGroupNameFree(nullptr, CViewTreeFunction::CutModifiedMark(name))) {
        ShowMessageBox(GroupNameInvalidText, MB_ICONWARNING);
        return;
    }
    group->setText(0, name);
    m_pTree->SetNodeModified(group);
    m_pTree->RefreshNodeText(group);
    // The group's mark and its ancestors' texts are refreshed so the type and the zone show the
    // change.
    m_pTree->RefreshAncestors(group);
}

void CPaneFunctionTree::OnDeleteGroup()
{
    QTreeWidgetItem* group = SelectedNode();
    if (CViewTreeFunction::GetNodeKind(group) != TREE_NODE_DATA_GROUP)
        return;
    // The parent is captured before the group may be deleted.
    QTreeWidgetItem* parent = group->parent();
    const int result = DeleteGroup(group, true);
    if (result < 0)
        return;
    m_pTree->MarkModified(parent);
    // When some members were refused, the group remains with them, and its texts are refreshed to
    // the remaining members.
    if (result > 0) {
        m_pTree->RefreshNodeText(group);
        m_pTree->RefreshSubtreeTexts(group);
    }
}

void CPaneFunctionTree::OnSortChildren()
{
    // Sorts only the direct children of any node by their text, ascending; no modified mark is
    // set.
    if (QTreeWidgetItem* node = SelectedNode())
        node->sortChildren(0, Qt::AscendingOrder);
}

bool CPaneFunctionTree::SaveAndClearType(QTreeWidgetItem* typeNode)
{
    if (!typeNode)
        return false;
    // Returns true only when the whole family was written. On success the marks below the type are
    // cleared, and the ancestors are refreshed so the zone may lose its mark.
    if (SaveDataType(typeNode) == 0) {
        m_pTree->ClearModified(typeNode);
        m_pTree->RefreshAncestors(typeNode);
        return true;
    }
    // Failed: the nodes keep their marks; the texts follow the items the
    // helper marked dirty again.
    m_pTree->RefreshSubtreeTexts(typeNode);
    m_pTree->RefreshUpward(typeNode);
    return false;
}

void CPaneFunctionTree::OnSaveData()
{
    QTreeWidgetItem* node = SelectedNode();
    // Saving one item writes its whole family's store.
    if (CViewTreeFunction::GetNodeKind(node) == TREE_NODE_DATA_ITEM)
        SaveAndClearType(TypeNodeOf(node));
}

void CPaneFunctionTree::OnSaveDataInType()
{
    QTreeWidgetItem* node = SelectedNode();
    if (IsDataTypeNodeKind(CViewTreeFunction::GetNodeKind(node)))
        SaveAndClearType(node);
}

void CPaneFunctionTree::OnSaveGroup()
{
    QTreeWidgetItem* group = SelectedNode();
    if (CViewTreeFunction::GetNodeKind(group) != TREE_NODE_DATA_GROUP)
        return;
    // A group is saved by writing its whole family's store; the group's ancestors are refreshed
    // afterwards either way.
    SaveAndClearType(TypeNodeOf(group));
    m_pTree->RefreshAncestors(group);
}

void CPaneFunctionTree::OnSaveAllData()
{
    if (!m_pDataZone)
        return;
    bool allSaved = true;
    // Every family is attempted even after a failure; the zone's mark is cleared only when all of
    // them saved.
    for (int i = 0; i < m_pDataZone->childCount(); ++i) {
        if (!SaveAndClearType(m_pDataZone->child(i)))
            allSaved = false;
    }
    if (allSaved)
        m_pTree->ClearModified(m_pDataZone);
    else
        m_pTree->RefreshNodeText(m_pDataZone);
}

void CPaneFunctionTree::SaveImageItem(QTreeWidgetItem* node)
{
    // Images are saved by the frame, by the path stored on the node.
    if (CViewTreeFunction::GetNodeKind(node) == TREE_NODE_IMAGE && m_pFrame)
        m_pFrame->SaveImageDocument(CViewTreeFunction::GetNodePath(node));
}

void CPaneFunctionTree::OnSaveImage()
{
    SaveImageItem(SelectedNode());
}

void CPaneFunctionTree::OnSaveAllImages()
{
    if (!m_pImageZone)
        return;
    const CImageSaveRefusals refusals;
    for (int i = 0; i < m_pImageZone->childCount(); ++i)
        SaveImageItem(m_pImageZone->child(i));
    // The zone's mark is cleared after every image has been handed to the frame.
    m_pTree->ClearModified(m_pImageZone);
}

void CPaneFunctionTree::BringFrameForward()
{
    if (m_pFrame)
        m_pFrame->BringToForeground();
}

int CPaneFunctionTree::OnNewDataChanged(int code, INewData* item)
{
    // Only the changed and image-saved events matter; all others, and items the pane does not
    // hold, are ignored and answered 0.
    if (code != NewDataEventChanged && code != NewDataEventImageSaved)
        return 0;
    QTreeWidgetItem* node = FindNodeOfItem(item);
    if (!node)
        return 0;
    // A change marks the node and selects it; an image save clears the node's mark and refreshes
    // its ancestors.
    if (code == NewDataEventChanged) {
        m_pTree->MarkModified(node);
        m_pTree->SelectNode(node);
    } else {
        m_pTree->ClearModified(node);
        m_pTree->RefreshAncestors(node);
    }
    return 0;
}
