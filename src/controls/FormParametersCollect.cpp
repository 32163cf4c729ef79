#include "controls/FormParametersCollect.h"

#include "controls/CtrlGroupFactory.h"
#include "controls/CtrlGroupUnavailable.h"
#include "data/NewData.h"
#include "data/NewDataRegistry.h"
#include "platform/DialogService.h"

#include <QKeyEvent>
#include <QScrollBar>

#include <algorithm>

namespace {

// Shared by every form in the process; while it is null, requests that end at the main frame are
// dropped.
IFormMainFrame* g_pFormMainFrame = nullptr;

// The tall groups of the base layout: a matrix shown by a nested grid.
constexpr int TallGroupLayoutFlags = GROUP_LAYOUT_TALL;

// Keys that belong to the focused control rather than to the window around it.
bool IsControlKey(const QKeyEvent* event)
{
    // Return and Enter count with any modifiers; A, C, V and X count only with Control held, and
    // other held modifiers do not matter, so Ctrl+Shift+C counts too.
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        return true;
    if (!(event->modifiers() & Qt::ControlModifier))
        return false;
    return key == Qt::Key_A || key == Qt::Key_C || key == Qt::Key_V || key == Qt::Key_X;
}

// Linear search by pointer identity; the lists are short, one entry per shown group.
bool Contains(const std::vector<ICtrlGroupParameter*>& list, const ICtrlGroupParameter* group)
{
    return std::find(list.begin(), list.end(), group) != list.end();
}

} // namespace

// Example: the title "CVFolds:" and an empty invalid text give the base text, a blank line, then
// "CVFolds: this value is not valid.".
QString FormParametersIncompleteMessage(ICtrlGroupParameter& group)
{
    // The loop strips every trailing ASCII or full-width colon, so "n::" also becomes "n"; a title
    // empty after trimming leaves only the reason.
    QString title = group.GetTitleText().trimmed();
    // Creation dialogs' captions end in a colon ("CVFolds:") already.
    while (title.endsWith(QLatin1Char(':')) || title.endsWith(QChar(0xFF1A)))
        title.chop(1);
    QString reason = group.GetInvalidText();
    if (reason.isEmpty())
        reason = QStringLiteral("this value is not valid.");
    return FormParametersIncompleteText + QStringLiteral("\n\n") +
           (title.isEmpty() ? reason : title + QStringLiteral(": ") + reason);
}

// The frame is not owned; the frame must install null before it is destroyed, or later requests
// reach a dead object.
void SetFormMainFrame(IFormMainFrame* frame)
{
    g_pFormMainFrame = frame;
}

IFormMainFrame* GetFormMainFrame()
{
    return g_pFormMainFrame;
}

// ---------------------------------------------------------------- the form

CFormParametersCollect::CFormParametersCollect(int tag, QWidget* parent)
    : QScrollArea(parent)
    , m_nTag(tag)
{
    // The form resizes the canvas itself (widget not resizable), so every placement must end in
    // SetScrollExtent or SetScrollToClient, or the canvas keeps a stale size.
    setFrameShape(QFrame::NoFrame);
    // The groups fit the width; only the column scrolls.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setWidgetResizable(false);
    // Clicks and Tab go to the groups' controls, never to the form itself.
    setFocusPolicy(Qt::NoFocus);
    m_pCanvas = new QWidget;
    m_pCanvas->setFocusPolicy(Qt::NoFocus);
    // The filter lets the form see the canvas's layout requests, which RelayoutGroups answers in
    // eventFilter.
    m_pCanvas->installEventFilter(this);
    setWidget(m_pCanvas);
    SetScrollToClient();
}

CFormParametersCollect::~CFormParametersCollect()
{
    DestroyGroups();
}

QSize CFormParametersCollect::GetClientSize() const
{
    return contentsRect().size();
}

// Walks from the nearest ancestor outwards and answers the first widget that implements the
// interface, or null when none does.
IFormHostFunctionCall* CFormParametersCollect::FindFunctionCallHost() const
{
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (auto* host = dynamic_cast<IFormHostFunctionCall*>(w))
            return host;
    }
    return nullptr;
}

IFormHostDataParameters* CFormParametersCollect::FindDataParametersHost() const
{
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (auto* host = dynamic_cast<IFormHostDataParameters*>(w))
            return host;
    }
    return nullptr;
}

// ------------------------------------------------------------------ groups

ICtrlGroupParameter* CFormParametersCollect::GetGroup(int controlCode, int valueType, int kind, int matrixFlag)
{
    // The search runs from the front, so of several cached groups with the same code the one
    // cached last is taken; a group taken is removed from the cache.
    const int code = ResolveCtrlGroupCode(controlCode, valueType, kind, matrixFlag);
    // The front of the cache is the group cached last.
    for (auto it = m_cache.begin(); it != m_cache.end();) {
        ICtrlGroupParameter* group = *it;
        if (group->GetControlCode() != code) {
            ++it;
            continue;
        }
        it = m_cache.erase(it);
        // A stand-in made before the code's maker was registered gives way to a real group.
        if (dynamic_cast<CCtrlGroupParameterUnavailable*>(group) && HasCtrlGroupMaker(code)) {
            delete group;
            continue;
        }
        return group;
    }
    return CreateGroup(code);
}

ICtrlGroupParameter* CFormParametersCollect::CreateUnavailableGroup(int controlCode, int valueType, int kind,
                                                                    int matrixFlag)
{
    const int code = ResolveCtrlGroupCode(controlCode, valueType, kind, matrixFlag);
    return new CCtrlGroupParameterUnavailable(m_pCanvas, this, code);
}

ICtrlGroupParameter* CFormParametersCollect::CreateGroup(int controlCode)
{
    return CreateCtrlGroup(controlCode, m_pCanvas, this);
}

// Removes every occurrence of the pointer; nothing happens when the group is not cached.
void CFormParametersCollect::TakeCachedGroup(ICtrlGroupParameter* group)
{
    m_cache.remove(group);
}

int CFormParametersCollect::IndexOfGroup(const ICtrlGroupParameter* group) const
{
    const auto it = std::find(m_groups.begin(), m_groups.end(), group);
    return it == m_groups.end() ? -1 : static_cast<int>(it - m_groups.begin());
}

int CFormParametersCollect::DeclarationIndexOfGroup(const ICtrlGroupParameter* group) const
{
    // Answers -1 for a null group, a group without a declaration, or after a record build, which
    // empties the kept declarations.
    CParameterConfig* config = group ? group->GetConfig() : nullptr;
    if (!config)
        return -1;
    const auto it = std::find(m_builtConfigs.begin(), m_builtConfigs.end(), config);
    return it == m_builtConfigs.end() ? -1 : static_cast<int>(it - m_builtConfigs.begin());
}

// m_groups is appended to, not cleared, so the caller must empty it first; only then does the n-th
// kept declaration match the n-th group.
int CFormParametersCollect::BuildGroups(const ParameterConfigList& configs, unsigned include, unsigned exclude,
                                        int dropMode, IFunctionCall* listener)
{
    m_pListener = listener;
    m_nBuildMode = FORM_BUILD_DECLARATIONS;
    m_builtConfigs.clear();
    for (const ParameterConfigPtr& config : configs) {
        // A null declaration, one sharing no bit with include, or one sharing any bit with exclude
        // is skipped and gets no group.
        if (!config || !(config->m_nFlags & include) || (config->m_nFlags & exclude))
            continue;
        m_builtConfigs.push_back(config.get());
        ICtrlGroupParameter* group =
            GetGroup(config->m_nControlCode, config->m_nValueType, config->m_nDataKind, config->m_nMatrixFlag);
        if (!group) {
            qWarning("CFormParametersCollect: no control group for \"%s\" (code %d)", qUtf8Printable(config->m_strName),
                     config->m_nControlCode);
            group = CreateUnavailableGroup(config->m_nControlCode, config->m_nValueType, config->m_nDataKind,
                                           config->m_nMatrixFlag);
        }
        // The options and the declaration are both set before ApplyConfig, which is the last step
        // for each group.
        group->SetConfig(config->m_strOptions);
        group->SetParameterConfig(config.get());
        group->ApplyConfig();
        m_groups.push_back(group);
    }
    // Focus goes to the first group; the listener receives the groups only after they have been
    // laid out.
    LayoutGroups(0, GROUP_LAYOUT_STANDARD, dropMode);
    if (m_pListener)
        m_pListener->SetCtrlGroups(m_nTag, m_groups);
    return 0;
}

int CFormParametersCollect::LayoutGroups(int focusSecond, int layoutFlags, int dropMode)
{
    // Stored before placing so that RelayoutGroups places with the same flags later.
    m_nLayoutFlags = layoutFlags;
    const int total = PlaceGroups();
    QWidget* previous = nullptr;
    // The focus starts in the first or second group, or the first after it
    // that can be edited: a read-only field with the caret in it looks editable.
    size_t focusIndex = focusSecond ? 1 : 0;
    // Example: focusSecond 1 and four groups where group 1 is read-only move the focus to group 2;
    // the bound stops at the last group even when it is read-only, and with focusSecond 1 and a
    // single group no group takes the focus.
    while (focusIndex + 1 < m_groups.size() && m_groups[focusIndex]->IsConfiguredReadOnly())
        ++focusIndex;
    for (size_t i = 0; i < m_groups.size(); ++i) {
        ICtrlGroupParameter* group = m_groups[i];
        group->Show();
        // Each group links its controls after the previous tail and answers its new tail, so Tab
        // runs through the groups in order and then through the extra groups.
        previous = group->ChainTabOrder(previous);
        if (i == focusIndex)
            group->SetFocus();
        group->EnableDrop(dropMode);
    }
    for (ICtrlGroupParameter* group : m_extraGroups) {
        group->Show();
        previous = group->ChainTabOrder(previous);
        group->EnableDrop(dropMode);
    }
    SetScrollExtent(total);
    m_pCanvas->update();
    return 0;
}

int CFormParametersCollect::PlaceGroups()
{
    const QSize client = GetClientSize();
    const int w = client.width();
    const int h = client.height();
    // Example: a client width of 430 leaves 400 between the 15-pixel margins, so a tall matrix
    // group gets (3 * 400) / 4 + 30 = 330 pixels.
    const int tall = (3 * (w - 30)) / 4 + 30;
    int y = 0;
    for (ICtrlGroupParameter* group : m_groups) {
        const bool isTall = group->GetControlCode() == CTRL_GROUP_POLY_SINGLE_MATRIX;
        // Other groups get the client height as their bottom edge; the extra groups below never
        // use the tall flags.
        const CLayoutRect rect(15, y, 15 + w - 30, isTall ? y + tall : h);
        // The next group starts 10 pixels below the top of the rectangle Layout answers.
        y = group->Layout(rect, isTall ? TallGroupLayoutFlags : m_nLayoutFlags).top + 10;
    }
    for (ICtrlGroupParameter* group : m_extraGroups)
        y = group->Layout(CLayoutRect(15, y, 15 + w - 30, h), m_nLayoutFlags).top + 10;
    // The last 10-pixel gap is taken off; with no groups this answers -10, which SetScrollExtent
    // treats as fitting the client.
    return y - 10;
}

void CFormParametersCollect::RelayoutGroups()
{
    if (m_groups.empty() && m_extraGroups.empty()) {
        SetScrollToClient();
        return;
    }
    // SetScrollExtent scrolls back to the top, so the position is read before and set again after.
    const int scrolled = verticalScrollBar()->value();
    SetScrollExtent(PlaceGroups());
    verticalScrollBar()->setValue(scrolled);
    m_pCanvas->update();
}

bool CFormParametersCollect::eventFilter(QObject* watched, QEvent* event)
{
    // Qt posts this to the canvas when a child's size hint changes (a chip
    // given an item, a caption given a name); posted requests are merged.
    if (watched == m_pCanvas && event->type() == QEvent::LayoutRequest)
        RelayoutGroups();
    // The event always goes on to the scroll area, handled or not.
    return QScrollArea::eventFilter(watched, event);
}

void CFormParametersCollect::EnsureGroupVisible(ICtrlGroupParameter* group)
{
    // Prefers the main control and falls back to the caption; with neither nothing scrolls.
    QWidget* shown = group->GetMainControl() ? group->GetMainControl() : group->GetCaption();
    if (shown)
        ensureWidgetVisible(shown);
}

void CFormParametersCollect::SetScrollToClient()
{
    const QSize client = GetClientSize();
    m_scrollSize = client;
    m_nScrollMaximum = 0;
    m_pCanvas->resize(client);
}

// Example: a 400 x 300 client and a total of 500 give a scroll size of 380 x 500, a maximum of 500
// and a 400 x 500 canvas; a total of 300 or less scrolls nothing. Answers 0 in both cases.
int CFormParametersCollect::SetScrollExtent(int total)
{
    const QSize client = GetClientSize();
    if (client.height() < total) {
        m_scrollSize = QSize(client.width() - 20, total);
        m_nScrollMaximum = total;
        // The canvas keeps the client width: a vertical bar covers its right
        // edge rather than squeezing the groups laid out for that width.
        m_pCanvas->resize(client.width(), total);
        verticalScrollBar()->setValue(0);
    } else {
        SetScrollToClient();
    }
    return 0;
}

// Like BuildGroups this appends to m_groups, but it informs no listener, enables no drops and
// keeps no declarations, so DeclarationIndexOfGroup answers -1 for these groups.
int CFormParametersCollect::BuildGroupsFromValues(const std::vector<CParameterValue>& records, int modify)
{
    m_nModify = modify;
    m_nBuildMode = FORM_BUILD_RECORDS;
    m_builtConfigs.clear();
    for (size_t i = 0; i < records.size(); ++i) {
        const CParameterValue& record = records[i];
        // Records carry no kind or matrix flag, so 0 is passed for both.
        ICtrlGroupParameter* group = GetGroup(record.m_nControlCode, record.m_nValueType, 0, 0);
        if (!group) {
            qWarning("CFormParametersCollect: no control group for record %d (code %d)", static_cast<int>(i),
                     record.m_nControlCode);
            group = CreateUnavailableGroup(record.m_nControlCode, record.m_nValueType, 0, 0);
        }
        // The name of an existing item cannot change.
        if (i == 0 && modify)
            group->SetReadOnly();
        group->SetConfig(record.m_strOptions);
        group->SetValue(record.m_value);
        group->SetDropOption(0);
        group->SetDropEffect(1);  // a drop copies the content into the field's item
        group->ApplyConfig();
        m_groups.push_back(group);
    }
    // modify doubles as focusSecond: when modifying, the focus skips the read-only name in record
    // 0.
    LayoutGroups(modify, GROUP_LAYOUT_STANDARD, 0);
    return 0;
}

// ----------------------------------------------------------- array elements

int CFormParametersCollect::AppendExtraGroups(const std::vector<CParameterValue>& records, int, int noLayout)
{
    // The second argument is not used; with noLayout set the caller must lay the form out itself,
    // since new groups are not placed until then.
    for (const CParameterValue& record : records) {
        ICtrlGroupParameter* group = GetGroup(record.m_nControlCode, record.m_nValueType, 0, 0);
        if (!group) {
            qWarning("CFormParametersCollect: no control group for an element record (code %d)", record.m_nControlCode);
            group = CreateUnavailableGroup(record.m_nControlCode, record.m_nValueType, 0, 0);
        }
        group->SetConfig(record.m_strOptions);
        group->SetValue(record.m_value);
        group->ApplyConfig();
        m_extraGroups.push_back(group);
    }
    if (!noLayout)
        LayoutGroups(m_nModify, GROUP_LAYOUT_STANDARD, 0);
    return 0;
}

// Stops at the first invalid group after its message and answers -1; values of the groups before
// it stay appended to the vector.
int CFormParametersCollect::CollectExtraValues(std::vector<CNamedValue>& values)
{
    for (ICtrlGroupParameter* group : m_extraGroups) {
        if (!group->IsValid()) {
            group->SetFocus();
            EnsureGroupVisible(group);
            ShowMessageBox(FormParametersIncompleteMessage(*group), MB_ICONWARNING);
            return -1;
        }
        CVariantValue value;
        group->GetValue(value, 0);
        values.emplace_back(group->GetTitleText(), value);
    }
    return 0;
}

int CFormParametersCollect::SwitchArrayElement(int oldIndex, int newIndex, ICtrlGroupParameter* arrayGroup,
                                               int noLayout)
{
    // The array group is recorded even when collecting fails, so CommitExtraGroups later stores
    // into it.
    m_pActiveArrayGroup = arrayGroup;
    std::vector<CNamedValue> values;
    // Validation comes first: an invalid element leaves the shown groups and the array group's
    // values untouched.
    if (CollectExtraValues(values) != 0)
        return -1;
    // An array group that does not implement the element protocol gets no values and gives no
    // records, so the new element shows no groups.
    auto* elements = dynamic_cast<ICtrlGroupArrayElements*>(arrayGroup);
    // With oldIndex -1 the collected values are not stored and the shown extra groups are not
    // cleared, so the new element's groups are appended after them.
    if (oldIndex != -1) {
        if (elements)
            elements->PutElementValues(values);
        ClearExtraGroups();
    }
    if (newIndex != -1) {
        std::vector<CParameterValue> records;
        if (elements)
            elements->GetElementValues(newIndex, records);
        AppendExtraGroups(records, 1, noLayout);
    }
    return 0;
}

int CFormParametersCollect::CommitExtraGroups()
{
    std::vector<CNamedValue> values;
    // Answers 0 even when a group is invalid; the message has been shown and nothing is stored
    // then.
    if (CollectExtraValues(values) == 0) {
        if (auto* elements = dynamic_cast<ICtrlGroupArrayElements*>(m_pActiveArrayGroup))
            elements->PutElementValues(values);
    }
    return 0;
}

void CFormParametersCollect::ClearExtraGroups()
{
    for (ICtrlGroupParameter* group : m_extraGroups) {
        // A running function's frozen group keeps its value and stays out of the cache.
        if (IsHeldBySnapshot(group)) {
            group->Hide();
            continue;
        }
        // The value is released before Reset, and the group then goes to the cache front, so
        // GetGroup takes it first next time.
        group->ReleaseValue();
        group->Hide();
        group->Reset();
        m_cache.push_front(group);
    }
    m_extraGroups.clear();
}

// --------------------------------------------------------------- collecting

int CFormParametersCollect::CollectValues(std::vector<CNamedValue>& values)
{
    for (size_t i = 0; i < m_groups.size(); ++i) {
        ICtrlGroupParameter* group = m_groups[i];
        // Only the name field of a creation dialog that makes a new item is checked; a modified
        // item keeps its read-only name.
        if (i == 0 && m_nBuildMode == FORM_BUILD_RECORDS && !m_nModify) {
            CVariantValue nameValue;
            group->GetValue(nameValue, 0);
            const QString name = nameValue.GetText();
            // Names become file names: a name the stores cannot take is refused
            // even when no creator is there to judge it.
            bool accepted = IsValidNewDataName(name);
            // The creator's check runs only when a data-parameters host with a current creator
            // exists; a zero answer refuses the name.
            if (accepted) {
                IFormHostDataParameters* host = FindDataParametersHost();
                if (INewDataCreate* creator = host ? host->GetCurrentCreator() : nullptr)
                    accepted = creator->CheckNewDataName(name) != 0;
            }
            // Taken or malformed first, then too long for the stores.
            const QString* refusal = !accepted                   ? &NewDataNameInvalidText
                                     : IsNewDataNameTooLong(name) ? &NewDataNameTooLongText
                                                                  : nullptr;
            if (refusal) {
                group->SetFocus();
                EnsureGroupVisible(group);
                ShowMessageBox(*refusal, MB_ICONWARNING);
                return -1;
            }
        }
        // The name field still passes this check too; values collected before a refusal remain in
        // the vector.
        if (!group->IsValid()) {
            group->SetFocus();
            EnsureGroupVisible(group);
            ShowMessageBox(FormParametersIncompleteMessage(*group), MB_ICONWARNING);
            return -1;
        }
        // An in/out item is handed to the function as a temporary copy.
        const CParameterConfig* config = group->GetConfig();
        const int copy = (config && (config->m_nFlags & PARAMETER_FLAG_IN_OUT)) ? 1 : 0;
        CVariantValue value;
        group->GetValue(value, copy);
        values.emplace_back(group->GetTitleText(), value);
    }
    return 0;
}

// ----------------------------------------------------- clearing and release

void CFormParametersCollect::ResetGroups()
{
    // Extra groups are left alone; ClearForm clears them separately.
    for (ICtrlGroupParameter* group : m_groups) {
        if (IsHeldBySnapshot(group)) {
            group->Hide();
            continue;
        }
        // Reset comes before Hide here, while ClearExtraGroups releases and hides first.
        group->Reset();
        group->Hide();
        m_cache.push_front(group);
    }
    m_groups.clear();
    m_builtConfigs.clear();
    SetScrollToClient();
    // Runs after the lists are emptied, so only extra groups and snapshots keep a temporary
    // declaration alive at this point.
    DropUnboundTemporaryConfigs();
}

int CFormParametersCollect::ClearForm()
{
    // Values are cleared only for groups a snapshot does not hold, before ResetGroups moves them
    // to the cache.
    for (ICtrlGroupParameter* group : m_groups)
        if (!IsHeldBySnapshot(group))
            group->ClearValue();
    m_pActiveArrayGroup = nullptr;
    ResetGroups();
    ClearExtraGroups();
    return 0;
}

int CFormParametersCollect::ReleaseValues()
{
    // Snapshot-held groups in the list are released too; the answer counts every group in
    // m_groups.
    for (ICtrlGroupParameter* group : m_groups)
        group->ReleaseValue();
    return static_cast<int>(m_groups.size());
}

void CFormParametersCollect::ReleaseGroupValues()
{
    for (ICtrlGroupParameter* group : m_groups) {
        // Unbinding the groups from temporary declarations lets DropUnboundTemporaryConfigs remove
        // them at the end, unless a snapshot group still points to one.
        if (const CParameterConfig* config = group->GetConfig(); config && config->m_nTemporary)
            group->SetParameterConfig(nullptr);
        group->ReleaseTemporaryValue();
    }
    for (ICtrlGroupParameter* group : m_extraGroups)
        group->ReleaseValue();
    DropUnboundTemporaryConfigs();
}

// A declaration counts as bound when a group in either list or in any snapshot points to it;
// cached groups are not looked at, so they keep nothing alive.
void CFormParametersCollect::DropUnboundTemporaryConfigs()
{
    auto bound = [this](const CParameterConfig* config) {
        auto boundIn = [config](const std::vector<ICtrlGroupParameter*>& list) {
            return std::any_of(list.begin(), list.end(),
                               [config](const ICtrlGroupParameter* g) { return g->GetConfig() == config; });
        };
        if (boundIn(m_groups) || boundIn(m_extraGroups))
            return true;
        return std::any_of(m_snapshots.begin(), m_snapshots.end(), [&](const auto& snapshot) {
            return boundIn(snapshot->groups) || boundIn(snapshot->extraGroups);
        });
    };
    std::erase_if(m_temporaryConfigs, [&](const ParameterConfigPtr& config) { return !bound(config.get()); });
}

void CFormParametersCollect::DestroyGroups()
{
    // Values are released while the lists still hold the groups.
    ReleaseGroupValues();
    // A group restored from a snapshot is in a list and in the snapshot: delete each once.
    std::vector<ICtrlGroupParameter*> all;
    // A group can sit in a list, the cache and several snapshots at once; collecting each pointer
    // once keeps it from being deleted twice.
    auto collect = [&all](ICtrlGroupParameter* group) {
        if (group && !Contains(all, group))
            all.push_back(group);
    };
    for (ICtrlGroupParameter* group : m_groups)
        collect(group);
    for (ICtrlGroupParameter* group : m_extraGroups)
        collect(group);
    for (ICtrlGroupParameter* group : m_cache)
        collect(group);
    for (const auto& snapshot : m_snapshots) {
        for (ICtrlGroupParameter* group : snapshot->groups)
            collect(group);
        for (ICtrlGroupParameter* group : snapshot->extraGroups)
            collect(group);
    }
    // Every container is emptied before deleting, so no list refers to a deleted group while the
    // groups go.
    m_groups.clear();
    m_extraGroups.clear();
    m_cache.clear();
    m_snapshots.clear();
    m_pActiveArrayGroup = nullptr;
    for (ICtrlGroupParameter* group : all)
        delete group;
    // The temporary declarations go only after the groups bound to them are deleted.
    m_temporaryConfigs.clear();
    m_builtConfigs.clear();
}

// ------------------------------------------------------------------ freezing

int CFormParametersCollect::FreezeGroups(const void* key)
{
    // The snapshot copies the pointers, not the groups, so the lists and the snapshot share the
    // same groups until DetachGroups or a restore.
    for (ICtrlGroupParameter* group : m_groups)
        group->Freeze(key);
    for (ICtrlGroupParameter* group : m_extraGroups)
        group->Freeze(key);
    auto snapshot = std::make_unique<CFormGroupsSnapshot>();
    snapshot->key = key;
    snapshot->groups = m_groups;
    snapshot->extraGroups = m_extraGroups;
    snapshot->scrollMaximum = m_nScrollMaximum;
    snapshot->listener = m_pListener;
    snapshot->builtConfigs = m_builtConfigs;
    // Nothing prevents a second snapshot under the same key; RestoreFrozenGroups and
    // DropFrozenGroups act on the first one found.
    m_snapshots.push_back(std::move(snapshot));
    return 0;
}

void CFormParametersCollect::DetachGroups()
{
    // The groups are hidden without caching; after FreezeGroups the snapshot still holds them.
    for (ICtrlGroupParameter* group : m_groups)
        group->Hide();
    for (ICtrlGroupParameter* group : m_extraGroups)
        group->Hide();
    m_groups.clear();
    m_extraGroups.clear();
    m_builtConfigs.clear();
    SetScrollToClient();
}

bool CFormParametersCollect::IsHeldBySnapshot(const ICtrlGroupParameter* group) const
{
    return std::any_of(m_snapshots.begin(), m_snapshots.end(), [group](const auto& snapshot) {
        return Contains(snapshot->groups, group) || Contains(snapshot->extraGroups, group);
    });
}

void CFormParametersCollect::CacheIfUnheld(ICtrlGroupParameter* group)
{
    // Skipping a group the cache already holds keeps it from entering the cache twice and being
    // handed out twice.
    if (Contains(m_groups, group) || Contains(m_extraGroups, group) || IsHeldBySnapshot(group) ||
        std::find(m_cache.begin(), m_cache.end(), group) != m_cache.end())
        return;
    group->Reset();
    group->Hide();
    m_cache.push_front(group);
}

void CFormParametersCollect::RestoreFrozenGroups(const void* key)
{
    const auto it = std::find_if(m_snapshots.begin(), m_snapshots.end(),
                                 [key](const auto& snapshot) { return snapshot->key == key; });
    // An unknown key leaves the form as it is.
    if (it == m_snapshots.end())
        return;
    const CFormGroupsSnapshot& snapshot = **it;

    // Groups still shown for another function must not stay on top of these.
    std::vector<ICtrlGroupParameter*> leaving = m_groups;
    leaving.insert(leaving.end(), m_extraGroups.begin(), m_extraGroups.end());
    m_groups.clear();
    m_extraGroups.clear();
    // Groups the snapshot also holds are skipped, since they are shown again below; the others are
    // hidden and cached unless another snapshot holds them.
    for (ICtrlGroupParameter* group : leaving) {
        if (Contains(snapshot.groups, group) || Contains(snapshot.extraGroups, group))
            continue;
        group->Hide();
        CacheIfUnheld(group);
    }

    // ShowFrozen is used instead of Show, so the groups come back still frozen under their run.
    for (ICtrlGroupParameter* group : snapshot.groups)
        group->ShowFrozen();
    m_groups = snapshot.groups;
    for (ICtrlGroupParameter* group : snapshot.extraGroups)
        group->ShowFrozen();
    m_extraGroups = snapshot.extraGroups;
    // The groups speak for their own function again.
    m_pListener = snapshot.listener;
    m_builtConfigs = snapshot.builtConfigs;
    m_nBuildMode = FORM_BUILD_DECLARATIONS;
    // A snapshot taken without scrolling has a maximum of 0, which sets the canvas to the client
    // size.
    SetScrollExtent(snapshot.scrollMaximum);
}

int CFormParametersCollect::DropFrozenGroups(const void* key)
{
    const auto it = std::find_if(m_snapshots.begin(), m_snapshots.end(),
                                 [key](const auto& snapshot) { return snapshot->key == key; });
    if (it == m_snapshots.end())
        return 0;
    // The snapshot is moved out and erased first, so that CacheIfUnheld no longer counts it as
    // holding these groups.
    std::unique_ptr<CFormGroupsSnapshot> snapshot = std::move(*it);
    m_snapshots.erase(it);
    for (ICtrlGroupParameter* group : snapshot->groups)
        group->Unfreeze();
    for (ICtrlGroupParameter* group : snapshot->extraGroups)
        group->Unfreeze();
    // Groups only the snapshot held would otherwise be lost to the form.
    for (ICtrlGroupParameter* group : snapshot->groups)
        CacheIfUnheld(group);
    for (ICtrlGroupParameter* group : snapshot->extraGroups)
        CacheIfUnheld(group);
    return 0;
}

// ------------------------------------------------------------------ requests

void CFormParametersCollect::RequestApplyToNewData(INewData* item, int kind, int subKind, int imageFlag)
{
    // Level 0 goes to the nearest function-call host; any deeper level goes straight to the main
    // frame, and is dropped while none is installed.
    if (m_nHostLevel == 0) {
        if (IFormHostFunctionCall* host = FindFunctionCallHost())
            host->ApplyResultToNewData(item, kind, subKind, imageFlag);
    } else if (g_pFormMainFrame) {
        g_pFormMainFrame->ApplyResultToNewData(item, kind, subKind, imageFlag);
    }
}

void CFormParametersCollect::RequestSaveImage(INewData* item, int flags)
{
    if (m_nHostLevel == 0) {
        if (IFormHostFunctionCall* host = FindFunctionCallHost())
            host->SaveImageAs(item, flags);
    } else if (g_pFormMainFrame) {
        g_pFormMainFrame->SaveImageAs(item, flags);
    }
}

// Nested levels answer nothing here, not even through the main frame.
void CFormParametersCollect::RequestNewDataFromValue(INewData* item, int flags)
{
    // Creation dialogs do not save their fields' items as new data.
    if (m_nHostLevel != 0)
        return;
    if (IFormHostFunctionCall* host = FindFunctionCallHost())
        host->CreateNewDataFromResult(item, flags);
}

// Only level 1 exactly; level 0 and deeper levels drop the request.
void CFormParametersCollect::RequestCloseDocument(const QString& path)
{
    // Only the top creation dialog closes documents.
    if (m_nHostLevel == 1 && g_pFormMainFrame)
        g_pFormMainFrame->CloseDocumentByPath(path);
}

// Goes to the main frame at every host level.
void CFormParametersCollect::RequestOpenDocument(const QString& path)
{
    if (g_pFormMainFrame)
        g_pFormMainFrame->OpenImageDocument(path);
}

void CFormParametersCollect::ShowHostDescription(const QString& text)
{
    // Any level; the nearest data-parameters ancestor, if one exists, shows the text.
    if (IFormHostDataParameters* host = FindDataParametersHost())
        host->ShowDescription(text);
}

int CFormParametersCollect::OnCtrlGroupValueChanged(ICtrlGroupParameter* group, INewData* newItem, INewData*)
{
    // The previous item is not used; without a listener nothing is reported.
    if (!m_pListener)
        return 0;
    const int index = IndexOfGroup(group);
    // Only groups in m_groups report; extra groups and groups no longer shown have no index and
    // are ignored.
    if (index < 0)
        return 0;
    CVariantValue value;
    // The listener receives the new item as an object pointer, along with the group's position in
    // m_groups.
    value.SetObjectPointer(newItem);
    m_pListener->OnParameterChanged(m_nTag, index, group, value, 0);
    return 0;
}

void CFormParametersCollect::EditNewData(INewDataChangeListener* callback, INewData* item, INewData* templateItem)
{
    // At level 0 only the function-call host is asked, with no fallback to a data-parameters host.
    if (m_nHostLevel == 0) {
        if (IFormHostFunctionCall* host = FindFunctionCallHost())
            host->EditNewData(callback, item, templateItem);
        return;
    }
    // Nested dialogs edit their fields' items too, each in its own nested dialog.
    if (IFormHostDataParameters* host = FindDataParametersHost())
        host->EditNewData(callback, item, templateItem);
}

void CFormParametersCollect::RequestNewData(INewDataChangeListener* callback, int valueType, int kind, int subKind,
                                            int rows, int columns)
{
    if (m_nHostLevel == 0) {
        if (IFormHostFunctionCall* host = FindFunctionCallHost())
            host->RequestNewData(callback, valueType, kind, subKind, rows, columns);
        return;
    }
    if (IFormHostDataParameters* host = FindDataParametersHost())
        host->RequestNewData(callback, valueType, kind, subKind, rows, columns);
}

// ------------------------------------------------------------ messages, keys

int CFormParametersCollect::OnVideoTimer()
{
    // A step may lay the form out again: walk a copy.
    const std::vector<ICtrlGroupParameter*> groups = m_groups;
    for (ICtrlGroupParameter* group : groups) {
        if (group->GetControlCode() != CTRL_GROUP_VIDEO)
            continue;
        // A group needs both the video code and the timer interface to be stepped.
        if (auto* video = dynamic_cast<IVideoPlayTimer*>(group))
            video->OnPlayTimer();
    }
    return 0;
}

LRESULT CFormParametersCollect::OnMessage(unsigned message, WPARAM, LPARAM)
{
    // Every other message answers 0, and wParam and lParam are not read.
    if (message == WM_VIDEO_STEP)
        return OnVideoTimer();
    return 0;
}

bool CFormParametersCollect::event(QEvent* event)
{
    // Accepting the override keeps window shortcuts off these keys; the key
    // press then goes to the focused control.
    if (event->type() == QEvent::ShortcutOverride && IsControlKey(static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    return QScrollArea::event(event);
}

void CFormParametersCollect::resizeEvent(QResizeEvent* event)
{
    // The base runs first so that the client size read by RelayoutGroups is already the new one.
    QScrollArea::resizeEvent(event);
    RelayoutGroups();
}

void CFormParametersCollect::keyPressEvent(QKeyEvent* event)
{
    // Enter the focused control did not use confirms a creation dialog (its
    // Ok is the default button); in the function-call dialog it stops here,
    // so that no hidden default button fires from inside the form.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && m_nHostLevel == 0) {
        event->accept();
        return;
    }
    // Other keys, and Enter at levels above 0, go to the scroll area, which leaves keys it does
    // not use to the dialog around the form.
    QScrollArea::keyPressEvent(event);
}
