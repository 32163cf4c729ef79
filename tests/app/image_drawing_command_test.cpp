// The drawing commands of the real main frame: an image window's "Draw" menu
// lists the drawing functions, and each command opens its function in the
// function-call dialog with the active image bound to the image input.

#include "app/MainFrame.h"
#include "app/ShownFrameFixture.h"
#include "app/PixmorantDoc.h"
#include "app/PixmorantView.h"
#include "calls/FunctionCall.h"
#include "calls/FunctionGroup.h"
#include "catalog/imagedrawing/ImageDrawingFunctions.h"
#include "controls/FunctionForms.h"
#include "dialogs/DlgFunctionsCall.h"
#include "platform/Profile.h"
#include "support/RecordingDialogService.h"
#include "support/TempProgramFolder.h"
#include "support/TestData.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDir>
#include <QMenu>
#include <QTest>
#include <opencv2/imgcodecs.hpp>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Fixture over the shown main frame. RightClickAndDraw sets toPick, and Pick, which runs as the
// view's menu runner, fills drawEntries and menusShown. The tests read those fields afterwards.
class ImageDrawingCommandTest : public ShownFrameTest
{
protected:
    void SetUp() override
    {
        // If the base setup failed fatally, the frame may not exist, so the runner is not
        // installed.
        ShownFrameTest::SetUp();
        if (HasFatalFailure())
            return;
        // Each menu the view hands to its runner goes to Pick. The test then chooses an entry from
        // code, with no user input.
        CPixmorantView::SetMenuRunner([this](QMenu& menu, const QPoint&) { Pick(menu); });
    }
    void TearDown() override
    {
        // The runner lambda captures this. Clearing it before the base teardown stops any later
        // menu from calling into a destroyed fixture.
        CPixmorantView::SetMenuRunner({});
        ShownFrameTest::TearDown();
    }

    // Writes a 60 by 80 CV_8UC3 test image under name into the temporary folder and opens it with
    // the frame's file-open command. It returns the document found by that path, or null if none
    // is found or it is not a CPixmorantDoc.
    CPixmorantDoc* Open(const char* name)
    {
        const QString path = folder.filePath(QString::fromLatin1(name));
        // A failed write is recorded but does not stop the test; the null check at the call site
        // catches the result.
        EXPECT_TRUE(cv::imwrite(path.toStdString(), MakeTestImage(60, 80, CV_8UC3)));
        // The path is queued before the command fires, so the recording dialog service answers the
        // open dialog with it.
        dialogs.QueuePath(path);
        frame->GetCommand(ID_FILE_OPEN)->trigger();
        return dynamic_cast<CPixmorantDoc*>(frame->FindDocumentByPath(path));
    }

    // A right click in the document's window; the menu's "Draw" entry named
    // `picked` is triggered.
    void RightClickAndDraw(CPixmorantDoc* document, const QString& picked)
    {
        toPick = picked;
        // Uses the document's first view, so the document must have at least one view.
        QWidget* viewport = document->GetViews().front()->viewport();
        const QPoint at(10, 10);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
        // sendEvent delivers synchronously, so Pick has already run and any picked command has
        // fired when this returns.
        QCoreApplication::sendEvent(viewport, &event);
    }
    // Counts every menu shown. For each top-level entry named "Draw" that has a submenu, it lists
    // all the submenu's command texts in order and triggers the one equal to toPick. A toPick that
    // no command carries triggers nothing.
    void Pick(QMenu& menu)
    {
        ++menusShown;
        for (QAction* entry : menu.actions()) {
            if (entry->text() != QStringLiteral("Draw") || !entry->menu())
                continue;
            // Cleared per Draw entry, so only the last Draw submenu's list is kept.
            drawEntries.clear();
            for (QAction* command : entry->menu()->actions()) {
                drawEntries << command->text();
                // Triggering inside the loop still lets the rest of the texts be listed.
                if (command->text() == toPick)
                    command->trigger();
            }
        }
    }

    CDlgFunctionsCall& Dialog() { return *frame->GetFunctionsCallDialog(); }
    // The item the dialog's image input holds.
    INewData* BoundImage()
    {
        // Returns null when the dialog has no inputs form or the form has no groups. Otherwise it
        // reads the value at index 0 of the first group as an object pointer.
        CFormParametersCollectForInputs* inputs = Dialog().GetInputsForm();
        if (!inputs || inputs->GetGroups().empty())
            return nullptr;
        CVariantValue value;
        return inputs->GetGroups().front()->GetValue(value, 0).GetObjectPointer();
    }

    QString toPick;
    QStringList drawEntries;
    int menusShown = 0;
};

}  // namespace

TEST_F(ImageDrawingCommandTest, TheDrawMenuListsTheDrawingFunctionsInTheirOrderAsCommands)
{
    // Checks that the frame's drawing commands mirror the drawing group one to one. Command n
    // carries ID_IMAGE_DRAWING_FIRST + n and the name of function n, and GetCommand maps that id
    // back to the same action.
    const std::vector<QAction*> commands = frame->GetImageDrawingCommands();
    IFunctionGroup* group = CImageDrawingFunctions::GetInstance();
    ASSERT_EQ(commands.size(), static_cast<size_t>(group->GetFunctionCount()));
    ASSERT_EQ(commands.size(), 16u);
    for (size_t n = 0; n < commands.size(); ++n) {
        EXPECT_EQ(commands[n]->data().toInt(), ID_IMAGE_DRAWING_FIRST + static_cast<int>(n));
        EXPECT_EQ(commands[n]->text(), group->GetFunction(static_cast<int>(n))->GetName());
        EXPECT_EQ(frame->GetCommand(ID_IMAGE_DRAWING_FIRST + static_cast<int>(n)), commands[n]);
    }
    CPixmorantDoc* document = Open("leaf.png");
    ASSERT_NE(document, nullptr);
    // No command has the name QString(), so the menu is only inspected.
    RightClickAndDraw(document, QString());
    EXPECT_EQ(menusShown, 1);
    EXPECT_EQ(drawEntries.size(), 16);
    EXPECT_EQ(drawEntries.front(), QStringLiteral("circle"));
    EXPECT_EQ(drawEntries.back(), QStringLiteral("points"));
    EXPECT_TRUE(Dialog().isHidden()) << "showing the menu opens nothing";
}

TEST_F(ImageDrawingCommandTest, ACommandOpensItsFunctionWithTheActiveImageInPlace)
{
    // Without an image window the commands do nothing.
    frame->OnImageDrawingCommand(ID_IMAGE_DRAWING_FIRST);
    // Nothing is open yet, so the command finds no image window and the dialog stays hidden.
    EXPECT_TRUE(Dialog().isHidden());

    CPixmorantDoc* first = Open("first.png");
    CPixmorantDoc* second = Open("second.png");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);

    // The right-clicked window becomes the active one, and its image goes in.
    RightClickAndDraw(first, QStringLiteral("circle"));
    ASSERT_TRUE(Dialog().isVisible());
    ASSERT_NE(Dialog().GetCurrentFunction(), nullptr);
    EXPECT_EQ(Dialog().GetCurrentGroup(), CImageDrawingFunctions::GetInstance());
    EXPECT_EQ(Dialog().GetCurrentFunction()->GetName(), QStringLiteral("circle"));
    // The dialog's image input is the first document's image item, not the later-opened second
    // one. This shows the right-click made the first window active.
    EXPECT_EQ(BoundImage(), first->GetImageItem());

    RightClickAndDraw(second, QStringLiteral("polylines"));
    EXPECT_EQ(Dialog().GetCurrentFunction()->GetName(), QStringLiteral("polylines"));
    EXPECT_EQ(BoundImage(), second->GetImageItem());

    // Past the group's last function: the group's current function stays.
    frame->OnImageDrawingCommand(ID_IMAGE_DRAWING_FIRST + 16);
    EXPECT_EQ(Dialog().GetCurrentFunction()->GetName(), QStringLiteral("polylines"));
    EXPECT_EQ(BoundImage(), second->GetImageItem());
    // ID_IMAGE_DRAWING_LAST also leaves the current function unchanged.
    frame->OnImageDrawingCommand(ID_IMAGE_DRAWING_LAST);
    EXPECT_EQ(Dialog().GetCurrentFunction()->GetName(), QStringLiteral("polylines"));
}
