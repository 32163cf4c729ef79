/*
 * Hosts the non-modal form through which a data creator collects its parameters, and acts as the
 * host a field inside the form asks to create or edit a further item. OpenParameters binds one
 * creator, fills the form from its records and shows the dialog over the window that
 * CCreationOpener recorded, disabling that window until the dialog hides. Ok or Cancel clears the
 * bound creator, tells it of the end through OnParametersCollectNotify and clears the form.
 * Requests from fields go to a nested dialog one host level deeper, made on first need. m_nEditing
 * blocks Ok, Cancel and further requests while a nested creation is open.
 */
#include "dialogs/DlgParametersCollect.h"

#include "controls/ColourContrast.h"
#include "controls/SmallControls.h"
#include "data/NewData.h"
#include "data/NewDataRegistry.h"
#include "dialogs/DialogPlacement.h"
#include "dialogs/DialogUnits.h"
#include "platform/DialogService.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHideEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <utility>

namespace {

// The description line reads as a note, apart from the fields below it.
const QColor DescriptionColour(0, 0, 128);

// Pixels a nested dialog is set right and down from its parent's centre. Each level is placed over
// the one it serves, so the offsets add up.
constexpr int NestedDialogOffset = 24;

// The caption column of the form's usual layout.
constexpr int NarrowCaptionWidth = 120;

// Whether the creator still belongs to the registry: at shutdown the registry
// may have gone before a dialog that was still open.
QWidget* g_pCreationOpener = nullptr;

// The description's colour where it reads on the dialog's background.
QColor ReadableDescriptionColour(const QWidget& dialog)
{
    // Re-run on every palette change in changeEvent, so the note stays readable after a theme
    // switch.
    return ReadableColour(DescriptionColour, dialog.palette().color(QPalette::Window));
}

// Walks two levels of the type tree, families and then their children, comparing creator pointers.
// Null is never registered.
bool IsRegisteredCreator(const INewDataCreate* creator)
{
    if (!creator)
        return false;
    const CNewDataTypeNode& root = GetNewDataTypeRoot();
    for (int i = 0; i < root.GetChildCount(); ++i) {
        const CNewDataTypeNode* family = root.GetChild(i);
        for (int j = 0; j < family->GetChildCount(); ++j) {
            if (family->GetChild(j)->GetCreator() == creator)
                return true;
        }
    }
    return false;
}

} // namespace

// Installs the window and keeps the one it replaced, which the destructor puts back. Nested scopes
// therefore unwind to the outer opener, and outside every scope Current() returns null.
CCreationOpener::CCreationOpener(QWidget* window)
    : m_pOuter(std::exchange(g_pCreationOpener, window))
{
}

CCreationOpener::~CCreationOpener()
{
    g_pCreationOpener = m_pOuter;
}

QWidget* CCreationOpener::Current()
{
    return g_pCreationOpener;
}

CDlgParametersCollect::CDlgParametersCollect(int hostLevel, QWidget* parent)
    : QDialog(parent)
{
    // The caption is set for each creation.
    setWindowTitle(CreateNewDataCaption);
    // Shown with showNormal, not exec; the opener is disabled instead of blocked modally.
    setModal(false);
    const CDialogUnits units(font());

    m_pDescription = new CStaticColorText(this);
    m_pDescription->setGeometry(units.Rect(14, 7, 285, 33));
    m_pDescription->setWordWrap(true);
    m_pDescription->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    m_pForm = new CFormParametersCollect(FORM_TAG_PARAMETERS, this);
    m_pForm->setGeometry(units.Rect(7, 42, 341, 232));
    // The nested dialog is built with this level plus one, see EnsureNestedDialog.
    m_pForm->SetHostLevel(hostLevel);
    SetCtrlId(m_pForm, ParametersFormCtrlId);

    m_pOkButton = new QPushButton(QStringLiteral("Ok"), this);
    m_pOkButton->setGeometry(units.Rect(235, 287, 50, 14));
    m_pOkButton->setDefault(true);
    SetCtrlId(m_pOkButton, IDOK);
    m_pCancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    m_pCancelButton->setGeometry(units.Rect(298, 287, 50, 14));
    SetCtrlId(m_pCancelButton, IDCANCEL);

    setFixedSize(units.Rect(0, 0, 357, 308).size());

    connect(m_pOkButton, &QPushButton::clicked, this, &CDlgParametersCollect::accept);
    connect(m_pCancelButton, &QPushButton::clicked, this, &CDlgParametersCollect::reject);
}

CDlgParametersCollect::~CDlgParametersCollect()
{
    // The nested dialog goes first, so its own creation is abandoned before this one's. The opener
    // is re-enabled last.
    m_pNested.reset();
    AbandonCreation();
    ReleaseOpener();
}

int CDlgParametersCollect::GetHostLevel() const
{
    return m_pForm->GetHostLevel();
}

void CDlgParametersCollect::AbandonCreation()
{
    if (!m_bCollecting)
        return;
    m_bCollecting = false;
    INewDataCreate* creator = m_pCurrentCreator;
    // The pointer is cleared before the call, so anything the creator does in response finds no
    // creation bound here.
    m_pCurrentCreator = nullptr;
    // The creator is told of the cancellation only if it is still in the registry and still
    // creating.
    if (IsRegisteredCreator(creator) && creator->IsCreating())
        creator->OnParametersCollectNotify(0, {});
    ClearFields();
}

// ----------------------------------------------------------------- showing

int CDlgParametersCollect::OpenParameters(INewDataCreate* creator, const QString& description,
                                          const std::vector<CParameterValue>& records, int modify)
{
    // One creation at a time: the groups of a second would join the first's
    // and its creator would never hear of the end.
    if (!creator || m_bCollecting)
        return -1;
    m_pCurrentCreator = creator;
    m_bCollecting = true;
    m_pDescription->SetText(description, ReadableDescriptionColour(*this));

    // Only items that are not new are recorded. ClearFields empties the groups holding them before
    // ClearForm runs.
    m_handedItems.clear();
    for (const CParameterValue& record : records) {
        INewData* item = record.m_value.GetObjectPointer();
        if (item && !item->GetNewItemFlag())
            m_handedItems.push_back(item);
    }
    m_pForm->BuildGroupsFromValues(records, modify);
    // Runs after the groups exist, since it measures their captions.
    WidenCutCaptions(modify);

    setWindowTitle(modify ? ModifyDataCaption : CreateNewDataCaption);
    HoldOpener(CCreationOpener::Current());
    CenterOverParent();
    showNormal();
    raise();
    activateWindow();
    // 0 when shown; -1 for a null creator or while a creation is already bound.
    return 0;
}

void CDlgParametersCollect::ShowDescription(const QString& text)
{
    m_pDescription->SetText(text, ReadableDescriptionColour(*this));
    update();
}

void CDlgParametersCollect::HoldOpener(QWidget* opener)
{
    // One held opener at a time: the previous one is re-enabled before a new one is taken.
    ReleaseOpener();
    // Only the window outside this dialog's own family: a nested dialog
    // already belongs to the one it serves.
    if (!opener || opener == window() || (parentWidget() && opener == parentWidget()->window()))
        return;
    m_pOpener = opener->window();
    m_pOpener->setEnabled(false);
    // Makes the native window, so windowHandle() exists for the transient parent.
    winId();
    if (QWindow* handle = windowHandle())
        handle->setTransientParent(m_pOpener->windowHandle());
}

void CDlgParametersCollect::ReleaseOpener()
{
    if (!m_pOpener)
        return;
    m_pOpener->setEnabled(true);
    m_pOpener = nullptr;
    if (QWindow* handle = windowHandle())
        handle->setTransientParent(parentWidget() ? parentWidget()->window()->windowHandle() : nullptr);
}

void CDlgParametersCollect::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    // Only hides from hide() or done() release the opener; a minimize is spontaneous and keeps it
    // disabled.
    if (!event->spontaneous())
        ReleaseOpener();
}

void CDlgParametersCollect::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // The label may not exist yet when a change event arrives during construction.
    if (event->type() == QEvent::PaletteChange && m_pDescription)
        m_pDescription->SetText(m_pDescription->GetText(), ReadableDescriptionColour(*this));
}

// Example: a widest caption of 150 pixels is over 120, so the groups are laid out again with the
// 240 caption column. At 100 the usual layout stays.
void CDlgParametersCollect::WidenCutCaptions(int modify)
{
    int widest = 0;
    for (ICtrlGroupParameter* group : m_pForm->GetGroups()) {
        if (const QLabel* caption = group->GetCaption(); caption && !caption->text().isEmpty())
            widest = std::max(widest, caption->sizeHint().width());
    }
    if (widest <= NarrowCaptionWidth)
        return;
    // Standard layout flags with the 120 caption bit swapped for the 240 one.
    m_pForm->LayoutGroups(modify, (GROUP_LAYOUT_STANDARD & ~GROUP_LAYOUT_CAPTION_120) | GROUP_LAYOUT_CAPTION_240, 0);
}

void CDlgParametersCollect::CenterOverParent()
{
    // A picture to draw on stays in sight: the dialog goes beside it.
    QRect picture;
    for (const ICtrlGroupParameter* group : m_pForm->GetGroups())
        picture |= group->GetAreaToKeepInSight();
    const QScreen* pictureScreen = picture.isEmpty() ? nullptr : QGuiApplication::screenAt(picture.center());
    if (pictureScreen) {
        // The window manager's frame is not known before the first showing.
        constexpr QSize FrameAllowance(8, 30);
        constexpr int PictureGap = 8;
        // Before the first showing frameGeometry equals the client size, so 8 pixels more width
        // and 30 more height are assumed. A 500 by 400 dialog is placed as 508 by 430.
        const QSize frame = frameGeometry().size() != size() ? frameGeometry().size() : size() + FrameAllowance;
        move(PlaceClearOf(pictureScreen->availableGeometry(), picture, frame, PictureGap).topLeft());
        return;
    }
    QRect area;
    // Order of preference: the held opener, then the parent's window, then the dialog's screen or
    // the primary one.
    const QWidget* owner = m_pOpener ? m_pOpener.data() : parentWidget() ? parentWidget()->window() : nullptr;
    if (owner && owner->isVisible())
        area = owner->frameGeometry();
    else if (const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    if (area.isEmpty())
        return;
    QRect frame = frameGeometry();
    frame.moveCenter(area.center());
    // A nested dialog is as large as the one it serves: set off a little, it
    // leaves that one's edges in sight.
    if (qobject_cast<const CDlgParametersCollect*>(parentWidget()))
        frame.translate(NestedDialogOffset, NestedDialogOffset);
    move(frame.topLeft());
}

// ----------------------------------------------------------- Ok and Cancel

int CDlgParametersCollect::CheckSubEditing()
{
    // 0 when there is no nested dialog or nothing is being edited in it. Otherwise it warns,
    // brings the nested dialog forward if shown and returns -1.
    if (!m_pNested || !m_nEditing)
        return 0;
    ShowMessageBox(SubParameterEditingText, MB_ICONWARNING);
    if (m_pNested->isVisible()) {
        m_pNested->raise();
        m_pNested->activateWindow();
    }
    return -1;
}

void CDlgParametersCollect::accept()
{
    if (CheckSubEditing() != 0)
        return;
    // The element of an array group being edited goes back into its array.
    m_pForm->CommitExtraGroups();
    std::vector<CNamedValue> values;
    // A nonzero result keeps the dialog open and the creator still bound.
    if (m_pForm->CollectValues(values) != 0)
        return;
    INewDataCreate* creator = m_pCurrentCreator;
    m_pCurrentCreator = nullptr;
    // Cleared before the creator hears of the end, so OpenParameters called from inside the
    // notification is not refused as busy.
    m_bCollecting = false;
    // The values may carry the fields' items: the creator copies what it
    // needs before the form releases them.
    if (creator)
        creator->OnParametersCollectNotify(1, values);
    QDialog::done(Accepted);
    ClearFields();
}

void CDlgParametersCollect::reject()
{
    if (CheckSubEditing() != 0)
        return;
    INewDataCreate* creator = m_pCurrentCreator;
    m_pCurrentCreator = nullptr;
    m_bCollecting = false;
    // Unlike Ok, the dialog hides before the creator hears of the cancellation.
    QDialog::done(Rejected);
    if (creator)
        creator->OnParametersCollectNotify(0, {});
    ClearFields();
}

void CDlgParametersCollect::ClearFields()
{
    for (ICtrlGroupParameter* group : m_pForm->GetGroups()) {
        INewData* held = group->GetHeldItem();
        // Only groups holding one of the records' existing items are emptied first; new items are
        // left to ClearForm.
        if (held && std::find(m_handedItems.begin(), m_handedItems.end(), held) != m_handedItems.end())
            group->SetValue(CVariantValue());
    }
    m_handedItems.clear();
    m_pForm->ClearForm();
}

// ------------------------------------------------------------ nested host

CDlgParametersCollect* CDlgParametersCollect::EnsureNestedDialog()
{
    // One nested dialog per level, made on first use, owned here and parented to this dialog.
    if (!m_pNested)
        m_pNested = std::make_unique<CDlgParametersCollect>(GetHostLevel() + 1, this);
    return m_pNested.get();
}

int CDlgParametersCollect::OnCtrlGroupValueChanged(ICtrlGroupParameter*, INewData*, INewData*)
{
    // Every value change is accepted with 0.
    return 0;
}

void CDlgParametersCollect::EditNewData(INewDataChangeListener*, INewData* item, INewData* templateItem)
{
    EnsureNestedDialog();
    // The nested dialog is made even when there is no item to edit.
    if (!item)
        return;
    if (CNewDataTypeNode* node = FindNewDataType(item->GetKind(), item->GetSubKind()))
        EditNewDataBy(node->GetCreator(), item, templateItem, 0);
}

void CDlgParametersCollect::RequestNewData(INewDataChangeListener* callback, int valueType, int kind, int subKind,
                                           int rows, int columns)
{
    EnsureNestedDialog();
    CNewDataTypeNode* node = FindNewDataType(kind, subKind);
    INewDataCreate* creator = node ? node->GetCreator() : nullptr;
    // Without a callback nobody would take the new item.
    if (!creator || !callback || CheckSubEditing() != 0)
        return;
    // Set before CreateNewData, so it is in force while the creator runs. On refusal it is
    // cleared, unless the creator is still creating with this dialog as host.
    m_nEditing = 1;
    const int result = creator->CreateNewData(this, 0, nullptr, nullptr, 0, valueType, rows, columns, callback);
    // A creator that refused without ending a creation under us leaves nothing open.
    if (result < 0 && !(creator->IsCreating() && creator->GetHost() == this))
        m_nEditing = 0;
}

int CDlgParametersCollect::ShowNewDataParameters(INewDataCreate* creator, const QString& description,
                                                 const std::vector<CParameterValue>& records, int modify)
{
    // A creator started from a field shows its parameters one level deeper, not in this dialog.
    return EnsureNestedDialog()->OpenParameters(creator, description, records, modify);
}

int CDlgParametersCollect::OnNewDataCreated(int, INewDataCreate* creator, INewData* item, int modify)
{
    // An edited item announces its change; a new creation runs the creator's own callback.
    if (modify) {
        if (item)
            item->NotifyChanged(NewDataEventChanged);
    } else if (creator) {
        creator->NotifyCreateCallback();
    }
    return 0;
}

int CDlgParametersCollect::SetNewDataEditing(int editing)
{
    const int previous = m_nEditing;
    m_nEditing = editing;
    // Returns the previous value so the caller can restore it.
    return previous;
}

int CDlgParametersCollect::EditNewDataBy(INewDataCreate* creator, INewData* item, INewData* templateItem, int)
{
    if (!creator || CheckSubEditing() != 0)
        return -1;
    m_nEditing = 1;
    // Passes 1 where RequestNewData passes 0, with the item and template and no callback.
    const int result = creator->CreateNewData(this, 1, item, templateItem, 0, 0, -1, -1, nullptr);
    if (result < 0 && !(creator->IsCreating() && creator->GetHost() == this))
        m_nEditing = 0;
    return result;
}

// ------------------------------------------------------------ form requests

void CDlgParametersCollect::RequestApplyToNewData(INewData* item, int kind, int subKind, int imageFlag)
{
    // These requests are passed straight to the form, which holds the groups they concern.
    m_pForm->RequestApplyToNewData(item, kind, subKind, imageFlag);
}

void CDlgParametersCollect::RequestSaveImage(INewData* item, int flags)
{
    m_pForm->RequestSaveImage(item, flags);
}

void CDlgParametersCollect::RequestNewDataFromValue(INewData* item, int flags)
{
    m_pForm->RequestNewDataFromValue(item, flags);
}

void CDlgParametersCollect::RequestCloseDocument(const QString& path)
{
    m_pForm->RequestCloseDocument(path);
}

void CDlgParametersCollect::RequestOpenDocument(const QString& path)
{
    m_pForm->RequestOpenDocument(path);
}
