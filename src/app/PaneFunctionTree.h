#pragma once
// The "Functions tree" pane: the workspace tree with its four zones (data
// items by family and group, open images, opened videos, function groups and
// functions), the context menus and commands on its nodes, the stores of the
// data families read and written through it, and the lookups the main frame
// and functions use. It owns the items of its Data, Image and Video zones and
// listens to the data and image items it shows.
//
// Everything here runs on the user-interface thread.

#include "app/ViewTree.h"
#include "calls/MatrixArrayRequest.h"
#include "data/NewData.h"

#include <QDockWidget>
#include <QPoint>
#include <QString>
#include <functional>
#include <memory>
#include <opencv2/core.hpp>
#include <vector>

class CWorkspaceTreeHost;
class IFunctionCall;
class IFunctionGroup;
class INewDataCreate;
class INewDataHelper;
class IWorkspaceFrame;
class QMenu;

// Commands of the tree's context menus.
enum ETreeCommand : int {
    ID_NEW_DATA_SAME_STYLE = 33788,
    ID_DELETE_DATA = 33790,
    ID_MODIFY_DATA = 33791,
    ID_OPEN_VIDEO = 33945,
    ID_NEW_GROUP = 33946,
    ID_CHANGE_GROUP_NAME = 33947,
    ID_DELETE_GROUP = 33948,
    ID_SORT_CHILDREN = 33962,
    ID_SAVE_DATA = 33964,
    ID_SAVE_DATA_IN_TYPE = 33965,
    ID_SAVE_GROUP = 33966,
    ID_SAVE_ALL_DATA = 33967,
    ID_SAVE_IMAGE = 33968,
    ID_SAVE_ALL_IMAGES = 33969,
};


// Texts of the pane.
inline const QString PaneFunctionTreeTitle = QStringLiteral("Functions tree");
inline const QString DataEditingText = QStringLiteral("The data is editing!");
inline const QString DeleteGroupQuestionText = QStringLiteral("There is data under the groud, delete the data?");

// The group-name dialog as the pane uses it: true with the name when the user
// confirmed. rename 0 asks for a new group whose name no group directly under
// typeNode bears; rename 1 edits the preset name against the groups of every
// data type.
bool AskGroupNameByDialog(QWidget* parent, bool rename, void* typeNode, QString& name);

class CPaneFunctionTree : public QDockWidget, public INewDataChangeListener
{
    Q_OBJECT
public:
    using GroupNameAsker = std::function<bool(bool rename, void* typeNode, QString& name)>;
    // Shows a context menu at a global point (modal); tests replace it.
    using MenuRunner = std::function<void(QMenu& menu, const QPoint& globalPoint)>;

    // Installs its workspace host (name checks, group records and commits
    // reach the tree) while it lives.
    explicit CPaneFunctionTree(QWidget* parent = nullptr);
    // Releases what ReleaseAll would, when it has not run.
    ~CPaneFunctionTree() override;

    void SetFrame(IWorkspaceFrame* frame) { m_pFrame = frame; }
    void SetGroupNameAsker(GroupNameAsker asker) { m_askGroupName = std::move(asker); }
    void SetMenuRunner(MenuRunner runner) { m_runMenu = std::move(runner); }

    CViewTreeFunction* GetTree() const { return m_pTree; }
    CWorkspaceTreeHost* GetWorkspaceHost() const { return m_pHost.get(); }
    QTreeWidgetItem* GetRootNode() const { return m_pRoot; }
    QTreeWidgetItem* GetDataZone() const { return m_pDataZone; }
    QTreeWidgetItem* GetImageZone() const { return m_pImageZone; }
    QTreeWidgetItem* GetVideoZone() const { return m_pVideoZone; }
    QTreeWidgetItem* GetMethodZone() const { return m_pMethodZone; }

    // Builds the tree once: the root, the Data zone with one node per data
    // family loaded from its store under rootFolder + "data/", the Image and
    // Video zones, and the Method zone from FunctionGroupRegistry.
    void FillWorkspaceTree(const QString& rootFolder);

    // Stores. SaveDataType answers 0 when the family's file was written or
    // nothing needed writing, -1 when the save failed or left a record out
    // (reported by the family's helper): then the marks stay.
    int SaveDataType(QTreeWidgetItem* typeNode);
    int WriteGroup(QTreeWidgetItem* group, const QString& name, INewDataHelper* helper);
    // The records of the items and groups directly under the node, in order.
    void WriteChildren(QTreeWidgetItem* parent, INewDataHelper* helper);
    void LoadDataTypes(QTreeWidgetItem* dataZone, const QString& rootFolder);
    // A group record read from a store: under the family's node, or inside the
    // group still waiting for members. -1 when the family has no node.
    int AddNewDataGroup(INewDataHelper* helper, const QString& groupName, int memberCount);
    // A restored (restoring 1) or newly created item: restored items fill the
    // waiting group, new ones always go to their type node, marked modified.
    // -1 (the caller keeps the item) when its family has no node.
    int AddNewData(int kind, INewDataCreate* creator, INewData* item, int restoring);
    int GetPendingGroupCount() const { return static_cast<int>(m_pendingGroups.size()); }

    // The split results as a new group of matrix items under the matrix type.
    int AddMatrixArray(SMatrixArrayRequest request);
    int AddImageItem(INewData* item, const QString& path);
    int RemoveImageItem(const QString& path);
    // "Save all data", then "Save all images".
    void SaveAll();
    bool IsAnythingModified() const;
    bool IsDataZoneModified() const;
    bool IsImageZoneModified() const;
    // Deletes every item of the tree and releases its references of the
    // functions; the tree is empty afterwards.
    void ReleaseAll();

    // Lookups (names compared exactly).
    INewData* FindNewDataByName(const QString& name) const;
    INewData* FindNewDataByCreatorAndName(INewDataCreate* creator, const QString& name) const;
    INewDataCreate* GetCreatorOfNewData(INewData* item) const;
    void SelectNewDataNode(INewData* item);
    int IsGroupNameFree(QTreeWidgetItem* node, const QString& name) const;
    QTreeWidgetItem* FindGroupByName(QTreeWidgetItem* node, const QString& name) const;
    INewData* FindImageDataByName(const QString& name) const;
    QString GetImagePathByName(const QString& name) const;
    QString& MakeUniqueDataName(QString& name) const;
    QString& MakeUniqueImageName(QString& name) const;
    QTreeWidgetItem* FindTypeNodeByHelper(INewDataHelper* helper) const;
    QTreeWidgetItem* FindNodeByKind(int kind) const;
    // The node in the Data zone, then the Image zone, whose item is the item.
    QTreeWidgetItem* FindNodeOfItem(INewData* item) const;

    // 0 when the item went; -1 when a listener objects ("The data is editing!").
    int DeleteDataItem(QTreeWidgetItem* node);
    // 0 when the group went, -1 when it is no group or the user said No, else
    // the number of its children that stayed.
    int DeleteGroup(QTreeWidgetItem* node, bool ask);

    // The menu of a node kind, its commands acting on the selected node; null
    // for kinds without one.
    std::unique_ptr<QMenu> CreateContextMenu(int nodeKind);
    // A right click at a point of the tree's viewport: selects the node there
    // and shows its menu.
    void OnContextMenu(const QPoint& viewportPoint, const QPoint& globalPoint);
    void OnCommand(int command);
    // Whether a save command is worth offering for the selected node.
    bool IsSaveCommandEnabled() const;
    void OnTreeDblClk();

    void OnNewDataSameStyle();
    void OnDeleteData();
    void OnModifyData();
    void OnOpenVideo();
    void OnNewGroup();
    void OnChangeGroupName();
    void OnDeleteGroup();
    void OnSortChildren();
    void OnSaveData();
    void OnSaveDataInType();
    void OnSaveGroup();
    void OnSaveAllData();
    void OnSaveImage();
    void OnSaveAllImages();

    // INewDataChangeListener: a changed item marks its node, a saved image clears it.
    int OnNewDataChanged(int code, INewData* item) override;
    int OnNewDataQuery(int code, INewData* item) override { return 0; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct SPendingGroup
    {
        QTreeWidgetItem* group;
        int remaining;
    };

    QTreeWidgetItem* InsertZone(int kind, const QString& text, int icon);
    void FillMethodZone();
    QTreeWidgetItem* SelectedNode() const;
    QTreeWidgetItem* TypeNodeOf(QTreeWidgetItem* node) const;
    // Saves a family and, when it was saved, clears its marks.
    bool SaveAndClearType(QTreeWidgetItem* typeNode);
    void SaveImageItem(QTreeWidgetItem* node);
    QTreeWidgetItem* FindItemNodeBelow(QTreeWidgetItem* parent, const std::function<bool(QTreeWidgetItem*)>& match)
        const;
    QTreeWidgetItem* FindImageNodeByPath(const QString& path) const;
    bool AskGroupName(bool rename, void* typeNode, QString& name);
    // Refuses (with the message) a group name a store could not hold.
    bool CheckGroupName(const QString& name);
    void BringFrameForward();

    CViewTreeFunction* m_pTree = nullptr;
    QTreeWidgetItem* m_pRoot = nullptr;
    QTreeWidgetItem* m_pDataZone = nullptr;
    QTreeWidgetItem* m_pImageZone = nullptr;
    QTreeWidgetItem* m_pVideoZone = nullptr;
    QTreeWidgetItem* m_pMethodZone = nullptr;
    std::vector<SPendingGroup> m_pendingGroups;
    // While the stores load, the last item restored directly under its type:
    // selected once at the end.
    bool m_bLoadingStores = false;
    QTreeWidgetItem* m_pLastRestoredNode = nullptr;
    std::unique_ptr<CWorkspaceTreeHost> m_pHost;
    IWorkspaceFrame* m_pFrame = nullptr;
    GroupNameAsker m_askGroupName;
    MenuRunner m_runMenu;
    bool m_bReleased = false;
};
