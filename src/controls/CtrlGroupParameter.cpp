/*
 * Implements the base parameter group. It hands out process-wide control ids, kept as a widget
 * property, and measures the widths line edits and combo boxes need. It also finds the form
 * through the parent chain. The constructor makes the caption, the tail and the two buttons, and
 * records them in m_children beside a parallel m_savedStates vector; AddChildControl extends both,
 * and Freeze, ShowFrozen and Unfreeze walk them by index. Options flow from SetConfig (parsing)
 * into ApplyConfig (caption, tail, read-only, listeners), which Reset undoes. The release paths
 * announce a deletion to the item's listeners before deleting it, and the button handler reads the
 * value through the virtual GetValue and passes the item to the form.
 */
#include "controls/CtrlGroupParameter.h"

#include "calls/ParameterConfig.h"
#include "common/StringSplitter.h"
#include "controls/CtrlGroupSingleControl.h"
#include "controls/GroupButton.h"
#include "data/SharedNames.h"

#include <QLabel>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QWidget>

#include <algorithm>

// ---------------------------------------------------------------- control ids

namespace {
// Starts at CTRL_ID_FIRST and only grows; nothing here lowers or resets it.
int g_nNextCtrlId = CTRL_ID_FIRST;
// Property name under which SetCtrlId stores an id and GetCtrlId reads it back.
const char* const CtrlIdProperty = "ctrlId";
}

int TakeCtrlId()
{
    // Post-increment, so the first call answers 4096 and the next 4097.
    return g_nNextCtrlId++;
}

void SetCtrlId(QWidget* control, int id)
{
    // A null control is ignored, and an id the caller already took for it goes unused.
    if (control)
        control->setProperty(CtrlIdProperty, id);
}

int GetCtrlId(const QWidget* control)
{
    if (!control)
        return -1;
    const QVariant id = control->property(CtrlIdProperty);
    // A widget never given an id has no such property, so it answers -1; CTRL_ID_STATIC comes back
    // as 0xFFFF like any other id.
    return id.isValid() ? id.toInt() : -1;
}

// Width a line edit needs to show the text whole. For example, 100 px of text with zero text
// margins gives contents 104 wide, and the style then adds its frame and padding.
int LineEditWidthFor(const QLineEdit* edit, const QString& text)
{
    const QFontMetrics metrics(edit->font());
    const QMargins margins = edit->textMargins();
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.rect = edit->rect();
    // Built the way QLineEdit builds its own style option, so the frame the style adds matches
    // what the edit draws.
    option.lineWidth =
        edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    const int lineEditMargin = 2;  // QLineEdit keeps its text 2 pixels inside the frame on each side
    const QSize size(metrics.horizontalAdvance(text) + 2 * lineEditMargin + margins.left() + margins.right(), metrics.height());
    return edit->style()->sizeFromContents(QStyle::CT_LineEdit, &option, size, edit).width();
}

// Takes the widest entry and lets the style add the arrow and frame; an empty list gives the
// style's width for zero-width contents.
int ComboBoxWidthFor(const QComboBox* combo, const QStringList& texts)
{
    int widest = 0;
    for (const QString& text : texts)
        widest = std::max(widest, combo->fontMetrics().horizontalAdvance(text));
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = combo->isEditable();
    const QSize contents(widest, combo->fontMetrics().height());
    return combo->style()->sizeFromContents(QStyle::CT_ComboBox, &option, contents, combo).width();
}

IFormParametersRequests* FindFormRequests(QWidget* window)
{
    // Starts at the window itself, so a window that is the form is found before its ancestors; a
    // null window answers null.
    for (QWidget* w = window; w; w = w->parentWidget()) {
        if (auto* form = dynamic_cast<IFormParametersRequests*>(w))
            return form;
    }
    return nullptr;
}

// ------------------------------------------------------------------ the group

ICtrlGroupParameter::ICtrlGroupParameter(QWidget* parent, ICtrlGroupParent* owner, int controlCode)
    : m_pParent(parent)
    , m_pOwner(owner)
    , m_nControlCode(controlCode)
{
    // Catalogue code sees the groups only through IFormGroup.
    SetFormGroupConversion([](ICtrlGroupParameter* group) -> IFormGroup* { return group; });
    // Caption and tail share CTRL_ID_STATIC and take no counter id.
    auto makeStatic = [parent]() {
        auto* label = new QLabel(parent);
        label->setGeometry(0, 0, 0, 0);
        label->setWordWrap(false);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        label->setTextFormat(Qt::PlainText);
        SetCtrlId(label, CTRL_ID_STATIC);
        label->show();
        return label;
    };
    m_pCaption = makeStatic();
    m_pTail = makeStatic();

    // "save..." takes its id first. Both inherit the parent's font.
    m_pSaveButton = new CGroupButton(GROUP_COMMAND_SAVE, this, parent);
    SetCtrlId(m_pSaveButton, TakeCtrlId());
    m_pSaveButton->show();
    m_pApplyButton = new CGroupButton(GROUP_COMMAND_APPLY, this, parent);
    SetCtrlId(m_pApplyButton, TakeCtrlId());
    m_pApplyButton->show();

    // Fixes the first four entries of m_children (caption, tail, save, apply), each with a default
    // saved state, so the two vectors stay the same length for the index walks.
    for (QWidget* child : {static_cast<QWidget*>(m_pCaption), static_cast<QWidget*>(m_pTail),
                           static_cast<QWidget*>(m_pSaveButton), static_cast<QWidget*>(m_pApplyButton)}) {
        m_children.emplace_back(child);
        m_savedStates.push_back(CControlState{});
    }
}

ICtrlGroupParameter::~ICtrlGroupParameter()
{
    // A group destroyed without Reset must not stay in the frame's lists.
    if (INotifyRegistry* registry = GetNotifyRegistry()) {
        // Removing a group that was never added is assumed harmless here, since Reset does the
        // same.
        registry->RemoveShapeChangedListener(this);
        registry->RemoveShapeRegionListener(this);
        registry->RemoveMatrixViewListener(this);
    }
    // The parent window may already have taken its children with it.
    delete m_pApplyButton.data();
    delete m_pSaveButton.data();
    delete m_pTail.data();
    delete m_pCaption.data();
}

void ICtrlGroupParameter::AddChildControl(QWidget* control)
{
    // The id is taken even for a null control; its null QPointer entry is then skipped by the
    // freeze helpers' null checks.
    SetCtrlId(control, TakeCtrlId());
    m_children.emplace_back(control);
    m_savedStates.push_back(CControlState{});
}

// ----------------------------------------------------------------- listeners

int ICtrlGroupParameter::OnShapeChanged(INotifySourceShapeChanged*, QWidget*, int, int, IShape*)
{
    // The base ignores shape, region and matrix notices and answers 0.
    return 0;
}

int ICtrlGroupParameter::OnShapeRegion(INotifySourceShapeRegion*, QWidget*, int, int, int, int, IShape*)
{
    return 0;
}

int ICtrlGroupParameter::OnMatrixViewNotify(INotifySourceMatrixView*, int, LPARAM, CViewVarMatrix*)
{
    return 0;
}

int ICtrlGroupParameter::OnNewDataChanged(int code, INewData* item)
{
    switch (code) {
    case 1:
    case 6:
        InvalidateControl();
        break;
    case 2:
    case 4:
        // ShowValue is virtual, so the subclass decides how an empty value looks; check and
        // releaseOld are passed as 0.
        ShowValue(CVariantValue(), 0, 0);
        break;
    case 3: {
        CVariantValue value;
        value.SetObjectPointer(item);
        ShowValue(value, 0, 0);
        break;
    }
    default:
        break;
    }
    return 0;
}

int ICtrlGroupParameter::OnNewDataQuery(int code, INewData* item)
{
    // The frozen group shows an item a running function works with.
    if (IsFrozen() && (code == 1 || code == 2) && item && item == GetHeldItem())
        return -1;
    return 0;
}

// ------------------------------------------------------------------ showing

int ICtrlGroupParameter::Hide()
{
    // Only the base's four widgets; subclass controls are left to subclass overrides.
    for (QWidget* w : {static_cast<QWidget*>(m_pCaption), static_cast<QWidget*>(m_pTail),
                       static_cast<QWidget*>(m_pSaveButton), static_cast<QWidget*>(m_pApplyButton)}) {
        if (w)
            w->hide();
    }
    return 0;
}

int ICtrlGroupParameter::Show()
{
    for (QWidget* w : {static_cast<QWidget*>(m_pCaption), static_cast<QWidget*>(m_pTail),
                       static_cast<QWidget*>(m_pSaveButton), static_cast<QWidget*>(m_pApplyButton)}) {
        if (w)
            w->show();
    }
    return 0;
}

CLayoutRect ICtrlGroupParameter::Layout(const CLayoutRect& rect, int flags)
{
    // With the standard flags 137 (stretch, form, caption 120) on a rect from 0 to 600: caption
    // 120, dx 125, tail space 55, control width 600-125-55 = 420, tail at 550, 50 wide.
    int captionWidth = 72;
    int tailWidth = 30;
    if (flags & GROUP_LAYOUT_CAPTION_240) {
        captionWidth = 240;
        tailWidth = 50;
    } else if (flags & GROUP_LAYOUT_CAPTION_120) {
        captionWidth = 120;
        tailWidth = 50;
    }
    const int h = GROUP_ROW_HEIGHT;
    // The buttons stay on the first row, at its right end.
    const bool showSave = (flags & GROUP_LAYOUT_SAVE) != 0;
    const bool showApply = (flags & GROUP_LAYOUT_APPLY) != 0;
    // Left edge of the button block on the first row. With both buttons and right 600 it is
    // 600-66-71-5 = 458, which caps how far a long caption may widen.
    const int buttonsLeft = rect.right - (showSave ? 66 : 0) - (showApply ? 71 : 0) - (showSave || showApply ? 5 : 0);

    int dx = captionWidth + 5;
    int dy = 0;
    if (flags & GROUP_LAYOUT_OWN_ROW) {
        dx = 0;
        dy = 30;
    }
    int tailSpace = tailWidth + 5;
    if (flags & GROUP_LAYOUT_NO_TAIL) {
        tailWidth = 0;
        tailSpace = 0;
    }
    const int content = ContentWidth();
    const int captionNeed = m_pCaption && !m_pCaption->text().isEmpty() ? m_pCaption->sizeHint().width() : 0;
    // Without stretch the controls are 300 wide, widened to ContentWidth but never beyond the room
    // beside the caption. For example, content 500 with room 420 gives 420, and the controls then
    // count as cut.
    int w = 300;
    if (flags & GROUP_LAYOUT_STRETCH)
        w = rect.Width() - dx - tailSpace;
    else if (content > w)
        w = std::max(w, std::min(content, rect.Width() - dx - tailSpace));
    if (!(flags & GROUP_LAYOUT_OWN_ROW)) {
        // A caption that would be cut keeps its row to itself; controls that
        // would be cut beside it start at the left edge below it.
        const bool controlsCut = content > w;
        if (captionNeed > captionWidth || controlsCut) {
            // For example, a caption needing 150 beside a 120 place widens to min(150, 458-0) =
            // 150, and everything else moves down one row plus 2 (22 px).
            captionWidth = std::max(captionWidth, std::min(captionNeed, buttonsLeft - rect.left));
            dy = h + 2;
            if (controlsCut) {
                dx = 0;
                // Below the caption dx is 0, so the room is the whole width less the tail space.
                w = (flags & GROUP_LAYOUT_STRETCH) ? rect.Width() - tailSpace
                                                   : std::max(300, std::min(content, rect.Width() - tailSpace));
            }
        }
    } else {
        // With OWN_ROW the controls are already below, so the caption only widens, up to the
        // button block.
        captionWidth = std::max(captionWidth, std::min(captionNeed, buttonsLeft - rect.left));
    }
    if (m_pCaption) {
        // max(0) guards against a button block left of the rect's left edge, which would give a
        // negative width.
        m_pCaption->setGeometry(rect.left, rect.top, std::max(0, captionWidth), h);
        // A caption still too long for the band shows whole on hover.
        m_pCaption->setToolTip(captionNeed > captionWidth ? m_pCaption->text() : QString());
    }
    if (m_pTail)
        m_pTail->setGeometry(rect.left + dx + w + 5, rect.top + dy, tailWidth, h);

    if (m_pSaveButton) {
        m_pSaveButton->setText(showSave ? QStringLiteral("save...") : QString());
        // An unused button gets zero size and empty text instead of being hidden, so Show() can
        // still show it without it taking space.
        m_pSaveButton->setGeometry(rect.right - 66, rect.top, showSave ? 66 : 0, showSave ? h : 0);
    }
    if (m_pApplyButton) {
        m_pApplyButton->setText(showApply ? QStringLiteral("<<apply") : QString());
        // With "save..." shown, "<<apply" sits 71 further left (66 wide plus a 5 gap); otherwise
        // it takes the save button's place.
        const int x = showSave ? rect.right - 66 - 71 : rect.right - 66;
        m_pApplyButton->setGeometry(x, rect.top, showApply ? 66 : 0, showApply ? h : 0);
    }
    // The bottom is passed through unchanged; subclasses report how far down they used.
    return CLayoutRect(rect.left + dx, rect.top + dy, rect.left + dx + w, rect.bottom);
}

int ICtrlGroupParameter::ContentWidth() const
{
    // 0 means no controls are ever cut, so Layout keeps the 300 default or the stretch width.
    return 0;
}

CLayoutRect ICtrlGroupParameter::LayoutControlRow(const CLayoutRect& rect, int flags, QWidget* control)
{
    // The qualified call skips virtual dispatch, so a subclass Layout that calls this helper does
    // not recurse.
    const CLayoutRect controls = ICtrlGroupParameter::Layout(rect, flags);
    if (control)
        control->setGeometry(controls.left, controls.top, controls.Width(), GROUP_ROW_HEIGHT);
    // The next row starts just under the control and spans the full input width again.
    return CLayoutRect(rect.left, controls.top + GROUP_ROW_HEIGHT, rect.right, rect.bottom);
}

int ICtrlGroupParameter::InvalidateControl()
{
    // m_pMainControl stays null until a subclass sets it, and then nothing repaints.
    if (m_pMainControl)
        m_pMainControl->update();
    return 0;
}

QString ICtrlGroupParameter::GetTitleText() const
{
    QString text = m_pCaption ? m_pCaption->text() : QString();
    // Removes exactly one character, the single mark ApplyConfig appends for optional parameters.
    if (text.endsWith(OptionalMark))
        text.chop(1);
    return text;
}

void ICtrlGroupParameter::SetTitleText(const QString& text)
{
    if (!m_pCaption)
        return;
    m_pCaption->setText(text);
    // Repaint what the old text covered as well.
    m_pCaption->update();
}

void ICtrlGroupParameter::SetTailText(const QString& text)
{
    if (m_pTail)
        m_pTail->setText(text);
}

// ------------------------------------------------------------ configuration

int ICtrlGroupParameter::SetConfig(const QString& options)
{
    // "a=1,b=2" splits into "a=1" and "b=2", and each piece then splits on "=".
    CStringSplitter pieces;
    pieces.m_strSeparators = QStringLiteral(",");
    pieces.m_strSource = options;
    pieces.Split();
    for (const QString& piece : pieces.m_tokens) {
        CStringSplitter pair;
        pair.m_strSeparators = QStringLiteral("=");
        pair.m_strSource = piece;
        pair.Split();
        // A piece that does not give exactly two tokens, such as a bare word, is dropped without
        // notice.
        if (pair.m_tokens.size() != 2)
            continue;
        // Only Reset clears m_options, so a later SetConfig call cannot override a key already
        // set.
        const QString& key = pair.m_tokens[0];
        // emplace keeps the first value of a repeated key.
        m_options.emplace(key, CNamedValue(key, CVariantValue(pair.m_tokens[1])));
    }
    return 0;
}

const CNamedValue* ICtrlGroupParameter::FindOption(const QString& key) const
{
    const auto it = m_options.find(key);
    return it == m_options.end() ? nullptr : &it->second;
}

int ICtrlGroupParameter::ApplyConfig()
{
    // Data groups enable them again when they show an item.
    if (m_pApplyButton)
        m_pApplyButton->setEnabled(false);
    if (m_pSaveButton)
        m_pSaveButton->setEnabled(false);

    // The title option comes first; the declaration's name, with OptionalMark for optional
    // parameters, fills the caption only while it is still empty.
    if (const CNamedValue* title = FindOption(PARAMETER_TITLE_TEXT))
        SetTitleText(title->ToText());
    if (GetTitleText().isEmpty() && m_pConfig) {
        QString caption = m_pConfig->m_strName;
        if (m_pConfig->m_nFlags & PARAMETER_FLAG_OPTIONAL)
            caption += OptionalMark;
        SetTitleText(caption);
    }
    if (const CNamedValue* tail = FindOption(PARAMETER_TAIL_TEXT))
        SetTailText(tail->ToText());
    // PARAMETER_TITLE_SUB_CONFIG and PARAMETER_TAIL_SUB_CONFIG are accepted and have no effect.

    if (const CNamedValue* readOnly = FindOption(PARAMETER_GROUP_READONLY)) {
        // An explicit read-only option wins over the result flag: set to 0, it keeps a result
        // group editable.
        if (readOnly->ToInt() != 0) {
            m_bConfiguredReadOnly = true;
            SetReadOnly();
        }
    } else if (m_pConfig && (m_pConfig->m_nFlags & PARAMETER_FLAG_RESULT)) {
        m_bConfiguredReadOnly = true;
        SetReadOnly();
    }

    INotifyRegistry* registry = GetNotifyRegistry();
    // Both listeners register with a null source, and only for a nonzero option with a registry
    // present; Reset and the destructor remove them.
    if (const CNamedValue* listen = FindOption(PARAMETER_GROUP_SHAPE_CHANGED_LISTENER);
        listen && listen->ToInt() != 0 && registry)
        registry->AddShapeChangedListener(nullptr, this);
    if (const CNamedValue* listen = FindOption(PARAMETER_GROUP_SHAPE_REGION_LISTENER);
        listen && listen->ToInt() != 0 && registry)
        registry->AddShapeRegionListener(nullptr, this);
    return 0;
}

int ICtrlGroupParameter::Reset()
{
    m_options.clear();
    m_bConfiguredReadOnly = false;
    // Assigned, not released: owners release the items they own first.
    m_value = CVariantValue();
    if (m_pCaption)
        m_pCaption->setText(QString());
    if (m_pTail)
        m_pTail->setText(QString());
    if (m_pApplyButton)
        m_pApplyButton->setEnabled(false);
    if (m_pSaveButton)
        m_pSaveButton->setEnabled(false);
    // With the declaration gone, SetParameterConfig must come again before ApplyConfig for the
    // caption to take the declared name.
    m_pConfig = nullptr;
    if (INotifyRegistry* registry = GetNotifyRegistry()) {
        registry->RemoveShapeChangedListener(this);
        registry->RemoveShapeRegionListener(this);
        registry->RemoveMatrixViewListener(this);
    }
    return 0;
}

// ------------------------------------------------------------------ values

CVariantValue ICtrlGroupParameter::InitialValue(const CVariantValue& fallback) const
{
    // Any value with a type, even an empty text, wins over the declaration's default.
    if (m_value.GetType() != VARIANT_TYPE_NULL)
        return m_value;
    if (m_pConfig)
        return CVariantValue(m_pConfig->m_strDefault);
    return fallback;
}

int ICtrlGroupParameter::SetValue(const CVariantValue& value)
{
    m_value = value;
    return 0;
}

int ICtrlGroupParameter::ShowValue(const CVariantValue& value, int check, int releaseOld)
{
    // The base ignores check and releaseOld.
    return SetValue(value);
}

int ICtrlGroupParameter::CopyValue(const CVariantValue& value, int check)
{
    INewData* given = value.GetObjectPointer();
    INewData* held = GetHeldItem();
    if (given && held) {
        // The held item keeps its identity and takes the given item's content, so its listeners
        // see a change (code 1) rather than a new item.
        given->CopyNewDataTo(held);
        held->NotifyChanged(1);
    } else {
        SetValue(value);
    }
    return 0;
}

CVariantValue& ICtrlGroupParameter::GetValue(CVariantValue& out, int copy)
{
    // The base answers an empty value, so OnGroupButtonNotify finds an item only through a
    // subclass's GetValue.
    out.Clear();
    return out;
}

void ICtrlGroupParameter::ReleaseValue()
{
    // The pointer is read before Clear drops it from the value.
    INewData* item = GetHeldItem();
    m_value.Clear();
    DeleteAnnounced(item);
}

void ICtrlGroupParameter::ReleaseTemporaryValue()
{
    INewData* item = GetHeldItem();
    // Items without the new-item flag stay, and so does the value that carries them.
    if (!item || !item->GetNewItemFlag())
        return;
    m_value.Clear();
    DeleteAnnounced(item);
}

void ICtrlGroupParameter::DeleteAnnounced(INewData* item)
{
    // Whoever deletes an item tells its listeners first, so none keeps it.
    if (item)
        item->NotifyChanged(NewDataEventDeleting);
    // Deleting a null item does nothing.
    delete item;
}

int ICtrlGroupParameter::ClearValue()
{
    ReleaseValue();
    return 0;
}

// --------------------------------------------------------------- the buttons

int ICtrlGroupParameter::OnGroupButtonNotify(int commandId)
{
    if (commandId != GROUP_COMMAND_SAVE && commandId != GROUP_COMMAND_APPLY)
        return 0;
    CVariantValue value;
    GetValue(value, 0);
    INewData* item = value.GetObjectPointer();
    // Searches from the parent window up, so a form that is the parent or any ancestor answers.
    IFormParametersRequests* form = FindFormRequests(m_pParent);
    // The buttons are enabled only over an item; nothing to hand on without one.
    if (!item || !form)
        return 0;

    if (commandId == GROUP_COMMAND_APPLY) {
        // Without a declaration, kind, sub-kind and image flag all go as 0.
        const int kind = m_pConfig ? m_pConfig->m_nDataKind : 0;
        const int subKind = m_pConfig ? m_pConfig->m_nSubKind : 0;
        const int image = (m_pConfig && m_pConfig->IsImage()) ? 1 : 0;
        form->RequestApplyToNewData(item, kind, subKind, image);
        return 0;
    }
    // Bit 1 marks an in-out parameter, and a detector sample adds 4, so an in-out detector sample
    // sends 5.
    int flags = (m_pConfig && (m_pConfig->m_nFlags & PARAMETER_FLAG_IN_OUT)) ? 1 : 0;
    // Groups made with control code 21 save through RequestSaveImage and never get the +4.
    if (m_nControlCode == 21) {
        form->RequestSaveImage(item, flags);
        return 0;
    }
    if (item->GetKind() == NewDataKindDetectorSample)
        flags += 4;
    form->RequestNewDataFromValue(item, flags);
    return 0;
}

// ------------------------------------------------------ operations of others

int ICtrlGroupParameter::EditData(int keyFlags)
{
    return 0;
}

int ICtrlGroupParameter::IsValid()
{
    return 1;
}

QString ICtrlGroupParameter::GetInvalidText()
{
    return QString();
}

int ICtrlGroupParameter::SetFocus()
{
    return 0;
}

int ICtrlGroupParameter::SetReadOnly()
{
    return 0;
}

int ICtrlGroupParameter::EnableDrop(int enable)
{
    return 0;
}

int ICtrlGroupParameter::SetDropEffect(int effect)
{
    // The base answers -1 here while its other drop operations answer 0.
    return -1;
}

int ICtrlGroupParameter::SetDropOption(int option)
{
    return 0;
}

int ICtrlGroupParameter::SetDropRedirect(INewDataDropNotify* handler)
{
    return 0;
}

int ICtrlGroupParameter::AcceptsData(INewData* item)
{
    return 0;
}

// ------------------------------------------------------------------ freezing

void ICtrlGroupParameter::SaveControlState(QWidget* control, CControlState& state)
{
    if (!control)
        return;
    // The control's own flags: a group in a hidden form still remembers what it showed.
    state.visible = control->isHidden() ? 0 : 1;
    // WA_ForceDisabled is set only by setEnabled(false) on the widget itself, so a child disabled
    // only through a disabled parent is remembered as enabled.
    state.enabled = control->testAttribute(Qt::WA_ForceDisabled) ? 0 : 1;
    control->setEnabled(false);
}

void ICtrlGroupParameter::RestoreControlVisibility(QWidget* control, const CControlState& state)
{
    if (control)
        control->setVisible(state.visible != 0);
}

void ICtrlGroupParameter::RestoreControlState(QWidget* control, const CControlState& state)
{
    if (!control)
        return;
    RestoreControlVisibility(control, state);
    control->setEnabled(state.enabled != 0);
}

int ICtrlGroupParameter::Freeze(const void* key)
{
    // A null key disables the controls but leaves IsFrozen at 0.
    m_pFrozenKey = key;
    // Call once per Unfreeze: a second Freeze would record the already disabled state, and
    // Unfreeze would then leave every child disabled.
    for (size_t i = 0; i < m_children.size(); ++i)
        SaveControlState(m_children[i], m_savedStates[i]);
    return 0;
}

int ICtrlGroupParameter::ShowFrozen()
{
    // Only visibility changes; every child stays disabled from Freeze.
    for (size_t i = 0; i < m_children.size(); ++i)
        RestoreControlVisibility(m_children[i], m_savedStates[i]);
    return 0;
}

int ICtrlGroupParameter::Unfreeze()
{
    // Clearing the key first ends the objection in OnNewDataQuery before the controls come back.
    m_pFrozenKey = nullptr;
    for (size_t i = 0; i < m_children.size(); ++i)
        RestoreControlState(m_children[i], m_savedStates[i]);
    return 0;
}
