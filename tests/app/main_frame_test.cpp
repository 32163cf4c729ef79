// The main window as a person meets it: start-up in a fresh program folder,
// the data menu through the real dialogs, results applied to items, the
// questions of closing, and a workspace that comes back after a restart.

#include "app/ChildFrame.h"
#include "app/MainFrame.h"
#include "app/OutputWnd.h"
#include "app/PaneFunctionTree.h"
#include "app/PropertiesWnd.h"
#include "app/RunningInfoList.h"
#include "calls/FunctionCall.h"
#include "calls/FunctionGroup.h"
#include "calls/MatrixArrayRequest.h"
#include "dialogs/DlgFunctionsCall.h"
#include "dialogs/DlgMatrixConfig.h"
#include "dialogs/DlgParametersCollect.h"
#include "data/MatrixData.h"
#include "data/NewDataRegistry.h"
#include "platform/Profile.h"
#include "support/ModalDialogs.h"
#include "support/RecordingDialogService.h"
#include "support/TempProgramFolder.h"
#include "support/WaitFor.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMdiArea>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

#include <atomic>
#include <functional>
#include <thread>

#include <gtest/gtest.h>

namespace {

// A function of a test group: a number parameter it remembers, and a body
// that waits until the test lets it go (or the run is stopped).
class CWaitingFunction : public IFunctionCall
{
public:
    // The base call is given the function's name and the description "Waits."; the other arguments
    // are passed as they stand and the test relies on none of them.
    explicit CWaitingFunction(const QString& name) : IFunctionCall(2, 0, name, 0, QStringLiteral("Waits."), 1)
    {
        // The single declared parameter is an int named "count" with default text "1"; being the
        // first declared, it is the one the tests reach as index 0 through SetSavedValue.
        CParameterConfig count(QStringLiteral("count"), PARAMETER_FLAG_PARAMETER, VARIANT_TYPE_INT, 0, 0, 0, 2, QStringLiteral("1"), 0);
        AddDeclared(count);
    }
    // Does nothing and reports 0; the tests start their runs through RunFunction, which reaches
    // RunBody.
    int FunctionExcute(NamedValues&, NamedValues&, NamedValues&) override { return 0; }
    // Polls once a millisecond and ends only when the test sets `release` or the run context asks
    // it to stop, so a run can last as long as a test needs and can still be ended by terminating
    // it at closing.
    int RunBody(CRunContext& context, NamedValues&, NamedValues&, NamedValues&) override
    {
        while (!release && !context.IsStopRequested())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return 0;
    }
    // Atomic because the test thread writes it in EndRun while the run's own thread reads it in
    // RunBody's loop.
    std::atomic<bool> release{false};
};

// A function group with one function, named by the given title, which is the folder name the tests
// look for under "functions".
class CTestGroup : public IFunctionGroup
{
public:
    CTestGroup(const QString& title, CWaitingFunction* function)
    {
        m_strName = title;
        AddFunction(function);
    }
    // Releases every function in the group, including the one handed to the constructor, so a
    // CWaitingFunction must not be released elsewhere once it is in a group.
    ~CTestGroup() override
    {
        for (IFunctionCall* function : m_functions)
            function->Release();
    }
};

// An open image as the frame sees it.
class CFakeDocument : public IImageDocument
{
public:
    // The image item takes the base name of the path, e.g. "/images/colour.png" gives "colour",
    // which is the name the frame's title and the properties pane show.
    CFakeDocument(const QString& path, cv::Mat image) : m_path(path)
    {
        m_image.SetName(QFileInfo(path).baseName());
        m_image.SetValue(image);
    }
    QString GetPathName() const override { return m_path; }
    // The interface method is const but hands out a writable item, hence the const_cast; the item
    // lives inside the document, so the pointer is good only while the document is.
    INewData* GetImageItem() const override { return const_cast<CNewDataMatrixImage*>(&m_image); }
    bool IsModified() const override { return false; }
    bool Save() override { return true; }
    bool Close() override { return true; }
    // Counted rather than acted on, so the test can check that closing the program calls it
    // exactly once per document.
    void CloseWithoutVeto() override { ++closedWithoutVeto; }
    int GetFitMode() const override { return fitMode; }
    void SetFitMode(int mode) override { fitMode = mode; }
    int GetToolType() const override { return tool; }
    void SelectTool(int type) override { tool = type; }

    // Keep-aspect fit and no tool are what the frame's commands show for a document nobody has
    // touched yet.
    int fitMode = IMAGE_FIT_KEEP_ASPECT;
    int tool = IMAGE_TOOL_NONE;
    int closedWithoutVeto = 0;

private:
    QString m_path;
    CNewDataMatrixImage m_image;
};

// Clears the edit by selecting all and pressing Delete, then types the text key by key, so the
// edit changes as under a person's hands and its change signals fire. A null edit fails the test
// and returns before any key is sent.
void Type(QLineEdit* edit, const QString& text)
{
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

// A left click on the widget as QTest places it by default, at the widget's centre.
void Click(QWidget* button)
{
    QTest::mouseClick(button, Qt::LeftButton);
}

// Each test gets its own program folder, a recorder for the message boxes and file dialogs, at
// most one frame, and the function groups it added.
class MainFrameTest : public ::testing::Test
{
protected:
    // Points the profile at a file in the temporary folder, so a look or setting a test writes is
    // gone with the folder.
    void SetUp() override { SetProfileFile(folder.filePath(QStringLiteral("profile.ini"))); }
    // The frame is destroyed first, while the test groups it may still use are alive; then their
    // pointers are taken out of the global FunctionGroupRegistry before `testGroups` frees them,
    // so later tests find no dangling groups there.
    void TearDown() override
    {
        frame.reset();
        std::erase_if(FunctionGroupRegistry, [this](IFunctionGroup* group) {
            return std::any_of(testGroups.begin(), testGroups.end(), [group](auto& own) { return own.get() == group; });
        });
        SetProfileFile(QString());
    }

    // Replaces any earlier frame. OnCreate must report 0, and the fixed 1280 by 800 size keeps the
    // layout the tests measure the same on every run; the wait lasts until the window is exposed.
    CMainFrame& Start()
    {
        frame = std::make_unique<CMainFrame>();
        EXPECT_EQ(frame->OnCreate(), 0);
        frame->resize(1280, 800);
        frame->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
        return *frame;
    }
    // Closes the frame as the close box does; true when it went.
    bool Close()
    {
        frame->close();
        return !frame->isVisible();
    }
    // Ends in a slash so relative paths can be appended directly.
    QString Root() const { return folder.path() + u'/'; }
    CPaneFunctionTree& Tree() { return *frame->GetTreePane(); }
    CDlgParametersCollect& ParametersDialog() { return *frame->GetParametersDialog(); }
    // The group is owned by `testGroups` and the function by the group; the registry and the
    // caller get raw pointers only, which TearDown removes from the registry again.
    CWaitingFunction* AddWaitingGroup(const QString& title, const QString& function)
    {
        auto* waiting = new CWaitingFunction(function);
        testGroups.push_back(std::make_unique<CTestGroup>(title, waiting));
        FunctionGroupRegistry.push_back(testGroups.back().get());
        return waiting;
    }
    // Expects RunFunction, given the functions-call dialog, to answer 9999 and leave the function
    // in the running state, meaning its body is still waiting on its own thread.
    void RunAsynchronously(CWaitingFunction* function)
    {
        NamedValues inputs, parameters, results;
        ASSERT_EQ(function->RunFunction(inputs, parameters, results, 1, frame->GetFunctionsCallDialog()), 9999);
        ASSERT_EQ(function->GetRunState(), RUN_STATE_RUNNING);
    }
    // After releasing the body it waits until the run's thread is gone, then handles pending
    // events so the frame has seen the run end before the test goes on.
    static void EndRun(CWaitingFunction* function)
    {
        function->release = true;
        EXPECT_TRUE(WaitFor([function] { return !function->HasRunningThread(); }));
        QCoreApplication::processEvents();
    }

    TempProgramFolder folder;
    // Message boxes and file dialogs go to this recorder: it keeps their texts and answers them
    // from what the test queued.
    RecordingDialogService dialogs;
    std::unique_ptr<CMainFrame> frame;
    std::vector<std::unique_ptr<CTestGroup>> testGroups;
};

TEST_F(MainFrameTest, StartUpMakesTheWorkspaceFoldersPanesMenusAndGroups)
{
    CMainFrame& main = Start();
    EXPECT_EQ(g_pMainFrame, &main);
    EXPECT_TRUE(QDir(Root() + QStringLiteral("functions")).exists());
    EXPECT_TRUE(QDir(Root() + QStringLiteral("Log")).exists());
    // Start-up creates nine data store files, all of them still empty.
    const QStringList stores = QDir(Root() + QStringLiteral("data")).entryList(QDir::Files);
    EXPECT_EQ(stores.size(), 9) << stores.join(u',').toStdString();
    for (const QString& store : stores)
        EXPECT_EQ(QFileInfo(Root() + QStringLiteral("data/") + store).size(), 0) << store.toStdString();

    EXPECT_EQ(main.GetTreePane()->windowTitle(), QStringLiteral("Functions tree"));
    EXPECT_EQ(main.GetOutputPane()->windowTitle(), QStringLiteral("消息"));
    EXPECT_EQ(main.GetPropertiesPane()->windowTitle(), QStringLiteral("Properties"));
    EXPECT_EQ(main.dockWidgetArea(main.GetTreePane()), Qt::LeftDockWidgetArea);
    EXPECT_EQ(main.dockWidgetArea(main.GetOutputPane()), Qt::BottomDockWidgetArea);
    EXPECT_EQ(main.dockWidgetArea(main.GetPropertiesPane()), Qt::RightDockWidgetArea);
    EXPECT_EQ(main.GetStandardToolBar()->windowTitle(), QStringLiteral("Standard"));
    EXPECT_EQ(main.GetImageToolBar()->windowTitle(), QStringLiteral("Image tools"));

    QStringList menus;
    for (QAction* action : main.menuBar()->actions())
        menus << action->text();
    EXPECT_EQ(menus, (QStringList{"File(&F)", "NEW_DATA", "Views(&V)", "Help(&H)"}));
    // Every data menu command reaches the creator of its registry position;
    // the array creator (position 28) has no command.
    for (int command = 32778; command <= 32805; ++command) {
        // Command 32778 maps to registry position 0, so 32805 reaches position 27, the last one
        // with a command.
        SCOPED_TRACE(command);
        ASSERT_NE(main.GetCommand(command), nullptr);
        ASSERT_NE(GetNewDataTypeByIndex(command - 32778), nullptr);
    }
    // 32794 is position 16, the element-access matrix creator; 32805 is position 27, the sample
    // data creator.
    EXPECT_EQ(main.GetCommand(32794)->text(), QStringLiteral("cv::Mat[i,j]"));
    EXPECT_EQ(main.GetCommand(32805)->text(), QStringLiteral("sample data"));
    EXPECT_EQ(GetNewDataTypeByIndex(28)->GetName(), QStringLiteral("Array"));
    // Commands end at 32805: the next number has no command.
    EXPECT_EQ(main.GetCommand(32806), nullptr);

    // Start-up registers 23 groups, and the functions-call dialog lists each of them in its group
    // combo.
    ASSERT_EQ(FunctionGroupRegistry.size(), 23u);
    EXPECT_EQ(main.GetFunctionsCallDialog()->GetGroupCombo()->count(), 23);
    EXPECT_EQ(main.GetApplicationLook(), DefaultApplicationLook);
    EXPECT_TRUE(main.GetCommand(DefaultApplicationLook)->isChecked());
    EXPECT_FALSE(main.GetCommand(ID_SAVE_ALL)->isEnabled());
    // After start-up OpenCV reports a single worker thread.
    EXPECT_EQ(cv::getNumThreads(), 1);
}

TEST_F(MainFrameTest, TheLookIsKeptInTheProfile)
{
    // The look is read from the profile at start, so 211 written before Start is the look the
    // frame comes up with.
    WriteProfileInt(ApplicationLookKey, 211);
    Start();
    EXPECT_EQ(frame->GetApplicationLook(), 211);
    const QColor office2007 = QApplication::palette().color(QPalette::Window);
    // Choosing a look stores its command number in the profile and changes the application palette
    // at once.
    frame->GetCommand(ID_APP_LOOK_OFF_2007_BLACK)->trigger();
    EXPECT_EQ(GetProfileInt(ApplicationLookKey, 0), ID_APP_LOOK_OFF_2007_BLACK);
    EXPECT_NE(QApplication::palette().color(QPalette::Window), office2007);
    // Blue brings back the window colour seen under 211.
    frame->GetCommand(ID_APP_LOOK_OFF_2007_BLUE)->trigger();
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), office2007);
    // The palette belongs to the whole application, so the default look is put back for the tests
    // that follow.
    frame->GetCommand(DefaultApplicationLook)->trigger();
}

TEST_F(MainFrameTest, TheDataMenuCreatesOneItemAtATimeThroughTheRealDialogs)
{
    Start();
    frame->GetCommand(32778)->trigger();
    ASSERT_TRUE(ParametersDialog().isVisible());
    EXPECT_EQ(ParametersDialog().windowTitle(), QStringLiteral("Create new data"));
    // The editing flag is 1 while the parameters dialog is open, which is what makes the frame
    // refuse a second command.
    EXPECT_EQ(frame->GetEditingFlag(), 1);

    // A second command while the first dialog is open is refused.
    frame->GetCommand(32784)->trigger();
    EXPECT_EQ(dialogs.messageTexts(), QStringList{QStringLiteral("Parameter is editing, complete it or quit!")});
    EXPECT_TRUE(ParametersDialog().isVisible());

    // Cancelling ends the edit, so the next command opens normally.
    Click(ParametersDialog().GetCancelButton());
    EXPECT_FALSE(ParametersDialog().isVisible());
    EXPECT_EQ(frame->GetEditingFlag(), 0);
    // Cancelling adds nothing, so the data zone stays unmodified.
    EXPECT_FALSE(Tree().IsDataZoneModified());

    frame->GetCommand(32778)->trigger();
    ASSERT_TRUE(ParametersDialog().isVisible());
    Click(ParametersDialog().GetOkButton());
    EXPECT_EQ(frame->GetEditingFlag(), 0);
    EXPECT_FALSE(ParametersDialog().isVisible()) << dialogs.messageTexts().join(u'|').toStdString();
    // The cancelled dialog had proposed Point_0.
    INewData* point = Tree().FindNewDataByName(QStringLiteral("Point_1"));
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(point->GetKind(), 17);
    EXPECT_TRUE(Tree().IsDataZoneModified());
    // The save-all command is enabled some time after the change, not at once, hence the wait.
    EXPECT_TRUE(WaitFor([this] { return frame->GetCommand(ID_SAVE_ALL)->isEnabled(); }));
    // Only the earlier refusal was shown; creating the item produced no message.
    EXPECT_EQ(dialogs.messageTexts().size(), 1);
}

TEST_F(MainFrameTest, ResultsAreAppliedOnlyToItemsThatExistAndAreFree)
{
    Start();
    auto* target = new CNewDataMatrixData;
    target->SetName(QStringLiteral("m"));
    target->SetValue(cv::Mat::zeros(2, 2, CV_8U));
    // The matrix "m" is committed under kind 21 with the creator of sub-type 1; a result reaches
    // it only when its name, kind and sub-type all match.
    ASSERT_EQ(frame->CommitNewData(21, FindNewDataType(21, 1)->GetCreator(), target, 0, 1), 0);

    CNewDataMatrixData result;
    result.SetValue(cv::Mat::ones(2, 2, CV_8U));
    result.SetName(QStringLiteral("other"));
    // No item is named "other", so this result has no target.
    frame->ApplyResultToNewData(&result, 21, 1, 0);
    // A name that exists under another sub-type is no target either.
    result.SetName(QStringLiteral("m"));
    frame->ApplyResultToNewData(&result, 21, 2, 0);
    // Both refused results gave the same warning and left every element of the target at zero.
    EXPECT_EQ(dialogs.messageTexts(), QStringList(2, QStringLiteral("Invalidate data!Maybe deleted or closed.")));
    EXPECT_EQ(cv::countNonZero(target->GetValue()), 0);

    // Name, kind and sub-type match: the ones are copied in, 4 non-zero elements of the 2 by 2
    // matrix, and the data zone counts as modified.
    frame->ApplyResultToNewData(&result, 21, 1, 0);
    EXPECT_EQ(cv::countNonZero(target->GetValue()), 4);
    EXPECT_TRUE(Tree().IsDataZoneModified());

    // An item open in its modification dialog is busy.
    frame->EditNewData(nullptr, target, nullptr);
    ASSERT_TRUE(ParametersDialog().isVisible());
    result.SetValue(cv::Mat::zeros(2, 2, CV_8U));
    frame->ApplyResultToNewData(&result, 21, 1, 0);
    EXPECT_EQ(dialogs.messageTexts().last(), QStringLiteral("The data is editing!"));
    EXPECT_EQ(cv::countNonZero(target->GetValue()), 4);
    // Closing the dialog frees the item before it is deleted below.
    Click(ParametersDialog().GetCancelButton());

    // Deleted through the tree: the same warning, nothing else changes.
    dialogs.clear();
    // The tree node of the item is deleted, so no item named "m" remains.
    Tree().DeleteDataItem(Tree().FindNodeOfItem(target));
    ASSERT_EQ(Tree().FindNewDataByName(QStringLiteral("m")), nullptr);
    frame->ApplyResultToNewData(&result, 21, 1, 0);
    EXPECT_EQ(dialogs.messageTexts().last(), QStringLiteral("Invalidate data!Maybe deleted or closed."));
}

TEST_F(MainFrameTest, AnImageResultIsSavedAsMatrixDataAndImageFilesReportFailures)
{
    Start();
    CNewDataMatrixImage image;
    image.SetName(QStringLiteral("lena"));
    image.SetValue(cv::Mat(4, 4, CV_8UC3, cv::Scalar(1, 2, 3)));
    // Handles the next matrix configuration dialog as it opens: it must propose the image's name
    // with "_copy" and is accepted.
    OnNextModal<CDlgMatrixConfig>([](CDlgMatrixConfig& config) {
        EXPECT_EQ(config.GetNameEdit()->text(), QStringLiteral("lena_copy"));
        Click(config.GetOkButton());
    });
    // An image result is made into matrix data: the parameters dialog opens with the creator of
    // kind 21, sub-type 1.
    frame->CreateNewDataFromResult(&image, 1);
    ASSERT_TRUE(ParametersDialog().isVisible());
    EXPECT_EQ(ParametersDialog().GetCurrentCreator(), FindNewDataType(21, 1)->GetCreator());
    Click(ParametersDialog().GetCancelButton());

    const QString saved = folder.filePath(QStringLiteral("lena.png"));
    // Saving into an existing folder returns 0 and leaves the file on disk.
    EXPECT_EQ(frame->SaveImageFile(saved, &image), 0);
    EXPECT_TRUE(QFile::exists(saved));

    const QString missingFolder = folder.filePath(QStringLiteral("no/such/folder/lena.png"));
    // A folder that does not exist makes the save return -1 and show the failure message with the
    // path.
    EXPECT_EQ(frame->SaveImageFile(missingFolder, &image), -1);
    EXPECT_EQ(dialogs.messageTexts().last(), QStringLiteral("save image file:\n\t%1 \tfailed!").arg(missingFolder));

    // An extension the library has no writer for: its error also goes to the output pane.
    const QString unknown = folder.filePath(QStringLiteral("lena.nosuchformat"));
    const int rows = frame->GetOutputPane()->GetList()->model()->rowCount();
    EXPECT_EQ(frame->SaveImageFile(unknown, &image), -1);
    EXPECT_EQ(dialogs.messageTexts().last(), QStringLiteral("save image file:\n\t%1 \tfailed!").arg(unknown));
    // The library's error for the unknown extension adds exactly one row to the output pane.
    EXPECT_EQ(frame->GetOutputPane()->GetList()->model()->rowCount(), rows + 1);

    // "save..." proposes the current folder and the name with "_copy".
    dialogs.QueuePath(folder.filePath(QStringLiteral("chosen")));
    frame->SaveImageAs(&image, 1);
    ASSERT_FALSE(dialogs.fileDialogs().empty());
    EXPECT_EQ(dialogs.fileDialogs().back().initial, QDir::currentPath() + QStringLiteral("/lena_copy"));
    EXPECT_TRUE(QFile::exists(folder.filePath(QStringLiteral("chosen.jpg"))));
}

TEST_F(MainFrameTest, AMatrixListPostedFromAWorkerBecomesAGroup)
{
    Start();
    // The request is posted from a thread other than the frame's; its two matrices become items
    // named after the request with "_0" and "_1".
    std::thread worker([] {
        EXPECT_TRUE(PostMatrixArrayRequest({QStringLiteral("splits_of_m(2)"), {cv::Mat::eye(2, 2, CV_8U),
                                                                                cv::Mat::ones(1, 3, CV_32F)}}));
    });
    worker.join();
    // The items appear only once the frame has handled the request, hence the wait before looking
    // them up.
    ASSERT_TRUE(WaitFor([this] { return Tree().FindNewDataByName(QStringLiteral("splits_of_m(2)_1")) != nullptr; }));
    EXPECT_NE(Tree().FindNewDataByName(QStringLiteral("splits_of_m(2)_0")), nullptr);
}

TEST_F(MainFrameTest, ClosingAsksAboutModifiedDataAndCancelKeepsEverything)
{
    Start();
    auto* item = new CNewDataMatrixData;
    item->SetName(QStringLiteral("kept"));
    item->SetValue(cv::Mat::ones(1, 1, CV_8U));
    // Committing the item marks the data zone as modified, which makes closing ask about saving.
    ASSERT_EQ(frame->CommitNewData(21, FindNewDataType(21, 1)->GetCreator(), item, 0, 0), 0);

    // Cancel keeps the program open with the item still in the tree.
    dialogs.QueueAnswer(IDCANCEL);
    EXPECT_FALSE(Close());
    EXPECT_EQ(dialogs.messageTexts(), QStringList{QStringLiteral("Data is modified, save or not?")});
    EXPECT_EQ(Tree().FindNewDataByName(QStringLiteral("kept")), item);
    EXPECT_TRUE(WaitFor([this] { return frame->GetCommand(ID_SAVE_ALL)->isEnabled(); }));

    // No: the program goes without saving.
    dialogs.QueueAnswer(IDNO);
    // No closes the program without writing, so the matrix store file stays empty.
    EXPECT_TRUE(Close());
    EXPECT_EQ(QFileInfo(Root() + QStringLiteral("data/matrix_data.dat")).size(), 0);
}

TEST_F(MainFrameTest, ARunningFunctionKeepsTheProgramOpenWhenTheUserSaysNo)
{
    Start();
    CWaitingFunction* first = AddWaitingGroup(QStringLiteral("First group"), QStringLiteral("first"));
    CWaitingFunction* second = AddWaitingGroup(QStringLiteral("Second group"), QStringLiteral("second"));
    // The saved values 5 and 6 go to each function's first declared parameter, "count".
    first->SetSavedValue(0, CVariantValue(5));
    second->SetSavedValue(0, CVariantValue(6));
    RunAsynchronously(first);
    RunAsynchronously(second);

    // The functions are asked about in order: Yes terminates the first, No keeps the second
    // running, and that No refuses the close.
    dialogs.QueueAnswer(IDYES);
    dialogs.QueueAnswer(IDNO);
    EXPECT_FALSE(Close());
    EXPECT_EQ(dialogs.messageTexts(),
              (QStringList{QStringLiteral("Function first is running，be sure to terminate it(Y/N)？"),
                           QStringLiteral("Function second is running，be sure to terminate it(Y/N)？")}));
    EXPECT_NE(first->GetRunState(), RUN_STATE_RUNNING);
    EXPECT_EQ(second->GetRunState(), RUN_STATE_RUNNING);
    // The groups before the kept function's group wrote their files; its own did not.
    EXPECT_TRUE(QFile::exists(Root() + QStringLiteral("functions/First group/first.fps")));
    EXPECT_FALSE(QFile::exists(Root() + QStringLiteral("functions/Second group/second.fps")));
    // The functions-call dialog is shown on the function that was kept running, and the tree keeps
    // its items.
    EXPECT_TRUE(frame->GetFunctionsCallDialog()->isVisible());
    EXPECT_EQ(frame->GetFunctionsCallDialog()->GetCurrentFunction(), second);
    EXPECT_NE(Tree().GetTree()->topLevelItemCount(), 0);

    // Once both have ended nothing is asked, and the files are written.
    EndRun(first);
    EndRun(second);
    dialogs.clear();
    EXPECT_TRUE(Close());
    EXPECT_TRUE(dialogs.messageTexts().isEmpty()) << dialogs.messageTexts().join(u'|').toStdString();
    EXPECT_TRUE(QFile::exists(Root() + QStringLiteral("functions/Second group/second.fps")));
}

TEST_F(MainFrameTest, TheActiveImageWindowDrivesThePropertiesTheTitleAndTheImageTools)
{
    Start();
    CFakeDocument colour(QStringLiteral("/images/colour.png"), cv::Mat(30, 40, CV_8UC3));
    CFakeDocument gray(QStringLiteral("/images/gray.png"), cv::Mat(10, 20, CV_8UC1));
    // Registers the document with the frame, gives it a window with an empty view and titles the
    // window with the item's name.
    const auto open = [this](CFakeDocument& document) {
        frame->RegisterDocument(&document);
        auto* view = new QWidget;
        CChildFrame* window = frame->AddDocumentWindow(&document, view);
        window->setWindowTitle(document.GetImageItem()->GetName());
        return window;
    };
    CChildFrame* first = open(colour);
    CChildFrame* second = open(gray);
    EXPECT_EQ(frame->FindDocumentByPath(QStringLiteral("/images/gray.png")), &gray);
    // Lookup by path is case-sensitive: the same path with another case finds nothing.
    EXPECT_EQ(frame->FindDocumentByPath(QStringLiteral("/images/Gray.png")), nullptr);

    const auto shown = [this](int property) { return frame->GetPropertiesPane()->GetPropertyValue(property); };
    frame->GetDocumentArea()->setActiveSubWindow(first);
    // The properties follow the active window: three channels and type 16, OpenCV's code for
    // CV_8UC3; the gray image shows type 0, CV_8UC1.
    EXPECT_EQ(shown(PROP_CHANNELS), QStringLiteral("3"));
    EXPECT_EQ(shown(PROP_TYPE), QStringLiteral("16"));
    // The frame's title is the active image's name followed by the program's name.
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("colour - Imagiscopia"));
    frame->GetDocumentArea()->setActiveSubWindow(second);
    EXPECT_EQ(shown(PROP_FILE_PATH), QStringLiteral("/images/gray.png"));
    EXPECT_EQ(shown(PROP_TYPE), QStringLiteral("0"));

    // The tools and fit modes act on the active document and show its state.
    frame->GetCommand(ID_SELECT_RECTANGLE_TOOL)->trigger();
    frame->GetCommand(ID_FIT_MODE_ORIGINAL)->trigger();
    EXPECT_EQ(gray.tool, IMAGE_TOOL_RECTANGLE);
    EXPECT_EQ(gray.fitMode, IMAGE_FIT_ORIGINAL);
    EXPECT_EQ(colour.fitMode, IMAGE_FIT_KEEP_ASPECT);
    EXPECT_TRUE(frame->GetCommand(ID_SELECT_RECTANGLE_TOOL)->isChecked());
    EXPECT_TRUE(frame->GetCommand(ID_FIT_MODE_ORIGINAL)->isChecked());
    // The checked commands follow the newly active document's own tool and fit mode.
    frame->GetDocumentArea()->setActiveSubWindow(first);
    EXPECT_FALSE(frame->GetCommand(ID_SELECT_RECTANGLE_TOOL)->isChecked());
    EXPECT_TRUE(frame->GetCommand(ID_FIT_MODE_KEEP_ASPECT)->isChecked());

    // Another window has the focus (a floating pane, a dialog): the commands
    // still reach the image the frame shows.
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    frame->GetCommand(ID_FIT_MODE_STRETCH)->trigger();
    EXPECT_EQ(colour.fitMode, IMAGE_FIT_STRETCH);
    // Puts the colour document back to keep-aspect for the checks below.
    frame->GetCommand(ID_FIT_MODE_KEEP_ASPECT)->trigger();
    other.hide();

    // After the last window goes the pane keeps the values of the image
    // activated last (closing the first window activated the second).
    frame->GetDocumentArea()->closeAllSubWindows();
    // With no window left there is no active document, yet the pane keeps the gray image's values
    // and the title drops the image name.
    EXPECT_EQ(frame->GetActiveDocument(), nullptr);
    EXPECT_EQ(shown(PROP_MATRIX_NAME), QStringLiteral("gray"));
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Imagiscopia"));
    // With no active document the command reaches no image, so the colour document keeps its fit
    // mode.
    frame->GetCommand(ID_FIT_MODE_STRETCH)->trigger();
    EXPECT_EQ(colour.fitMode, IMAGE_FIT_KEEP_ASPECT);

    // Closing the program closes the documents without asking them.
    EXPECT_TRUE(Close());
    EXPECT_EQ(colour.closedWithoutVeto, 1);
    EXPECT_EQ(gray.closedWithoutVeto, 1);
}

TEST_F(MainFrameTest, AMatrixMadeFromTheDataMenuIsThereAfterARestart)
{
    Start();
    // Fills in the matrix configuration dialog that opens during creation: name "kept_matrix", 2
    // rows, 3 columns, then accepts it.
    OnNextModal<CDlgMatrixConfig>([](CDlgMatrixConfig& config) {
        Type(config.GetNameEdit(), QStringLiteral("kept_matrix"));
        Type(config.GetRowsCombo()->lineEdit(), QStringLiteral("2"));
        Type(config.GetColumnsCombo()->lineEdit(), QStringLiteral("3"));
        Click(config.GetOkButton());
    });
    // Through the menu, as a person opens it.
    QMenu* matrices = nullptr;
    // Finds the "cv::Mat" submenu among the data menu's actions and triggers its first command, as
    // a person would.
    for (QAction* action : frame->GetNewDataMenu()->actions())
        if (action->menu() && action->text() == QStringLiteral("cv::Mat"))
            matrices = action->menu();
    ASSERT_NE(matrices, nullptr);
    matrices->actions().first()->trigger();
    ASSERT_TRUE(ParametersDialog().isVisible());
    // Accepting the parameters dialog is what brings up the matrix configuration dialog handled
    // above.
    Click(ParametersDialog().GetOkButton());
    auto* made = dynamic_cast<CNewDataMatrixData*>(Tree().FindNewDataByName(QStringLiteral("kept_matrix")));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetValue().rows, 2);
    EXPECT_EQ(made->GetValue().cols, 3);

    // Yes saves the data before closing; the first frame is then destroyed so the restarted
    // program is the only frame in this folder.
    dialogs.QueueAnswer(IDYES);
    ASSERT_TRUE(Close());
    EXPECT_EQ(dialogs.messageTexts(), QStringList{QStringLiteral("Data is modified, save or not?")});
    frame.reset();

    // The new frame reads the saved stores from the same folder: the matrix comes back with its
    // size, and the tree counts as unmodified.
    Start();
    auto* restored = dynamic_cast<CNewDataMatrixData*>(Tree().FindNewDataByName(QStringLiteral("kept_matrix")));
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->GetValue().rows, 2);
    EXPECT_EQ(restored->GetValue().cols, 3);
    EXPECT_FALSE(Tree().IsDataZoneModified());

    // A picture of the window is saved only when the environment variable names a folder.
    const QString shots = qEnvironmentVariable("IMAGISCOPIA_SCREENSHOT_DIR");
    if (!shots.isEmpty()) {
        Tree().GetTree()->expandAll();
        EXPECT_TRUE(frame->grab().save(QDir(shots).filePath(QStringLiteral("main_frame.png"))));
    }
}

}  // namespace
