#pragma once
// The workbench's one top-level window: menus, the two toolbars, the status
// bar, the three docking panes (workspace tree, output, properties), the
// document area of the image windows, the data-parameters and function-call
// dialogs, and the listener registry. It hosts the creation and modification
// of data items (one at a time), applies and saves function results, and runs
// the closing sequence that saves what the user keeps.
//
// Everything here runs on the user-interface thread; WM_ADD_RESULT_GROUP is
// posted to it from any thread, WM_RUNNING_INFO sent.

#include "app/ImageDocument.h"
#include "app/ListenerRegistry.h"
#include "app/WorkspaceFrame.h"
#include "calls/ImageShapeDocuments.h"
#include "controls/FormParametersCollect.h"
#include "data/NewDataConfigManage.h"
#include "platform/Messages.h"

#include <QMainWindow>
#include <QRect>
#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <vector>

class CChildFrame;
class CDlgFunctionsCall;
class CDlgMatrixConfig;
class CAutoHidePanes;
class CBasicCommandMenus;
class CDlgParametersCollect;
class CDocumentTabs;
class CLockKeyIndicators;
class CToolBarCustomization;
class INewDataHelper;
class COutputWnd;
class CPaneFunctionTree;
class CPropertiesWnd;
class QAction;
class QActionGroup;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QToolBar;

// Command ids of the frame's menus and toolbars.
enum EMainFrameCommand : int {
    ID_VIEW_CUSTOMIZE = 126,
    ID_WINDOW_MANAGER = 131,
    ID_APP_LOOK_WIN_2000 = 205,
    ID_APP_LOOK_OFF_XP = 206,
    ID_APP_LOOK_WIN_XP = 207,
    ID_APP_LOOK_OFF_2003 = 208,
    ID_APP_LOOK_VS_2005 = 209,
    ID_APP_LOOK_VS_2008 = 210,
    ID_APP_LOOK_OFF_2007_BLUE = 215,
    ID_APP_LOOK_OFF_2007_BLACK = 216,
    ID_APP_LOOK_OFF_2007_SILVER = 217,
    ID_APP_LOOK_OFF_2007_AQUA = 218,
    ID_APP_LOOK_WINDOWS_7 = 219,
    ID_SELECT_RECTANGLE_TOOL = 33815,
    ID_SELECT_POINT_TOOL = 33816,
    ID_FIT_MODE_STRETCH = 33821,
    ID_FIT_MODE_KEEP_ASPECT = 33822,
    ID_FIT_MODE_ORIGINAL = 33823,
    // The drawing commands: command ID_IMAGE_DRAWING_FIRST + n opens drawing
    // function n on the active image.
    ID_IMAGE_DRAWING_FIRST = 33836,
    ID_IMAGE_DRAWING_LAST = 33936,
    ID_SAVE_ALL = 33970,
    ID_FILE_NEW = 57600,
    ID_FILE_OPEN = 57601,
    ID_FILE_CLOSE = 57602,
    ID_FILE_SAVE = 57603,
    ID_FILE_SAVE_AS = 57604,
    ID_FILE_MRU_FIRST = 57616,
    ID_WINDOW_NEW = 57648,
    ID_APP_ABOUT = 57664,
    ID_APP_EXIT = 57665,
    ID_VIEW_TOOLBAR = 59392,
    ID_VIEW_STATUS_BAR = 59393,
};

inline constexpr int DefaultApplicationLook = ID_APP_LOOK_VS_2008;
inline const QString ApplicationLookKey = QStringLiteral("ApplicationLook");
inline constexpr int RecentFileCount = 4;
// The frame's layout (toolbars and panes) and its pinned-away panes.
inline const QString WindowStateKey = QStringLiteral("Workspace/WindowState");
inline const QString AutoHidePanesKey = QStringLiteral("Workspace/AutoHidePanes");

// Texts of the frame.
inline const QString ParameterEditingText = QStringLiteral("Parameter is editing, complete it or quit!");
inline const QString InvalidateDataText = QStringLiteral("Invalidate data!Maybe deleted or closed.");
inline const QString SaveImageFailedText = QStringLiteral("save image file:\n\t%1 \tfailed!");
inline const QString DataOrImageModifiedText = QStringLiteral("Data or image is modified, save or not?");
inline const QString DataModifiedText = QStringLiteral("Data is modified, save or not?");
inline const QString ImageModifiedText = QStringLiteral("Image is modified, save or not？");
inline const QString FunctionRunningText = QStringLiteral("Function %1 is running，be sure to terminate it(Y/N)？");
inline const QString StandardToolBarTitle = QStringLiteral("Standard");
inline const QString ImageToolBarTitle = QStringLiteral("Image tools");

class CMainFrame : public QMainWindow,
                   public INewDataConfigManage,
                   public IWorkspaceFrame,
                   public IFormMainFrame,
                   public IImageShapeDocuments,
                   public IMessageHandler
{
    Q_OBJECT
public:
    // Reads the look from the profile; nothing else is made until OnCreate.
    explicit CMainFrame(QWidget* parent = nullptr);
    // Releases what the closing sequence would, when it has not run.
    ~CMainFrame() override;

    // Builds the window and the workspace: menus, toolbars, panes, the
    // registries of data types and function groups, the dialogs and the tree
    // filled from the stores under the program folder. 0, or -1 when a window
    // could not be made.
    int OnCreate();

    // ---- data-item host (INewDataConfigManage with ICtrlGroupParent)
    int OnCtrlGroupValueChanged(ICtrlGroupParameter* group, INewData* newItem, INewData* previousItem) override;
    void EditNewData(INewDataChangeListener* callback, INewData* item, INewData* templateItem) override;
    void RequestNewData(INewDataChangeListener* callback, int valueType, int kind, int subKind, int rows,
                        int columns) override;
    int ShowNewDataParameters(INewDataCreate* creator, const QString& description,
                              const std::vector<CParameterValue>& records, int modify) override;
    int OnNewDataCreated(int kind, INewDataCreate* creator, INewData* item, int modify) override;
    int SetNewDataEditing(int editing) override;
    int EditNewDataBy(INewDataCreate* creator, INewData* item, INewData* templateItem, int focusBypass) override;

    // 0 when no edit is open; else the refusal is shown, the open dialog comes
    // forward and the answer is -1.
    int CheckEditing();
    int CommitNewData(int kind, INewDataCreate* creator, INewData* item, int modify, int restoring);
    // A data menu command (32778 + the flat registry index).
    void OnNewDataCommand(int command);

    // ---- the workspace tree's and the forms' requests
    void NewDataSameStyle(INewDataCreate* creator, INewData* item) override;
    void ShowFunctionCall(IFunctionGroup* group, IFunctionCall* function, int focusBypass) override;
    void OpenImageDocument(const QString& path) override;
    void SaveImageDocument(const QString& path) override;
    void BringToForeground() override;
    void ApplyResultToNewData(INewData* item, int kind, int subKind, int imageFlag) override;
    void SaveImageAs(INewData* item, int flags) override;
    void CreateNewDataFromResult(INewData* item, int flags) override;
    void CloseDocumentByPath(const QString& path) override;
    // 0 when written; -1 after the warning (and an Error record for a library error).
    int SaveImageFile(const QString& path, INewData* item);

    INewData* FindNewDataByName(const QString& name) const;
    int IsNewDataNameFree(const QString& name);
    int IsGroupNameFree(void* node, const QString& name);
    int AddNewDataGroup(INewDataHelper* helper, const QString& groupName, int memberCount);

    // ---- image documents
    void SetImageDocumentOpener(ImageDocumentOpener opener) { m_documentOpener = std::move(opener); }
    bool CanOpenDocuments() const { return static_cast<bool>(m_documentOpener); }
    // The open document of that path (exact comparison), or null.
    IImageDocument* FindDocumentByPath(const QString& path) const;
    // An open document other than `except` whose file the path names, links
    // resolved (a write through a link lands in that file), or null.
    IImageDocument* FindDocumentOnFile(const QString& path, const IImageDocument* except = nullptr) const;
    // Opens the file as a document (brings an open one forward); null when it
    // cannot be opened. Files opened by the user also go to the recent files.
    IImageDocument* OpenDocumentFile(const QString& path, bool addToRecentFiles);
    // A document's bookkeeping: registered while open, with its windows.
    void RegisterDocument(IImageDocument* document);
    void UnregisterDocument(IImageDocument* document);
    CChildFrame* AddDocumentWindow(IImageDocument* document, QWidget* view);
    const std::vector<IImageDocument*>& GetDocuments() const { return m_documents; }
    // The document of the active image window, or null.
    IImageDocument* GetActiveDocument() const;
    int AddImageItem(INewData* item, const QString& path);
    int RemoveImageItem(const QString& path);
    void UpdatePropertiesPane(IImageDocument* document);
    // Function hooks reach the documents' shapes through these; a handle that
    // is no open document is refused.
    IShapeSource* FindImageShapeSource(const QString& imageName) const override;
    IShapeRegionListener* GetShapeRegionListener(IShapeSource* document) const override;
    IMatrixViewListener* GetMatrixViewListener(IShapeSource* document) const override;
    IShapeChangedListener* GetShapeChangedListener(IShapeSource* document) const override;
    bool SetDocumentShapes(IShapeSource* document, int shapeType, const cv::Mat& values, int count) override;
    bool ClearDocumentShapes(IShapeSource* document) override;
    bool RemoveDocumentShapes(IShapeSource* document, int first, int count) override;
    bool ActivateDocumentView(IShapeSource* document) override;
    QRect GetDocumentPictureArea(IShapeSource* document) const override;
    IShapeSource* OpenImageShapeSource(const QString& path) override;

    // ---- commands
    void OnApplicationLook(int id);
    int GetApplicationLook() const { return m_nApplicationLook; }
    void OnSelectRectangleTool();
    void OnFitMode(int mode);
    void OnSaveAll();
    // A drawing command (ID_IMAGE_DRAWING_FIRST to ID_IMAGE_DRAWING_LAST): with
    // an active image, shows drawing function (id - ID_IMAGE_DRAWING_FIRST), or
    // the drawing group's current one past its last, in the function-call
    // dialog with the image bound to the function's image input.
    void OnImageDrawingCommand(int id);
    // The commands of the drawing functions, in the group's order: what the
    // image windows' "Draw" menu lists.
    std::vector<QAction*> GetImageDrawingCommands() const;
    void OnFileOpen();
    void OnAppAbout();
    // Windows... (131): the dialog of the open image windows.
    void OnWindowsDialog();
    // Customize... (126): the toolbar customisation dialog, modeless.
    void OnCustomizeToolbars();
    void OpenRecentFile(int index);
    void AddToRecentFiles(const QString& path);
    QStringList GetRecentFiles() const { return m_recentFiles; }
    // Refreshes the checked and enabled states of the commands.
    void UpdateCommandStates();

    // ---- closing
    // The closing sequence: true when the frame may go (everything released),
    // false when the user kept it open.
    bool OnClose();
    // -1 when the user kept a running function, else the number stopped.
    int StopRunningFunctions(const QString& rootFolder);
    void CloseAllDocuments();
    // The rectangle tool's singleton, then the point tool's.
    void ReleaseTools();

    // WM_RUNNING_INFO and WM_ADD_RESULT_GROUP.
    LRESULT OnMessage(unsigned message, WPARAM wParam, LPARAM lParam) override;

    // ---- parts
    CPaneFunctionTree* GetTreePane() const { return m_pTreePane; }
    COutputWnd* GetOutputPane() const { return m_pOutputPane; }
    CPropertiesWnd* GetPropertiesPane() const { return m_pPropertiesPane; }
    CDlgParametersCollect* GetParametersDialog() const { return m_pParametersDialog.get(); }
    CDlgFunctionsCall* GetFunctionsCallDialog() const { return m_pFunctionsCallDialog.get(); }
    CListenerRegistry& GetListenerRegistry() { return m_registry; }
    QMdiArea* GetDocumentArea() const { return m_pDocumentArea; }
    CDocumentTabs* GetDocumentTabs() const { return m_pDocumentTabs; }
    CAutoHidePanes* GetAutoHidePanes() const { return m_pAutoHidePanes; }
    // The layout of toolbars and panes, pinned-away panes included, to and
    // from the profile.
    void SaveWindowState() const;
    void RestoreWindowState();
    QToolBar* GetStandardToolBar() const { return m_pStandardToolBar; }
    QToolBar* GetImageToolBar() const { return m_pImageToolBar; }
    QMenu* GetNewDataMenu() const { return m_pNewDataMenu; }
    CLockKeyIndicators* GetLockKeyIndicators() const { return m_pLockKeys; }
    // The menus' basic commands, used commands and full-menus option.
    CBasicCommandMenus* GetBasicCommandMenus() const { return m_pBasicMenus; }
    // The toolbars' layouts, the user toolbars and their images.
    CToolBarCustomization* GetToolBarCustomization() const { return m_pToolBarCustomization; }
    // The pane context menu: the toolbars and panes, and Customize...
    QMenu* createPopupMenu() override;
    // The action of a command id, or null.
    QAction* GetCommand(int id) const;
    int GetEditingFlag() const { return m_nEditing; }
    int GetFocusBypass() const { return m_nFocusBypass; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QAction* AddCommand(QMenu* menu, int id, const QString& text, const QKeySequence& shortcut = {});
    void CreateMenus();
    // Menus show the basic and the used commands until expanded.
    void CreateBasicCommandMenus();
    void CreateToolBars();
    bool CreateDockingWindows();
    void CreateDialogs();
    // One command per drawing function, named after it (after the groups are loaded).
    void CreateImageDrawingCommands();
    // Where the workspace pane is on the screen, empty while it is hidden: the
    // function-call dialog opens the first time beside it.
    QRect WorkspacePaneArea() const;
    void RefreshRecentFilesMenu();
    void SaveRecentFiles() const;
    void BringParametersDialogForward();
    // Keeps the dialog that a tree command opened in front once the click
    // that opened it has been handled.
    void KeepDialogInFront(QWidget* dialog);
    // Steps after the questions of closing: documents, forms, tree, registry.
    void ReleaseWorkspace();
    void OnSubWindowActivated(QMdiSubWindow* window);
    // A new item through the creator (the item as the model, when given), once
    // no other edit is open.
    void StartCreation(INewDataCreate* creator, INewData* item, int flags, int valueType, int rows, int columns,
                       INewDataChangeListener* callback);
    // The image menu (Save, Save as, Windows) while an image is active.
    void ShowImageMenu(bool shown);

    QString m_strRootFolder;
    int m_nApplicationLook = DefaultApplicationLook;
    int m_nEditing = 0;
    int m_nFocusBypass = 0;
    bool m_bCreated = false;
    bool m_bReleased = false;

    CListenerRegistry m_registry;
    QMdiArea* m_pDocumentArea = nullptr;
    CDocumentTabs* m_pDocumentTabs = nullptr;
    CAutoHidePanes* m_pAutoHidePanes = nullptr;
    QToolBar* m_pStandardToolBar = nullptr;
    QToolBar* m_pImageToolBar = nullptr;
    QMenu* m_pNewDataMenu = nullptr;
    QMenu* m_pRecentFilesMenu = nullptr;
    QMenu* m_pFileMenu = nullptr;
    QMenu* m_pViewsMenu = nullptr;
    QAction* m_pWindowsMenuAction = nullptr;
    QAction* m_pHelpMenuAction = nullptr;
    QLabel* m_pStatusMessage = nullptr;
    CLockKeyIndicators* m_pLockKeys = nullptr;
    CBasicCommandMenus* m_pBasicMenus = nullptr;
    CToolBarCustomization* m_pToolBarCustomization = nullptr;
    QActionGroup* m_pLookGroup = nullptr;
    std::map<int, QAction*> m_commands;
    CPaneFunctionTree* m_pTreePane = nullptr;
    COutputWnd* m_pOutputPane = nullptr;
    CPropertiesWnd* m_pPropertiesPane = nullptr;
    std::unique_ptr<CDlgParametersCollect> m_pParametersDialog;
    std::unique_ptr<CDlgFunctionsCall> m_pFunctionsCallDialog;
    std::unique_ptr<CDlgMatrixConfig> m_pMatrixConfigDialog;
    std::vector<IImageDocument*> m_documents;
    ImageDocumentOpener m_documentOpener;
    QStringList m_recentFiles;
};

// The one main frame of the process, set by its constructor (null before and
// after its life).
extern CMainFrame* g_pMainFrame;
