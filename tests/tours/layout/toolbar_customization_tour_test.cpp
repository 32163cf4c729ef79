// A person at a 1366 x 768 laptop screen and at a 1920 x 1080 desktop screen
// clicks the customize button at the end of the standard toolbar, makes a
// toolbar of their own on the Toolbars page, and drags commands of the Views
// menu from the Commands page onto it: the dialog shows whole on the screen,
// the new toolbar holds the commands where they were let go, and it is there
// again after a restart.
//
// IMAGISCOPIA_SCREENSHOT_DIR, when set, receives pictures of the dialog and
// of the frame with the new toolbar.

#include "app/ToolBarCustomization.h"
#include "tours/TourSupport.h"
#include "LayoutChecks.h"

#include <QInputDialog>
#include <QListWidget>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

namespace {

// Drags the command of the list's row onto the toolbar, let go at `at`.
void DragCommand(QListWidget* commands, int row, QToolBar* bar, QPoint at)
{
    QMimeData* data = commands->model()->mimeData({commands->model()->index(row, 0)});
    ASSERT_NE(data, nullptr);
    const Qt::DropActions actions = Qt::CopyAction;
    QDragEnterEvent enter(at, actions, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(bar, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(at), actions, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(bar, &drop);
    EXPECT_TRUE(drop.isAccepted());
    delete data;
    QCoreApplication::processEvents();
}

class ToolBarCustomizationTour : public TourTest
{
};

}  // namespace

TEST_F(ToolBarCustomizationTour, AToolBarOfOnesOwnIsMadeAndFilledFromTheDialog)
{
    for (const SScreenCase& s : Screens) {
        SCOPED_TRACE(s.name);
        QScreen* screen = ScreenOfSize(s.size);
        ASSERT_NE(screen, nullptr) << "run with QT_QPA_PLATFORM=offscreen:configfile=<this folder>/screens.json";
        SetProfileFile(folder.filePath(QStringLiteral("profile_%1.ini").arg(QLatin1String(s.name))));
        auto startOn = [&] {
            frame.reset();
            ASSERT_NO_FATAL_FAILURE(ShowFrame(true));
            frame->setScreen(screen);
            frame->setGeometry(screen->availableGeometry());
            frame->RestoreWindowState();
            QCoreApplication::processEvents();
        };
        ASSERT_NO_FATAL_FAILURE(startOn());
        CToolBarCustomization& customization = *frame->GetToolBarCustomization();

        QToolBar* standard = frame->GetStandardToolBar();
        auto* customize = qobject_cast<QToolButton*>(standard->widgetForAction(frame->GetCommand(ID_VIEW_CUSTOMIZE)));
        Click(customize);
        CDlgCustomizeToolBars* shown = customization.GetDialog();
        ASSERT_NE(shown, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(shown));
        EXPECT_TRUE(screen->availableGeometry().contains(shown->frameGeometry()));
        ExpectNothingCut(*shown);
        SaveScreenshot(shown, QStringLiteral("%1_customize_commands.png").arg(QLatin1String(s.name)));

        // Toolbars page: New... with a name of one's own.
        shown->GetTabs()->setCurrentIndex(1);
        ExpectNothingCut(*shown);
        bool named = false;
        OnNextModal<QInputDialog>(
            [](QInputDialog& input) {
                auto* edit = input.findChild<QLineEdit*>();
                ASSERT_NE(edit, nullptr);
                Type(edit, QStringLiteral("My tools"));
                input.accept();
            },
            &named);
        Click(shown->GetNewButton());
        ASSERT_TRUE(named);
        ASSERT_EQ(customization.GetUserToolBars().size(), 1);
        QToolBar* mine = customization.GetUserToolBars().first();
        EXPECT_EQ(mine->windowTitle(), QStringLiteral("My tools"));
        SaveScreenshot(shown, QStringLiteral("%1_customize_toolbars.png").arg(QLatin1String(s.name)));

        // Commands page: the Views menu's status bar and a look onto it.
        shown->GetTabs()->setCurrentIndex(0);
        QListWidget* categories = shown->GetCategoryList();
        const QList<QListWidgetItem*> views = categories->findItems(QStringLiteral("Views"), Qt::MatchExactly);
        ASSERT_EQ(views.size(), 1);
        categories->setCurrentItem(views.first());
        QListWidget* commands = shown->GetCommandList();
        ASSERT_GE(commands->count(), 2);
        QCoreApplication::processEvents();
        const QRect end = mine->widgetForAction(frame->GetCommand(ID_VIEW_CUSTOMIZE))->geometry();
        ASSERT_NO_FATAL_FAILURE(DragCommand(commands, 0, mine, end.center()));
        const QRect first = mine->widgetForAction(mine->actions().first())->geometry();
        ASSERT_NO_FATAL_FAILURE(DragCommand(commands, 1, mine, QPoint(first.left() + 1, first.center().y())));
        const QList<int> expected = {commands->item(1)->data(Qt::UserRole).toInt(),
                                     commands->item(0)->data(Qt::UserRole).toInt()};
        EXPECT_EQ(customization.GetLayout(mine), expected);
        // The buttons show their texts: these commands have no image.
        for (QAction* action : mine->actions())
            EXPECT_GT(mine->widgetForAction(action)->width(), 0);
        SaveScreenshot(frame.get(), QStringLiteral("%1_user_toolbar.png").arg(QLatin1String(s.name)));
        shown->close();

        // The toolbar is there after a restart, with its buttons.
        frame->SaveWindowState();
        ASSERT_NO_FATAL_FAILURE(startOn());
        ASSERT_EQ(frame->GetToolBarCustomization()->GetUserToolBars().size(), 1);
        mine = frame->GetToolBarCustomization()->GetUserToolBars().first();
        EXPECT_TRUE(mine->isVisible());
        EXPECT_EQ(frame->GetToolBarCustomization()->GetLayout(mine), expected);
    }
}
