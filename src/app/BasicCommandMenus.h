#pragma once
// Menus that first show only the basic commands and the commands the person
// has used; the chevron at a menu's foot, or a short pause with the menu open,
// shows the rest. Used commands and the full-menus option are kept in the
// profile.
//
// The pause never expands a menu while the pointer is on it or where the
// expanded menu would reach: the entries would move under a pointer aiming at
// one, and the click would run another command. It waits for a pause with the
// pointer elsewhere (on the menu's title, say), and with none of the menu's
// submenus open, which would be left beside another entry.
//
// Entries are hidden by taking them out of the open menu and putting them
// back when it expands or closes: a hidden QAction would lose its shortcut.
// Expanding puts them back around the shown ones, so the highlighted entry
// stays highlighted and Enter runs it.

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <map>
#include <vector>

class QAction;
class QMenu;
class QTimer;

inline const QString UsedCommandsKey = QStringLiteral("Workspace/UsedCommands");
inline const QString FullMenusKey = QStringLiteral("Workspace/AlwaysShowFullMenus");
inline const QString ChevronText = QStringLiteral("»");
inline const QString FullMenusText = QStringLiteral("Always show full menus");
// How long a menu stays open before it shows all its commands.
inline constexpr int MenuExpandDelayMs = 1500;
// The object name of a menu's pause timer (a child of the menu).
inline const QString MenuExpandTimerName = QStringLiteral("MenuExpandPause");

class CBasicCommandMenus : public QObject
{
    Q_OBJECT
public:
    // basic: the commands shown before expanding. Reads the used commands and
    // the option from the profile.
    CBasicCommandMenus(QObject* parent, QList<int> basic);

    // Manages the menu and, through it, its submenus.
    void AddMenu(QMenu* menu);
    // A command whose use makes it shown (recorded when triggered).
    void AddCommand(QAction* action);
    // The checkable "Always show full menus" action.
    QAction* GetFullMenusAction() const { return m_pFullMenus; }
    QAction* GetChevron(QMenu* menu) const;
    bool IsShown(int id) const;
    // Shows all the menu's commands, and every menu opened from now until the
    // menus close shows all of its; the menus it was opened from stay as they
    // are beside it. Expanded from its chevron, the menu highlights the first
    // entry brought back.
    void Expand(QMenu* menu);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct SMenuState
    {
        QList<QAction*> full;  // the menu's entries while it is collapsed
        QAction* chevron = nullptr;
        QTimer* timer = nullptr;
    };
    void OnAboutToShow(QMenu* menu);
    void OnAboutToHide(QMenu* menu);
    void OnPause(QMenu* menu);
    void Restore(QMenu* menu);
    bool IsActionShown(QAction* action) const;
    void OnCommandUsed(int id);

    QSet<int> m_basic;
    QSet<int> m_used;
    std::map<QMenu*, SMenuState> m_menus;
    QAction* m_pFullMenus = nullptr;
    bool m_bExpanded = false;
};
