/*
 * Lets the user rearrange the frame's toolbars, add numbered toolbars of their own and give
 * commands images cut from one picture file. A layout is a list of command ids, with 0 for a
 * separator. Button edits read the layout with GetLayout, change the list and rebuild the bar with
 * ApplyLayout. The editing methods then call Changed, which saves to the profile and emits
 * ToolBarsChanged unless Restore is running. Drags from the dialog's command list and from toolbar
 * buttons carry a token-marked payload that the event filter turns into InsertCommand or
 * MoveButton, and the dialog refills its toolbar list on ToolBarsChanged.
 */
#include "app/ToolBarCustomization.h"

#include "controls/EscapeWatch.h"

#include "platform/DialogService.h"
#include "platform/FileChecks.h"
#include "platform/Profile.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDrag>
#include <QFileInfo>
#include <QGridLayout>
#include <QImageReader>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUuid>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace
{
// Both kinds of drag use this format. Its data is newline-separated fields: the instance token,
// then CommandPayload and an id, or ButtonPayload, an id, the source bar's object name and the
// button's index.
const QString ToolBarMimeType = QStringLiteral("application/x-imagiscopia-toolbar-button");
const QByteArray CommandPayload = QByteArrayLiteral("command");
const QByteArray ButtonPayload = QByteArrayLiteral("button");
// More buttons than any toolbar could show: such a stored layout is damaged.
constexpr int MaxLayoutLength = 512;

// An action's command id is the integer in its data. Anything else gives 0, the value a layout
// uses for a separator, so such an action never counts as a command.
int CommandIdOf(const QAction* action)
{
    bool ok = false;
    const int id = action->data().toInt(&ok);
    return ok ? id : 0;
}

// A command's text as a button or list shows it: no mnemonic, no shortcut.
QString CommandText(const QAction* action)
{
    // Cuts the shortcut after the tab, then a bracketed mnemonic, then any other ampersand: "Save
    // (&S)" followed by a tab and "Ctrl+S" ends as "Save", and "&Open..." ends as "Open...".
    static const QRegularExpression mnemonic(QStringLiteral("\\(&.\\)"));
    QString text = action->text().section(u'\t', 0, 0);
    text.remove(mnemonic);
    text.remove(u'&');
    return text.trimmed();
}

// Walks the menu depth first, descending into every submenu not in skipped. It appends, in menu
// order, each non-separator action that has a positive id and visible text.
void CollectCommands(const QMenu* menu, const QList<QMenu*>& skipped, QList<QAction*>& commands)
{
    for (QAction* action : menu->actions()) {
        if (action->menu()) {
            if (!skipped.contains(action->menu()))
                CollectCommands(action->menu(), skipped, commands);
        }
        else if (!action->isSeparator() && CommandIdOf(action) > 0 && !CommandText(action).isEmpty())
            commands << action;
    }
}

// The commands of a category, dragged out as toolbar commands.
class CCommandList final : public QListWidget
{
public:
    // Drag-only and copying, so dragging a command out never takes it from the list.
    CCommandList(const CToolBarCustomization& customization, QWidget* parent)
        : QListWidget(parent), m_customization(customization)
    {
        setDragEnabled(true);
        setDragDropMode(QAbstractItemView::DragOnly);
        setDefaultDropAction(Qt::CopyAction);
        setIconSize(QSize(UserImageSize, UserImageSize));
    }

protected:
    QStringList mimeTypes() const override { return {ToolBarMimeType}; }
    // Only the first selected item is dragged; its UserRole data is the command id that
    // FillCommands stored.
    QMimeData* mimeData(const QList<QListWidgetItem*>& items) const override
    {
        if (items.isEmpty())
            return nullptr;
        return m_customization.MakeCommandMimeData(items.first()->data(Qt::UserRole).toInt());
    }

private:
    const CToolBarCustomization& m_customization;
};
}  // namespace

// ================================================================ helpers

QList<QPixmap> LoadUserImages(const QString& path)
{
    // A missing, non-regular or oversized file yields no images rather than an error.
    const QFileInfo info(path);
    if (!info.exists() || !CheckRegularFile(path) || info.size() > UserImagesMaxBytes)
        return {};
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    // A small file may still declare a huge picture (run-length coded): no
    // more pixels than an uncoded one-bit picture of that size could hold.
    const QSize size = reader.size();
    // Width times height is taken in 64 bits, so a declared size cannot wrap below the limit.
    if (!size.isValid() || qint64(size.width()) * size.height() > UserImagesMaxBytes * 8)
        return {};
    const QImage image = reader.read();
    QList<QPixmap> images;
    // Cuts whole UserImageSize squares left to right, then top to bottom, and drops a partial
    // strip at the right or bottom. With 16-pixel squares, a 40 by 16 picture gives two images. An
    // unreadable picture comes back null and gives none.
    for (int y = 0; y + UserImageSize <= image.height(); y += UserImageSize)
        for (int x = 0; x + UserImageSize <= image.width(); x += UserImageSize)
            images << QPixmap::fromImage(image.copy(x, y, UserImageSize, UserImageSize));
    return images;
}

// Separators are written as "-": the layout {5, 0, 7} becomes "5 - 7", and an empty layout becomes
// an empty text.
QString LayoutToText(const QList<int>& layout)
{
    QStringList words;
    for (int id : layout)
        words << (id ? QString::number(id) : QStringLiteral("-"));
    return words.join(u' ');
}

// All or nothing: layout is replaced only when every word reads, so "5 - x" leaves it untouched
// and returns false. Ids are only checked to be positive here; ApplyLayout drops those that are no
// command. An empty text reads as an empty layout.
bool LayoutFromText(const QString& text, QList<int>& layout)
{
    const QStringList words = text.split(u' ', Qt::SkipEmptyParts);
    if (words.size() > MaxLayoutLength)
        return false;
    QList<int> read;
    for (const QString& word : words) {
        if (word == QStringLiteral("-")) {
            read << 0;
            continue;
        }
        bool ok = false;
        const int id = word.toInt(&ok);
        if (!ok || id <= 0)
            return false;
        read << id;
    }
    layout = read;
    return true;
}

// ========================================================== customisation

CToolBarCustomization::CToolBarCustomization(QMainWindow* frame, QAction* customize, CommandLookup lookup)
    : QObject(frame), m_pFrame(frame), m_pCustomize(customize), m_lookup(std::move(lookup)),
      m_token(QUuid::createUuid().toByteArray(QUuid::WithoutBraces))
{
}

CToolBarCustomization::~CToolBarCustomization()
{
    delete m_pDialog;
}

// A null bar matches nothing, not even an entry whose bar has gone.
CToolBarCustomization::SToolBar* CToolBarCustomization::Find(const QToolBar* bar)
{
    for (SToolBar& entry : m_bars)
        if (bar && entry.bar == bar)
            return &entry;
    return nullptr;
}

// The const form only reads, so it reuses the same search.
const CToolBarCustomization::SToolBar* CToolBarCustomization::Find(const QToolBar* bar) const
{
    return const_cast<CToolBarCustomization*>(this)->Find(bar);
}

// The default layout is taken from the bar's actions as they stand, before the customize button is
// added, so call this once the frame has filled the bar. ResetToolBar restores this default, and
// Save stores a layout only when it differs from it.
void CToolBarCustomization::AddFrameToolBar(QToolBar* bar, bool customizeButton)
{
    SToolBar entry;
    entry.bar = bar;
    entry.defaultLayout = GetLayout(bar);
    entry.customizeButton = customizeButton;
    m_bars.push_back(entry);
    if (customizeButton)
        bar->addAction(m_pCustomize);
    Manage(bar);
}

// The filter on the bar handles drops and new children. Each tool button already on the bar gets
// the filter here for press-and-drag; buttons added later get it through ChildAdded in
// eventFilter.
void CToolBarCustomization::Manage(QToolBar* bar)
{
    bar->setAcceptDrops(true);
    bar->installEventFilter(this);
    for (QToolButton* button : bar->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly))
        button->installEventFilter(this);
}

// The customize action is excluded, so it can never be placed, moved, given an image or listed as
// a command.
bool CToolBarCustomization::IsCommand(int id) const
{
    return id > 0 && id != CommandIdOf(m_pCustomize) && m_lookup(id) != nullptr;
}

QList<QToolBar*> CToolBarCustomization::GetToolBars() const
{
    QList<QToolBar*> bars;
    for (const SToolBar& entry : m_bars)
        if (entry.bar)
            bars << entry.bar;
    return bars;
}

QList<QToolBar*> CToolBarCustomization::GetUserToolBars() const
{
    QList<QToolBar*> bars;
    for (const SToolBar& entry : m_bars)
        if (entry.bar && entry.userSlot)
            bars << entry.bar;
    return bars;
}

bool CToolBarCustomization::IsUserToolBar(const QToolBar* bar) const
{
    const SToolBar* entry = Find(bar);
    return entry && entry->userSlot;
}

// Layouts leave out the customize button. An action whose data is no number also reads as 0, so it
// comes back as a separator.
QList<int> CToolBarCustomization::GetLayout(const QToolBar* bar) const
{
    QList<int> layout;
    if (!bar)
        return layout;
    for (QAction* action : bar->actions()) {
        if (action == m_pCustomize)
            continue;
        layout << (action->isSeparator() ? 0 : CommandIdOf(action));
    }
    return layout;
}

// Rebuilds the bar from the layout and reports whether the layout was used whole.
bool CToolBarCustomization::ApplyLayout(SToolBar& entry, const QList<int>& layout)
{
    QToolBar* bar = entry.bar;
    if (!bar)
        return false;
    QList<int> clean;
    QSet<int> seen;
    // Every separator stays, a repeated id keeps only its first place, and ids that are no command
    // go. For example, {3, 0, 3, 99} with 99 unknown applies as {3, 0} and returns false.
    for (int id : layout) {
        if (id == 0)
            clean << 0;
        else if (IsCommand(id) && !seen.contains(id)) {
            clean << id;
            seen.insert(id);
        }
    }
    // Every action leaves the bar, the customize one included. Only separators the bar made itself
    // are deleted; command actions come from the lookup and stay alive.
    for (QAction* action : bar->actions()) {
        bar->removeAction(action);
        if (action->isSeparator() && action->parent() == bar)
            delete action;
    }
    for (int id : clean) {
        if (id) {
            // A button without an image shows the command's text, without its mnemonic.
            QAction* action = m_lookup(id);
            if (action->iconText() != CommandText(action))
                action->setIconText(CommandText(action));
            bar->addAction(action);
        } else
            bar->addSeparator();
    }
    // The customize button always goes back last, which keeps layout indices equal to the bar's
    // action indices.
    if (entry.customizeButton)
        bar->addAction(m_pCustomize);
    return clean == layout;
}

// The layout is saved even when parts of it were dropped; the result tells whether it applied
// whole.
bool CToolBarCustomization::SetLayout(QToolBar* bar, const QList<int>& layout)
{
    SToolBar* entry = Find(bar);
    if (!entry)
        return false;
    const bool whole = ApplyLayout(*entry, layout);
    Changed();
    return whole;
}

// A command already on the bar is moved instead of doubled, so index counts positions before its
// removal. On {4, 7, 9}, inserting 4 at 3 removes it, shifts the index to 2 and gives {7, 9, 4}.
// Out-of-range indices clamp to the ends.
bool CToolBarCustomization::InsertCommand(QToolBar* bar, int index, int id)
{
    SToolBar* entry = Find(bar);
    if (!entry || !IsCommand(id))
        return false;
    QList<int> layout = GetLayout(bar);
    const qsizetype held = layout.indexOf(id);
    if (held >= 0) {
        layout.removeAt(held);
        if (held < index)
            --index;
    }
    layout.insert(std::clamp<qsizetype>(index, 0, layout.size()), id);
    ApplyLayout(*entry, layout);
    Changed();
    return true;
}

// Separators (id 0) can be moved too.
bool CToolBarCustomization::MoveButton(QToolBar* from, int fromIndex, QToolBar* to, int toIndex)
{
    SToolBar* source = Find(from);
    SToolBar* target = Find(to);
    QList<int> layout = GetLayout(from);
    if (!source || !target || fromIndex < 0 || fromIndex >= layout.size())
        return false;
    const int id = layout.takeAt(fromIndex);
    if (source == target) {
        // toIndex counts the layout before the move.
        if (toIndex > fromIndex)
            --toIndex;
        // On the same bar, moving index 0 of {1, 2, 3} to 3 takes 1 out, lowers the target to 2
        // and gives {2, 3, 1}.
        layout.insert(std::clamp<qsizetype>(toIndex, 0, layout.size()), id);
        ApplyLayout(*source, layout);
    } else {
        QList<int> targetLayout = GetLayout(to);
        // Onto another bar, a copy of the command already there is removed first, so each bar
        // holds a command once; separators are never matched.
        if (const qsizetype held = id ? targetLayout.indexOf(id) : -1; held >= 0) {
            targetLayout.removeAt(held);
            if (held < toIndex)
                --toIndex;
        }
        targetLayout.insert(std::clamp<qsizetype>(toIndex, 0, targetLayout.size()), id);
        ApplyLayout(*source, layout);
        ApplyLayout(*target, targetLayout);
    }
    Changed();
    return true;
}

// index counts the layout, with the customize button excluded.
bool CToolBarCustomization::RemoveButton(QToolBar* bar, int index)
{
    SToolBar* entry = Find(bar);
    QList<int> layout = GetLayout(bar);
    if (!entry || index < 0 || index >= layout.size())
        return false;
    layout.removeAt(index);
    ApplyLayout(*entry, layout);
    Changed();
    return true;
}

// Gives the layout index of the first visible button whose centre lies past the pointer along the
// bar; hidden buttons still count. On a horizontal bar with centres at x 10, 30 and 50, a pointer
// at x 35 gives 2, and a pointer past all buttons gives the layout's length.
int CToolBarCustomization::DropIndex(const QToolBar* bar, const QPoint& pos) const
{
    if (!bar)
        return 0;
    const bool horizontal = bar->orientation() == Qt::Horizontal;
    int index = 0;
    for (QAction* action : bar->actions()) {
        if (action == m_pCustomize)
            continue;
        const QWidget* widget = bar->widgetForAction(action);
        if (widget && widget->isVisible()) {
            const QPoint centre = widget->geometry().center();
            if (horizontal ? pos.x() < centre.x() : pos.y() < centre.y())
                return index;
        }
        ++index;
    }
    return index;
}

// Returns the lowest slot from 1 to MaxUserToolBars that no live bar holds, so a deleted toolbar's
// slot is reused, or 0 when all are taken.
int CToolBarCustomization::FreeUserSlot() const
{
    for (int slot = 1; slot <= MaxUserToolBars; ++slot)
        if (std::none_of(m_bars.begin(), m_bars.end(),
                         [slot](const SToolBar& e) { return e.bar && e.userSlot == slot; }))
            return slot;
    return 0;
}

// An empty name means no slot is free, which OnNew relies on.
QString CToolBarCustomization::NextUserToolBarName() const
{
    const int slot = FreeUserSlot();
    return slot ? tr(UserToolBarNameText).arg(slot) : QString();
}

// The object name comes from the slot, so Save and Restore find the toolbar's keys by slot. The
// bar is neither shown nor saved here; its callers do that.
QToolBar* CToolBarCustomization::MakeUserToolBar(int slot, const QString& name)
{
    auto* bar = new QToolBar(name, m_pFrame);
    bar->setObjectName(UserToolBarObjectName.arg(slot));
    bar->setIconSize(QSize(UserImageSize, UserImageSize));
    m_pFrame->addToolBar(Qt::TopToolBarArea, bar);
    SToolBar entry;
    entry.bar = bar;
    entry.customizeButton = true;
    entry.userSlot = slot;
    m_bars.push_back(entry);
    bar->addAction(m_pCustomize);
    Manage(bar);
    return bar;
}

// A blank name falls back to the numbered default.
QToolBar* CToolBarCustomization::CreateUserToolBar(const QString& name)
{
    const int slot = FreeUserSlot();
    if (!slot) {
        ShowMessageBox(tr(TooManyUserToolBarsText), MB_ICONWARNING);
        return nullptr;
    }
    const QString given = name.trimmed();
    QToolBar* bar = MakeUserToolBar(slot, given.isEmpty() ? tr(UserToolBarNameText).arg(slot) : given);
    bar->show();
    Changed();
    return bar;
}

// Only the title changes; the object name, and with it the profile keys, stays the same.
bool CToolBarCustomization::RenameUserToolBar(QToolBar* bar, const QString& name)
{
    const QString given = name.trimmed();
    if (!IsUserToolBar(bar) || given.isEmpty())
        return false;
    bar->setWindowTitle(given);
    Changed();
    return true;
}

// The entry goes before the bar is deleted. The following Save drops the bar's keys because Save
// clears its groups before writing.
bool CToolBarCustomization::DeleteUserToolBar(QToolBar* bar)
{
    if (!IsUserToolBar(bar))
        return false;
    m_bars.erase(std::remove_if(m_bars.begin(), m_bars.end(), [bar](const SToolBar& e) { return e.bar == bar; }),
                 m_bars.end());
    m_pFrame->removeToolBar(bar);
    delete bar;
    Changed();
    return true;
}

// User toolbars keep no default layout, so only frame toolbars can be reset.
bool CToolBarCustomization::ResetToolBar(QToolBar* bar)
{
    SToolBar* entry = Find(bar);
    if (!entry || entry->userSlot)
        return false;
    ApplyLayout(*entry, entry->defaultLayout);
    Changed();
    return true;
}

// ============================================================== user images

bool CToolBarCustomization::SetUserImage(int id, int index)
{
    // Index -1 returns the command to its own icon; any other index must name a loaded image.
    if (!IsCommand(id) || index < -1 || index >= m_userImages.size())
        return false;
    if (index < 0)
        m_givenImages.remove(id);
    else
        m_givenImages[id] = index;
    ApplyUserImage(id);
    Changed();
    return true;
}

// The action's icon is remembered the first time its id is touched, so a later return to the own
// image restores it. A chosen index that is no longer among the loaded images also shows the own
// icon.
void CToolBarCustomization::ApplyUserImage(int id)
{
    QAction* action = m_lookup(id);
    if (!action)
        return;
    if (!m_ownIcons.contains(id))
        m_ownIcons[id] = action->icon();
    const int index = GetUserImage(id);
    action->setIcon(index >= 0 && index < m_userImages.size() ? QIcon(m_userImages[index]) : m_ownIcons[id]);
}

// ============================================================= persistence

void CToolBarCustomization::Changed()
{
    if (m_bRestoring)
        return;
    Save();
    emit ToolBarsChanged();
}

// Each save rewrites the three groups whole: user toolbar names, layouts of user toolbars and of
// frame toolbars that differ from their default, and every chosen image. A frame toolbar back at
// its default therefore leaves no key.
void CToolBarCustomization::Save() const
{
    const auto profile = OpenProfile();
    profile->remove(ToolBarLayoutsKey);
    profile->remove(UserToolBarNamesKey);
    profile->remove(ToolBarImagesKey);
    for (const SToolBar& entry : m_bars) {
        if (!entry.bar)
            continue;
        const QString name = entry.bar->objectName();
        const QList<int> layout = GetLayout(entry.bar);
        if (entry.userSlot)
            profile->setValue(UserToolBarNamesKey + u'/' + name, entry.bar->windowTitle());
        if (entry.userSlot || layout != entry.defaultLayout)
            profile->setValue(ToolBarLayoutsKey + u'/' + name, LayoutToText(layout));
    }
    for (auto given = m_givenImages.begin(); given != m_givenImages.end(); ++given)
        profile->setValue(ToolBarImagesKey + u'/' + QString::number(given.key()), given.value());
}

// Images load first, since stored image indices are checked against them. Stored layouts of the
// frame toolbars apply next; then each slot with a text name recreates its user toolbar. Stored
// ids that are no longer commands are dropped by ApplyLayout, and nothing is saved.
void CToolBarCustomization::Restore(const QString& userImagesPath)
{
    m_bRestoring = true;
    m_userImages = LoadUserImages(userImagesPath);
    const auto profile = OpenProfile();
    // A stored value that is no text (a list, after a hand edit) or no
    // layout is damaged: the toolbar keeps what it has.
    auto storedLayout = [&profile](const QString& key, QList<int>& layout) {
        const QVariant value = profile->value(key);
        return value.typeId() == QMetaType::QString && LayoutFromText(value.toString(), layout);
    };
    for (SToolBar& entry : m_bars) {
        QList<int> layout;
        if (entry.bar && storedLayout(ToolBarLayoutsKey + u'/' + entry.bar->objectName(), layout))
            ApplyLayout(entry, layout);
    }
    for (int slot = 1; slot <= MaxUserToolBars; ++slot) {
        const QString name = UserToolBarObjectName.arg(slot);
        const QVariant title = profile->value(UserToolBarNamesKey + u'/' + name);
        if (title.typeId() != QMetaType::QString)
            continue;
        const QString given = title.toString().trimmed();
        QToolBar* bar = MakeUserToolBar(slot, given.isEmpty() ? tr(UserToolBarNameText).arg(slot) : given);
        QList<int> layout;
        if (storedLayout(ToolBarLayoutsKey + u'/' + name, layout))
            ApplyLayout(*Find(bar), layout);
    }
    profile->beginGroup(ToolBarImagesKey);
    for (const QString& key : profile->childKeys()) {
        bool idOk = false;
        bool indexOk = false;
        const int id = key.toInt(&idOk);
        const int index = profile->value(key).toInt(&indexOk);
        // Entries that don't read, name no command or point past the loaded images are ignored.
        if (idOk && indexOk && IsCommand(id) && index >= 0 && index < m_userImages.size()) {
            m_givenImages[id] = index;
            ApplyUserImage(id);
        }
    }
    profile->endGroup();
    m_bRestoring = false;
}

// ========================================================= dialog and drags

void CToolBarCustomization::ShowDialog()
{
    // Built once and reused; its command categories are taken when it is built.
    if (!m_pDialog)
        m_pDialog = new CDlgCustomizeToolBars(*this, m_pFrame);
    m_pDialog->show();
    m_pDialog->raise();
    m_pDialog->activateWindow();
}

// While the dialog shows, left drags on buttons move them; otherwise Alt must be held.
bool CToolBarCustomization::IsCustomizing() const
{
    return m_pDialog && m_pDialog->isVisible();
}

// Categories come in this order: one per menu, titled by the menu's text; then one per frame
// toolbar, holding the commands of its default layout; and last the all-commands category, with
// each command once, sorted case-insensitively by text. Empty categories are left out, except the
// last.
std::vector<CToolBarCustomization::SCategory> CToolBarCustomization::GetCategories() const
{
    std::vector<SCategory> categories;
    QList<QAction*> all;
    auto add = [&](const QString& title, const QList<QAction*>& commands) {
        if (commands.isEmpty())
            return;
        categories.push_back({title, commands});
        for (QAction* action : commands)
            if (!all.contains(action))
                all << action;
    };
    for (const QMenu* menu : m_menus) {
        if (!menu)
            continue;
        QList<QAction*> commands;
        CollectCommands(menu, m_skippedMenus, commands);
        // Drops the customize action and any action the lookup doesn't know.
        commands.removeIf([this](QAction* action) { return !IsCommand(CommandIdOf(action)); });
        add(CommandText(menu->menuAction()), commands);
    }
    // Commands of the frame's toolbars that no menu has (the image tools).
    for (const SToolBar& entry : m_bars) {
        if (!entry.bar || entry.userSlot)
            continue;
        QList<QAction*> commands;
        for (int id : entry.defaultLayout)
            if (IsCommand(id))
                commands << m_lookup(id);
        add(entry.bar->windowTitle(), commands);
    }
    std::sort(all.begin(), all.end(), [](const QAction* a, const QAction* b) {
        return CommandText(a).compare(CommandText(b), Qt::CaseInsensitive) < 0;
    });
    categories.push_back({tr(AllCommandsText), all});
    return categories;
}

// The token ties drags to this object: eventFilter refuses, and Drop rejects, payloads that don't
// carry it. For command 42 the data holds the token, "command" and "42" on three lines.
QMimeData* CToolBarCustomization::MakeCommandMimeData(int id) const
{
    auto* data = new QMimeData;
    data->setData(ToolBarMimeType, m_token + '\n' + CommandPayload + '\n' + QByteArray::number(id));
    return data;
}

// An index outside the layout sends id -1, which no button matches, so Drop refuses it.
QMimeData* CToolBarCustomization::MakeButtonMimeData(const QToolBar* bar, int index) const
{
    auto* data = new QMimeData;
    const QList<int> layout = GetLayout(bar);
    const int id = index >= 0 && index < layout.size() ? layout[index] : -1;
    data->setData(ToolBarMimeType, m_token + '\n' + ButtonPayload + '\n' + QByteArray::number(id) + '\n' +
                                       bar->objectName().toUtf8() + '\n' + QByteArray::number(index));
    return data;
}

// A command payload has exactly three fields and a button payload five; the source bar of a button
// is found by its object name.
bool CToolBarCustomization::Drop(QToolBar* bar, const QPoint& pos, const QMimeData* data)
{
    if (!Find(bar) || !data || !data->hasFormat(ToolBarMimeType))
        return false;
    const QList<QByteArray> parts = data->data(ToolBarMimeType).split('\n');
    if (parts.size() < 3 || parts[0] != m_token)
        return false;
    bool ok = false;
    const int id = parts[2].toInt(&ok);
    if (!ok)
        return false;
    // Computed before the payload kind is known, since both kinds insert at the same place.
    const int index = DropIndex(bar, pos);
    if (parts[1] == CommandPayload && parts.size() == 3)
        return InsertCommand(bar, index, id);
    if (parts[1] != ButtonPayload || parts.size() != 5)
        return false;
    // The button must still be where the drag found it.
    const int fromIndex = parts[4].toInt(&ok);
    for (const SToolBar& entry : m_bars) {
        if (ok && entry.bar && entry.bar->objectName().toUtf8() == parts[3]) {
            const QList<int> layout = GetLayout(entry.bar);
            if (fromIndex < 0 || fromIndex >= layout.size() || layout[fromIndex] != id)
                return false;
            return MoveButton(entry.bar, fromIndex, bar, index);
        }
    }
    return false;
}

// Runs the whole drag inside exec.
void CToolBarCustomization::StartButtonDrag(QToolBar* bar, QAction* action)
{
    if (!Find(bar) || !action)
        return;
    // AddFrameToolBar, MakeUserToolBar and ApplyLayout each leave the customize button last, so
    // this index matches the layout index.
    const int index = static_cast<int>(bar->actions().indexOf(action));
    if (index < 0)
        return;
    // The source may be deleted while exec runs its event loop; the guard notices that.
    QPointer<QToolBar> source = bar;
    auto* drag = new QDrag(bar);
    drag->setMimeData(MakeButtonMimeData(bar, index));
    // The button itself goes with the pointer.
    if (QWidget* button = bar->widgetForAction(action))
        drag->setPixmap(button->grab());
    // Escape cancels the drag.
    bool escaped = false;
    // The watch starts with the drag and is removed as soon as exec returns.
    auto watch = std::make_unique<CEscapeWatch>(escaped);
    watch->InstallOnceTheDragRuns();
    const Qt::DropAction done = drag->exec(Qt::MoveAction);
    watch.reset();
    // Let go off every toolbar: the button goes, if the drop left it there.
    // A cancelled drag leaves it where it was.
    if (done == Qt::IgnoreAction && !escaped && source) {
        // Looked up again, because the bar may have been rebuilt while the drag ran.
        const qsizetype now = source->actions().indexOf(action);
        if (now >= 0)
            RemoveButton(source, static_cast<int>(now));
    }
}

// Serves two kinds of watched object: managed toolbars, for drops and new children, and their tool
// buttons, for starting button drags. Objects of neither kind pass through.
bool CToolBarCustomization::eventFilter(QObject* watched, QEvent* event)
{
    if (auto* bar = qobject_cast<QToolBar*>(watched); bar && Find(bar)) {
        switch (event->type()) {
        case QEvent::ChildAdded:
            // The buttons of the actions added from now on.
            static_cast<QChildEvent*>(event)->child()->installEventFilter(this);
            return false;
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* drag = static_cast<QDragMoveEvent*>(event);
            const QByteArray payload = drag->mimeData()->data(ToolBarMimeType);
            // Only this object's payloads are accepted. Returning true keeps the toolbar's own
            // handling from seeing any drag.
            if (payload.startsWith(m_token + '\n'))
                drag->acceptProposedAction();
            else
                drag->ignore();
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            if (Drop(bar, drop->position().toPoint(), drop->mimeData()))
                drop->acceptProposedAction();
            else
                drop->ignore();
            return true;
        }
        default:
            return false;
        }
    }
    auto* button = qobject_cast<QToolButton*>(watched);
    auto* bar = button ? qobject_cast<QToolBar*>(button->parentWidget()) : nullptr;
    if (!bar || !Find(bar))
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        QAction* action = button->defaultAction();
        // An open dialog or a held Alt arms dragging. Other presses, the right button and the
        // customize button reach the button as usual.
        const bool dragging = IsCustomizing() || (mouse->modifiers() & Qt::AltModifier);
        if (mouse->button() != Qt::LeftButton || !dragging || !action || action == m_pCustomize)
            return false;
        m_pressBar = bar;
        m_pressAction = action;
        m_pressPos = mouse->globalPosition().toPoint();
        // The press is eaten, so the button neither presses nor triggers its command while a drag
        // may follow.
        return true;
    }
    case QEvent::MouseMove: {
        if (!m_pressAction)
            return false;
        auto* mouse = static_cast<QMouseEvent*>(event);
        if ((mouse->buttons() & Qt::LeftButton) &&
            (mouse->globalPosition().toPoint() - m_pressPos).manhattanLength() >= QApplication::startDragDistance()) {
            // From the event loop: the drop rebuilds the toolbar, and with it
            // the button this event is for.
            QTimer::singleShot(0, this, [this, source = m_pressBar, action = m_pressAction] {
                StartButtonDrag(source, action);
            });
            // Cleared so that later moves of the same press schedule no second drag.
            m_pressAction = nullptr;
        }
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (!m_pressAction)
            return false;
        // A press that never became a drag is swallowed whole, so it doesn't trigger the command.
        m_pressAction = nullptr;
        return true;
    default:
        return false;
    }
}

// ================================================================= dialog

CDlgCustomizeToolBars::CDlgCustomizeToolBars(CToolBarCustomization& customization, QWidget* parent)
    : QDialog(parent), m_customization(customization)
{
    setObjectName(QStringLiteral("CustomizeToolBarsDialog"));
    setWindowTitle(tr("Customize"));
    setModal(false);
    // The categories are read once, so later changes to the menus don't show in this dialog.
    m_categories = customization.GetCategories();
    m_pTabs = new QTabWidget(this);

    auto* commands = new QWidget(m_pTabs);
    auto* commandsLayout = new QGridLayout(commands);
    commandsLayout->addWidget(new QLabel(tr("To add a command to a toolbar, drag it from this list onto the "
                                            "toolbar. Drag a button off a toolbar to remove it."),
                                         commands),
                              0, 0, 1, 2);
    // The first label spans both columns; it is found again through the layout so that its text
    // can wrap.
    static_cast<QLabel*>(commandsLayout->itemAtPosition(0, 0)->widget())->setWordWrap(true);
    commandsLayout->addWidget(new QLabel(tr("Categories:"), commands), 1, 0);
    commandsLayout->addWidget(new QLabel(tr("Commands:"), commands), 1, 1);
    m_pCategories = new QListWidget(commands);
    for (const CToolBarCustomization::SCategory& category : m_categories)
        m_pCategories->addItem(category.title);
    m_pCommands = new CCommandList(customization, commands);
    commandsLayout->addWidget(m_pCategories, 2, 0);
    commandsLayout->addWidget(m_pCommands, 2, 1);
    commandsLayout->setColumnStretch(0, 2);
    commandsLayout->setColumnStretch(1, 3);
    m_pAppearance = new QPushButton(tr("Button appearance..."), commands);
    // Room for the whole text, which the style's own hint cuts close.
    m_pAppearance->setMinimumWidth(m_pAppearance->fontMetrics().horizontalAdvance(m_pAppearance->text()) +
                                   4 * m_pAppearance->style()->pixelMetric(QStyle::PM_ButtonMargin));
    commandsLayout->addWidget(m_pAppearance, 3, 1, Qt::AlignRight);
    m_pTabs->addTab(commands, tr("Commands"));

    auto* toolbars = new QWidget(m_pTabs);
    auto* toolbarsLayout = new QGridLayout(toolbars);
    toolbarsLayout->addWidget(new QLabel(tr("Toolbars:"), toolbars), 0, 0);
    m_pToolBars = new QListWidget(toolbars);
    toolbarsLayout->addWidget(m_pToolBars, 1, 0);
    auto* buttons = new QVBoxLayout;
    m_pNew = new QPushButton(tr("New..."), toolbars);
    m_pRename = new QPushButton(tr("Rename..."), toolbars);
    m_pDelete = new QPushButton(tr("Delete"), toolbars);
    m_pReset = new QPushButton(tr("Reset"), toolbars);
    // Not auto-default, so giving one of them focus doesn't make Enter press it.
    for (QPushButton* button : {m_pNew, m_pRename, m_pDelete, m_pReset}) {
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    toolbarsLayout->addLayout(buttons, 1, 1);
    m_pTabs->addTab(toolbars, tr("Toolbars"));

    auto* close = new QDialogButtonBox(QDialogButtonBox::Close, this);
    close->button(QDialogButtonBox::Close)->setText(tr("Close"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pTabs);
    layout->addWidget(close);
    resize(480, 400);

    connect(close, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_pCategories, &QListWidget::currentRowChanged, this, [this] { FillCommands(); });
    connect(m_pCommands, &QListWidget::currentRowChanged, this, [this] { UpdateButtons(); });
    connect(m_pToolBars, &QListWidget::currentRowChanged, this, [this] { UpdateButtons(); });
    // Checking a row shows its toolbar and unchecking hides it; m_bFilling keeps the dialog's own
    // check updates from doing either.
    connect(m_pToolBars, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        if (m_bFilling)
            return;
        for (QToolBar* bar : m_customization.GetToolBars())
            if (bar->objectName() == item->data(Qt::UserRole).toString())
                bar->setVisible(item->checkState() == Qt::Checked);
    });
    connect(m_pNew, &QPushButton::clicked, this, [this] { OnNew(); });
    connect(m_pRename, &QPushButton::clicked, this, [this] { OnRename(); });
    connect(m_pDelete, &QPushButton::clicked, this,
            [this] { m_customization.DeleteUserToolBar(GetChosenToolBar()); });
    connect(m_pReset, &QPushButton::clicked, this, [this] { m_customization.ResetToolBar(GetChosenToolBar()); });
    connect(m_pAppearance, &QPushButton::clicked, this, [this] { OnAppearance(); });
    // Any change rebuilds the toolbar list, so new, deleted and renamed toolbars show at once.
    connect(&m_customization, &CToolBarCustomization::ToolBarsChanged, this, [this] { FillToolBars(); });
    // Choosing the first category emits currentRowChanged, which fills the command list.
    m_pCategories->setCurrentRow(0);
    FillToolBars();
}

void CDlgCustomizeToolBars::FillCommands()
{
    m_pCommands->clear();
    const int row = m_pCategories->currentRow();
    if (row < 0 || row >= static_cast<int>(m_categories.size()))
        return;
    // Texts line up whether a command has an image or not.
    QPixmap blank(UserImageSize, UserImageSize);
    blank.fill(Qt::transparent);
    // Each item keeps the command id in UserRole for drags, the appearance menu and
    // GetChosenCommand; the status tip becomes its tooltip.
    for (QAction* action : m_categories[static_cast<size_t>(row)].commands) {
        const QIcon icon = action->icon().isNull() ? QIcon(blank) : action->icon();
        auto* item = new QListWidgetItem(icon, CommandText(action), m_pCommands);
        item->setData(Qt::UserRole, CommandIdOf(action));
        item->setToolTip(action->statusTip());
    }
    UpdateButtons();
}

// The chosen toolbar is remembered by object name and chosen again after the refill; otherwise the
// first row is chosen.
void CDlgCustomizeToolBars::FillToolBars()
{
    const QString chosen = m_pToolBars->currentItem() ? m_pToolBars->currentItem()->data(Qt::UserRole).toString()
                                                      : QString();
    // m_bFilling stops the new items' check states from showing or hiding toolbars.
    m_bFilling = true;
    m_pToolBars->clear();
    for (QToolBar* bar : m_customization.GetToolBars()) {
        auto* item = new QListWidgetItem(bar->windowTitle(), m_pToolBars);
        item->setData(Qt::UserRole, bar->objectName());
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // UniqueConnection keeps repeated refills from connecting the same bar more than once.
        connect(bar, &QToolBar::visibilityChanged, this, &CDlgCustomizeToolBars::UpdateChecks, Qt::UniqueConnection);
        if (bar->objectName() == chosen)
            m_pToolBars->setCurrentItem(item);
    }
    m_bFilling = false;
    UpdateChecks();
    if (!m_pToolBars->currentItem() && m_pToolBars->count())
        m_pToolBars->setCurrentRow(0);
    UpdateButtons();
}

void CDlgCustomizeToolBars::UpdateChecks()
{
    m_bFilling = true;
    const QList<QToolBar*> bars = m_customization.GetToolBars();
    for (int row = 0; row < m_pToolBars->count(); ++row) {
        QListWidgetItem* item = m_pToolBars->item(row);
        for (QToolBar* bar : bars)
            if (bar->objectName() == item->data(Qt::UserRole).toString())
                item->setCheckState(bar->isVisibleTo(parentWidget()) ? Qt::Checked : Qt::Unchecked);
    }
    m_bFilling = false;
}

// Matched by object name, since the list rebuilds its items on every change. Null when no row is
// chosen or the toolbar is gone.
QToolBar* CDlgCustomizeToolBars::GetChosenToolBar() const
{
    const QListWidgetItem* item = m_pToolBars->currentItem();
    if (!item)
        return nullptr;
    for (QToolBar* bar : m_customization.GetToolBars())
        if (bar->objectName() == item->data(Qt::UserRole).toString())
            return bar;
    return nullptr;
}

void CDlgCustomizeToolBars::ChooseToolBar(const QToolBar* bar)
{
    // A null bar chooses nothing.
    for (int row = 0; bar && row < m_pToolBars->count(); ++row)
        if (m_pToolBars->item(row)->data(Qt::UserRole).toString() == bar->objectName())
            m_pToolBars->setCurrentRow(row);
}

int CDlgCustomizeToolBars::GetChosenCommand() const
{
    const QListWidgetItem* item = m_pCommands->currentItem();
    return item ? item->data(Qt::UserRole).toInt() : 0;
}

// Rename and Delete work only for user toolbars, Reset only for frame toolbars, and the appearance
// button only with a command chosen and images loaded.
void CDlgCustomizeToolBars::UpdateButtons()
{
    const QToolBar* bar = GetChosenToolBar();
    const bool user = m_customization.IsUserToolBar(bar);
    m_pRename->setEnabled(user);
    m_pDelete->setEnabled(user);
    m_pReset->setEnabled(bar && !user);
    m_pAppearance->setEnabled(GetChosenCommand() && !m_customization.GetUserImages().isEmpty());
}

void CDlgCustomizeToolBars::OnNew()
{
    // An empty proposal means every slot is taken.
    const QString proposed = m_customization.NextUserToolBarName();
    if (proposed.isEmpty()) {
        m_customization.CreateUserToolBar();  // refuses with its message
        return;
    }
    bool ok = false;
    const QString name =
        QInputDialog::getText(this, tr("New Toolbar"), tr("Toolbar name:"), QLineEdit::Normal, proposed, &ok);
    // A cancelled dialog creates nothing; a blank name gets the numbered default in
    // CreateUserToolBar.
    if (!ok)
        return;
    if (QToolBar* bar = m_customization.CreateUserToolBar(name))
        ChooseToolBar(bar);
}

void CDlgCustomizeToolBars::OnRename()
{
    QToolBar* bar = GetChosenToolBar();
    // The chosen toolbar may be a frame toolbar or none at all; only user toolbars can be renamed.
    if (!m_customization.IsUserToolBar(bar))
        return;
    bool ok = false;
    const QString name = QInputDialog::getText(this, tr("Rename Toolbar"), tr("Toolbar name:"), QLineEdit::Normal,
                                               bar->windowTitle(), &ok);
    if (ok)
        m_customization.RenameUserToolBar(bar, name);
}

void CDlgCustomizeToolBars::OnAppearance()
{
    const int id = GetChosenCommand();
    if (!id)
        return;
    // Each entry's data is the image index that SetUserImage takes, with -1 for the own image; the
    // checked entry is the current choice.
    QMenu menu(this);
    QAction* own = menu.addAction(tr("Own image"));
    own->setCheckable(true);
    own->setChecked(m_customization.GetUserImage(id) < 0);
    const QList<QPixmap>& images = m_customization.GetUserImages();
    for (int n = 0; n < images.size(); ++n) {
        QAction* image = menu.addAction(QIcon(images[n]), tr("User image %1").arg(n + 1));
        image->setData(n);
        image->setCheckable(true);
        image->setChecked(m_customization.GetUserImage(id) == n);
    }
    own->setData(-1);
    if (QAction* chosen = menu.exec(m_pAppearance->mapToGlobal(QPoint(0, m_pAppearance->height())))) {
        m_customization.SetUserImage(id, chosen->data().toInt());
        const int row = m_pCommands->currentRow();
        // The list is refilled so the command shows its new icon, then the same row is chosen
        // again.
        FillCommands();
        m_pCommands->setCurrentRow(row);
    }
}
