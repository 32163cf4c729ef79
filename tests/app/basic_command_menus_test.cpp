// Menus that show the basic and the used commands until expanded.

#include "ShownFrameFixture.h"

#include "app/BasicCommandMenus.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTimer>
#include <QWindow>

namespace
{
QMenu* BarMenu(CMainFrame& frame, const QString& title)
{
    for (QAction* action : frame.menuBar()->actions())
        if (action->text() == title)
            return action->menu();
    return nullptr;
}

// The entries of a menu as texts, "-" for a separator.
QStringList Entries(QMenu* menu)
{
    QStringList texts;
    for (QAction* action : menu->actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

const QStringList FullFileMenu = {QStringLiteral("Open(&O)..."), QStringLiteral("Close(&C)"),
                                  QStringLiteral("Save all(&L)"), QStringLiteral("-"),
                                  QStringLiteral("Recent files"), QStringLiteral("-"),
                                  QStringLiteral("Exit(&X)")};
}  // namespace

class BasicCommandMenusTest : public ShownFrameTest
{
protected:
    QMenu* Open(const QString& title)
    {
        QMenu* menu = BarMenu(*frame, title);
        EXPECT_NE(menu, nullptr);
        menu->popup(frame->mapToGlobal(QPoint(40, 40)));
        EXPECT_TRUE(QTest::qWaitForWindowExposed(menu));
        return menu;
    }
    void Close(QMenu* menu)
    {
        menu->hide();
        QCoreApplication::processEvents();
    }
    // The menu that holds the command (the Windows menu is in the bar only
    // while an image is open), opened as the bar opens it.
    QMenu* OpenMenuOf(int command)
    {
        QMenu* menu = nullptr;
        for (QObject* holder : frame->GetCommand(command)->associatedObjects())
            if (auto* candidate = qobject_cast<QMenu*>(holder))
                menu = candidate;
        EXPECT_NE(menu, nullptr);
        menu->popup(frame->mapToGlobal(QPoint(40, 40)));
        EXPECT_TRUE(QTest::qWaitForWindowExposed(menu));
        return menu;
    }
    // Waits for the menu's pause to run out once.
    static bool WaitForPause(QMenu* menu)
    {
        QSignalSpy pause(menu->findChild<QTimer*>(MenuExpandTimerName), &QTimer::timeout);
        return pause.wait(MenuExpandDelayMs + 2000);
    }
    QMenu* LooksMenu()
    {
        for (QAction* action : BarMenu(*frame, QStringLiteral("Views(&V)"))->actions())
            if (action->menu() && action->text() == QStringLiteral("The application appearance(&A)"))
                return action->menu();
        return nullptr;
    }
};

TEST_F(BasicCommandMenusTest, MenusShowBasicCommandsUntilTheChevronIsChosen)
{
    QMenu* file = Open(QStringLiteral("File(&F)"));
    // Close and the empty recent files are no basic commands; the separators
    // around them collapse into one.
    EXPECT_EQ(Entries(file), (QStringList{QStringLiteral("Open(&O)..."), QStringLiteral("Save all(&L)"),
                                          QStringLiteral("-"), QStringLiteral("Exit(&X)"), ChevronText}));
    // A click on the chevron expands the menu in place.
    QAction* chevron = frame->GetBasicCommandMenus()->GetChevron(file);
    QTest::mouseClick(file, Qt::LeftButton, {}, file->actionGeometry(chevron).center());
    EXPECT_TRUE(file->isVisible());
    EXPECT_EQ(Entries(file), FullFileMenu);
    // Closing puts every entry back; the next opening is collapsed again.
    Close(file);
    EXPECT_EQ(Entries(file), FullFileMenu);
    file = Open(QStringLiteral("File(&F)"));
    EXPECT_EQ(Entries(file).size(), 5);
    Close(file);

    // No command of the data menu is basic: only the chevron is left.
    QMenu* data = Open(QStringLiteral("NEW_DATA"));
    EXPECT_EQ(Entries(data), QStringList{ChevronText});
    Close(data);

    // The appearance popup shows its basic looks, not 205 to 207 and 210.
    QMenu* looks = LooksMenu();
    ASSERT_NE(looks, nullptr);
    QMenu* views = Open(QStringLiteral("Views(&V)"));
    looks->popup(frame->mapToGlobal(QPoint(200, 60)));
    EXPECT_EQ(Entries(looks), (QStringList{QStringLiteral("Office 2003(&3)"), QStringLiteral("Visual Studio 200&5"),
                                           QStringLiteral("Office 2007(&7)"), ChevronText}));
    looks->hide();
    Close(views);
}

TEST_F(BasicCommandMenusTest, APauseWithThePointerOffTheMenuShowsAllCommands)
{
    QMenu* file = Open(QStringLiteral("File(&F)"));
    EXPECT_EQ(Entries(file).size(), 5);
    // Resting on an entry, the pointer keeps the menu as it is.
    QTest::mouseMove(file, file->actionGeometry(frame->GetCommand(ID_APP_EXIT)).center());
    ASSERT_TRUE(WaitForPause(file));
    EXPECT_EQ(Entries(file).size(), 5);
    // Off the menu (above and left of it, where it cannot grow), a pause expands it.
    QTest::mouseMove(frame.get(), QPoint(5, 5));
    EXPECT_TRUE(QTest::qWaitFor([&] { return Entries(file) == FullFileMenu; }, MenuExpandDelayMs + 2000));
    Close(file);
}

// The pointer rests through the pause, then clicks where it rests: the click
// runs the entry it rested on, or none when it rested just below the
// collapsed menu, where the expanded one would reach.
TEST_F(BasicCommandMenusTest, AClickAfterThePauseRunsTheEntryUnderThePointer)
{
    const struct
    {
        int menuOf;
        int aimed;  // 0: half an entry below the menu
    } cases[] = {{ID_APP_EXIT, ID_APP_EXIT}, {ID_WINDOW_MANAGER, ID_WINDOW_MANAGER}, {ID_APP_EXIT, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "menu of " << c.menuOf << ", aimed at " << c.aimed);
        QMenu* menu = OpenMenuOf(c.menuOf);
        const QRect entry = menu->actionGeometry(frame->GetCommand(c.menuOf));
        const QPoint point = c.aimed ? menu->actionGeometry(frame->GetCommand(c.aimed)).center()
                                     : QPoint(entry.center().x(), menu->height() + entry.height() / 2);
        QTest::mouseMove(menu, point);
        ASSERT_TRUE(WaitForPause(menu));

        // The frame does none of the entries' work (closing itself, a modal dialog).
        for (QAction* action : menu->actions())
            QObject::disconnect(action, nullptr, frame.get(), nullptr);
        QSignalSpy ran(menu, &QMenu::triggered);
        QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, {}, point);
        QStringList texts;
        for (const QList<QVariant>& signal : ran)
            texts << signal.at(0).value<QAction*>()->text();
        EXPECT_EQ(texts, c.aimed ? QStringList{frame->GetCommand(c.aimed)->text()} : QStringList{});
        Close(menu);
    }
}

// The keyboard walks to an entry, the menu expands after a pause with the
// pointer off it, and Enter runs the entry the keyboard walked to.
TEST_F(BasicCommandMenusTest, AMenuThatExpandsKeepsTheKeyboardsEntry)
{
    QTest::mouseMove(frame.get(), QPoint(5, 5));
    QMenu* file = Open(QStringLiteral("File(&F)"));
    // Down until Exit is highlighted (the disabled entries are skipped).
    QAction* exit = frame->GetCommand(ID_APP_EXIT);
    for (int i = 0; i < 5 && file->activeAction() != exit; ++i)
        QTest::keyClick(file, Qt::Key_Down);
    ASSERT_EQ(file->activeAction(), exit);
    ASSERT_TRUE(WaitForPause(file));
    ASSERT_EQ(Entries(file), FullFileMenu);
    EXPECT_EQ(file->activeAction(), exit);

    QObject::disconnect(exit, nullptr, frame.get(), nullptr);  // the frame stays open
    QSignalSpy ran(file, &QMenu::triggered);
    QTest::keyClick(file, Qt::Key_Return);
    ASSERT_EQ(ran.size(), 1);
    EXPECT_EQ(ran.front().at(0).value<QAction*>(), exit);
    Close(file);
}

// Enter on the chevron hands the keyboard's place to the first entry it
// brought back that can be chosen; that entry's submenu waits for Right.
TEST_F(BasicCommandMenusTest, EnterOnTheChevronHighlightsTheFirstEntryItBroughtBack)
{
    const struct
    {
        const char* menu;
        const char* highlighted;  // File: Close is disabled without an image
    } cases[] = {{"NEW_DATA", "cv::Point"}, {"File(&F)", "Recent files"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.menu);
        QMenu* menu = Open(QString::fromLatin1(c.menu));
        QTest::keyClick(menu, Qt::Key_Up);
        ASSERT_EQ(menu->activeAction(), frame->GetBasicCommandMenus()->GetChevron(menu));
        QTest::keyClick(menu, Qt::Key_Return);
        ASSERT_TRUE(menu->isVisible());
        EXPECT_FALSE(Entries(menu).contains(ChevronText));
        ASSERT_NE(menu->activeAction(), nullptr);
        EXPECT_EQ(menu->activeAction()->text(), QString::fromLatin1(c.highlighted));
        QMenu* submenu = menu->activeAction()->menu();
        ASSERT_NE(submenu, nullptr);
        EXPECT_FALSE(submenu->isVisible());
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Right);
        EXPECT_TRUE(submenu->isVisible());
        submenu->hide();
        Close(menu);
    }
}

// With the pointer resting in an open submenu, its menu stays as it is under
// it: the submenu stays beside its entry.
TEST_F(BasicCommandMenusTest, AMenuWithAnOpenSubmenuDoesNotExpand)
{
    frame->GetCommand(32784)->trigger();  // cv::Scalar4i
    frame->GetCommand(32805)->trigger();  // sample data
    QMenu* data = Open(QStringLiteral("NEW_DATA"));
    ASSERT_EQ(Entries(data), (QStringList{QStringLiteral("cv::Scalar"), QStringLiteral("-"),
                                          QStringLiteral("detector sample"), ChevronText}));
    QAction* samples = data->actions().at(2);
    const QRect entry = data->actionGeometry(samples);
    QTest::keyClick(data, Qt::Key_Down);
    QTest::keyClick(data, Qt::Key_Down);
    QTest::keyClick(data, Qt::Key_Right);
    QMenu* submenu = samples->menu();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(submenu));
    QTest::mouseMove(submenu, submenu->actionGeometry(frame->GetCommand(32805)).center());
    ASSERT_TRUE(WaitForPause(data));
    EXPECT_TRUE(submenu->isVisible());
    EXPECT_EQ(Entries(data).size(), 4);
    EXPECT_EQ(data->actionGeometry(samples), entry);
    // Once the submenu closes, the next pause expands the menu.
    submenu->hide();
    QTest::mouseMove(frame.get(), QPoint(5, 5));
    EXPECT_TRUE(QTest::qWaitFor([&] { return Entries(data).size() > 4; }, MenuExpandDelayMs + 2000));
    Close(data);
}

TEST_F(BasicCommandMenusTest, HiddenEntriesKeepTheirShortcuts)
{
    QMenu* file = Open(QStringLiteral("File(&F)"));
    Close(file);
    for (const auto& [key, id] : {std::pair{QKeySequence(QKeySequence::Open), ID_FILE_OPEN},
                                  std::pair{QKeySequence(Qt::CTRL | Qt::Key_L), ID_SAVE_ALL}}) {
        QAction* action = frame->GetCommand(id);
        EXPECT_TRUE(action->isVisible());
        EXPECT_EQ(action->shortcut(), key);
    }
    frame->activateWindow();
    QTest::keyClick(frame.get(), Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(dialogs.fileDialogs().size(), 1u);
}

TEST_F(BasicCommandMenusTest, AUsedCommandIsShownAfterARestart)
{
    frame->GetCommand(ID_APP_LOOK_WIN_2000)->trigger();
    frame->GetCommand(32784)->trigger();  // cv::Scalar4i
    Restart();
    QMenu* views = Open(QStringLiteral("Views(&V)"));
    QMenu* looks = LooksMenu();
    looks->popup(frame->mapToGlobal(QPoint(200, 60)));
    EXPECT_EQ(Entries(looks).front(), QStringLiteral("Windows 2000(&2)"));
    EXPECT_FALSE(Entries(looks).contains(QStringLiteral("Office XP(&X)")));
    looks->hide();
    Close(views);
    // The popup of a used command is shown with that command only.
    QMenu* data = Open(QStringLiteral("NEW_DATA"));
    EXPECT_EQ(Entries(data), (QStringList{QStringLiteral("cv::Scalar"), ChevronText}));
    QMenu* scalar = data->actions().front()->menu();
    scalar->popup(frame->mapToGlobal(QPoint(200, 60)));
    EXPECT_EQ(Entries(scalar), (QStringList{QStringLiteral("cv::Scalar4i"), ChevronText}));
    scalar->hide();
    Close(data);
}

TEST_F(BasicCommandMenusTest, FullMenusOptionShowsEverythingAndIsKept)
{
    QAction* option = frame->GetBasicCommandMenus()->GetFullMenusAction();
    EXPECT_TRUE(BarMenu(*frame, QStringLiteral("Views(&V)"))->actions().contains(option));
    EXPECT_FALSE(option->isChecked());
    option->trigger();
    QMenu* file = Open(QStringLiteral("File(&F)"));
    EXPECT_EQ(Entries(file), FullFileMenu);
    Close(file);
    Restart();
    EXPECT_TRUE(frame->GetBasicCommandMenus()->GetFullMenusAction()->isChecked());
    QMenu* data = Open(QStringLiteral("NEW_DATA"));
    EXPECT_FALSE(Entries(data).contains(ChevronText));
    EXPECT_GT(Entries(data).size(), 5);
    Close(data);
}
