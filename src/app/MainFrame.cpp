/*
 * The main window of the workbench. OnCreate builds everything it shows: a tabbed document area,
 * menus, toolbars, a status bar and three dockable panes. After that it serves as the host that
 * data creators, function dialogs, image documents and worker threads call back into. Every
 * command is a QAction kept in m_commands under its numeric id, and menus, toolbars, customization
 * and the state update all find commands there. Creating or editing data goes through
 * StartCreation or EditNewDataBy, which refuse while m_nEditing is set; CommitNewData clears it.
 * ReleaseWorkspace is reached from OnClose or the destructor, runs at most once and only after
 * OnCreate. It closes the open documents and drops the global hooks OnCreate registered.
 */
#include "app/MainFrame.h"

#include "app/AboutDlg.h"
#include "app/AppIcon.h"
#include "app/AppLook.h"
#include "app/AutoHidePanes.h"
#include "app/BasicCommandMenus.h"
#include "app/ChildFrame.h"
#include "app/DocumentTabs.h"
#include "app/LockKeyIndicators.h"
#include "app/OutputWnd.h"
#include "app/PaneFunctionTree.h"
#include "app/PixmorantDoc.h"
#include "app/PixmorantView.h"
#include "app/PropertiesWnd.h"
#include "app/StartUp.h"
#include "app/ToolBarCustomization.h"
#include "app/ToolIcons.h"
#include "app/WindowsDialog.h"
#include "calls/FunctionCall.h"
#include "calls/FunctionGroup.h"
#include "calls/MatrixArrayRequest.h"
#include "calls/NotifyListeners.h"
#include "catalog/imagedrawing/ImageDrawingFunctions.h"
#include "common/TextHelpers.h"
#include "controls/FunctionForms.h"
#include "controls/ShapeTools.h"
#include "data/MatrixData.h"
#include "data/NewDataRegistry.h"
#include "data/SharedNames.h"
#include "data/WorkspaceHost.h"
#include "dialogs/DlgFunctionsCall.h"
#include "dialogs/DlgMatrixConfig.h"
#include "dialogs/DlgParametersCollect.h"
#include "platform/DialogService.h"
#include "platform/Profile.h"
#include "platform/RunningInfo.h"
#include "platform/TextFile.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include <algorithm>

// Set by the constructor. The destructor clears it only while it still points at that frame.
CMainFrame* g_pMainFrame = nullptr;

namespace {

// %1 takes a 1-based position. With RecentFileCount entries the keys run from File1 to
// File<RecentFileCount>. CreateMenus reads these keys and SaveRecentFiles writes them.
inline const QString RecentFilesKey = QStringLiteral("Recent File List/File%1");

// The data menu: popups of the families with their sub-type commands.
struct SNewDataMenuEntry
{
    int command;  // 0: a separator
    const char* text;
};
struct SNewDataMenuPopup
{
    const char* title;  // null: a separator between popups
    std::vector<SNewDataMenuEntry> entries;
};

// Built once, on the first call. Each command id is also the key its action gets in m_commands and
// the value OnNewDataCommand passes to GetNewDataTypeByCommand. An id with no registered type
// therefore gives a null creator, and StartCreation then does nothing.
const std::vector<SNewDataMenuPopup>& NewDataMenu()
{
    static const std::vector<SNewDataMenuPopup> menu = {
        {"cv::Point",
         {{32778, "cv::Point2i..."},
          {32779, "cv::Point2f..."},
          {32780, "cv::Point2d..."},
          {32781, "cv::Point3i..."},
          {32782, "cv::Point3f..."},
          {32783, "cv::Point3d..."}}},
        {"cv::Scalar", {{32784, "cv::Scalar4i"}, {32785, "cv::Scalar4f"}, {32786, "cv::Scalar4d"}}},
        {"cv::Size", {{32787, "cv::Size2i"}, {32788, "cv::Size2f"}, {32789, "cv::Size2d"}}},
        {"cv::Rect", {{32790, "cv::Rect2i"}, {32791, "cv::Rect2f"}, {32792, "cv::Rect2d"}, {0, nullptr},
                      {32793, "cv::RotatedRect"}}},
        {"cv::Mat", {{32794, "cv::Mat[i,j]"}}},
        {nullptr, {}},
        {"cv::ml",
         {{32795, "cv::ml::NormalBayes"},
          {32796, "cv::ml::DTrees"},
          {32797, "cv::ml::Boost"},
          {32798, "cv::ml::RTrees"},
          {32799, "cv::ml::EM"},
          {32800, "cv::ml::KNearest"},
          {32801, "cv::ml::ANN_MLP"},
          {32802, "cv::ml::SVM"}}},
        {"object_detector", {{32803, "cv::CascadeClassifier"}, {32804, "cv::dpm::DPMDetector"}}},
        {"detector sample", {{32805, "sample data"}}},
    };
    return menu;
}

struct SLookEntry
{
    int id;
    const char* text;
};

// Each id becomes a checkable action in one action group. The same id is what OnApplicationLook
// stores in the profile, and UpdateCommandStates checks the action whose id equals the stored
// look.
constexpr SLookEntry LookEntries[] = {
    {ID_APP_LOOK_WIN_2000, "Windows 2000(&2)"},  {ID_APP_LOOK_OFF_XP, "Office XP(&X)"},
    {ID_APP_LOOK_WIN_XP, "Windows XP(&W)"},      {ID_APP_LOOK_OFF_2003, "Office 2003(&3)"},
    {ID_APP_LOOK_VS_2005, "Visual Studio 200&5"}, {ID_APP_LOOK_VS_2008, "Visual Studio 200&8"},
};

// Placed in a submenu of the looks menu, but in the same action group as LookEntries, so one check
// mark covers both lists.
constexpr SLookEntry Office2007Entries[] = {
    {ID_APP_LOOK_OFF_2007_BLUE, "Blue style(&B)"},
    {ID_APP_LOOK_OFF_2007_BLACK, "Black style(&L)"},
    {ID_APP_LOOK_OFF_2007_SILVER, "Silver style(&S)"},
    {ID_APP_LOOK_OFF_2007_AQUA, "Aqua style(&A)"},
};

// Callers append "functions/" straight onto the result.
QString ProgramFolder()
{
    return GetModuleDirectory();
}

}  // namespace

// ===================================================================== life

CMainFrame::CMainFrame(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("MainFrame"));
    setWindowTitle(QStringLiteral("Imagiscopia"));
    setWindowIcon(ApplicationIcon());
    // Only read here. OnCreate applies it through OnApplicationLook once the panes it restyles
    // exist.
    m_nApplicationLook = GetProfileInt(ApplicationLookKey, DefaultApplicationLook);
    // Set last, once the frame's identity is in place.
    g_pMainFrame = this;
}

CMainFrame::~CMainFrame()
{
    // Pinned-away panes take their contents back before any window goes.
    delete m_pAutoHidePanes;
    m_pAutoHidePanes = nullptr;
    // Does nothing if OnClose has already released the workspace, or if OnCreate never ran.
    ReleaseWorkspace();
    // Compared first, so a frame made later and registered in its place keeps its own pointer.
    if (g_pMainFrame == this)
        g_pMainFrame = nullptr;
}

// Returns 0 on success and -1 when the docking windows cannot be made. The order of steps matters:
// later steps look up commands, panes and dialogs that earlier steps create.
int CMainFrame::OnCreate()
{
    // A second call returns 0 and builds nothing twice.
    if (m_bCreated)
        return 0;
    m_bCreated = true;

    // The document area: tabbed image windows, closable and movable.
    m_pDocumentArea = new QMdiArea(this);
    m_pDocumentArea->setViewMode(QMdiArea::TabbedView);
    m_pDocumentArea->setTabsMovable(true);
    m_pDocumentArea->setDocumentMode(true);
    // The brush is taken once from the palette; changeEvent sets it again when the palette
    // changes.
    m_pDocumentArea->setBackground(palette().brush(QPalette::Dark));
    m_pDocumentTabs = new CDocumentTabs(m_pDocumentArea);
    // The edge bars of the pinned-away panes surround the documents.
    m_pAutoHidePanes = new CAutoHidePanes(this, m_pDocumentArea);
    setCentralWidget(m_pAutoHidePanes->GetCentralWidget());
    // Each activation refreshes the properties pane, the window title and the command states
    // through OnSubWindowActivated.
    connect(m_pDocumentArea, &QMdiArea::subWindowActivated, this, &CMainFrame::OnSubWindowActivated);

    // CreateMenus registers most commands, and CreateToolBars looks some of them up, so it must
    // come after. CreateBasicCommandMenus then hands over every command that exists at that
    // moment; commands added later (the image-drawing ones, made in CreateDialogs) are not passed
    // to it.
    CreateMenus();
    CreateToolBars();
    CreateBasicCommandMenus();
    // Stored layouts and user toolbars before the window state places them.
    QList<QMenu*> commandMenus;
    // Collects each popup of the menu bar as it stands now. The Windows menu is not in the bar
    // yet, because ShowImageMenu adds it only while an image is active.
    for (QAction* action : menuBar()->actions())
        if (action->menu())
            commandMenus << action->menu();
    // Puts the Windows menu just before Help, where ShowImageMenu would insert it in the bar.
    commandMenus.insert(commandMenus.indexOf(m_pHelpMenuAction->menu()), m_pWindowsMenuAction->menu());
    m_pToolBarCustomization->SetCommandMenus(commandMenus, {m_pRecentFilesMenu});
    m_pToolBarCustomization->Restore(QDir::current().filePath(UserImagesFileName));
    // Stretch factor 1 lets the message take the free width. The lock-key panes are permanent
    // widgets at the right end.
    m_pStatusMessage = new QLabel(this);
    statusBar()->addWidget(m_pStatusMessage, 1);
    m_pLockKeys = new CLockKeyIndicators(statusBar());
    if (!CreateDockingWindows())
        return -1;
    setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowTabbedDocks | QMainWindow::AllowNestedDocks);
    // Applies the look read in the constructor. It also writes the look back to the profile and
    // updates the command states.
    OnApplicationLook(m_nApplicationLook);

    // Every store, parameter file and log lies under the program folder.
    m_strRootFolder = ProgramFolder();
    // One library worker thread: runs on worker threads must not fan out.
    cv::setNumThreads(1);

    // Registers this frame behind the global hooks. ReleaseWorkspace clears each hook, but only
    // while it still points here.
    SetRunningInfoReceiver(this);
    SetMatrixArrayReceiver(this);
    SetNotifyRegistry(&m_registry);
    SetFormMainFrame(this);
    SetImageShapeDocuments(this);

    // Data types first, then the function groups: the function-call dialog
    // lists the groups when it is made, the tree both registries when filled.
    RegisterApplicationDataTypes();
    // Needs m_strRootFolder, which was set above: the function groups are loaded from its
    // "functions/" folder.
    CreateDialogs();
    m_pTreePane->SetFrame(this);
    m_pTreePane->FillWorkspaceTree(m_strRootFolder);

    // Save all follows the tree's marks.
    QAbstractItemModel* model = m_pTreePane->GetTree()->model();
    // Deferred through a zero timer, so the tree's modified state is read after the model has
    // finished its change. A burst of signals queues one call per signal.
    auto later = [this] { QTimer::singleShot(0, this, &CMainFrame::UpdateCommandStates); };
    connect(model, &QAbstractItemModel::dataChanged, this, later);
    connect(model, &QAbstractItemModel::rowsRemoved, this, later);
    connect(model, &QAbstractItemModel::rowsInserted, this, later);
    UpdateCommandStates();
    return 0;
}

void CMainFrame::CreateDialogs()
{
    // The parameters dialog lives as long as the frame. It is the one CheckEditing and
    // BringParametersDialogForward bring forward.
    m_pParametersDialog = std::make_unique<CDlgParametersCollect>(1, this);
    m_pMatrixConfigDialog = std::make_unique<CDlgMatrixConfig>(this);
    // Registered before the function groups load. ReleaseWorkspace unregisters it only if it is
    // still the one registered.
    SetMatrixConfigDialog(m_pMatrixConfigDialog.get());
    LoadFunctionGroups(m_strRootFolder + QStringLiteral("functions/"));
    m_pFunctionsCallDialog = std::make_unique<CDlgFunctionsCall>(this);
    m_pFunctionsCallDialog->SetNewDataHost(this);
    // The callback is asked each time and returns the tree pane's current rectangle in global
    // coordinates, or an empty one.
    m_pFunctionsCallDialog->SetWorkspacePaneArea([this] { return WorkspacePaneArea(); });
    CreateImageDrawingCommands();
}

QRect CMainFrame::WorkspacePaneArea() const
{
    // A pinned-away tree is reached through its slid-out frame or its edge tab.
    const QWidget* tree = m_pTreePane;
    // A pinned-away tree may be shown in its slid-out flyout or only as its edge tab. The visible
    // one stands in for the tree.
    if (m_pAutoHidePanes && m_pAutoHidePanes->IsAutoHidden(m_pTreePane)) {
        const QWidget* flyout = m_pAutoHidePanes->GetFlyout(m_pTreePane);
        tree = flyout && flyout->isVisible() ? flyout : m_pAutoHidePanes->GetEdgeTab(m_pTreePane);
    }
    // Empty when nothing of the tree is shown, for example when the pane is closed.
    if (!tree || !tree->isVisible())
        return QRect();
    return QRect(tree->mapToGlobal(QPoint(0, 0)), tree->size());
}

void CMainFrame::CreateImageDrawingCommands()
{
    const std::vector<IFunctionCall*>& functions = CImageDrawingFunctions::GetInstance()->GetFunctions();
    // Caps the count at the size of the id range. With 20 ids in the range and 25 functions, only
    // functions 0 to 19 get commands. Function n gets id ID_IMAGE_DRAWING_FIRST + n.
    const int count = std::min(static_cast<int>(functions.size()), ID_IMAGE_DRAWING_LAST - ID_IMAGE_DRAWING_FIRST + 1);
    for (int n = 0; n < count; ++n) {
        const int id = ID_IMAGE_DRAWING_FIRST + n;
        // No menu: the action exists only in m_commands, where GetImageDrawingCommands and the
        // toolbar customization find it.
        QAction* action = AddCommand(nullptr, id, functions[static_cast<size_t>(n)]->GetName());
        connect(action, &QAction::triggered, this, [this, id] { OnImageDrawingCommand(id); });
    }
}

std::vector<QAction*> CMainFrame::GetImageDrawingCommands() const
{
    std::vector<QAction*> commands;
    // Stops at the first id with no action, so it returns the unbroken run that
    // CreateImageDrawingCommands made, in id order.
    for (int id = ID_IMAGE_DRAWING_FIRST; id <= ID_IMAGE_DRAWING_LAST; ++id) {
        QAction* action = GetCommand(id);
        if (!action)
            break;
        commands.push_back(action);
    }
    return commands;
}

void CMainFrame::OnImageDrawingCommand(int id)
{
    IImageDocument* document = GetActiveDocument();
    // Without an active document there is no image to bind, so the command does nothing. The range
    // check guards the index computed below.
    if (!document || !m_pFunctionsCallDialog || id < ID_IMAGE_DRAWING_FIRST || id > ID_IMAGE_DRAWING_LAST)
        return;
    CDlgFunctionsCall& dialog = *m_pFunctionsCallDialog;
    // The index into the drawing functions is the id's offset. For example, ID_IMAGE_DRAWING_FIRST
    // + 3 opens function 3.
    dialog.ShowFunction(CImageDrawingFunctions::GetInstance(), id - ID_IMAGE_DRAWING_FIRST, 1, 2);
    // The image goes in as a drop from the Image zone would put it. A function
    // that is running or holds results to acknowledge keeps its frozen inputs.
    IFunctionCall* function = dialog.GetCurrentFunction();
    INewData* image = document->GetImageItem();
    CFormParametersCollectForInputs* inputs = dialog.GetInputsForm();
    if (!function || function->GetRunState() != RUN_STATE_IDLE || !image || !inputs)
        return;
    // The image is passed as an object pointer, not as a copy of its pixels.
    CVariantValue value;
    value.SetObjectPointer(image);
    // Every drawing function's first input is "image"; the check keeps a
    // group that takes no image from binding it.
    if (!inputs->GetGroups().empty())
        inputs->GetGroups().front()->ShowValue(value, 1, 0);
}

// Every action is owned by the frame and stores its id as data. m_commands[id] replaces any
// earlier action with the same id, so GetCommand finds only the newest, while the older one stays
// in its menu.
QAction* CMainFrame::AddCommand(QMenu* menu, int id, const QString& text, const QKeySequence& shortcut)
{
    auto* action = new QAction(text, this);
    action->setData(id);
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    if (menu)
        menu->addAction(action);
    m_commands[id] = action;
    return action;
}

QAction* CMainFrame::GetCommand(int id) const
{
    // Returns null for an id never registered. Every caller checks for that.
    const auto found = m_commands.find(id);
    return found == m_commands.end() ? nullptr : found->second;
}

void CMainFrame::CreateMenus()
{
    QMenuBar* bar = menuBar();

    QMenu* file = bar->addMenu(QStringLiteral("File(&F)"));
    QAction* open = AddCommand(file, ID_FILE_OPEN, QStringLiteral("Open(&O)..."), QKeySequence::Open);
    open->setStatusTip(QStringLiteral("Open an image file"));
    open->setToolTip(QStringLiteral("Open"));
    open->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    connect(open, &QAction::triggered, this, &CMainFrame::OnFileOpen);
    // Close, Save, Save as and New window act on the active document and do nothing without one.
    QAction* close = AddCommand(file, ID_FILE_CLOSE, QStringLiteral("Close(&C)"));
    connect(close, &QAction::triggered, this, [this] {
        if (IImageDocument* document = GetActiveDocument())
            document->OnFileClose();
    });
    // Kept so that ShowImageMenu can insert Save and Save as before Save all while an image is
    // active.
    m_pFileMenu = file;
    QAction* save = AddCommand(nullptr, ID_FILE_SAVE, QStringLiteral("Save(&S)"), QKeySequence::Save);
    save->setStatusTip(QStringLiteral("Save the image file"));
    save->setToolTip(QStringLiteral("Save"));
    save->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    connect(save, &QAction::triggered, this, [this] {
        if (IImageDocument* document = GetActiveDocument())
            document->Save();
    });
    // Save starts outside the File menu. Added to the frame as well, so its shortcut works
    // whichever menus are shown.
    addAction(save);
    QAction* saveAs = AddCommand(nullptr, ID_FILE_SAVE_AS, QStringLiteral("Save as(&A)..."));
    connect(saveAs, &QAction::triggered, this, [this] {
        if (IImageDocument* document = GetActiveDocument())
            document->SaveAs();
    });
    // Save all gets Ctrl+L as its shortcut.
    QAction* saveAll =
        AddCommand(file, ID_SAVE_ALL, QStringLiteral("Save all(&L)"), QKeySequence(Qt::CTRL | Qt::Key_L));
    saveAll->setStatusTip(QStringLiteral("Save all image files"));
    saveAll->setToolTip(QStringLiteral("Save all image files"));
    saveAll->setIcon(MakeToolIcon(ID_SAVE_ALL));
    connect(saveAll, &QAction::triggered, this, &CMainFrame::OnSaveAll);
    file->addSeparator();
    m_pRecentFilesMenu = file->addMenu(QStringLiteral("Recent files"));
    file->addSeparator();
    QAction* exit = AddCommand(file, ID_APP_EXIT, QStringLiteral("Exit(&X)"));
    // Exit closes the window, which goes through closeEvent and OnClose and may be refused.
    connect(exit, &QAction::triggered, this, &QWidget::close);

    m_pNewDataMenu = bar->addMenu(QStringLiteral("NEW_DATA"));
    // A popup with a null title adds a separator between popups, and an entry with command 0 adds
    // a separator inside its popup.
    for (const SNewDataMenuPopup& popup : NewDataMenu()) {
        if (!popup.title) {
            m_pNewDataMenu->addSeparator();
            continue;
        }
        QMenu* family = m_pNewDataMenu->addMenu(QString::fromLatin1(popup.title));
        for (const SNewDataMenuEntry& entry : popup.entries) {
            if (!entry.command) {
                family->addSeparator();
                continue;
            }
            QAction* action = AddCommand(family, entry.command, QString::fromLatin1(entry.text));
            // The id is captured by value, because the loop's entry does not outlive the loop.
            connect(action, &QAction::triggered, this, [this, id = entry.command] { OnNewDataCommand(id); });
        }
    }

    QMenu* views = bar->addMenu(QStringLiteral("Views(&V)"));
    m_pViewsMenu = views;
    QMenu* panes = views->addMenu(QStringLiteral("Tool bar and docked windows(&T)"));
    panes->menuAction()->setData(ID_VIEW_TOOLBAR);
    connect(panes, &QMenu::aboutToShow, this, [this, panes] {
        // Rebuilt at each opening, so toolbars and panes added since then show up, along with the
        // customize entry from createPopupMenu.
        panes->clear();
        QMenu* standard = createPopupMenu();
        if (!standard)
            return;
        for (QAction* action : standard->actions())
            panes->addAction(action);
        standard->setParent(panes);  // keeps the actions alive while shown
    });
    QAction* statusBarCommand = AddCommand(views, ID_VIEW_STATUS_BAR, QStringLiteral("Status bar(&S)"));
    statusBarCommand->setCheckable(true);
    statusBarCommand->setChecked(true);
    // Checked at start, matching the status bar, which is shown by default.
    connect(statusBarCommand, &QAction::toggled, this, [this](bool on) { statusBar()->setVisible(on); });
    QMenu* looks = views->addMenu(QStringLiteral("The application appearance(&A)"));
    // A QActionGroup is exclusive by default, so checking one look unchecks the one before.
    m_pLookGroup = new QActionGroup(this);
    auto addLook = [this](QMenu* menu, const SLookEntry& entry) {
        QAction* action = AddCommand(menu, entry.id, QString::fromLatin1(entry.text));
        action->setCheckable(true);
        m_pLookGroup->addAction(action);
        connect(action, &QAction::triggered, this, [this, id = entry.id] { OnApplicationLook(id); });
    };
    for (const SLookEntry& entry : LookEntries)
        addLook(looks, entry);
    QMenu* office2007 = looks->addMenu(QStringLiteral("Office 2007(&7)"));
    for (const SLookEntry& entry : Office2007Entries)
        addLook(office2007, entry);

    // The image menu's "Windows(&W)", in the bar only while an image is active.
    auto* windows = new QMenu(QStringLiteral("Windows(&W)"), this);
    // Kept so that OnCreate, CreateBasicCommandMenus and ShowImageMenu can reach the menu while it
    // is out of the bar.
    m_pWindowsMenuAction = windows->menuAction();
    QAction* newWindow = AddCommand(windows, ID_WINDOW_NEW, QStringLiteral("New window(&N)"));
    connect(newWindow, &QAction::triggered, this, [this] {
        if (IImageDocument* document = GetActiveDocument())
            document->OpenNewWindow();
    });
    windows->addSeparator();
    QAction* windowsDialog = AddCommand(windows, ID_WINDOW_MANAGER, QStringLiteral("Windows..."));
    connect(windowsDialog, &QAction::triggered, this, &CMainFrame::OnWindowsDialog);

    QMenu* help = bar->addMenu(QStringLiteral("Help(&H)"));
    m_pHelpMenuAction = help->menuAction();
    QAction* about = AddCommand(help, ID_APP_ABOUT, QStringLiteral("About Imagiscopia(&A)..."));
    about->setStatusTip(QStringLiteral("Show the application info"));
    about->setToolTip(QStringLiteral("About"));
    about->setIcon(MakeToolIcon(ID_APP_ABOUT));
    connect(about, &QAction::triggered, this, &CMainFrame::OnAppAbout);

    // Ctrl+N asks for a new document, which the workbench does not have.
    QAction* fileNew = AddCommand(nullptr, ID_FILE_NEW, QStringLiteral("New"), QKeySequence::New);
    // No slot is connected: the frame takes the shortcut, and it does nothing.
    addAction(fileNew);

    // All RecentFileCount actions exist from the start, with ids ID_FILE_MRU_FIRST + i.
    // RefreshRecentFilesMenu only changes their text, visibility and enabled state.
    for (int i = 0; i < RecentFileCount; ++i) {
        QAction* recent = AddCommand(m_pRecentFilesMenu, ID_FILE_MRU_FIRST + i, QString());
        connect(recent, &QAction::triggered, this, [this, i] { OpenRecentFile(i); });
    }
    m_recentFiles.clear();
    {
        const auto profile = OpenProfile();
        // Empty keys are skipped, so gaps close up. If File1 and File3 are set, the list holds two
        // paths, in that order.
        for (int i = 1; i <= RecentFileCount; ++i) {
            const QString path = profile->value(RecentFilesKey.arg(i)).toString();
            if (!path.isEmpty())
                m_recentFiles << path;
        }
    }
    RefreshRecentFilesMenu();
    // A command with no status tip gets its text without '&'. For example, "Close(&C)" gives
    // "Close(C)".
    for (auto& [id, action] : m_commands)
        if (action->statusTip().isEmpty() && !action->text().isEmpty())
            action->setStatusTip(QString(action->text()).remove(u'&'));
}

void CMainFrame::CreateBasicCommandMenus()
{
    // The windows dialog's entry is always shown.
    m_pBasicMenus = new CBasicCommandMenus(
        this, {ID_FILE_OPEN, ID_FILE_SAVE, ID_APP_EXIT, 57635, 57637, 57643, ID_APP_ABOUT, ID_SAVE_ALL,
               ID_VIEW_STATUS_BAR, ID_VIEW_TOOLBAR, ID_APP_LOOK_OFF_2003, ID_APP_LOOK_VS_2005,
               ID_APP_LOOK_OFF_2007_BLUE, ID_APP_LOOK_OFF_2007_SILVER, ID_APP_LOOK_OFF_2007_BLACK,
               ID_APP_LOOK_OFF_2007_AQUA, ID_APP_LOOK_WINDOWS_7, 146, 147, 148, 145, ID_SELECT_RECTANGLE_TOOL,
               ID_SELECT_POINT_TOOL, ID_WINDOW_MANAGER});
    // The toggle between basic and full menus goes at the end of the Views menu, after a
    // separator.
    m_pViewsMenu->addSeparator();
    m_pViewsMenu->addAction(m_pBasicMenus->GetFullMenusAction());
    // Every popup in the bar at this point. The Windows menu is out of the bar, so it is added on
    // its own.
    for (QAction* action : menuBar()->actions())
        m_pBasicMenus->AddMenu(action->menu());
    m_pBasicMenus->AddMenu(m_pWindowsMenuAction->menu());
    for (auto& [id, action] : m_commands)
        m_pBasicMenus->AddCommand(action);
}

void CMainFrame::CreateToolBars()
{
    m_pStandardToolBar = addToolBar(StandardToolBarTitle);
    m_pStandardToolBar->setObjectName(QStringLiteral("StandardToolBar"));
    m_pStandardToolBar->setIconSize(QSize(16, 16));
    // These commands were made in CreateMenus. GetCommand would return null here if that had not
    // run first.
    m_pStandardToolBar->addAction(GetCommand(ID_FILE_OPEN));
    m_pStandardToolBar->addAction(GetCommand(ID_FILE_SAVE));
    m_pStandardToolBar->addAction(GetCommand(ID_SAVE_ALL));
    m_pStandardToolBar->addSeparator();
    m_pStandardToolBar->addAction(GetCommand(ID_APP_ABOUT));

    m_pImageToolBar = addToolBar(ImageToolBarTitle);
    m_pImageToolBar->setObjectName(QStringLiteral("ImageToolBar"));
    m_pImageToolBar->setIconSize(QSize(16, 16));
    struct STool
    {
        int id;
        const char* tip;
    };
    // An id of 0 adds a separator. Each tool's tip is also its text and its status tip.
    const STool tools[] = {
        {ID_SELECT_RECTANGLE_TOOL, "Rectangle tool"},
        {ID_SELECT_POINT_TOOL, "Point tool"},
        {0, nullptr},
        {ID_FIT_MODE_STRETCH, "Stretch the image to the window"},
        {ID_FIT_MODE_KEEP_ASPECT, "Fit the image to the window, keeping its aspect ratio"},
        {ID_FIT_MODE_ORIGINAL, "Show the image in its own size"},
    };
    for (const STool& tool : tools) {
        if (!tool.id) {
            m_pImageToolBar->addSeparator();
            continue;
        }
        QAction* action = AddCommand(nullptr, tool.id, QString::fromLatin1(tool.tip));
        action->setIcon(MakeToolIcon(tool.id));
        action->setStatusTip(QString::fromLatin1(tool.tip));
        m_pImageToolBar->addAction(action);
        // All tools but the point tool can be checked. UpdateCommandStates sets their checks from
        // the active document.
        if (tool.id != ID_SELECT_POINT_TOOL)
            action->setCheckable(true);
    }
    connect(GetCommand(ID_SELECT_RECTANGLE_TOOL), &QAction::triggered, this, &CMainFrame::OnSelectRectangleTool);
    // The point tool is chosen by the document itself when points are put on
    // an image; the button has nothing of its own to do.
    connect(GetCommand(ID_FIT_MODE_STRETCH), &QAction::triggered, this, [this] { OnFitMode(IMAGE_FIT_STRETCH); });
    connect(GetCommand(ID_FIT_MODE_KEEP_ASPECT), &QAction::triggered, this,
            [this] { OnFitMode(IMAGE_FIT_KEEP_ASPECT); });
    connect(GetCommand(ID_FIT_MODE_ORIGINAL), &QAction::triggered, this, [this] { OnFitMode(IMAGE_FIT_ORIGINAL); });

    QAction* customize = AddCommand(nullptr, ID_VIEW_CUSTOMIZE, CToolBarCustomization::tr(CustomizeText));
    customize->setIcon(MakeToolIcon(ID_VIEW_CUSTOMIZE));
    connect(customize, &QAction::triggered, this, &CMainFrame::OnCustomizeToolbars);
    // Given a lookup by id, so it finds any command, including those made after this point.
    m_pToolBarCustomization = new CToolBarCustomization(this, customize, [this](int id) { return GetCommand(id); });
    m_pToolBarCustomization->AddFrameToolBar(m_pStandardToolBar, true);
    m_pToolBarCustomization->AddFrameToolBar(m_pImageToolBar, false);
}

void CMainFrame::OnCustomizeToolbars()
{
    if (m_pToolBarCustomization)
        m_pToolBarCustomization->ShowDialog();
}

QMenu* CMainFrame::createPopupMenu()
{
    QMenu* menu = QMainWindow::createPopupMenu();
    QAction* customize = GetCommand(ID_VIEW_CUSTOMIZE);
    // With no menu or no customize command, the base menu is returned unchanged.
    if (!menu || !customize)
        return menu;
    menu->addSeparator();
    // An entry of its own, without the command's id: like the toolbar and
    // pane entries beside it, the basic-command menus always show it.
    QAction* entry = menu->addAction(customize->text());
    // Fires the real customize command, so both entries behave the same.
    connect(entry, &QAction::triggered, customize, &QAction::trigger);
    return menu;
}

bool CMainFrame::CreateDockingWindows()
{
    m_pTreePane = new CPaneFunctionTree(this);
    m_pTreePane->setObjectName(QStringLiteral("FunctionsTreePane"));
    m_pOutputPane = new COutputWnd(this);
    m_pOutputPane->setObjectName(QStringLiteral("OutputPane"));
    m_pPropertiesPane = new CPropertiesWnd(this);
    m_pPropertiesPane->setObjectName(QStringLiteral("PropertiesPane"));
    // Each of the three panes can be closed, moved and floated.
    for (QDockWidget* pane : {static_cast<QDockWidget*>(m_pTreePane), static_cast<QDockWidget*>(m_pOutputPane),
                              static_cast<QDockWidget*>(m_pPropertiesPane)})
        pane->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                          QDockWidget::DockWidgetFloatable);
    m_pTreePane->setWindowIcon(style()->standardIcon(QStyle::SP_DirIcon));
    m_pOutputPane->setWindowIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    m_pPropertiesPane->setWindowIcon(style()->standardIcon(QStyle::SP_FileDialogInfoView));
    // A drag from the tree keeps it out while it is slid out: the items go to
    // the function-call dialog beside it.
    m_pAutoHidePanes->AddPane(m_pTreePane, [this] { return m_pTreePane->GetTree()->IsDragging(); });
    m_pAutoHidePanes->AddPane(m_pOutputPane);
    m_pAutoHidePanes->AddPane(m_pPropertiesPane);
    addDockWidget(Qt::LeftDockWidgetArea, m_pTreePane);
    addDockWidget(Qt::BottomDockWidgetArea, m_pOutputPane);
    addDockWidget(Qt::RightDockWidgetArea, m_pPropertiesPane);
    // Starting sizes in pixels, 260 for the tree and 220 for the properties pane. They hold until
    // RestoreWindowState replaces them with a stored layout.
    resizeDocks({m_pTreePane, m_pPropertiesPane}, {260, 220}, Qt::Horizontal);
    resizeDocks({m_pOutputPane}, {150}, Qt::Vertical);
    // Returns true; OnCreate fails on false.
    return true;
}

void CMainFrame::SaveWindowState() const
{
    const auto profile = OpenProfile();
    // Two separate keys: the frame's dock and toolbar layout, and the list of pinned-away panes.
    profile->setValue(WindowStateKey, saveState());
    if (m_pAutoHidePanes)
        profile->setValue(AutoHidePanesKey, m_pAutoHidePanes->SaveState());
}

void CMainFrame::RestoreWindowState()
{
    const auto profile = OpenProfile();
    // The frame's layout knows the pinned-away panes as closed ones: every
    // pane is docked first, and pinned away again after it.
    if (m_pAutoHidePanes)
        m_pAutoHidePanes->RestoreState({});
    // On a first run there is no stored value. restoreState then gets an empty array and leaves
    // the layout as it is.
    restoreState(profile->value(WindowStateKey).toByteArray());
    if (m_pAutoHidePanes)
        m_pAutoHidePanes->RestoreState(profile->value(AutoHidePanesKey).toStringList());
}

// ================================================================ data host

int CMainFrame::OnCtrlGroupValueChanged(ICtrlGroupParameter*, INewData*, INewData*)
{
    // Ignores its arguments and always reports 0.
    return 0;
}

void CMainFrame::EditNewData(INewDataChangeListener*, INewData* item, INewData* templateItem)
{
    if (!item || !m_pTreePane)
        return;
    // The tree knows the creator of most items. A matrix item it has no creator for falls back to
    // the matrix type with sub-kind 1.
    INewDataCreate* creator = m_pTreePane->GetCreatorOfNewData(item);
    if (!creator && item->GetKind() == NewDataKindMatrix) {
        if (CNewDataTypeNode* node = FindNewDataType(NewDataKindMatrix, 1))
            creator = node->GetCreator();
    }
    if (creator)
        EditNewDataBy(creator, item, templateItem, 0);
}

void CMainFrame::RequestNewData(INewDataChangeListener* callback, int valueType, int kind, int subKind, int rows,
                                int columns)
{
    // An unknown kind or sub-kind gives a null creator. StartCreation then does nothing, and the
    // callback is never passed on.
    CNewDataTypeNode* node = FindNewDataType(kind, subKind);
    INewDataCreate* creator = node ? node->GetCreator() : nullptr;
    StartCreation(creator, nullptr, 0, valueType, rows, columns, callback);
}

int CMainFrame::ShowNewDataParameters(INewDataCreate* creator, const QString& description,
                                      const std::vector<CParameterValue>& records, int modify)
{
    // -1 when the dialog does not exist yet; otherwise the dialog's own result.
    if (!m_pParametersDialog)
        return -1;
    return m_pParametersDialog->OpenParameters(creator, description, records, modify);
}

int CMainFrame::OnNewDataCreated(int kind, INewDataCreate* creator, INewData* item, int modify)
{
    // A refused new item goes back to its creator, which deletes it.
    const int result = CommitNewData(kind, creator, item, modify, 0);
    // Negative results pass through and every other one becomes 0. For example, 3 gives 0 and -2
    // gives -2.
    return result < 0 ? result : 0;
}

int CMainFrame::SetNewDataEditing(int editing)
{
    // Returns the flag it replaces, so a caller can put it back afterwards.
    const int previous = m_nEditing;
    m_nEditing = editing;
    return previous;
}

int CMainFrame::EditNewDataBy(INewDataCreate* creator, INewData* item, INewData* templateItem, int focusBypass)
{
    // Refused while another creation or edit is running; CheckEditing has already warned and
    // raised its dialog.
    if (!creator || CheckEditing() != 0)
        return -1;
    m_nFocusBypass = focusBypass;
    // Set before the creator runs, so any nested request during the edit is refused. CommitNewData
    // or SetNewDataEditing clears it.
    m_nEditing = 1;
    const int result = creator->CreateNewData(this, 1, item, templateItem, 0, 0, -1, -1, nullptr);
    // The raise is deferred, so the dialog ends up in front once the current event has finished.
    if (focusBypass)
        KeepDialogInFront(m_pParametersDialog.get());
    return result;
}

void CMainFrame::StartCreation(INewDataCreate* creator, INewData* item, int flags, int valueType, int rows,
                               int columns, INewDataChangeListener* callback)
{
    // Same guard as EditNewDataBy. The creator's result is not kept.
    if (!creator || CheckEditing() != 0)
        return;
    m_nEditing = 1;
    creator->CreateNewData(this, 0, item, nullptr, flags, valueType, rows, columns, callback);
}

int CMainFrame::CheckEditing()
{
    // 0 means no creation or edit is running.
    if (!m_nEditing)
        return 0;
    // The message box runs its own event loop, and a pending KeepDialogInFront timer can reset
    // m_nFocusBypass during it. The value is saved and put back.
    const int bypass = m_nFocusBypass;
    ShowMessageBox(ParameterEditingText, MB_ICONWARNING);
    m_nFocusBypass = bypass;
    BringParametersDialogForward();
    return -1;
}

int CMainFrame::CommitNewData(int kind, INewDataCreate* creator, INewData* item, int modify, int restoring)
{
    // Cleared before committing, so the edit ends even when the workspace refuses the item.
    m_nEditing = 0;
    return WorkspaceCommitNewData(kind, creator, item, modify, restoring);
}

void CMainFrame::OnNewDataCommand(int command)
{
    CNewDataTypeNode* node = GetNewDataTypeByCommand(command);
    INewDataCreate* creator = node ? node->GetCreator() : nullptr;
    StartCreation(creator, nullptr, 0, 0, -1, -1, nullptr);
}

void CMainFrame::NewDataSameStyle(INewDataCreate* creator, INewData* item)
{
    // Starts a creation with the given item and the NewDataCreateReferName flag.
    StartCreation(creator, item, NewDataCreateReferName, 0, -1, -1, nullptr);
}

void CMainFrame::CreateNewDataFromResult(INewData* item, int flags)
{
    if (!item)
        return;
    // Any matrix result, an image too, is kept as matrix data.
    const int subKind = item->GetKind() == NewDataKindMatrix ? 1 : item->GetSubKind();
    CNewDataTypeNode* node = FindNewDataType(item->GetKind(), subKind);
    INewDataCreate* creator = node ? node->GetCreator() : nullptr;
    StartCreation(creator, item, flags, 0, -1, -1, nullptr);
}

void CMainFrame::ApplyResultToNewData(INewData* item, int kind, int subKind, int imageFlag)
{
    if (!item || !m_pTreePane)
        return;
    INewData* target = nullptr;
    // Images are found by name in the tree. Other data is found by its type's creator and the
    // item's name, so two types can share a name.
    if (imageFlag) {
        target = m_pTreePane->FindImageDataByName(item->GetName());
    } else if (CNewDataTypeNode* node = FindNewDataType(kind, subKind); node && node->GetCreator()) {
        target = m_pTreePane->FindNewDataByCreatorAndName(node->GetCreator(), item->GetName());
    }
    if (!target) {
        ShowMessageBox(InvalidateDataText, MB_ICONWARNING);
        return;
    }
    // A target that still has listeners is being worked on, so nothing is copied. The user is
    // pointed to the open parameters dialog.
    if (target->QueryListeners(1) != 0) {
        ShowMessageBox(DataEditingText, MB_ICONWARNING);
        BringParametersDialogForward();
        return;
    }
    // Copies the result into the existing item, then notifies that item's listeners.
    item->CopyNewDataTo(target);
    target->NotifyChanged(1);
}

void CMainFrame::SaveImageAs(INewData* item, int flags)
{
    if (!item)
        return;
    QString name = item->GetName();
    // Bit 0 of flags asks for a copy's name. For example, "cells" becomes "cells_copy".
    if (flags & 1)
        name += QStringLiteral("_copy");
    QString path;
    // The dialog starts in the current folder with the item's name. Cancelling saves nothing.
    if (!GetDialogService().GetSaveFilePath(path, ImageFileFilter, QDir::currentPath() + u'/' + name))
        return;
    // The default extension: the format follows the extension.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".jpg");
    // An open image's file is its document's alone: written from here, the
    // document would no longer show its file, and a file it holds more of
    // than it shows would be written over with less.
    if (FindDocumentOnFile(path)) {
        ShowMessageBox(FileOpenElsewhereText.arg(QDir::toNativeSeparators(path)), MB_ICONWARNING);
        return;
    }
    SaveImageFile(path, item);
}

int CMainFrame::SaveImageFile(const QString& path, INewData* item)
{
    // A non-matrix item fails with the same message as a failed encode.
    auto* matrix = dynamic_cast<INewDataMatrix*>(item);
    const QString failed = SaveImageFailedText.arg(path);
    try {
        // Encoded by the extension as imwrite does, then written atomically:
        // imwrite does not see a write that fails (a full disk) and would
        // report it as saved.
        std::vector<uchar> bytes;
        // The extension, dot included, chooses the format. For example, "out.png" gives ".png".
        const std::string extension = (u'.' + QFileInfo(path).suffix()).toStdString();
        if (matrix && cv::imencode(extension, matrix->GetValue(), bytes) &&
            WriteBinaryFile(path, QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()))))
            return 0;
        ShowMessageBox(failed, MB_ICONWARNING);
    } catch (const cv::Exception& error) {
        ShowMessageBox(failed, MB_ICONWARNING);
        SendRunningInfo(RUNNING_INFO_ERROR, QStringLiteral("CMainFrame::SaveImageFile"),
                        QString::fromStdString(error.err));
    }
    return -1;
}

INewData* CMainFrame::FindNewDataByName(const QString& name) const
{
    // Null while the tree does not exist.
    return m_pTreePane ? m_pTreePane->FindNewDataByName(name) : nullptr;
}

int CMainFrame::IsNewDataNameFree(const QString& name)
{
    return WorkspaceIsNewDataNameFree(name);
}

int CMainFrame::IsGroupNameFree(void* node, const QString& name)
{
    return WorkspaceIsGroupNameFree(node, name);
}

int CMainFrame::AddNewDataGroup(INewDataHelper* helper, const QString& groupName, int memberCount)
{
    // Always returns 0, whatever the workspace does with the group.
    WorkspaceAddNewDataGroup(helper, groupName, memberCount);
    return 0;
}

void CMainFrame::ShowFunctionCall(IFunctionGroup* group, IFunctionCall* function, int focusBypass)
{
    if (!group || !m_pFunctionsCallDialog)
        return;
    m_nFocusBypass = focusBypass;
    // A null function opens the group with index -1.
    const int index = function ? group->IndexOfFunction(function) : -1;
    m_pFunctionsCallDialog->ShowFunction(group, index, 1, 2);
    if (focusBypass)
        KeepDialogInFront(m_pFunctionsCallDialog.get());
}

void CMainFrame::BringToForeground()
{
    raise();
    activateWindow();
}

void CMainFrame::BringParametersDialogForward()
{
    CDlgParametersCollect* dialog = m_pParametersDialog.get();
    // The innermost dialog that collects is the one the user must finish.
    while (dialog && dialog->GetNestedDialog() && dialog->GetNestedDialog()->IsCollecting())
        dialog = dialog->GetNestedDialog();
    if (dialog && dialog->isVisible()) {
        // Minimised by itself, it comes back.
        if (dialog->isMinimized())
            dialog->showNormal();
        dialog->raise();
        dialog->activateWindow();
    }
}

void CMainFrame::KeepDialogInFront(QWidget* dialog)
{
    if (!dialog)
        return;
    // The QPointer becomes null if the dialog is deleted before the timer fires.
    QPointer<QWidget> target(dialog);
    // Runs after the current event. The bypass ends then, and the dialog comes in front of
    // whatever took the focus meanwhile.
    QTimer::singleShot(0, this, [this, target] {
        m_nFocusBypass = 0;
        if (target && target->isVisible()) {
            target->raise();
            target->activateWindow();
        }
    });
}

// ================================================================ documents

IImageDocument* CMainFrame::FindDocumentByPath(const QString& path) const
{
    // Compares the path strings exactly. OpenDocumentFile passes cleaned absolute paths, which
    // match the paths documents keep.
    for (IImageDocument* document : m_documents)
        if (document->GetPathName() == path)
            return document;
    return nullptr;
}

IImageDocument* CMainFrame::FindDocumentOnFile(const QString& path, const IImageDocument* except) const
{
    // Compares files, not path strings, so two different spellings of one file match. `except`
    // lets a document skip itself.
    for (IImageDocument* document : m_documents)
        if (document != except && IsSameFile(path, document->GetPathName()))
            return document;
    return nullptr;
}

namespace {
// The open image document behind a hook's handle, or null.
CPixmorantDoc* OpenShapeDocument(const std::vector<IImageDocument*>& documents, const IShapeSource* handle)
{
    // Compares the addresses seen as IShapeSource. A handle of a document that has since closed
    // matches nothing, so the calls below do nothing and return false.
    for (IImageDocument* document : documents)
        if (auto* image = dynamic_cast<CPixmorantDoc*>(document); image && static_cast<IShapeSource*>(image) == handle)
            return image;
    return nullptr;
}
}  // namespace

IShapeSource* CMainFrame::FindImageShapeSource(const QString& imageName) const
{
    // An image that is in the tree but not open gives null; nothing is opened here.
    const QString path = m_pTreePane ? m_pTreePane->GetImagePathByName(imageName) : QString();
    return path.isEmpty() ? nullptr : dynamic_cast<CPixmorantDoc*>(FindDocumentByPath(path));
}

IShapeRegionListener* CMainFrame::GetShapeRegionListener(IShapeSource* document) const
{
    return OpenShapeDocument(m_documents, document);
}

IMatrixViewListener* CMainFrame::GetMatrixViewListener(IShapeSource* document) const
{
    return OpenShapeDocument(m_documents, document);
}

IShapeChangedListener* CMainFrame::GetShapeChangedListener(IShapeSource* document) const
{
    return OpenShapeDocument(m_documents, document);
}

bool CMainFrame::SetDocumentShapes(IShapeSource* document, int shapeType, const cv::Mat& values, int count)
{
    // Returns whether the handle's document is open, and so whether the shapes were set.
    CPixmorantDoc* open = OpenShapeDocument(m_documents, document);
    if (open)
        open->SetShapes(shapeType, values, count);
    return open != nullptr;
}

bool CMainFrame::ClearDocumentShapes(IShapeSource* document)
{
    CPixmorantDoc* open = OpenShapeDocument(m_documents, document);
    if (open)
        open->ClearShapes();
    return open != nullptr;
}

bool CMainFrame::RemoveDocumentShapes(IShapeSource* document, int first, int count)
{
    CPixmorantDoc* open = OpenShapeDocument(m_documents, document);
    if (open)
        open->RemoveShapes(first, count);
    return open != nullptr;
}

bool CMainFrame::ActivateDocumentView(IShapeSource* document)
{
    CPixmorantDoc* open = OpenShapeDocument(m_documents, document);
    if (open)
        open->ActivateFirstView();
    return open != nullptr;
}

QRect CMainFrame::GetDocumentPictureArea(IShapeSource* document) const
{
    const CPixmorantDoc* open = OpenShapeDocument(m_documents, document);
    // Takes the first view's shown picture area. The rectangle is empty if the document is closed
    // or has no view.
    return open && !open->GetViews().empty() ? open->GetViews().front()->GetShownPictureArea() : QRect();
}

IShapeSource* CMainFrame::OpenImageShapeSource(const QString& path)
{
    // File > Open's path: a file opened for a function is one the user chose too.
    return dynamic_cast<CPixmorantDoc*>(OpenDocumentFile(path, true));
}

IImageDocument* CMainFrame::OpenDocumentFile(const QString& file, bool addToRecentFiles)
{
    // Documents keep absolute paths: a relative one must find its open document.
    const QString path = file.isEmpty() ? file : QDir::cleanPath(QFileInfo(file).absoluteFilePath());
    // An open document only has its window brought to the front. It is not added to the recent
    // files again.
    if (IImageDocument* open = FindDocumentByPath(path)) {
        for (QMdiSubWindow* window : m_pDocumentArea->subWindowList()) {
            if (auto* child = qobject_cast<CChildFrame*>(window); child && child->GetDocument() == open) {
                m_pDocumentArea->setActiveSubWindow(window);
                break;
            }
        }
        return open;
    }
    // Without an opener no document can be made, so the result is null.
    if (!m_documentOpener)
        return nullptr;
    IImageDocument* document = m_documentOpener(*this, path);
    // Only a document that opened is added to the recent files.
    if (document && addToRecentFiles)
        AddToRecentFiles(path);
    return document;
}

void CMainFrame::OpenImageDocument(const QString& path)
{
    // Not added to the recent files.
    OpenDocumentFile(path, false);
}

void CMainFrame::SaveImageDocument(const QString& path)
{
    // Only a modified document is saved.
    if (IImageDocument* document = FindDocumentByPath(path); document && document->IsModified())
        document->Save();
}

void CMainFrame::CloseDocumentByPath(const QString& path)
{
    if (IImageDocument* document = FindDocumentByPath(path))
        document->Close();
}

void CMainFrame::RegisterDocument(IImageDocument* document)
{
    // A document registered twice is kept once.
    if (document && std::find(m_documents.begin(), m_documents.end(), document) == m_documents.end())
        m_documents.push_back(document);
}

void CMainFrame::UnregisterDocument(IImageDocument* document)
{
    // Removes every entry of the document; the tabs forget it too, and the commands follow the new
    // state.
    std::erase(m_documents, document);
    if (m_pDocumentTabs)
        m_pDocumentTabs->ForgetDocument(document);
    UpdateCommandStates();
}

CChildFrame* CMainFrame::AddDocumentWindow(IImageDocument* document, QWidget* view)
{
    auto* child = new CChildFrame(document, view);
    // A document's title changes (the modified mark): the frame's follows.
    connect(child, &QWidget::windowTitleChanged, this, [this, child] {
        // Only the current window's title change reaches the frame's title.
        if (m_pDocumentArea->currentSubWindow() == child)
            OnSubWindowActivated(child);
    });
    m_pDocumentArea->addSubWindow(child);
    // A tab shows its window whole, also when the frame is not shown yet (a
    // file given on the command line).
    child->showMaximized();
    m_pDocumentArea->setActiveSubWindow(child);
    // The area tells activations only while the frame is active: the new
    // window is the active one in any case.
    OnSubWindowActivated(child);
    return child;
}

IImageDocument* CMainFrame::GetActiveDocument() const
{
    if (!m_pDocumentArea)
        return nullptr;
    // The current window stays current while the frame itself is not active
    // (a floating pane or a dialog has the focus).
    auto* child = qobject_cast<CChildFrame*>(m_pDocumentArea->currentSubWindow());
    return child ? child->GetDocument() : nullptr;
}

int CMainFrame::AddImageItem(INewData* item, const QString& path)
{
    // -1 while the tree does not exist.
    return m_pTreePane ? m_pTreePane->AddImageItem(item, path) : -1;
}

int CMainFrame::RemoveImageItem(const QString& path)
{
    return m_pTreePane ? m_pTreePane->RemoveImageItem(path) : -1;
}

void CMainFrame::UpdatePropertiesPane(IImageDocument* document)
{
    // Shows the document's image item and its path in the properties pane.
    if (m_pPropertiesPane && document)
        m_pPropertiesPane->ShowImageProperties(document->GetImageItem(), document->GetPathName());
}

void CMainFrame::OnSubWindowActivated(QMdiSubWindow* window)
{
    // Closing the last window keeps the last image's values in the pane.
    auto* child = qobject_cast<CChildFrame*>(window);
    if (child)
        UpdatePropertiesPane(child->GetDocument());
    // The active image's name comes before the program's in the title.
    const QString document = child ? child->windowTitle() : QString();
    // For example, a window titled "cells.png" gives "cells.png - " followed by the program's
    // name. With no window, only the program's name is shown.
    setWindowTitle(document.isEmpty() ? QStringLiteral("Imagiscopia") : document + QStringLiteral(" - Imagiscopia"));
    UpdateCommandStates();
}

// ================================================================= commands

void CMainFrame::OnApplicationLook(int id)
{
    // Shows a wait cursor while the look is applied, and removes it before the profile write.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_nApplicationLook = id;
    ApplyApplicationLook(id);
    if (m_pOutputPane)
        m_pOutputPane->ApplyListFont();
    update();
    QApplication::restoreOverrideCursor();
    // Stored, so the constructor of the next run reads it.
    WriteProfileInt(ApplicationLookKey, id);
    UpdateCommandStates();
}

void CMainFrame::OnSelectRectangleTool()
{
    if (IImageDocument* document = GetActiveDocument())
        document->SelectTool(IMAGE_TOOL_RECTANGLE);
    // The tool button's check follows the document's tool, not the click.
    UpdateCommandStates();
}

void CMainFrame::OnFitMode(int mode)
{
    if (IImageDocument* document = GetActiveDocument())
        document->SetFitMode(mode);
    UpdateCommandStates();
}

void CMainFrame::OnSaveAll()
{
    // Saves through the tree, then recomputes whether anything is still modified.
    if (m_pTreePane)
        m_pTreePane->SaveAll();
    UpdateCommandStates();
}

void CMainFrame::OnFileOpen()
{
    QString path;
    // A cancelled dialog opens nothing.
    if (!GetDialogService().GetOpenFilePath(path, ImageDocumentFilter, QString()))
        return;
    OpenDocumentFile(path, true);
}

void CMainFrame::OnAppAbout()
{
    CAboutDlg about(this);
    // Modal; returns when the dialog closes.
    about.exec();
}

void CMainFrame::OnWindowsDialog()
{
    CWindowsDialog dialog(m_pDocumentArea, this);
    dialog.exec();
}

void CMainFrame::OpenRecentFile(int index)
{
    // Indexes outside the list are ignored.
    if (index < 0 || index >= m_recentFiles.size())
        return;
    const QString path = m_recentFiles.at(index);
    // A file that is already open counts as opened and keeps its place in the list.
    if (!OpenDocumentFile(path, true)) {
        // A file that no longer opens leaves the list.
        m_recentFiles.removeAt(index);
        SaveRecentFiles();
        RefreshRecentFilesMenu();
    }
}

void CMainFrame::AddToRecentFiles(const QString& path)
{
    // Stored as an absolute path, and any earlier entry of the same path is dropped. With a count
    // of 3, adding b to [a,b,c] gives [b,a,c]. Adding d to [a,b,c] gives [d,a,b,c], trimmed to
    // [d,a,b].
    const QString absolute = QFileInfo(path).absoluteFilePath();
    m_recentFiles.removeAll(absolute);
    m_recentFiles.prepend(absolute);
    while (m_recentFiles.size() > RecentFileCount)
        m_recentFiles.removeLast();
    SaveRecentFiles();
    RefreshRecentFilesMenu();
}

void CMainFrame::SaveRecentFiles() const
{
    const auto profile = OpenProfile();
    // Keys past the list's end are removed, so a shortened list leaves no old paths behind.
    for (int i = 0; i < RecentFileCount; ++i) {
        const QString key = RecentFilesKey.arg(i + 1);
        if (i < m_recentFiles.size())
            profile->setValue(key, m_recentFiles.at(i));
        else
            profile->remove(key);
    }
}

void CMainFrame::RefreshRecentFilesMenu()
{
    for (int i = 0; i < RecentFileCount; ++i) {
        QAction* action = GetCommand(ID_FILE_MRU_FIRST + i);
        if (!action)
            continue;
        const bool used = i < m_recentFiles.size();
        // The first action stays visible but disabled, with the text "Recent files", when the list
        // is empty, so the submenu never shows empty. The others are hidden.
        action->setVisible(used || i == 0);
        action->setEnabled(used);
        // For example, the second path shows as "&2 " and the path in native separators.
        action->setText(used ? QStringLiteral("&%1 %2").arg(i + 1).arg(QDir::toNativeSeparators(m_recentFiles.at(i)))
                             : QStringLiteral("Recent files"));
    }
}

void CMainFrame::UpdateCommandStates()
{
    // A stored look with no action in the menus unchecks whatever look is checked.
    if (QAction* look = GetCommand(m_nApplicationLook))
        look->setChecked(true);
    else if (m_pLookGroup && m_pLookGroup->checkedAction())
        m_pLookGroup->checkedAction()->setChecked(false);
    IImageDocument* document = GetActiveDocument();
    // With no active document, the fit mode is 0 and the tool is IMAGE_TOOL_NONE, so the fit and
    // rectangle buttons are checked only if those values match them.
    const int fitMode = document ? document->GetFitMode() : 0;
    const int tool = document ? document->GetToolType() : IMAGE_TOOL_NONE;
    if (QAction* action = GetCommand(ID_SELECT_RECTANGLE_TOOL))
        action->setChecked(tool == IMAGE_TOOL_RECTANGLE);
    const std::pair<int, int> fits[] = {{ID_FIT_MODE_STRETCH, IMAGE_FIT_STRETCH},
                                        {ID_FIT_MODE_KEEP_ASPECT, IMAGE_FIT_KEEP_ASPECT},
                                        {ID_FIT_MODE_ORIGINAL, IMAGE_FIT_ORIGINAL}};
    for (const auto& [id, mode] : fits)
        if (QAction* action = GetCommand(id))
            action->setChecked(fitMode == mode);
    if (QAction* saveAll = GetCommand(ID_SAVE_ALL))
        saveAll->setEnabled(m_pTreePane && !m_bReleased && m_pTreePane->IsAnythingModified());
    for (int id : {ID_FILE_CLOSE, ID_FILE_SAVE_AS, ID_WINDOW_NEW})
        if (QAction* action = GetCommand(id))
            action->setEnabled(document != nullptr);
    if (QAction* save = GetCommand(ID_FILE_SAVE))
        save->setEnabled(document && document->IsModified());
    // The image menu is in the bar exactly while a document is active.
    ShowImageMenu(document != nullptr);
}

void CMainFrame::ShowImageMenu(bool shown)
{
    if (!m_pFileMenu || !m_pWindowsMenuAction)
        return;
    QAction* saveAll = GetCommand(ID_SAVE_ALL);
    // The presence of Save as in the File menu tells whether the image entries are shown. Equal
    // states return at once, so repeated calls never add entries twice.
    const bool present = m_pFileMenu->actions().contains(GetCommand(ID_FILE_SAVE_AS));
    if (shown == present)
        return;
    if (shown) {
        // Save and Save as go just before Save all, and the Windows menu just before Help.
        m_pFileMenu->insertActions(saveAll, {GetCommand(ID_FILE_SAVE), GetCommand(ID_FILE_SAVE_AS)});
        menuBar()->insertAction(m_pHelpMenuAction, m_pWindowsMenuAction);
    } else {
        m_pFileMenu->removeAction(GetCommand(ID_FILE_SAVE));
        m_pFileMenu->removeAction(GetCommand(ID_FILE_SAVE_AS));
        menuBar()->removeAction(m_pWindowsMenuAction);
    }
}

// ================================================================== closing

void CMainFrame::closeEvent(QCloseEvent* event)
{
    // Accepts the close only when OnClose allows it.
    if (OnClose())
        event->accept();
    else
        event->ignore();
}

bool CMainFrame::OnClose()
{
    // Once the workspace is released there is nothing left to ask about.
    if (m_bReleased)
        return true;
    if (m_pTreePane) {
        const bool data = m_pTreePane->IsDataZoneModified();
        const bool images = m_pTreePane->IsImageZoneModified();
        if (data || images) {
            // With only data modified, the question is DataModifiedText; with only images,
            // ImageModifiedText; with both, DataOrImageModifiedText.
            const QString& question = data && images ? DataOrImageModifiedText : data ? DataModifiedText
                                                                                      : ImageModifiedText;
            const int answer = ShowMessageBox(question, MB_YESNOCANCEL | MB_ICONQUESTION);
            // Cancel keeps the program open. No goes on without saving.
            if (answer == IDCANCEL)
                return false;
            if (answer == IDYES) {
                m_pTreePane->SaveAll();
                // An image left unsaved (refused or not written, and said so)
                // keeps the program open: closing now would lose its changes.
                if (std::any_of(m_documents.begin(), m_documents.end(),
                                [](const IImageDocument* document) { return document->IsModified(); }))
                    return false;
            }
        }
    }
    // Falls back to the program folder when OnCreate never set the root folder.
    if (StopRunningFunctions(m_strRootFolder.isEmpty() ? ProgramFolder() : m_strRootFolder) < 0)
        return false;
    ReleaseWorkspace();
    return true;
}

// Returns how many functions it stopped, or -1 when the user keeps one running. In that case
// functions stopped earlier stay stopped, and groups already passed stay saved.
int CMainFrame::StopRunningFunctions(const QString& rootFolder)
{
    const QString folder = rootFolder + QStringLiteral("functions/");
    CreateDirectoryTree(folder);
    int stopped = 0;
    for (IFunctionGroup* group : FunctionGroupRegistry) {
        for (IFunctionCall* function : group->GetFunctions()) {
            if (function->GetRunState() != RUN_STATE_RUNNING)
                continue;
            if (ShowMessageBox(FunctionRunningText.arg(function->GetName()), MB_YESNO | MB_ICONQUESTION) != IDYES) {
                // Opens the function the user kept running, with no focus bypass.
                ShowFunctionCall(group, function, 0);
                return -1;
            }
            function->StopThread();
            ++stopped;
        }
        // Each group's functions are saved after its running ones are stopped, even when none was
        // running.
        group->SaveFunctions(folder);
    }
    return stopped;
}

void CMainFrame::CloseAllDocuments()
{
    // Each document leaves the list as it closes.
    const std::vector<IImageDocument*> documents = m_documents;
    for (IImageDocument* document : documents) {
        // Erased before closing, so the document's own unregistering finds nothing left to remove.
        std::erase(m_documents, document);
        document->CloseWithoutVeto();
    }
    // Drops any document registered while the others were closing.
    m_documents.clear();
}

void CMainFrame::ReleaseTools()
{
    CToolRectangle::GetInstance()->ReleaseInstance();
    CToolPoint::GetInstance()->ReleaseInstance();
}

void CMainFrame::ReleaseWorkspace()
{
    // Does nothing before OnCreate, and runs at most once.
    if (m_bReleased || !m_bCreated)
        return;
    m_bReleased = true;
    // Documents close first, without a veto: by now the user has already answered.
    CloseAllDocuments();
    // The forms go before the items their groups may still refer to.
    if (m_pFunctionsCallDialog)
        m_pFunctionsCallDialog->DestroyForms();
    if (m_pParametersDialog && m_pParametersDialog->IsCollecting())
        m_pParametersDialog->reject();
    if (m_pTreePane)
        m_pTreePane->ReleaseAll();
    ReleaseDataTypes();
    ReleaseTools();
    // Each hook is cleared only while it still points at this frame or its members.
    if (GetMatrixConfigDialog() == m_pMatrixConfigDialog.get())
        SetMatrixConfigDialog(nullptr);
    if (GetNotifyRegistry() == &m_registry)
        SetNotifyRegistry(nullptr);
    if (GetFormMainFrame() == this)
        SetFormMainFrame(nullptr);
    if (GetImageShapeDocuments() == this)
        SetImageShapeDocuments(nullptr);
    if (GetMatrixArrayReceiver() == this)
        SetMatrixArrayReceiver(nullptr);
    if (GetRunningInfoReceiver() == this)
        SetRunningInfoReceiver(nullptr);
    // Files a save has replaced are removed in the background: let them go.
    WaitForFileRemovals();
}

// ================================================================= messages

LRESULT CMainFrame::OnMessage(unsigned message, WPARAM, LPARAM lParam)
{
    // Messages from other threads carry their payload in lParam, and the payload's ownership comes
    // with it.
    switch (message) {
    case WM_RUNNING_INFO: {
        auto* record = reinterpret_cast<CRunningInfoRecord*>(lParam);
        // The output pane takes the record and returns its own result. Without the pane, or after
        // that check fails, the record is deleted here.
        if (m_pOutputPane && record)
            return m_pOutputPane->AddRunningInfo(record);
        delete record;
        return 0;
    }
    case WM_ADD_RESULT_GROUP: {
        // The unique_ptr frees the request on every path. Its contents are moved into the tree
        // only while the tree exists and the workspace is not released; otherwise they are
        // dropped.
        std::unique_ptr<SMatrixArrayRequest> request(reinterpret_cast<SMatrixArrayRequest*>(lParam));
        if (request && m_pTreePane && !m_bReleased)
            m_pTreePane->AddMatrixArray(std::move(*request));
        return 0;
    }
    default:
        // Any other message is ignored and gets 0.
        return 0;
    }
}

void CMainFrame::changeEvent(QEvent* event)
{
    // The base handles the event first. The output pane's list then takes the new application
    // font.
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ApplicationFontChange && m_pOutputPane)
        m_pOutputPane->ApplyListFont();
    // The document area keeps the brush it was given: it takes the new look's.
    if ((event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange) &&
        m_pDocumentArea)
        m_pDocumentArea->setBackground(palette().brush(QPalette::Dark));
}
