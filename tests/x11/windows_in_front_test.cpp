// The program on a real X server under Openbox, as a new user meets it: the
// main window starts with its whole frame on the screen, and every dialog and
// message box opens in front of every other window of the program, the
// function-call dialog included, and takes the focus; minimising the
// function-call dialog or the creation dialog minimises only that dialog.
// The stacking order, the focus and the frames are the window manager's, read
// from the X server. ctest runs the program at 1366 x 768 and at 1920 x 1080.

#include "app/MainFrame.h"
#include "app/PixmorantApp.h"
#include "calls/FunctionGroup.h"
#include "data/MatrixData.h"
#include "data/NewDataRegistry.h"
#include "dialogs/DlgFunctionsCall.h"
#include "dialogs/DlgParametersCollect.h"
#include "dialogs/DlgSelectSampleFolder.h"
#include "platform/Profile.h"
#include "support/FileBytes.h"
#include "support/TempProgramFolder.h"
#include "support/WaitFor.h"
#include "x11/XSession.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

// Time the window manager gets to stack, focus or frame a window.
constexpr int WindowManagerMs = 3000;

std::uint32_t XId(const QWidget* window)
{
    return static_cast<std::uint32_t>(window->winId());
}

QWidgetList ShownDialogs()
{
    QWidgetList dialogs;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && window->windowType() == Qt::Dialog)
            dialogs << window;
    return dialogs;
}

// The program's windows from the bottom of the stack to its top, and the one
// with the focus.
std::string StackingText()
{
    const auto title = [](std::uint32_t id) {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->internalWinId() && XId(window) == id)
                return std::string(window->metaObject()->className()) + " \"" + window->windowTitle().toStdString() +
                       '"';
        return std::string("?");
    };
    std::string text;
    for (std::uint32_t id : XSession::Get().ClientStacking())
        text += title(id) + ", ";
    return text + "(bottom to top), focus on " + title(XSession::Get().ActiveWindow());
}

bool InFrontWithFocus(const QWidget* window)
{
    const std::vector<std::uint32_t> stacking = XSession::Get().ClientStacking();
    return !stacking.empty() && stacking.back() == XId(window) && XSession::Get().ActiveWindow() == XId(window);
}

// What the window manager did with the first dialog that `open` showed.
struct SLook
{
    bool shown = false;
    bool inFront = false;
    std::string stacking;
};

// Runs `open`, which may wait in the modal dialog it shows. Meanwhile the
// first dialog it shows is looked at once the window manager has put it in
// front and focused it (or has had its time), then closed as with Escape.
SLook OpenAndLook(const std::function<void()>& open)
{
    const QWidgetList before = ShownDialogs();
    SLook look;
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QDialog* dialog = nullptr;
        for (QWidget* shown : ShownDialogs())
            if (!before.contains(shown))
                dialog = qobject_cast<QDialog*>(shown);
        if (!dialog)
            return;
        watch.stop();
        look.shown = true;
        look.inFront = WaitFor([dialog] { return InFrontWithFocus(dialog); }, WindowManagerMs);
        look.stacking = StackingText();
        dialog->reject();
    });
    watch.start();
    open();
    WaitFor([&look] { return look.shown; }, WindowManagerMs);
    watch.stop();
    return look;
}

// Picks the entry of the next popup menu whose text starts with `text`, as
// a click on it does.
void ChooseInNextMenu(const QString& text)
{
    auto* pick = new QTimer;
    pick->setInterval(10);
    QObject::connect(pick, &QTimer::timeout, [pick, text] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        pick->deleteLater();
        pick->stop();
        for (QAction* action : menu->actions())
            if (action->text().startsWith(text)) {
                QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(action).center());
                return;
            }
        ADD_FAILURE() << "no menu entry " << text.toStdString();
        menu->close();
    });
    pick->start();
}

class DesktopTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(XSession::Get().Problem().isEmpty()) << XSession::Get().Problem().toStdString();
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        // A fresh profile: no window place remembered.
        SetProfileFile(folder.filePath(QStringLiteral("profile.ini")));
    }
    void TearDown() override
    {
        if (app)
            app->ExitInstance(0);
        app.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetProfileFile(QString());
    }

    // The program's start, as main() makes it.
    bool Start()
    {
        app = std::make_unique<CPixmorantApp>();
        if (!app->InitInstance({QStringLiteral("imagiscopia")}))
            return false;
        frame = app->GetMainFrame();
        return QTest::qWaitForWindowExposed(frame);
    }

    // The function-call dialog open on a function, as a double click in the
    // tree opens it.
    void OpenFunctionCall()
    {
        ASSERT_FALSE(FunctionGroupRegistry.empty());
        IFunctionGroup* group = FunctionGroupRegistry.front();
        frame->ShowFunctionCall(group, group->GetFunction(0), 0);
        call = frame->GetFunctionsCallDialog();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(call));
        ASSERT_TRUE(WaitFor([this] { return InFrontWithFocus(call); }, WindowManagerMs)) << StackingText();
    }

    // The person goes back to the main window (the function-call dialog stays in front of it).
    void ActivateMainWindow()
    {
        frame->activateWindow();
        ASSERT_TRUE(WaitFor([this] { return XSession::Get().ActiveWindow() == XId(frame); }, WindowManagerMs))
            << StackingText();
    }

    QAction* DetectorSampleCommand() const
    {
        const CNewDataTypeNode* wanted = FindNewDataType(NewDataKindDetectorSample, 1);
        for (int command = NewDataMenuCommandFirst; command <= NewDataMenuCommandLast; ++command)
            if (wanted && GetNewDataTypeByCommand(command) == wanted)
                return frame->GetCommand(command);
        return nullptr;
    }

    TempProgramFolder folder;
    std::unique_ptr<CPixmorantApp> app;
    CMainFrame* frame = nullptr;
    CDlgFunctionsCall* call = nullptr;
};

// However long the window manager takes to frame the window.
TEST_F(DesktopTest, TheMainWindowStartsWithItsWholeFrameOnTheScreen)
{
    const QRect screen(QPoint(0, 0), XSession::Get().ScreenSize());
    for (const int managerDelayMs : {0, 500}) {
        SCOPED_TRACE("the window manager " + std::to_string(managerDelayMs) + " ms late");
        if (managerDelayMs > 0)
            XSession::Get().PauseWindowManager(true);
        app = std::make_unique<CPixmorantApp>();
        ASSERT_TRUE(app->InitInstance({QStringLiteral("imagiscopia")}));
        if (managerDelayMs > 0) {
            QTest::qWait(managerDelayMs);
            XSession::Get().PauseWindowManager(false);
        }
        frame = app->GetMainFrame();
        QRect frameRect;
        EXPECT_TRUE(WaitFor(
            [&] {
                frameRect = XSession::Get().FrameRect(XId(frame));
                return !frameRect.isEmpty() && screen.contains(frameRect);
            },
            WindowManagerMs))
            << StackingText() << "; frame at (" << frameRect.x() << ", " << frameRect.y() << "), " << frameRect.width() << " x "
            << frameRect.height() << " on a screen of " << screen.width() << " x " << screen.height();
        app.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // A fresh profile again.
        ASSERT_TRUE(QFile::remove(folder.filePath(QStringLiteral("profile.ini"))) ||
                    !QFile::exists(folder.filePath(QStringLiteral("profile.ini"))));
    }
}

TEST_F(DesktopTest, AStoreProblemAtStartUpOpensInFrontWithTheFocus)
{
    // A matrix record cut short.
    ASSERT_TRUE(WriteBytes(folder.filePath(QStringLiteral("data/matrix_data.dat")),
                           Utf16Le(QStringLiteral("0\tcut\t2\r\n"))));
    bool started = false;
    const SLook look = OpenAndLook([&] { started = Start(); });
    EXPECT_TRUE(started);
    ASSERT_TRUE(look.shown) << "no problem box";
    EXPECT_TRUE(look.inFront) << look.stacking;
}

TEST_F(DesktopTest, EveryDialogOpensInFrontOfTheFunctionCallDialogWithTheFocus)
{
    ASSERT_TRUE(Start());
    ASSERT_NO_FATAL_FAILURE(OpenFunctionCall());
    // Changed data, for the question at exit.
    auto* item = new CNewDataMatrixData;
    item->SetName(QStringLiteral("changed"));
    item->SetValue(cv::Mat::ones(1, 1, CV_8U));
    ASSERT_EQ(frame->CommitNewData(NewDataKindMatrix, FindNewDataType(NewDataKindMatrix, 1)->GetCreator(), item, 0, 0),
              0);
    QToolBar* standard = frame->GetStandardToolBar();
    QAction* customize = frame->GetCommand(ID_VIEW_CUSTOMIZE);
    QAction* sample = DetectorSampleCommand();
    ASSERT_NE(sample, nullptr);

    const struct
    {
        const char* what;
        std::function<void()> open;
    } cases[] = {
        {"File > Exit with changed data", [&] { frame->GetCommand(ID_APP_EXIT)->trigger(); }},
        {"Customize from the toolbar",
         [&] { QTest::mouseClick(standard->widgetForAction(customize), Qt::LeftButton); }},
        {"Customize from the toolbars' context menu",
         [&] {
             ChooseInNextMenu(customize->text());
             const QPoint inside(2, standard->height() / 2);
             QContextMenuEvent event(QContextMenuEvent::Mouse, inside, standard->mapToGlobal(inside));
             QApplication::sendEvent(standard, &event);
         }},
        {"NEW_DATA > detector sample (Select Sample Folder)", [&] { sample->trigger(); }},
        {"Help > About", [&] { frame->GetCommand(ID_APP_ABOUT)->trigger(); }},
        {"Run in the function-call dialog without its matrices",
         [&] {
             call->activateWindow();
             ASSERT_TRUE(WaitFor([&] { return XSession::Get().ActiveWindow() == XId(call); }, WindowManagerMs));
             QTest::mouseClick(call->GetRunButton(), Qt::LeftButton);
         }},
    };
    for (const auto& [what, open] : cases) {
        SCOPED_TRACE(what);
        ASSERT_NO_FATAL_FAILURE(ActivateMainWindow());
        const SLook look = OpenAndLook(open);
        ASSERT_TRUE(look.shown) << "no dialog";
        EXPECT_TRUE(look.inFront) << look.stacking;
        EXPECT_TRUE(call->isVisible());
    }
    // Exit was answered with Cancel.
    EXPECT_TRUE(frame->isVisible());
}

TEST_F(DesktopTest, MinimisingTheFunctionCallOrTheCreationDialogLeavesTheMainWindow)
{
    ASSERT_TRUE(Start());
    ASSERT_NO_FATAL_FAILURE(OpenFunctionCall());
    // NEW_DATA > detector sample, with just empty sample data: the creation dialog.
    QTimer::singleShot(0, [] {
        auto* select = qobject_cast<CDlgSelectSampleFolder*>(QApplication::activeModalWidget());
        ASSERT_NE(select, nullptr);
        select->GetJustEmptyBox()->setChecked(true);
        QTest::mouseClick(select->GetOkButton(), Qt::LeftButton);
    });
    QAction* sample = DetectorSampleCommand();
    ASSERT_NE(sample, nullptr);
    sample->trigger();
    CDlgParametersCollect* creation = frame->GetParametersDialog();
    ASSERT_TRUE(creation->isVisible());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(creation));

    for (QWidget* dialog : {static_cast<QWidget*>(call), static_cast<QWidget*>(creation)}) {
        SCOPED_TRACE(dialog->windowTitle().toStdString());
        ASSERT_TRUE(WaitFor([dialog] { return XSession::Get().WmState(XId(dialog)) == 1; }, WindowManagerMs));
        dialog->showMinimized();
        EXPECT_TRUE(WaitFor([dialog] { return XSession::Get().WmState(XId(dialog)) == 3; }, WindowManagerMs))
            << "not minimised";
        // Give the window manager the time it would take to minimise more.
        QTest::qWait(200);
        EXPECT_EQ(XSession::Get().WmState(XId(frame)), 1) << "the main window went with it";
        dialog->showNormal();
        EXPECT_TRUE(WaitFor([dialog] { return XSession::Get().WmState(XId(dialog)) == 1; }, WindowManagerMs));
    }
    creation->reject();
}

}  // namespace
