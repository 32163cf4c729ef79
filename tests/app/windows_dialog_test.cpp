// The image menu's "Windows..." dialog in the real main frame: the list of
// open image windows, and Activate, Save and Close on the selected ones as
// the windows' documents do them.

#include "app/ChildFrame.h"
#include "app/MainFrame.h"
#include "app/ShownFrameFixture.h"
#include "app/PaneFunctionTree.h"
#include "app/PixmorantDoc.h"
#include "app/WindowsDialog.h"
#include "platform/Profile.h"
#include "support/FileBytes.h"
#include "support/ModalDialogs.h"
#include "support/RecordingDialogService.h"
#include "support/TempProgramFolder.h"
#include "support/TestData.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <opencv2/imgcodecs.hpp>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Builds on the shown-frame fixture, whose `frame`, `folder` and `dialogs` the helpers here use.
// Images are written under the fixture's folder and opened through the frame. The dialog is
// reached only through its menu command. Its rows and its selection are read back as plain
// strings, so a test can compare whole lists in one check.
class WindowsDialogTest : public ShownFrameTest
{
protected:

    // Writes a small picture under the program folder and opens it.
    CPixmorantDoc* OpenNew(const QString& relative, const cv::Mat& image = MakeTestImage(40, 60, CV_8UC3))
    {
        // The relative name may include a subfolder, as "more/b.png" does, so the folder is made
        // before the image is written into it.
        const QString path = folder.filePath(relative);
        QDir().mkpath(QFileInfo(path).path());
        // EXPECT rather than ASSERT, because gtest's fatal assertions compile only in functions
        // that return void and this one returns the document; callers check that pointer instead.
        EXPECT_TRUE(cv::imwrite(path.toStdString(), image));
        // The cast yields null for anything that is not an image document, and the callers'
        // ASSERTs stop the test there.
        return dynamic_cast<CPixmorantDoc*>(frame->OpenDocumentFile(path, false));
    }
    static void Change(CPixmorantDoc* document, int value)
    {
        // Replaces the whole image with a uniform 40 x 60 three-channel one filled with `value`,
        // so every pixel and channel reads back as `value`. The change event that follows is what
        // the tests then see as the " *" mark in titles and as IsModified.
        document->GetImage()->GetValue() = cv::Mat(40, 60, CV_8UC3, cv::Scalar::all(value));
        document->GetImage()->NotifyChanged(NewDataEventChanged);
    }
    static int PixelOf(const QString& path)
    {
        const cv::Mat image = cv::imread(path.toStdString());
        // Channel 0 at row 5, column 5 stands for the whole uniform image. A missing or unreadable
        // file gives -1, which no 8-bit pixel can equal, so "not written" and "written" stay
        // distinct.
        return image.empty() ? -1 : image.at<cv::Vec3b>(5, 5)[0];
    }
    QString ActiveTitle() const
    {
        // Gives an empty title when no sub-window is current, for example after every image window
        // has closed.
        QMdiSubWindow* window = frame->GetDocumentArea()->currentSubWindow();
        return window ? window->windowTitle() : QString();
    }

    // Opens the dialog from its menu command and runs `act` in it.
    void InDialog(std::function<void(CWindowsDialog&)> act)
    {
        // The hook is armed before the command fires, so it is already waiting when the dialog
        // opens; `ran` becomes true only if the hook actually ran in this dialog.
        bool ran = false;
        OnNextModal<CWindowsDialog>(std::move(act), &ran);
        QAction* command = frame->GetCommand(ID_WINDOW_MANAGER);
        ASSERT_NE(command, nullptr);
        // Checked first, so that a disabled command is reported as such rather than only through
        // `ran` staying false.
        ASSERT_TRUE(command->isEnabled());
        command->trigger();
        EXPECT_TRUE(ran);
    }
    // "title|path" of each row, top to bottom.
    static QStringList Rows(const CWindowsDialog& dialog)
    {
        QStringList rows;
        const QTreeWidget* list = dialog.GetList();
        // Each row becomes "title|path"; for the second window of b.png in the first test, that is
        // "b.png:2|" followed by the native path of more/b.png.
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            rows << list->topLevelItem(i)->text(CWindowsDialog::COLUMN_TITLE) + u'|' +
                        list->topLevelItem(i)->text(CWindowsDialog::COLUMN_PATH);
        return rows;
    }
    static QStringList Selected(const CWindowsDialog& dialog)
    {
        QStringList titles;
        for (QTreeWidgetItem* item : dialog.GetList()->selectedItems())
            titles << item->text(CWindowsDialog::COLUMN_TITLE);
        // Sorted, because the expected lists are written sorted and the order of selectedItems()
        // is not relied on.
        titles.sort();
        return titles;
    }
    static void ClickRow(CWindowsDialog& dialog, int row, Qt::KeyboardModifiers modifiers = {})
    {
        QTreeWidget* list = dialog.GetList();
        QTreeWidgetItem* item = list->topLevelItem(row);
        ASSERT_NE(item, nullptr) << row;
        // Clicks the row's centre in viewport coordinates, since the viewport takes the list's
        // mouse events. Ctrl adds a row to the selection, Shift extends it over a range, and no
        // modifier replaces it.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, list->visualItemRect(item).center());
    }
    static void Click(QPushButton* button)
    {
        // A click on a disabled button does nothing, so the button's own text is reported here
        // instead of a vaguer failure later on.
        ASSERT_TRUE(button->isEnabled()) << button->text().toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    }
    QString Row(const QString& title, const QString& relative) const
    {
        // Uses native separators because the dialog's path column shows them that way, and the
        // expected row must match it character for character.
        return title + u'|' + QDir::toNativeSeparators(folder.filePath(relative));
    }

};

}  // namespace

TEST_F(WindowsDialogTest, ListsEveryImageWindowAndActivatesTheChosenOne)
{
    CPixmorantDoc* first = OpenNew(QStringLiteral("a.png"));
    CPixmorantDoc* second = OpenNew(QStringLiteral("more/b.png"));
    ASSERT_TRUE(first && second);
    // Opens a second window on the active document, b.png; its two windows are then told apart as
    // "b.png:1" and "b.png:2".
    frame->GetCommand(ID_WINDOW_NEW)->trigger();

    // The image menu's "Windows(&W)" ends with the command.
    QMenu* windows = nullptr;
    // The menu is found by its visible text, mnemonic included; if no action matches, `windows`
    // stays null and the ASSERT below stops the test.
    for (QAction* action : frame->menuBar()->actions())
        if (action->text() == QStringLiteral("Windows(&W)"))
            windows = action->menu();
    ASSERT_NE(windows, nullptr);
    QStringList entries;
    for (QAction* action : windows->actions())
        entries << (action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(entries, (QStringList{"New window(&N)", "-", "Windows..."}));

    InDialog([&](CWindowsDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), WindowsDialogTitle);
        // One row per window, in the order they were opened; a document with two windows gets two
        // rows with the same path.
        EXPECT_EQ(Rows(dialog), (QStringList{Row("a.png", "a.png"), Row("b.png:1", "more/b.png"),
                                             Row("b.png:2", "more/b.png")}));
        // The active window comes selected; nothing is changed, so nothing to save.
        EXPECT_EQ(Selected(dialog), QStringList{"b.png:2"});
        EXPECT_TRUE(dialog.GetActivateButton()->isEnabled());
        EXPECT_FALSE(dialog.GetSaveButton()->isEnabled());
        EXPECT_TRUE(dialog.GetCloseButton()->isEnabled());
        // Several windows are selected at once; only one can be activated.
        ClickRow(dialog, 1, Qt::ControlModifier);
        EXPECT_EQ(Selected(dialog), (QStringList{"b.png:1", "b.png:2"}));
        EXPECT_FALSE(dialog.GetActivateButton()->isEnabled());
        // A plain click replaces the selection with row 0 alone, which enables Activate again.
        ClickRow(dialog, 0);
        EXPECT_EQ(Selected(dialog), QStringList{"a.png"});
        Click(dialog.GetActivateButton());
        EXPECT_FALSE(dialog.isVisible());
    });
    // Activation reaches the MDI area, the frame's active document and the frame's title alike.
    EXPECT_EQ(ActiveTitle(), QStringLiteral("a.png"));
    EXPECT_EQ(frame->GetActiveDocument(), first);
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("a.png - Imagiscopia"));

    // A double-click on a row activates its window as well.
    InDialog([&](CWindowsDialog& dialog) {
        // On reopening, the dialog comes up with the window activated last time already selected,
        // here a.png.
        EXPECT_EQ(Selected(dialog), QStringList{"a.png"});
        QTreeWidget* list = dialog.GetList();
        // Row 1 is "b.png:1", the first window of b.png.
        const QPoint row = list->visualItemRect(list->topLevelItem(1)).center();
        // A person's double-click: the first click, then the second as a double.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row);
        EXPECT_FALSE(dialog.isVisible());
    });
    EXPECT_EQ(ActiveTitle(), QStringLiteral("b.png:1"));
    EXPECT_EQ(frame->GetActiveDocument(), second);
}

TEST_F(WindowsDialogTest, SaveWritesTheChangedImagesOfTheSelectedWindows)
{
    CPixmorantDoc* a = OpenNew(QStringLiteral("a.png"));
    CPixmorantDoc* b = OpenNew(QStringLiteral("b.png"));
    CPixmorantDoc* c = OpenNew(QStringLiteral("c.png"));
    ASSERT_TRUE(a && b && c);
    // Only a and c are changed; b stays as it was opened.
    Change(a, 11);
    Change(c, 33);
    // An unchanged image is not written: its file stays away.
    ASSERT_TRUE(QFile::remove(b->GetPathName()));
    // c is left unselected below, so after Save its file must still give this same pixel.
    const int before = PixelOf(c->GetPathName());

    InDialog([&](CWindowsDialog& dialog) {
        EXPECT_EQ(Rows(dialog), (QStringList{Row("a.png *", "a.png"), Row("b.png", "b.png"),
                                             Row("c.png *", "c.png")}));
        // Rows 0 and 1 are selected: a changed image and an unchanged one, with the changed c left
        // out.
        ClickRow(dialog, 0);
        ClickRow(dialog, 1, Qt::ControlModifier);
        EXPECT_TRUE(dialog.GetSaveButton()->isEnabled());
        Click(dialog.GetSaveButton());
        // The marks follow, the selection stays, nothing more to save there.
        EXPECT_EQ(Rows(dialog), (QStringList{Row("a.png", "a.png"), Row("b.png", "b.png"),
                                             Row("c.png *", "c.png")}));
        EXPECT_EQ(Selected(dialog), (QStringList{"a.png", "b.png"}));
        EXPECT_FALSE(dialog.GetSaveButton()->isEnabled());
        EXPECT_TRUE(dialog.isVisible());
    });
    // a's file now holds the changed value 11 and a is no longer modified; b's file, removed
    // above, was not created again.
    EXPECT_EQ(PixelOf(a->GetPathName()), 11);
    EXPECT_FALSE(a->IsModified());
    EXPECT_FALSE(QFile::exists(b->GetPathName()));
    EXPECT_TRUE(c->IsModified());
    EXPECT_EQ(PixelOf(c->GetPathName()), before);
    // c is still changed, so the tree pane still reports its image zone as modified, and Save
    // raised no message box.
    EXPECT_TRUE(frame->GetTreePane()->IsImageZoneModified());
    EXPECT_TRUE(dialogs.messages().empty());
}

// Files that hold more than their windows show are not written over; one box
// names them all, and the other images are saved.
TEST_F(WindowsDialogTest, SaveNamesTheFilesItWillNotWriteOverInOneBox)
{
    CPixmorantDoc* a = OpenNew(QStringLiteral("a.png"));
    // A 16-bit single-channel picture and a four-channel one: the two kinds the box below names.
    CPixmorantDoc* deep = OpenNew(QStringLiteral("deep.png"), MakeTestImage(40, 60, CV_16UC1) * 250);
    CPixmorantDoc* clear = OpenNew(QStringLiteral("clear.png"), MakeTestImage(40, 60, CV_8UC4));
    ASSERT_TRUE(a && deep && clear);
    // The files' bytes before Save, kept to show below that neither file was rewritten.
    const QByteArray deepBytes = ReadBytes(deep->GetPathName());
    const QByteArray clearBytes = ReadBytes(clear->GetPathName());
    for (CPixmorantDoc* document : {a, deep, clear})
        Change(document, 11);

    InDialog([&](CWindowsDialog& dialog) {
        ClickRow(dialog, 0);
        // Shift-click extends the selection from row 0 to row 2, so all three images are saved in
        // one click.
        ClickRow(dialog, 2, Qt::ShiftModifier);
        Click(dialog.GetSaveButton());
        // Only a lost its mark; the other two keep theirs because they were not written.
        EXPECT_EQ(Rows(dialog), (QStringList{Row("a.png", "a.png"), Row("deep.png *", "deep.png"),
                                             Row("clear.png *", "clear.png")}));
    });
    EXPECT_EQ(dialogs.messageTexts(),
              QStringList{"deep.png holds 16-bit values, opened as 8-bit (each divided by 256): saving would "
                          "overwrite it with less.\nclear.png holds an alpha channel, opened without it: saving "
                          "would overwrite it with less.\nUse Save as to write new files."});
    // a was saved even though the other two were refused in the same click.
    EXPECT_EQ(PixelOf(a->GetPathName()), 11);
    EXPECT_EQ(ReadBytes(deep->GetPathName()), deepBytes);
    EXPECT_EQ(ReadBytes(clear->GetPathName()), clearBytes);
    EXPECT_TRUE(deep->IsModified() && clear->IsModified());
}

TEST_F(WindowsDialogTest, CloseAsksAboutAChangedImageAndClosesTheSelectedWindows)
{
    ASSERT_NE(OpenNew(QStringLiteral("a.png")), nullptr);
    CPixmorantDoc* b = OpenNew(QStringLiteral("b.png"));
    ASSERT_NE(b, nullptr);
    ASSERT_NE(OpenNew(QStringLiteral("c.png")), nullptr);
    Change(b, 22);
    const QString bPath = b->GetPathName();
    const int before = PixelOf(bPath);

    InDialog([&](CWindowsDialog& dialog) {
        ClickRow(dialog, 0);
        // a is unchanged and b is changed; c stays unselected.
        ClickRow(dialog, 1, Qt::ControlModifier);
        // Cancel keeps the changed image's window; the other one closes.
        dialogs.QueueAnswer(IDCANCEL);
        Click(dialog.GetCloseButton());
        // Only the changed b raises a question; a closes without one.
        EXPECT_EQ(dialogs.messageTexts(), QStringList{"Save changes to b.png?"});
        EXPECT_EQ(Rows(dialog), (QStringList{Row("b.png *", "b.png"), Row("c.png", "c.png")}));
        // The surviving selected row stays selected for the next Close.
        EXPECT_EQ(Selected(dialog), QStringList{"b.png *"});
        // No closes it without writing.
        dialogs.QueueAnswer(IDNO);
        Click(dialog.GetCloseButton());
        // With b gone and c never selected, nothing is selected any more and Close becomes
        // disabled.
        EXPECT_EQ(Rows(dialog), QStringList{Row("c.png", "c.png")});
        EXPECT_FALSE(dialog.GetCloseButton()->isEnabled());
    });
    EXPECT_EQ(frame->FindDocumentByPath(folder.filePath(QStringLiteral("a.png"))), nullptr);
    EXPECT_EQ(frame->FindDocumentByPath(bPath), nullptr);
    EXPECT_NE(frame->FindDocumentByPath(folder.filePath(QStringLiteral("c.png"))), nullptr);
    // The tree pane's image zone keeps a single child, the one for c.
    EXPECT_EQ(frame->GetTreePane()->GetImageZone()->childCount(), 1);
    // No was answered, so b's file still holds the pixel it had before the change.
    EXPECT_EQ(PixelOf(bPath), before);
}

TEST_F(WindowsDialogTest, ClosingEveryWindowOfAChangedImageAsksOnceAndYesSavesIt)
{
    CPixmorantDoc* document = OpenNew(QStringLiteral("two.png"));
    ASSERT_NE(document, nullptr);
    // Two windows on two.png, both showing the same document, which is changed next.
    frame->GetCommand(ID_WINDOW_NEW)->trigger();
    Change(document, 44);
    const QString path = document->GetPathName();

    InDialog([&](CWindowsDialog& dialog) {
        ClickRow(dialog, 0);
        ClickRow(dialog, 1, Qt::ShiftModifier);
        // Both titles carry the mark before the window number, as in "two.png *:1".
        EXPECT_EQ(Selected(dialog), (QStringList{"two.png *:1", "two.png *:2"}));
        dialogs.QueueAnswer(IDYES);
        Click(dialog.GetCloseButton());
        EXPECT_TRUE(Rows(dialog).isEmpty());
    });
    // One question for the document, not one for each of its windows.
    EXPECT_EQ(dialogs.messageTexts(), QStringList{"Save changes to two.png?"});
    // Yes wrote the changed value 44 before the windows closed.
    EXPECT_EQ(PixelOf(path), 44);
    EXPECT_EQ(frame->FindDocumentByPath(path), nullptr);
    EXPECT_EQ(frame->GetTreePane()->GetImageZone()->childCount(), 0);
}
