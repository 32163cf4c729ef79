// Customising the frame's toolbars: the customize button and the pane menu
// entry, user toolbars made, renamed and deleted in the dialog, buttons
// inserted, moved and removed as the drags do it, layouts kept across a
// restart and reset, damaged profile entries, and the user images of
// UserImages.bmp.

#include "ShownFrameFixture.h"

#include "app/BasicCommandMenus.h"
#include "app/ToolBarCustomization.h"
#include "app/Translations.h"
#include "support/FileBytes.h"
#include "support/ModalDialogs.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QImage>
#include <QInputDialog>
#include <QListWidget>
#include <QMdiArea>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTimer>
#include <QTranslator>
#include <QWindow>

#include <sys/stat.h>

#include <functional>

namespace
{
// Layouts are lists of command ids with 0 for a separator; the customize button sits on the
// toolbar but is never part of a layout.
const QList<int> StandardLayout = {ID_FILE_OPEN, ID_FILE_SAVE, ID_SAVE_ALL, 0, ID_APP_ABOUT};
// The image tools toolbar's defaults have a single separator after the two selection tools.
const QList<int> ImageToolsLayout = {ID_SELECT_RECTANGLE_TOOL, ID_SELECT_POINT_TOOL, 0,
                                     ID_FIT_MODE_STRETCH,      ID_FIT_MODE_KEEP_ASPECT, ID_FIT_MODE_ORIGINAL};
constexpr int PointCommand = 32778;  // NEW_DATA "cv::Point2i...", a command without an icon
constexpr int StatusBarCommand = ID_VIEW_STATUS_BAR;  // enabled without documents

// A picture of cols x rows cells of 16 x 16, cell n filled with red n * 20.
QImage Cells(int cols, int rows)
{
    // RGB32 has no alpha, so a cell's red reads back exactly; n * 20 stays within 255 only up to n
    // = 12, and the pictures here have at most 6 cells.
    QImage image(cols * UserImageSize, rows * UserImageSize, QImage::Format_RGB32);
    for (int n = 0; n < cols * rows; ++n)
        for (int y = 0; y < UserImageSize; ++y)
            for (int x = 0; x < UserImageSize; ++x)
                image.setPixel((n % cols) * UserImageSize + x, (n / cols) * UserImageSize + y, qRgb(n * 20, 0, 0));
    return image;
}

// The picture as a BMP file, padded with zero bytes to `size` when given.
bool WriteBmp(const QString& path, const QImage& image, qint64 size = 0)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Encoding into memory first lets the padding be appended before anything is written to the
    // file.
    if (!image.save(&buffer, "BMP"))
        return false;
    // Padding only grows the data: a size at or below the encoded length, including the default 0,
    // writes the BMP as encoded.
    if (size > bytes.size())
        bytes.append(QByteArray(size - bytes.size(), '\0'));
    return WriteBytes(path, bytes);
}

int Red(const QIcon& icon)
{
    // Each cell is flat red n * 20, so the centre pixel of the icon tells which cell an image was
    // cut from.
    return qRed(icon.pixmap(UserImageSize, UserImageSize).toImage().pixel(8, 8));
}

// A real drop of `data` on the toolbar at `pos`; true when taken.
bool DropOn(QToolBar* bar, const QPoint& pos, QMimeData* data)
{
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
    // The enter event goes first, as in a drag, and both it and the drop must be accepted for a
    // true result.
    QDragEnterEvent enter(pos, actions, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(bar, &enter);
    QDropEvent drop(QPointF(pos), actions, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(bar, &drop);
    // Ownership of data passes here, so callers hand over a heap-allocated object and must not
    // touch it afterwards.
    delete data;
    return enter.isAccepted() && drop.isAccepted();
}

// The point at the left edge of the button of a layout index.
QPoint BeforeButton(QToolBar* bar, int index)
{
    QCoreApplication::processEvents();  // the toolbar lays out new buttons
    QList<QAction*> actions = bar->actions();
    // The index counts bar->actions(), which lines up with layout indexes because separators are
    // actions too and the customize action comes after the layout.
    const QRect box = bar->widgetForAction(actions.at(index))->geometry();
    // One pixel inside the left edge at mid-height, so a drop there counts as before that button
    // rather than after it.
    return QPoint(box.left() + 1, box.center().y());
}

// Switches the process's current directory for its own lifetime and restores the previous one in
// its destructor, so a test that needs a current folder does not leave it set for later tests.
class CurrentFolder
{
public:
    explicit CurrentFolder(const QString& path) : m_previous(QDir::currentPath()) { QDir::setCurrent(path); }
    ~CurrentFolder() { QDir::setCurrent(m_previous); }

private:
    QString m_previous;
};
}  // namespace

class ToolBarCustomizationTest : public ShownFrameTest
{
protected:
    CToolBarCustomization& Custom() { return *frame->GetToolBarCustomization(); }
    CDlgCustomizeToolBars& OpenDialog()
    {
        // Triggering the command, as the button and the menu do, is what creates or raises the
        // dialog; the dialog is then read back from the customization object.
        frame->GetCommand(ID_VIEW_CUSTOMIZE)->trigger();
        CDlgCustomizeToolBars* dialog = Custom().GetDialog();
        // EXPECT is used here because gtest's ASSERT macros can only appear in functions returning
        // void, and this one returns a reference.
        EXPECT_NE(dialog, nullptr);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog));
        return *dialog;
    }
    QStringList UserToolBarNames()
    {
        QStringList names;
        // Names are window titles, the visible names, not the slot-based object names.
        for (QToolBar* bar : Custom().GetUserToolBars())
            names << bar->windowTitle();
        return names;
    }
};

TEST_F(ToolBarCustomizationTest, TheCustomizeButtonAndThePaneMenuOpenOneModelessDialog)
{
    QToolBar* standard = frame->GetStandardToolBar();
    QAction* customize = frame->GetCommand(ID_VIEW_CUSTOMIZE);
    ASSERT_NE(customize, nullptr);
    EXPECT_EQ(customize->text(), QStringLiteral("Customize..."));
    // At the end of the standard toolbar, outside its layout; not on the image tools.
    EXPECT_EQ(standard->actions().last(), customize);
    EXPECT_EQ(Custom().GetLayout(standard), StandardLayout);
    EXPECT_FALSE(frame->GetImageToolBar()->actions().contains(customize));

    // The pane context menu lists the toolbars and panes, then Customize...
    std::unique_ptr<QMenu> menu(frame->createPopupMenu());
    ASSERT_NE(menu, nullptr);
    QAction* entry = menu->actions().last();
    EXPECT_EQ(entry->text(), QStringLiteral("Customize..."));
    EXPECT_TRUE(menu->actions().contains(standard->toggleViewAction()));
    // The menu entry must reach the same dialog that the toolbar button reaches.
    entry->trigger();
    CDlgCustomizeToolBars* dialog = Custom().GetDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->isModal());
    EXPECT_TRUE(Custom().IsCustomizing());
    // The command is a used one now, and a second use raises the same dialog.
    EXPECT_TRUE(frame->GetBasicCommandMenus()->IsShown(ID_VIEW_CUSTOMIZE));
    // Hiding rather than deleting keeps the dialog object, which the second use must show again
    // instead of making a new one.
    dialog->hide();
    EXPECT_FALSE(Custom().IsCustomizing());
    // Clicking the button widget, rather than triggering the action, goes through the toolbar
    // itself.
    qobject_cast<QToolButton*>(standard->widgetForAction(customize))->click();
    EXPECT_EQ(Custom().GetDialog(), dialog);
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(ToolBarCustomizationTest, TheCommandsPageListsEveryMenuByCategory)
{
    CDlgCustomizeToolBars& dialog = OpenDialog();
    QListWidget* categories = dialog.GetCategoryList();
    QStringList titles;
    for (int row = 0; row < categories->count(); ++row)
        titles << categories->item(row)->text();
    // The image menu's Windows comes before Help, as in the image menu bar.
    EXPECT_EQ(titles, (QStringList{"File", "NEW_DATA", "Views", "Windows", "Help", "Standard", "Image tools",
                                   "All commands"}));

    // Selects a category and reads each listed command's id from Qt::UserRole, so the checks
    // compare ids and not display texts.
    auto ids = [&dialog](int row) {
        dialog.GetCategoryList()->setCurrentRow(row);
        QList<int> listed;
        for (int n = 0; n < dialog.GetCommandList()->count(); ++n)
            listed << dialog.GetCommandList()->item(n)->data(Qt::UserRole).toInt();
        return listed;
    };
    // Rows follow the titles above: 3 is Windows, 6 Image tools, 1 NEW_DATA and 7 All commands.
    EXPECT_EQ(ids(3), (QList<int>{ID_WINDOW_NEW, ID_WINDOW_MANAGER}));
    EXPECT_EQ(ids(6), (QList<int>{ID_SELECT_RECTANGLE_TOOL, ID_SELECT_POINT_TOOL, ID_FIT_MODE_STRETCH,
                                   ID_FIT_MODE_KEEP_ASPECT, ID_FIT_MODE_ORIGINAL}));
    const QList<int> newData = ids(1);
    EXPECT_EQ(newData.size(), 28);  // 32778 to 32805
    EXPECT_EQ(newData.first(), PointCommand);
    // All commands: each once, the customize command not among them.
    const QList<int> all = ids(7);
    // Equal sizes for the set and the list mean that no id is listed twice.
    EXPECT_EQ(QSet<int>(all.begin(), all.end()).size(), all.size());
    // The samples come from different categories, and all of them must also appear under All
    // commands.
    for (int id : QList<int>{ID_FILE_OPEN, PointCommand, ID_WINDOW_MANAGER, ID_FIT_MODE_ORIGINAL, ID_APP_LOOK_VS_2008})
        EXPECT_TRUE(all.contains(id)) << id;
    EXPECT_FALSE(all.contains(ID_VIEW_CUSTOMIZE));
    // Texts without mnemonics, icons where the command has one.
    dialog.GetCategoryList()->setCurrentRow(0);
    EXPECT_EQ(dialog.GetCommandList()->item(0)->text(), QStringLiteral("Open..."));
    EXPECT_FALSE(dialog.GetCommandList()->item(0)->icon().isNull());
}

TEST_F(ToolBarCustomizationTest, AUserToolBarIsMadeRenamedGivenCommandsAndDeletedInTheDialog)
{
    CDlgCustomizeToolBars& dialog = OpenDialog();
    // Tab 1 is the toolbars page, where New, Rename, Delete and Reset act on the chosen toolbar.
    dialog.GetTabs()->setCurrentIndex(1);
    // The frame's toolbars can be reset, not renamed or deleted.
    dialog.ChooseToolBar(frame->GetStandardToolBar());
    EXPECT_TRUE(dialog.GetResetButton()->isEnabled());
    EXPECT_FALSE(dialog.GetRenameButton()->isEnabled());
    EXPECT_FALSE(dialog.GetDeleteButton()->isEnabled());

    bool ran = false;
    // The handler runs on the next modal QInputDialog and sets ran; it checks the offered default
    // name, the lowest free number, and answers with another name.
    OnNextModal<QInputDialog>(
        [](QInputDialog& input) {
            EXPECT_EQ(input.textValue(), QStringLiteral("Toolbar 1"));
            input.setTextValue(QStringLiteral("Mine"));
            input.accept();
        },
        &ran);
    dialog.GetNewButton()->click();
    ASSERT_TRUE(ran);
    ASSERT_EQ(UserToolBarNames(), QStringList{"Mine"});
    QToolBar* mine = Custom().GetUserToolBars().first();
    // The object name follows the slot number, not the title, so renaming leaves it unchanged; the
    // profile keys used later are built from it.
    EXPECT_EQ(mine->objectName(), QStringLiteral("UserToolBar1"));
    EXPECT_TRUE(mine->isVisible());
    // A new user toolbar has an empty layout and holds only the customize button.
    EXPECT_EQ(mine->actions(), QList<QAction*>{frame->GetCommand(ID_VIEW_CUSTOMIZE)});
    EXPECT_EQ(dialog.GetChosenToolBar(), mine);
    EXPECT_TRUE(dialog.GetRenameButton()->isEnabled());
    EXPECT_TRUE(dialog.GetDeleteButton()->isEnabled());
    EXPECT_FALSE(dialog.GetResetButton()->isEnabled());
    // Listed with a check box for its visibility.
    QListWidget* list = dialog.GetToolBarList();
    // Rows 0 and 1 are the frame's standard and image toolbars, so the new toolbar is row 2.
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(2)->text(), QStringLiteral("Mine"));
    // The check box and the toolbar's visibility follow each other in both directions: unchecking
    // hides it, and hiding a toolbar elsewhere clears its check.
    list->item(2)->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(mine->isVisible());
    list->item(2)->setCheckState(Qt::Checked);
    EXPECT_TRUE(mine->isVisible());
    frame->GetImageToolBar()->hide();
    EXPECT_EQ(list->item(1)->checkState(), Qt::Unchecked);

    // Commands dragged from the Commands page land where they are let go.
    dialog.GetCategoryList()->setCurrentRow(1);  // NEW_DATA
    QListWidget* commands = dialog.GetCommandList();
    // Builds the same payload the command list would give a drag of that row; the model returns a
    // new object, which DropOn deletes.
    auto commandData = [commands](int row) {
        return commands->model()->mimeData({commands->model()->index(row, 0)});
    };
    QToolButton* customizeButton = qobject_cast<QToolButton*>(mine->widgetForAction(mine->actions().last()));
    // A drop on the customize button appends, since that button is outside the layout, and the
    // next drops go before buttons 0 and 1: [32778], then [32779, 32778], then [32779, 32780,
    // 32778].
    ASSERT_TRUE(DropOn(mine, customizeButton->geometry().center(), commandData(0)));
    ASSERT_TRUE(DropOn(mine, BeforeButton(mine, 0), commandData(1)));
    ASSERT_TRUE(DropOn(mine, BeforeButton(mine, 1), commandData(2)));
    EXPECT_EQ(Custom().GetLayout(mine), (QList<int>{32779, 32780, PointCommand}));
    // A command without an icon shows its text.
    const QWidget* point = mine->widgetForAction(frame->GetCommand(PointCommand));
    EXPECT_GT(point->sizeHint().width(), 3 * UserImageSize);

    OnNextModal<QInputDialog>([](QInputDialog& input) {
        // The surrounding spaces are trimmed before the name is used.
        input.setTextValue(QStringLiteral("  Points  "));
        input.accept();
    });
    dialog.GetRenameButton()->click();
    EXPECT_EQ(UserToolBarNames(), QStringList{"Points"});
    EXPECT_EQ(mine->toggleViewAction()->text(), QStringLiteral("Points"));
    // A blank name is refused; the frame's toolbars keep theirs.
    EXPECT_FALSE(Custom().RenameUserToolBar(mine, QStringLiteral("  ")));
    EXPECT_FALSE(Custom().RenameUserToolBar(frame->GetStandardToolBar(), QStringLiteral("X")));
    EXPECT_FALSE(Custom().DeleteUserToolBar(frame->GetStandardToolBar()));

    // QPointer clears itself when the toolbar object is destroyed, so isNull shows that it was
    // deleted and not merely hidden.
    QPointer<QToolBar> gone = mine;
    dialog.GetDeleteButton()->click();
    EXPECT_TRUE(gone.isNull());
    EXPECT_TRUE(UserToolBarNames().isEmpty());
    EXPECT_EQ(list->count(), 2);
    // Through the whole flow, including the deletion, no message box was shown.
    EXPECT_TRUE(dialogs.messages().empty());
}

TEST_F(ToolBarCustomizationTest, NoMoreThanTenUserToolBarsAndAFreedNumberIsTakenAgain)
{
    // Each unnamed creation takes the lowest free number, which gives Toolbar 1 through Toolbar 10
    // here.
    for (int n = 1; n <= MaxUserToolBars; ++n)
        ASSERT_NE(Custom().CreateUserToolBar(), nullptr) << n;
    EXPECT_EQ(UserToolBarNames().first(), QStringLiteral("Toolbar 1"));
    EXPECT_EQ(UserToolBarNames().last(), QStringLiteral("Toolbar 10"));
    // An empty next name signals that every slot is taken.
    EXPECT_TRUE(Custom().NextUserToolBarName().isEmpty());

    // The eleventh is refused with a message, from the dialog as well.
    EXPECT_EQ(Custom().CreateUserToolBar(QStringLiteral("Eleven")), nullptr);
    CDlgCustomizeToolBars& dialog = OpenDialog();
    dialog.GetNewButton()->click();
    // Two identical messages: one from the direct call and one from the dialog's New button.
    EXPECT_EQ(dialogs.messageTexts(),
              QStringList(2, QStringLiteral("No more than 10 user toolbars can be made.")));
    EXPECT_EQ(Custom().GetUserToolBars().size(), MaxUserToolBars);

    // Deleting the third toolbar frees slot 3, and the next creation reuses it instead of taking
    // an eleventh number.
    ASSERT_TRUE(Custom().DeleteUserToolBar(Custom().GetUserToolBars().at(2)));
    QToolBar* again = Custom().CreateUserToolBar();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->windowTitle(), QStringLiteral("Toolbar 3"));
    EXPECT_EQ(again->objectName(), QStringLiteral("UserToolBar3"));
}

// What the drags do: a command let go on a toolbar, a button moved within or
// between toolbars, or dragged off.
TEST_F(ToolBarCustomizationTest, ButtonsAreInsertedMovedAndRemovedByIndex)
{
    // Each case starts from the defaults, or from a given image layout, runs one edit, and checks
    // its return value and then both layouts.
    struct SCase
    {
        const char* name;
        QList<int> imageBefore;  // empty: the frame's layout
        std::function<bool(CToolBarCustomization&, QToolBar*, QToolBar*)> act;
        bool done;
        QList<int> standard;
        QList<int> image;
    };
    const QList<int> I = ImageToolsLayout;
    // A target index names a position in the layout as it was before the move: Open moved from 0
    // to 3 goes ahead of the separator that was at 3, giving [Save, SaveAll, Open, 0, About]. A
    // target equal to the size (5) appends. Separators move like buttons, and a toolbar may hold
    // two of them. A toolbar keeps one button per command, so moving or inserting a command it
    // already has moves the existing button instead of adding a copy.
    const SCase cases[] = {
        {"forward within a toolbar", {}, [](auto& c, auto* s, auto*) { return c.MoveButton(s, 0, s, 3); }, true,
         {ID_FILE_SAVE, ID_SAVE_ALL, ID_FILE_OPEN, 0, ID_APP_ABOUT}, I},
        {"backward within a toolbar", {}, [](auto& c, auto* s, auto*) { return c.MoveButton(s, 4, s, 0); }, true,
         {ID_APP_ABOUT, ID_FILE_OPEN, ID_FILE_SAVE, ID_SAVE_ALL, 0}, I},
        {"to the end of its toolbar", {}, [](auto& c, auto* s, auto*) { return c.MoveButton(s, 1, s, 5); }, true,
         {ID_FILE_OPEN, ID_SAVE_ALL, 0, ID_APP_ABOUT, ID_FILE_SAVE}, I},
        {"onto another toolbar", {}, [](auto& c, auto* s, auto* i) { return c.MoveButton(s, 0, i, 2); }, true,
         {ID_FILE_SAVE, ID_SAVE_ALL, 0, ID_APP_ABOUT},
         {ID_SELECT_RECTANGLE_TOOL, ID_SELECT_POINT_TOOL, ID_FILE_OPEN, 0, ID_FIT_MODE_STRETCH,
          ID_FIT_MODE_KEEP_ASPECT, ID_FIT_MODE_ORIGINAL}},
        {"a separator onto another toolbar", {}, [](auto& c, auto* s, auto* i) { return c.MoveButton(i, 2, s, 0); },
         true, {0, ID_FILE_OPEN, ID_FILE_SAVE, ID_SAVE_ALL, 0, ID_APP_ABOUT},
         {ID_SELECT_RECTANGLE_TOOL, ID_SELECT_POINT_TOOL, ID_FIT_MODE_STRETCH, ID_FIT_MODE_KEEP_ASPECT,
          ID_FIT_MODE_ORIGINAL}},
        {"onto a toolbar that has it: one button", {ID_SELECT_RECTANGLE_TOOL, ID_FILE_OPEN},
         [](auto& c, auto* s, auto* i) { return c.MoveButton(s, 0, i, 0); }, true,
         {ID_FILE_SAVE, ID_SAVE_ALL, 0, ID_APP_ABOUT}, {ID_FILE_OPEN, ID_SELECT_RECTANGLE_TOOL}},
        {"a held command inserted moves", {}, [](auto& c, auto* s, auto*) { return c.InsertCommand(s, 0, ID_APP_ABOUT); },
         true, {ID_APP_ABOUT, ID_FILE_OPEN, ID_FILE_SAVE, ID_SAVE_ALL, 0}, I},
        {"inserted past the end", {}, [](auto& c, auto*, auto* i) { return c.InsertCommand(i, 99, PointCommand); },
         true, StandardLayout, I + QList<int>{PointCommand}},
        {"removed", {}, [](auto& c, auto* s, auto*) { return c.RemoveButton(s, 3); }, true,
         {ID_FILE_OPEN, ID_FILE_SAVE, ID_SAVE_ALL, ID_APP_ABOUT}, I},
        {"a move from past the end", {}, [](auto& c, auto* s, auto* i) { return c.MoveButton(s, 5, i, 0); }, false,
         StandardLayout, I},
        {"an unknown command", {}, [](auto& c, auto* s, auto*) { return c.InsertCommand(s, 0, 99999); }, false,
         StandardLayout, I},
        {"the customize command", {},
         [](auto& c, auto*, auto* i) { return c.InsertCommand(i, 0, ID_VIEW_CUSTOMIZE); }, false, StandardLayout, I},
        {"a removal before the start", {}, [](auto& c, auto* s, auto*) { return c.RemoveButton(s, -1); }, false,
         StandardLayout, I},
    };
    QToolBar* standard = frame->GetStandardToolBar();
    QToolBar* image = frame->GetImageToolBar();
    QAction* customize = frame->GetCommand(ID_VIEW_CUSTOMIZE);
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Both toolbars are set up again for each case, so no case builds on another's edits.
        Custom().ResetToolBar(standard);
        if (c.imageBefore.isEmpty())
            Custom().ResetToolBar(image);
        else
            Custom().SetLayout(image, c.imageBefore);
        // A refused edit returns false and leaves both layouts as they were: an index past the end
        // or before the start, an unknown id, or the customize command.
        EXPECT_EQ(c.act(Custom(), standard, image), c.done);
        EXPECT_EQ(Custom().GetLayout(standard), c.standard);
        EXPECT_EQ(Custom().GetLayout(image), c.image);
        // The customize button stays last.
        EXPECT_EQ(standard->actions().last(), customize);
    }
}

TEST_F(ToolBarCustomizationTest, ButtonDropsMoveButtonsAndForeignPayloadsAreRefused)
{
    QToolBar* standard = frame->GetStandardToolBar();
    QToolBar* image = frame->GetImageToolBar();
    // About (index 4) let go before the first image tool.
    ASSERT_TRUE(DropOn(image, BeforeButton(image, 0), Custom().MakeButtonMimeData(standard, 4)));
    // Dropping a button from another toolbar moves it: it leaves the standard toolbar.
    EXPECT_EQ(Custom().GetLayout(standard), (QList<int>{ID_FILE_OPEN, ID_FILE_SAVE, ID_SAVE_ALL, 0}));
    EXPECT_EQ(Custom().GetLayout(image).first(), ID_APP_ABOUT);

    // A payload of another process, a button no longer where it was, text.
    auto* forged = new QMimeData;
    // Starts from a real command payload, so the forged one differs only where it is altered
    // below.
    QByteArray payload = Custom().MakeCommandMimeData(PointCommand)->data(
        QStringLiteral("application/x-imagiscopia-toolbar-button"));
    // Only the first eight bytes are replaced; the rest is left as MakeCommandMimeData wrote it,
    // and the drop must still be refused.
    payload.replace(0, 8, "00000000");
    forged->setData(QStringLiteral("application/x-imagiscopia-toolbar-button"), payload);
    EXPECT_FALSE(DropOn(standard, BeforeButton(standard, 0), forged));
    // The payload is made before button 0 is removed, so it points to a button that is no longer
    // at that position.
    QMimeData* stale = Custom().MakeButtonMimeData(standard, 0);
    Custom().RemoveButton(standard, 0);
    EXPECT_FALSE(DropOn(image, BeforeButton(image, 0), stale));
    // The id as plain text is refused, so a drop must carry the toolbar's own format.
    auto* text = new QMimeData;
    text->setText(QString::number(PointCommand));
    EXPECT_FALSE(DropOn(standard, BeforeButton(standard, 0), text));
    // Only the explicit RemoveButton changed the standard layout; none of the three refused drops
    // did.
    EXPECT_EQ(Custom().GetLayout(standard), (QList<int>{ID_FILE_SAVE, ID_SAVE_ALL, 0}));
}

TEST_F(ToolBarCustomizationTest, AltPressAndTheOpenDialogTakeButtonsForDraggingInsteadOfRunningThem)
{
    QToolBar* bar = Custom().CreateUserToolBar();
    ASSERT_TRUE(Custom().InsertCommand(bar, 0, StatusBarCommand));
    // Lets the toolbar create the button widget before it is looked up.
    QCoreApplication::processEvents();
    // Counting triggered emissions shows whether a click ran the command.
    QSignalSpy ran(frame->GetCommand(StatusBarCommand), &QAction::triggered);
    QWidget* button = bar->widgetForAction(frame->GetCommand(StatusBarCommand));
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton, Qt::AltModifier);
    EXPECT_EQ(ran.count(), 0);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(ran.count(), 1);
    OpenDialog();
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(ran.count(), 1);
    Custom().GetDialog()->hide();
    QTest::mouseClick(button, Qt::LeftButton);
    // The count rises only for plain clicks made while the dialog is closed, so both Alt and the
    // open dialog stop the command from running.
    EXPECT_EQ(ran.count(), 2);
}

TEST_F(ToolBarCustomizationTest, LayoutsAndUserToolBarsComeBackAfterARestartAndResetGoesBack)
{
    QToolBar* mine = Custom().CreateUserToolBar(QStringLiteral("Mine"));
    ASSERT_TRUE(Custom().SetLayout(mine, {ID_FILE_OPEN, 0, PointCommand}));
    ASSERT_TRUE(Custom().RemoveButton(frame->GetStandardToolBar(), 4));
    // Moving the toolbar to the left area checks that its dock area comes back too, not only its
    // layout.
    frame->addToolBar(Qt::LeftToolBarArea, mine);
    ASSERT_TRUE(Custom().CreateUserToolBar(QStringLiteral("Hidden")));
    // A hidden user toolbar must come back hidden.
    Custom().GetUserToolBars().last()->hide();

    Restart(true);
    ASSERT_EQ(UserToolBarNames(), (QStringList{"Mine", "Hidden"}));
    mine = Custom().GetUserToolBars().first();
    EXPECT_EQ(Custom().GetLayout(mine), (QList<int>{ID_FILE_OPEN, 0, PointCommand}));
    // After restoring, the customize button is placed at the end again, outside the saved layout.
    EXPECT_EQ(mine->actions().last(), frame->GetCommand(ID_VIEW_CUSTOMIZE));
    EXPECT_EQ(frame->toolBarArea(mine), Qt::LeftToolBarArea);
    EXPECT_FALSE(Custom().GetUserToolBars().last()->isVisible());
    // The removal of About, at index 4, survived the restart.
    EXPECT_EQ(Custom().GetLayout(frame->GetStandardToolBar()), (QList<int>{ID_FILE_OPEN, ID_FILE_SAVE, ID_SAVE_ALL, 0}));
    EXPECT_EQ(Custom().GetLayout(frame->GetImageToolBar()), ImageToolsLayout);

    // Reset from the dialog, then a deleted toolbar: both hold after a restart.
    CDlgCustomizeToolBars& dialog = OpenDialog();
    dialog.ChooseToolBar(frame->GetStandardToolBar());
    dialog.GetResetButton()->click();
    EXPECT_EQ(Custom().GetLayout(frame->GetStandardToolBar()), StandardLayout);
    ASSERT_TRUE(Custom().DeleteUserToolBar(mine));
    Restart(true);
    EXPECT_EQ(UserToolBarNames(), QStringList{"Hidden"});
    EXPECT_EQ(Custom().GetLayout(frame->GetStandardToolBar()), StandardLayout);
    // After a reset the toolbar's entry is removed from the profile, not rewritten with the
    // default values.
    EXPECT_FALSE(OpenProfile()->contains(ToolBarLayoutsKey + QStringLiteral("/StandardToolBar")));
}

TEST_F(ToolBarCustomizationTest, DamagedProfileEntriesLeaveTheDefaults)
{
    const QString standardKey = ToolBarLayoutsKey + QStringLiteral("/StandardToolBar");
    // Keys are built from slot numbers, in the same form as the UserToolBarN object names.
    auto name = [](int slot) { return UserToolBarNamesKey + QStringLiteral("/UserToolBar%1").arg(slot); };
    auto layout = [](int slot) { return ToolBarLayoutsKey + QStringLiteral("/UserToolBar%1").arg(slot); };
    struct SCase
    {
        const char* name;
        std::function<void(QSettings&)> write;
        QList<int> standard;
        QStringList userToolBars;
        QList<int> firstUserLayout;
    };
    // A value that is not a list of numbers, such as a word, a negative id or a string list,
    // rejects the whole entry. Unknown, customize and repeated ids are dropped one by one and the
    // good ids are kept in order. A slot past ten and a layout without a name create no toolbar.
    const SCase cases[] = {
        {"a word in a layout", [&](QSettings& p) { p.setValue(standardKey, "57601 abc"); }, StandardLayout, {}, {}},
        {"a negative id", [&](QSettings& p) { p.setValue(standardKey, "57601 -3"); }, StandardLayout, {}, {}},
        {"a layout that is a list", [&](QSettings& p) { p.setValue(standardKey, QStringList{"57601", "57664"}); },
         StandardLayout, {}, {}},
        {"unknown, customize and repeated ids",
         [&](QSettings& p) { p.setValue(standardKey, " 57601  99999 126 - 57664 57601 "); },
         {ID_FILE_OPEN, 0, ID_APP_ABOUT}, {}, {}},
        {"a name that is a list", [&](QSettings& p) { p.setValue(name(2), QStringList{"a", "b"}); }, StandardLayout,
         {}, {}},
        {"an empty name and a damaged layout",
         [&](QSettings& p) {
             // An empty name falls back to the slot's default, Toolbar 3, and the damaged layout
             // is not read, which leaves the toolbar without buttons.
             p.setValue(name(3), "");
             p.setValue(layout(3), "1,2");
         },
         StandardLayout, {"Toolbar 3"}, {}},
        {"an eleventh toolbar", [&](QSettings& p) { p.setValue(name(11), "Eleven"); }, StandardLayout, {}, {}},
        {"a layout without a name", [&](QSettings& p) { p.setValue(layout(4), "57601"); }, StandardLayout, {}, {}},
        {"damaged images",
         [&](QSettings& p) {
             // A valid toolbar next to bad image entries: the toolbar still loads, while none of
             // the image entries takes effect, as the GetUserImage checks below show.
             p.setValue(name(1), "Mine");
             p.setValue(layout(1), "57601 57602");
             p.setValue(ToolBarImagesKey + QStringLiteral("/abc"), 0);
             p.setValue(ToolBarImagesKey + QStringLiteral("/57601"), "z");
             p.setValue(ToolBarImagesKey + QStringLiteral("/57602"), 5);
         },
         StandardLayout, {"Mine"}, {ID_FILE_OPEN, ID_FILE_CLOSE}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // The inner scope ends the profile object before Restart, so the restarted frame reads
            // what was just written.
            const auto profile = OpenProfile();
            profile->remove(QStringLiteral("Workspace"));
            c.write(*profile);
        }
        Restart();
        EXPECT_EQ(Custom().GetLayout(frame->GetStandardToolBar()), c.standard);
        EXPECT_EQ(UserToolBarNames(), c.userToolBars);
        if (!c.userToolBars.isEmpty()) {
            EXPECT_EQ(Custom().GetLayout(Custom().GetUserToolBars().first()), c.firstUserLayout);
        }
        // -1 means that a command has no user image.
        EXPECT_EQ(Custom().GetUserImage(ID_FILE_OPEN), -1);
        EXPECT_EQ(Custom().GetUserImage(ID_FILE_CLOSE), -1);
    }
    // Damaged entries are dropped silently: no case shows a message.
    EXPECT_TRUE(dialogs.messages().empty());
}

TEST_F(ToolBarCustomizationTest, UserImagesAreCutFromAFileOfAtMost819200Bytes)
{
    const QString path = folder.filePath(UserImagesFileName);
    struct SCase
    {
        const char* name;
        std::function<bool()> write;
        int images;
    };
    // The limit is inclusive: exactly UserImagesMaxBytes loads both cells, and one byte more loads
    // none. Data that is not a picture, a picture narrower than one image, a missing path, a
    // folder and a FIFO all give an empty list.
    const SCase cases[] = {
        {"at the limit", [&] { return WriteBmp(path, Cells(2, 1), UserImagesMaxBytes); }, 2},
        {"one byte over", [&] { return WriteBmp(path, Cells(2, 1), UserImagesMaxBytes + 1); }, 0},
        {"no picture", [&] { return WriteBytes(path, QByteArray(2000, 'x')); }, 0},
        {"narrower than an image", [&] { return WriteBmp(path, QImage(8, 64, QImage::Format_RGB32)); }, 0},
        {"missing", [] { return true; }, 0},
        {"a folder", [&] { return QDir().mkpath(path); }, 0},
        {"a FIFO", [&] { return ::mkfifo(path.toLocal8Bit().constData(), 0600) == 0; }, 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Both removals run every time because the previous case may have left a file, a FIFO or a
        // folder at the path.
        QFile::remove(path);
        QDir().rmdir(path);
        ASSERT_TRUE(c.write());
        EXPECT_EQ(LoadUserImages(path).size(), c.images);
    }

    // Row by row, each row left to right; a partial cell at the edges is left out.
    QFile::remove(path);
    // A 3 x 2 grid with 7 extra columns and 5 extra rows: the partial cells are dropped, leaving 6
    // whole images in row order, so image n has red n * 20.
    ASSERT_TRUE(WriteBmp(path, Cells(3, 2).copy(0, 0, 3 * UserImageSize + 7, 2 * UserImageSize + 5)));
    const QList<QPixmap> images = LoadUserImages(path);
    ASSERT_EQ(images.size(), 6);
    for (int n = 0; n < 6; ++n) {
        EXPECT_EQ(images[n].size(), QSize(UserImageSize, UserImageSize));
        EXPECT_EQ(Red(QIcon(images[n])), n * 20) << n;
    }
}

TEST_F(ToolBarCustomizationTest, UserImagesInTheCurrentFolderServeButtonsAndTheirChoiceIsKept)
{
    // Images are looked up in the current folder at start, so the test points the current folder
    // at its temporary folder until the end of the test.
    CurrentFolder current(folder.path());
    ASSERT_TRUE(WriteBmp(folder.filePath(UserImagesFileName), Cells(4, 1)));
    // Images are read at start, so a restart is needed after the file is written.
    Restart();
    ASSERT_EQ(Custom().GetUserImages().size(), 4);
    QAction* point = frame->GetCommand(PointCommand);
    ASSERT_TRUE(point->icon().isNull());
    // Image 2 is the third cell, with red 2 * 20 = 40.
    ASSERT_TRUE(Custom().SetUserImage(PointCommand, 2));
    EXPECT_EQ(Red(point->icon()), 40);
    // Index 4 is past the last of the four images (0 to 3), and the customize command never takes
    // an image.
    EXPECT_FALSE(Custom().SetUserImage(PointCommand, 4));
    EXPECT_FALSE(Custom().SetUserImage(ID_VIEW_CUSTOMIZE, 0));

    // The dialog's Button appearance... offers the images for the chosen command.
    CDlgCustomizeToolBars& dialog = OpenDialog();
    // Row 1 is NEW_DATA, whose first command is PointCommand.
    dialog.GetCategoryList()->setCurrentRow(1);
    dialog.GetCommandList()->setCurrentRow(0);
    EXPECT_TRUE(dialog.GetAppearanceButton()->isEnabled());

    // The chosen image index is kept in the profile and applied again after the restart.
    Restart();
    point = frame->GetCommand(PointCommand);
    EXPECT_EQ(Custom().GetUserImage(PointCommand), 2);
    EXPECT_EQ(Red(point->icon()), 40);
    // Setting -1 removes the user image, and the command goes back to having no icon.
    ASSERT_TRUE(Custom().SetUserImage(PointCommand, -1));
    EXPECT_TRUE(point->icon().isNull());

    // Too large a file: no images, no message, and no appearance choice.
    ASSERT_TRUE(WriteBmp(folder.filePath(UserImagesFileName), Cells(4, 1), UserImagesMaxBytes + 1));
    Restart();
    EXPECT_TRUE(Custom().GetUserImages().isEmpty());
    CDlgCustomizeToolBars& again = OpenDialog();
    again.GetCategoryList()->setCurrentRow(1);
    again.GetCommandList()->setCurrentRow(0);
    EXPECT_FALSE(again.GetAppearanceButton()->isEnabled());
    EXPECT_TRUE(dialogs.messages().empty());
}

// The frame's own buttons and the dialog speak Chinese with the Chinese texts.
TEST_F(ToolBarCustomizationTest, TheNewTextsAndThePaneAndTabButtonTipsHaveChineseForms)
{
    // When the test ends, every translator that is a direct child of the application is removed
    // and deleted, so later tests run with the English texts.
    struct SEnglishAgain
    {
        ~SEnglishAgain()
        {
            for (QTranslator* t : qApp->findChildren<QTranslator*>(QString(), Qt::FindDirectChildrenOnly)) {
                QCoreApplication::removeTranslator(t);
                delete t;
            }
        }
    } englishAgain;
    // Exactly one translation is installed for the Chinese locale; the restart builds a new frame
    // that takes its texts from it.
    ASSERT_EQ(InstallTranslations(QLocale(QLocale::Chinese, QLocale::China)), 1);
    Restart();
    QStringList tips;
    // Collecting the tips of every button in the frame finds the pane and tab buttons without
    // knowing which widgets hold them.
    for (const QAbstractButton* button : frame->findChildren<QAbstractButton*>())
        tips << button->toolTip();
    for (const char* tip : {"自动隐藏", "浮动", "关闭", "打开的文档"})
        EXPECT_TRUE(tips.contains(QString::fromUtf8(tip))) << tip;
    EXPECT_EQ(frame->GetCommand(ID_VIEW_CUSTOMIZE)->text(), QStringLiteral("自定义..."));
    CDlgCustomizeToolBars& dialog = OpenDialog();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("自定义"));
    EXPECT_EQ(dialog.GetTabs()->tabText(0), QStringLiteral("命令"));
    EXPECT_EQ(dialog.GetTabs()->tabText(1), QStringLiteral("工具栏"));
    EXPECT_EQ(dialog.GetNewButton()->text(), QStringLiteral("新建..."));
    EXPECT_EQ(dialog.GetCategoryList()->item(dialog.GetCategoryList()->count() - 1)->text(),
              QStringLiteral("所有命令"));
    // The default name of a user toolbar is translated too, with the number still appended.
    EXPECT_EQ(Custom().CreateUserToolBar()->windowTitle(), QStringLiteral("工具栏 1"));
}

// The drag itself, through the window as a person's mouse does it: a button
// let go over the documents goes. (The offscreen platform ends a drag at
// once with no target, which is the let-go-off-every-toolbar outcome; a
// drag cancelled with Escape keeps the button, seen only in an X session.)
TEST_F(ToolBarCustomizationTest, AButtonDraggedOffAToolBarGoes)
{
    QToolBar* bar = Custom().CreateUserToolBar();
    // The second command keeps the toolbar from ending up empty, so the expected result is a
    // one-item layout.
    ASSERT_TRUE(Custom().SetLayout(bar, {StatusBarCommand, ID_APP_LOOK_WIN_2000}));
    OpenDialog();
    QWindow* window = frame->windowHandle();
    QWidget* documents = frame->GetDocumentArea();
    // Positions are mapped into the frame because the mouse events go to the frame's window.
    const QPoint middle = documents->mapTo(frame.get(), documents->rect().center());
    // The press and a 20-pixel move start the drag. The drag blocks in its own loop, so the
    // finishing moves are queued on a timer before it starts, and the wait lets them run.
    auto drag = [&](std::function<void()> finish) {
        QCoreApplication::processEvents();
        QWidget* button = bar->widgetForAction(frame->GetCommand(StatusBarCommand));
        ASSERT_NE(button, nullptr);
        const QPoint at = button->mapTo(frame.get(), button->rect().center());
        QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, at);
        // The drag runs its own loop: the rest happens from inside it.
        QTimer::singleShot(50, finish);
        QTest::mouseMove(window, at + QPoint(20, 20));
        QTest::qWait(300);
    };
    drag([&] {
        QTest::mouseMove(window, middle);
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, middle);
    });
    // Let go over the document area, off every toolbar, the dragged button leaves the layout and
    // the other one stays.
    EXPECT_EQ(Custom().GetLayout(bar), QList<int>{ID_APP_LOOK_WIN_2000});
}
