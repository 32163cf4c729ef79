#include "app/BasicCommandMenus.h"

#include "platform/Profile.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QSettings>
#include <QTimer>

namespace
{
int CommandId(const QAction* action)
{
    bool ok = false;
    const int id = action->data().toInt(&ok);
    return ok ? id : 0;
}

bool HasOpenSubmenu(const QMenu* menu)
{
    for (const QAction* action : menu->actions())
        if (action->menu() && action->menu()->isVisible())
            return true;
    return false;
}

// An entry the keyboard can highlight.
bool CanBeActive(const QAction* action)
{
    return !action->isSeparator() && action->isVisible() && action->isEnabled();
}
}  // namespace

CBasicCommandMenus::CBasicCommandMenus(QObject* parent, QList<int> basic)
    : QObject(parent), m_basic(basic.begin(), basic.end())
{
    const auto profile = OpenProfile();
    for (const QString& id : profile->value(UsedCommandsKey).toStringList())
        if (const int value = id.toInt())
            m_used.insert(value);
    m_pFullMenus = new QAction(FullMenusText, this);
    m_pFullMenus->setCheckable(true);
    m_pFullMenus->setChecked(profile->value(FullMenusKey, false).toBool());
    connect(m_pFullMenus, &QAction::toggled, this, [](bool on) { OpenProfile()->setValue(FullMenusKey, on); });
}

void CBasicCommandMenus::AddMenu(QMenu* menu)
{
    if (!menu || m_menus.count(menu))
        return;
    SMenuState& state = m_menus[menu];
    state.chevron = new QAction(ChevronText, menu);
    state.chevron->setToolTip(QStringLiteral("Show all commands"));
    connect(state.chevron, &QAction::triggered, this, [this, menu] { Expand(menu); });
    state.timer = new QTimer(menu);
    state.timer->setObjectName(MenuExpandTimerName);
    state.timer->setSingleShot(true);
    state.timer->setInterval(MenuExpandDelayMs);
    connect(state.timer, &QTimer::timeout, this, [this, menu] { OnPause(menu); });
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { OnAboutToShow(menu); });
    connect(menu, &QMenu::aboutToHide, this, [this, menu] { OnAboutToHide(menu); });
    connect(menu, &QObject::destroyed, this, [this, menu] { m_menus.erase(menu); });
    menu->installEventFilter(this);
    for (QAction* action : menu->actions())
        if (action->menu())
            AddMenu(action->menu());
}

void CBasicCommandMenus::AddCommand(QAction* action)
{
    if (const int id = CommandId(action))
        connect(action, &QAction::triggered, this, [this, id] { OnCommandUsed(id); });
}

QAction* CBasicCommandMenus::GetChevron(QMenu* menu) const
{
    const auto found = m_menus.find(menu);
    return found == m_menus.end() ? nullptr : found->second.chevron;
}

bool CBasicCommandMenus::IsShown(int id) const
{
    return m_basic.contains(id) || m_used.contains(id);
}

bool CBasicCommandMenus::IsActionShown(QAction* action) const
{
    if (action->isSeparator() || !action->isVisible())
        return false;
    const int id = CommandId(action);
    if (id && IsShown(id))
        return true;
    // A popup is shown when any of its commands is.
    if (QMenu* menu = action->menu()) {
        const auto found = m_menus.find(menu);
        const QList<QAction*>& entries =
            found != m_menus.end() && !found->second.full.isEmpty() ? found->second.full : menu->actions();
        for (QAction* entry : entries)
            if (IsActionShown(entry))
                return true;
        return false;
    }
    // Entries that are no command (the pane toggles, the options) always are.
    return id == 0;
}

void CBasicCommandMenus::OnAboutToShow(QMenu* menu)
{
    SMenuState& state = m_menus[menu];
    if (m_pFullMenus->isChecked() || m_bExpanded || !state.full.isEmpty())
        return;
    const QList<QAction*> full = menu->actions();
    QList<QAction*> shown;
    for (QAction* action : full) {
        if (action->isSeparator()) {
            // No separator at the top or after another one.
            if (!shown.isEmpty() && !shown.last()->isSeparator())
                shown << action;
        } else if (IsActionShown(action)) {
            shown << action;
        }
    }
    while (!shown.isEmpty() && shown.last()->isSeparator())
        shown.removeLast();
    if (shown.size() == full.size())
        return;
    state.full = full;
    for (QAction* action : full)
        menu->removeAction(action);
    menu->addActions(shown);
    menu->addAction(state.chevron);
    state.timer->start();
}

void CBasicCommandMenus::OnAboutToHide(QMenu* menu)
{
    Restore(menu);
    // The menus close together: the next opening starts collapsed again.
    QTimer::singleShot(0, this, [this] {
        if (!QApplication::activePopupWidget())
            m_bExpanded = false;
    });
}

void CBasicCommandMenus::Restore(QMenu* menu)
{
    const auto found = m_menus.find(menu);
    if (found == m_menus.end())
        return;
    SMenuState& state = found->second;
    state.timer->stop();
    if (state.full.isEmpty())
        return;
    // The shown entries stay in the menu, so the active one stays active; each
    // hidden one goes back before the entry that follows it.
    const QList<QAction*> full = std::exchange(state.full, {});
    menu->removeAction(state.chevron);
    for (qsizetype i = full.size() - 1; i >= 0; --i)
        if (!menu->actions().contains(full[i]))
            menu->insertAction(full.value(i + 1), full[i]);
}

void CBasicCommandMenus::OnPause(QMenu* menu)
{
    const auto found = m_menus.find(menu);
    if (found == m_menus.end() || found->second.full.isEmpty() || !menu->isVisible())
        return;
    // An open submenu would be left beside another entry.
    if (HasOpenSubmenu(menu)) {
        found->second.timer->start();
        return;
    }
    // The expanded menu keeps its top left corner and takes the full list's
    // size; a pointer on either rectangle may be aiming at an entry.
    QMenu probe;
    probe.setFont(menu->font());
    probe.addActions(found->second.full);
    const QRect collapsed = menu->geometry();
    const QRect expanded(collapsed.topLeft(), probe.sizeHint());
    if (collapsed.united(expanded).contains(QCursor::pos())) {
        found->second.timer->start();
        return;
    }
    Expand(menu);
}

void CBasicCommandMenus::Expand(QMenu* menu)
{
    m_bExpanded = true;
    QList<QAction*> shown = menu->actions();
    QAction* chevron = GetChevron(menu);
    const bool onChevron = chevron && menu->activeAction() == chevron;
    Restore(menu);
    if (!onChevron)
        return;
    // The chosen chevron hands its place to the first entry it brought back,
    // or else to the nearest one above it.
    shown.removeOne(chevron);
    QAction* place = nullptr;
    for (QAction* action : menu->actions())
        if (!shown.contains(action) && CanBeActive(action)) {
            place = action;
            break;
        }
    for (qsizetype i = shown.size() - 1; !place && i >= 0; --i)
        if (CanBeActive(shown[i]))
            place = shown[i];
    if (!place)
        return;
    menu->setActiveAction(place);
    // Highlighting opens an entry's submenu at once; the keyboard opens it with Right.
    if (place->menu())
        place->menu()->hide();
}

bool CBasicCommandMenus::eventFilter(QObject* watched, QEvent* event)
{
    // Choosing the chevron expands the open menu in place instead of closing it.
    auto* menu = qobject_cast<QMenu*>(watched);
    QAction* chevron = menu ? GetChevron(menu) : nullptr;
    if (chevron && menu->actions().contains(chevron)) {
        if (event->type() == QEvent::MouseButtonRelease) {
            if (menu->actionAt(static_cast<QMouseEvent*>(event)->position().toPoint()) == chevron) {
                chevron->trigger();
                return true;
            }
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) &&
                menu->activeAction() == chevron) {
                chevron->trigger();
                return true;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

void CBasicCommandMenus::OnCommandUsed(int id)
{
    if (IsShown(id))
        return;
    m_used.insert(id);
    QStringList ids;
    for (int used : m_used)
        ids << QString::number(used);
    ids.sort();
    OpenProfile()->setValue(UsedCommandsKey, ids);
}
