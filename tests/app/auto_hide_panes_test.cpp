// Pinning the frame's panes away to its edges and sliding them out, in the
// real main frame: the pin buttons, the edge tabs, sliding back when the
// pointer leaves or another window takes the focus, a drag from the tree that
// keeps it out, and the state kept across a restart.

#include "app/AutoHidePanes.h"
#include "app/MainFrame.h"
#include "app/OutputWnd.h"
#include "app/PaneFunctionTree.h"
#include "app/PropertiesWnd.h"
#include "app/RunningInfoList.h"
#include "app/ViewTree.h"
#include "controls/OleDataSource.h"
#include "platform/Profile.h"
#include "support/FileBytes.h"
#include "support/RecordingDialogService.h"
#include "support/TempProgramFolder.h"
#include "support/WaitFor.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QLineEdit>
#include <QMdiArea>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Fixture that gives each test a profile in a temporary folder and a real main frame, shown at
// 1280 x 800 with the pointer over the documents. Start and Stop are kept apart from SetUp and
// TearDown so that the restart tests can rebuild the frame from what it saved.
class AutoHidePanesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The profile path is set before Start, so the frame built there reads and writes only
        // this test's profile.
        SetProfileFile(folder.filePath(QStringLiteral("profile.ini")));
        // One point item, so that the tree has a node to drag.
        ASSERT_TRUE(WriteBytes(folder.filePath(QStringLiteral("data/point_data.dat")),
                               Utf16Le(QStringLiteral("0\tp\t1\t2\r\n"))));
        Start();
    }
    void TearDown() override
    {
        // Stop runs first, so the frame is gone while the test's profile is still the one in use.
        Stop();
        SetProfileFile(QString());
    }
    // Builds and shows a frame and gives it the state kept in the profile. OnCreate must report 0
    // before RestoreWindowState applies pinned panes. The fixed size and place keep the geometry
    // checks from run to run the same.
    void Start()
    {
        frame = std::make_unique<CMainFrame>();
        ASSERT_EQ(frame->OnCreate(), 0);
        frame->RestoreWindowState();
        frame->resize(1280, 800);
        frame->move(0, 0);
        frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
        panes = frame->GetAutoHidePanes();
        ASSERT_NE(panes, nullptr);
        // Without this, a pointer left over an edge tab could slide a pane out on its own and
        // upset IsOut and IsIn.
        PointAtDocuments();
    }
    void Stop()
    {
        // Deleting the frame leaves deleteLater requests queued. Flushing them here means nothing
        // of the old frame is left when Start makes a new one.
        frame.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The pointer rests in the middle of the documents, away from every pane.
    void PointAtDocuments()
    {
        QMdiArea* area = frame->GetDocumentArea();
        QCursor::setPos(area->mapToGlobal(area->rect().center()));
    }
    // Clicks the pane's own pin button; afterwards the pane must be counted as auto-hidden.
    void Pin(QDockWidget* pane)
    {
        QAbstractButton* pin = panes->GetPinButton(pane);
        ASSERT_NE(pin, nullptr);
        ASSERT_TRUE(pin->isVisible());
        QTest::mouseClick(pin, Qt::LeftButton);
        ASSERT_TRUE(panes->IsAutoHidden(pane));
    }
    // The pointer goes back to the documents after the click, so only the click, not a hover, has
    // slid the pane out.
    void ClickTab(QDockWidget* pane)
    {
        QAbstractButton* tab = panes->GetEdgeTab(pane);
        ASSERT_NE(tab, nullptr);
        QTest::mouseClick(tab, Qt::LeftButton);
        PointAtDocuments();
    }
    // Out means two things at once: its flyout is shown and the panes report this pane as the
    // slid-out one. A pane that was never pinned has no flyout, so it is neither out nor in.
    bool IsOut(QDockWidget* pane) const
    {
        QWidget* flyout = panes->GetFlyout(pane);
        return flyout && flyout->isVisible() && panes->GetSlidOutPane() == pane;
    }
    // In needs a hidden flyout and no pane slid out at all, so another pane being out also makes
    // this false.
    bool IsIn(QDockWidget* pane) const
    {
        QWidget* flyout = panes->GetFlyout(pane);
        return flyout && !flyout->isVisible() && !panes->GetSlidOutPane();
    }
    // As the pointer leaving the slid-out frame tells it.
    void Leave(QDockWidget* pane)
    {
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(panes->GetFlyout(pane), &leave);
    }

    // Declared before the frame, so the folder outlives any frame the fixture still holds.
    TempProgramFolder folder;
    RecordingDialogService dialogs;
    std::unique_ptr<CMainFrame> frame;
    CAutoHidePanes* panes = nullptr;
};

// For each pane in its default edge: pin it, slide it out from its tab, then dock it again with
// the flyout's pin button.
TEST_F(AutoHidePanesTest, EachPanePinsAwayToItsEdgeSlidesOutFromItsTabAndDocksAgainWhereItWas)
{
    struct SCase
    {
        QDockWidget* pane;
        Qt::DockWidgetArea edge;
        QWidget* content;
    };
    const SCase cases[] = {
        {frame->GetTreePane(), Qt::LeftDockWidgetArea, frame->GetTreePane()->GetTree()},
        {frame->GetOutputPane(), Qt::BottomDockWidgetArea, frame->GetOutputPane()->widget()},
        {frame->GetPropertiesPane(), Qt::RightDockWidgetArea, frame->GetPropertiesPane()->GetGrid()},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.pane->objectName().toStdString());
        ASSERT_EQ(frame->dockWidgetArea(c.pane), c.edge);
        // Taken before pinning, so the flyout's width (left and right edges) or height (bottom
        // edge) can be compared with the docked size.
        const QSize docked = c.pane->size();
        Pin(c.pane);
        EXPECT_FALSE(c.pane->isVisible());
        QAbstractButton* tab = panes->GetEdgeTab(c.pane);
        ASSERT_NE(tab, nullptr);
        EXPECT_TRUE(tab->isVisible());
        EXPECT_EQ(tab->text(), c.pane->windowTitle());
        EXPECT_EQ(tab->parentWidget(), panes->GetEdgeBar(c.edge));
        EXPECT_FALSE(c.content->isVisible());

        ClickTab(c.pane);
        ASSERT_TRUE(IsOut(c.pane));
        EXPECT_TRUE(c.content->isVisible());
        EXPECT_TRUE(panes->GetFlyout(c.pane)->isAncestorOf(c.content));
        // Over the documents, at their edge, as large as the pane was docked.
        QWidget* flyout = panes->GetFlyout(c.pane);
        // Polled because the flyout reaches its final place only after it has slid.
        ASSERT_TRUE(WaitFor([&] {
            const QRect documents(flyout->parentWidget()->rect());
            const QRect r = flyout->geometry();
            switch (c.edge) {
            case Qt::LeftDockWidgetArea: return r.left() == documents.left() && r.width() == docked.width();
            case Qt::RightDockWidgetArea: return r.right() == documents.right() && r.width() == docked.width();
            default: return r.bottom() == documents.bottom() && r.height() == docked.height();
            }
        }));

        // Docking again removes the tab, hides the now-empty edge bar and moves the content back
        // into the pane.
        QTest::mouseClick(panes->GetFlyoutPinButton(c.pane), Qt::LeftButton);
        EXPECT_FALSE(panes->IsAutoHidden(c.pane));
        EXPECT_EQ(panes->GetEdgeTab(c.pane), nullptr);
        EXPECT_FALSE(panes->GetEdgeBar(c.edge)->isVisible());
        EXPECT_TRUE(c.pane->isVisible());
        EXPECT_EQ(frame->dockWidgetArea(c.pane), c.edge);
        EXPECT_TRUE(c.pane->isAncestorOf(c.content));
        EXPECT_TRUE(c.content->isVisible());
    }
}

TEST_F(AutoHidePanesTest, ThePaneSlidesBackOnceThePointerHasLeftIt)
{
    QDockWidget* pane = frame->GetOutputPane();
    Pin(pane);
    // Resting on the tab slides it out.
    QAbstractButton* tab = panes->GetEdgeTab(pane);
    // Both the real pointer and an Enter event are put on the tab, so hovering is seen by
    // whichever of the two the tab checks.
    QCursor::setPos(tab->mapToGlobal(tab->rect().center()));
    QTest::mouseMove(tab);
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(tab, &enter);
    ASSERT_TRUE(WaitFor([&] { return IsOut(pane); }, 3000));

    // Away from it, it goes back after a moment.
    PointAtDocuments();
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(tab, &leave);
    // Right after the leave it is still out: sliding back waits for a delay.
    EXPECT_TRUE(IsOut(pane));
    EXPECT_TRUE(WaitFor([&] { return IsIn(pane); }, 3000));
    EXPECT_TRUE(panes->IsAutoHidden(pane));
    EXPECT_TRUE(tab->isVisible());
}

TEST_F(AutoHidePanesTest, AnotherWindowTakingTheFocusSlidesThePaneBack)
{
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    QDockWidget* pane = frame->GetTreePane();
    Pin(pane);
    ClickTab(pane);
    ASSERT_TRUE(IsOut(pane));
    // Its tree has the focus: the pointer going away leaves it out.
    frame->GetTreePane()->GetTree()->setFocus();
    ASSERT_TRUE(frame->GetTreePane()->GetTree()->hasFocus());
    Leave(pane);
    // Twice the hide delay has passed, yet the focus inside the flyout keeps it out.
    QTest::qWait(CAutoHidePanes::HideDelay * 2);
    EXPECT_TRUE(IsOut(pane));

    // A separate top-level window; making it active takes the focus away from the frame.
    QLineEdit other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    other.setFocus();
    EXPECT_TRUE(WaitFor([&] { return IsIn(pane); }, 3000));
}

TEST_F(AutoHidePanesTest, ADragFromTheSlidOutTreeKeepsItOutUntilItEnds)
{
    CPaneFunctionTree* pane = frame->GetTreePane();
    CViewTreeFunction* tree = pane->GetTree();
    Pin(pane);
    ClickTab(pane);
    ASSERT_TRUE(IsOut(pane));
    // The tree has no focus, so only the drag can be what keeps the pane out below.
    ASSERT_FALSE(tree->hasFocus());
    QTreeWidgetItem* point = tree->findItems(QStringLiteral("p"), Qt::MatchStartsWith | Qt::MatchRecursive).value(0);
    ASSERT_NE(point, nullptr);

    bool outDuringDrag = false;
    // The runner takes the place of the drag loop and runs inside OnBeginDrag. It waits for two
    // hide delays plus one slide, long enough for a hide to finish, then records whether the pane
    // is still out.
    tree->SetDragRunner([&](COleDataSourceEx&, DROPEFFECT) -> DROPEFFECT {
        // The pointer carries the item out of the pane, towards a dialog.
        Leave(pane);
        QTest::qWait(CAutoHidePanes::HideDelay * 2 + CAutoHidePanes::SlideDuration);
        outDuringDrag = IsOut(pane);
        return DROPEFFECT_NONE;
    });
    tree->OnBeginDrag(point);
    // Cleared so that later drags do not call this lambda after its captures are gone.
    tree->SetDragRunner({});
    EXPECT_TRUE(outDuringDrag);
    // Once the drag is over and the pointer away, it goes back.
    EXPECT_TRUE(WaitFor([&] { return IsIn(pane); }, 3000));
}

TEST_F(AutoHidePanesTest, ShowingAPinnedAwayPaneFromThePanesMenuDocksItAgain)
{
    COutputWnd* pane = frame->GetOutputPane();
    Pin(pane);
    // A pinned-away pane counts as not shown in the panes menu, so triggering the action asks for
    // it to be shown.
    ASSERT_FALSE(pane->toggleViewAction()->isChecked());
    pane->toggleViewAction()->trigger();
    ASSERT_TRUE(WaitFor([&] { return !panes->IsAutoHidden(pane); }));
    EXPECT_TRUE(pane->isVisible());
    EXPECT_TRUE(pane->GetList()->isVisible());
    EXPECT_TRUE(pane->isAncestorOf(pane->GetList()));
    EXPECT_EQ(panes->GetEdgeTab(pane), nullptr);
}

TEST_F(AutoHidePanesTest, PinnedAwayPanesStayPinnedAwayAfterARestart)
{
    Pin(frame->GetTreePane());
    Pin(frame->GetOutputPane());
    // The pinned state reaches the profile only through SaveWindowState; Stop alone would not
    // prove it is written.
    frame->SaveWindowState();
    Stop();
    Start();
    EXPECT_TRUE(panes->IsAutoHidden(frame->GetTreePane()));
    EXPECT_TRUE(panes->IsAutoHidden(frame->GetOutputPane()));
    EXPECT_FALSE(panes->IsAutoHidden(frame->GetPropertiesPane()));
    EXPECT_TRUE(frame->GetPropertiesPane()->isVisible());
    EXPECT_FALSE(frame->GetTreePane()->isVisible());
    ASSERT_NE(panes->GetEdgeTab(frame->GetTreePane()), nullptr);
    EXPECT_EQ(panes->GetEdgeTab(frame->GetTreePane())->parentWidget(), panes->GetEdgeBar(Qt::LeftDockWidgetArea));
    EXPECT_EQ(panes->GetEdgeTab(frame->GetOutputPane())->parentWidget(),
              panes->GetEdgeBar(Qt::BottomDockWidgetArea));
    ClickTab(frame->GetTreePane());
    EXPECT_TRUE(IsOut(frame->GetTreePane()));
    EXPECT_TRUE(frame->GetTreePane()->GetTree()->isVisible());

    // Docked again, it comes back docked where it was.
    QTest::mouseClick(panes->GetFlyoutPinButton(frame->GetTreePane()), Qt::LeftButton);
    // Docking again has to be saved too, or the restart would bring back the old pinned record.
    frame->SaveWindowState();
    Stop();
    Start();
    EXPECT_FALSE(panes->IsAutoHidden(frame->GetTreePane()));
    EXPECT_TRUE(frame->GetTreePane()->isVisible());
    EXPECT_EQ(frame->dockWidgetArea(frame->GetTreePane()), Qt::LeftDockWidgetArea);
    EXPECT_TRUE(panes->IsAutoHidden(frame->GetOutputPane()));
}

TEST_F(AutoHidePanesTest, ADamagedProfileRecordPinsAwayOnlyThePanesItNames)
{
    // The frame is stopped first so that Start reads the record written here.
    Stop();
    // Holds an out-of-range size, an unknown name, an empty entry, one of commas only and a name
    // with no numbers. The checks below show that a known name alone is enough to pin a pane and
    // that the other entries are skipped.
    OpenProfile()->setValue(AutoHidePanesKey, QStringList{QStringLiteral("OutputPane,-5,99999999999"),
                                                         QStringLiteral("NoSuchPane,200,200"), QString(),
                                                         QStringLiteral(",,"), QStringLiteral("PropertiesPane")});
    Start();
    EXPECT_FALSE(panes->IsAutoHidden(frame->GetTreePane()));
    EXPECT_TRUE(frame->GetTreePane()->isVisible());
    ASSERT_TRUE(panes->IsAutoHidden(frame->GetOutputPane()));
    ASSERT_TRUE(panes->IsAutoHidden(frame->GetPropertiesPane()));
    // A size that makes no sense gives way to one that fits the documents.
    ClickTab(frame->GetOutputPane());
    QWidget* flyout = panes->GetFlyout(frame->GetOutputPane());
    ASSERT_TRUE(IsOut(frame->GetOutputPane()));
    // The bottom flyout gets a height inside the documents and their full width, whatever size the
    // record asked for.
    EXPECT_GT(flyout->height(), 60);
    EXPECT_LT(flyout->height(), flyout->parentWidget()->height());
    EXPECT_EQ(flyout->width(), flyout->parentWidget()->width());
}

}  // namespace
