#include "controls/CtrlGroupOption.h"

#include "calls/ParameterConfig.h"
#include "common/StringSplitter.h"
#include "common/TextHelpers.h"
#include "data/SharedNames.h"

#include <QComboBox>

#include <algorithm>

namespace {

// The option groups start from -1 (no option) when nothing else is given.
const CVariantValue NoOptionValue(-1);

} // namespace

// ------------------------------------------------------------ CGroupCheckBox

CGroupCheckBox::CGroupCheckBox(QWidget* parent)
    : QCheckBox(parent)
{
    setGeometry(0, 0, 0, 0);
    setFocusPolicy(Qt::StrongFocus);
}

void CGroupCheckBox::nextCheckState()
{
    // A locked box is still clicked, but its state stays.
    if (!m_bLocked)
        QCheckBox::nextCheckState();
}

// ------------------------------------------------------------- option list

CCtrlGroupParameterComboSelect::CCtrlGroupParameterComboSelect(QWidget* parent, ICtrlGroupParent* owner)
    : TCtrlGroupSingleControl(parent, owner, 4)
{
    m_pControl->setEditable(false);
}

int CCtrlGroupParameterComboSelect::Reset()
{
    ICtrlGroupParameter::Reset();
    if (m_pControl) {
        m_pControl->clear();
        m_pControl->setEnabled(true);
        m_pControl->setFocusPolicy(Qt::StrongFocus);
    }
    return 0;
}

int CCtrlGroupParameterComboSelect::ShowValue(const CVariantValue& value, int check, int releaseOld)
{
    if (!m_pControl)
        return 0;
    // By item data, not by position; the first of equal values wins.
    const int wanted = value.GetInt();
    for (int i = 0; i < m_pControl->count(); ++i) {
        if (m_pControl->itemData(i).toInt() == wanted) {
            m_pControl->setCurrentIndex(i);
            break;
        }
    }
    return 0;
}

int CCtrlGroupParameterComboSelect::ApplyConfig()
{
    ICtrlGroupParameter::ApplyConfig();
    if (!m_pControl)
        return 0;
    if (const CNamedValue* list = FindOption(COMBO_OPTION_NAME_VALUES)) {
        // Items keep the order of the list; a malformed piece leaves no gap.
        for (const auto& [name, value] : ParseOptionNameValues(list->ToText()))
            m_pControl->addItem(name, value);
    }
    // A filled list selects its first item on its own; the list starts without
    // a selection, so that a value matching no option leaves it invalid.
    m_pControl->setCurrentIndex(-1);
    ShowValue(CVariantValue(InitialValue(NoOptionValue).GetInt()), 0, 0);
    return 0;
}

int CCtrlGroupParameterComboSelect::IsValid()
{
    return (m_pControl && m_pControl->currentIndex() >= 0) ? 1 : 0;
}

QString CCtrlGroupParameterComboSelect::GetInvalidText()
{
    return IsValid() ? QString() : QStringLiteral("choose one of the list's entries.");
}

int CCtrlGroupParameterComboSelect::SetFocus()
{
    if (m_pControl)
        m_pControl->setFocus(Qt::OtherFocusReason);
    return 0;
}

CVariantValue& CCtrlGroupParameterComboSelect::GetValue(CVariantValue& out, int copy)
{
    // Without a selection the list answers its error value, -1.
    const int index = m_pControl ? m_pControl->currentIndex() : -1;
    out.SetInt(index >= 0 ? m_pControl->itemData(index).toInt() : -1);
    return out;
}

int CCtrlGroupParameterComboSelect::SetReadOnly()
{
    if (m_pControl) {
        m_pControl->setEnabled(false);
        m_pControl->setFocusPolicy(Qt::NoFocus);
    }
    return 0;
}

// --------------------------------------------------------------- check box

CCtrlGroupParameterCheckBox::CCtrlGroupParameterCheckBox(QWidget* parent, ICtrlGroupParent* owner)
    : TCtrlGroupSingleControl(parent, owner, 5)
{
}

int CCtrlGroupParameterCheckBox::Reset()
{
    ICtrlGroupParameter::Reset();
    if (m_pControl) {
        m_pControl->setEnabled(true);
        m_pControl->SetToggleLocked(false);
        m_pControl->setFocusPolicy(Qt::StrongFocus);
    }
    return 0;
}

int CCtrlGroupParameterCheckBox::ShowValue(const CVariantValue& value, int check, int releaseOld)
{
    if (m_pControl)
        m_pControl->setChecked(value.GetInt() > 0);
    return 0;
}

int CCtrlGroupParameterCheckBox::ApplyConfig()
{
    ICtrlGroupParameter::ApplyConfig();
    // The label stands beside the box, so the caption column stays empty; the
    // declaration's plain name wins over a title key and carries no "-" mark.
    const QString label = m_pConfig ? m_pConfig->m_strName : (m_pCaption ? m_pCaption->text() : QString());
    if (m_pControl)
        m_pControl->setText(label);
    SetTitleText(QString());
    ShowValue(CVariantValue(InitialValue(NoOptionValue).GetInt()), 0, 0);
    return 0;
}

int CCtrlGroupParameterCheckBox::SetFocus()
{
    if (m_pControl)
        m_pControl->setFocus(Qt::OtherFocusReason);
    return 0;
}

CVariantValue& CCtrlGroupParameterCheckBox::GetValue(CVariantValue& out, int copy)
{
    out.SetInt((m_pControl && m_pControl->isChecked()) ? 1 : 0);
    return out;
}

int CCtrlGroupParameterCheckBox::SetReadOnly()
{
    if (m_pControl) {
        m_pControl->SetToggleLocked(true);
        m_pControl->setFocusPolicy(Qt::ClickFocus);
    }
    return 0;
}

// ---------------------------------------------------- multiple check boxes

CCtrlGroupParameterMultiCheckBox::CCtrlGroupParameterMultiCheckBox(QWidget* parent, ICtrlGroupParent* owner)
    : ICtrlGroupParameter(parent, owner, 6)
{
}

CCtrlGroupParameterMultiCheckBox::~CCtrlGroupParameterMultiCheckBox()
{
    for (COptionBox& option : m_boxes)
        delete option.box.data();
}

int CCtrlGroupParameterMultiCheckBox::Hide()
{
    ICtrlGroupParameter::Hide();
    for (int i = 0; i < m_nCountInUse; ++i) {
        if (m_boxes[i].box)
            m_boxes[i].box->hide();
    }
    return 0;
}

int CCtrlGroupParameterMultiCheckBox::Show()
{
    ICtrlGroupParameter::Show();
    for (int i = 0; i < m_nCountInUse; ++i) {
        if (m_boxes[i].box)
            m_boxes[i].box->show();
    }
    return 0;
}

CLayoutRect CCtrlGroupParameterMultiCheckBox::Layout(const CLayoutRect& rect, int flags)
{
    const CLayoutRect controls = ICtrlGroupParameter::Layout(rect, flags);
    // The declared width is the least; a label that needs more gets it, and
    // fewer boxes share a row when the row has no room for them all.
    const int width = ContentWidth();
    // The boxes may reach the band's right edge (the tail is empty for them).
    const int fitting = std::max(1, (rect.right - controls.left + 5) / std::max(1, width + 5));
    const int perRow = std::max(1, std::min(m_nOptionsPerRow, fitting));
    // One row even with no box in use.
    const int rows = (m_nCountInUse - 1) / perRow + 1;
    for (int k = 0; k < m_nCountInUse; ++k) {
        const int row = k / perRow;
        const int column = k % perRow;
        if (m_boxes[k].box)
            m_boxes[k].box->setGeometry(controls.left + (width + 5) * column, controls.top + GROUP_ROW_HEIGHT * row,
                                        width, GROUP_ROW_HEIGHT);
    }
    return CLayoutRect(rect.left, controls.top + GROUP_ROW_HEIGHT * rows, rect.right, rect.bottom);
}

int CCtrlGroupParameterMultiCheckBox::ContentWidth() const
{
    int width = m_nCheckWidth;
    for (int k = 0; k < m_nCountInUse; ++k)
        if (m_boxes[k].box)
            width = std::max(width, m_boxes[k].box->sizeHint().width());
    return width;
}

int CCtrlGroupParameterMultiCheckBox::Reset()
{
    ICtrlGroupParameter::Reset();
    for (int i = 0; i < m_nCountInUse; ++i) {
        if (m_boxes[i].box)
            m_boxes[i].box->setEnabled(true);
    }
    return 0;
}

QWidget* CCtrlGroupParameterMultiCheckBox::ChainTabOrder(QWidget* previous)
{
    QWidget* last = previous;
    for (int i = 0; i < m_nCountInUse; ++i) {
        QWidget* box = m_boxes[i].box;
        if (!box)
            continue;
        if (last)
            QWidget::setTabOrder(last, box);
        last = box;
    }
    return last;
}

int CCtrlGroupParameterMultiCheckBox::ShowValue(const CVariantValue& value, int check, int releaseOld)
{
    const int bits = value.GetInt();
    for (int i = 0; i < m_nCountInUse; ++i) {
        if (m_boxes[i].box)
            m_boxes[i].box->setChecked((bits & m_boxes[i].value) != 0);
    }
    return 0;
}

int CCtrlGroupParameterMultiCheckBox::ApplyConfig()
{
    ICtrlGroupParameter::ApplyConfig();
    m_nCountInUse = 0;
    // Both keep their last values unless set. Below one per row the grid
    // would divide by zero; such a setting means one per row.
    if (const CNamedValue* perRow = FindOption(MULTI_CHECKBOX_LINE_OPTION_COUNT))
        m_nOptionsPerRow = std::max(1, perRow->ToInt());
    if (const CNamedValue* width = FindOption(MULTI_CHECKBOX_CHECK_WIDTH))
        m_nCheckWidth = width->ToInt();

    if (const CNamedValue* list = FindOption(MULTI_CHECKBOX_OPTION_NAME_VALUES)) {
        int pieces = 0;
        const auto options = ParseOptionNameValues(list->ToText(), &pieces);
        // The pool grows to the number of pieces, well-formed or not.
        while (m_nPoolSize < pieces) {
            auto* box = new CGroupCheckBox(m_pParent);
            SetCtrlId(box, TakeCtrlId());
            box->show();
            m_boxes.push_back({box, 0});
            m_boxStates.push_back(CControlState{});
            ++m_nPoolSize;
        }
        for (const auto& [name, value] : options) {
            COptionBox& option = m_boxes[m_nCountInUse];
            if (option.box)
                option.box->setText(name);
            option.value = value;
            ++m_nCountInUse;
        }
    }
    ShowValue(CVariantValue(InitialValue(NoOptionValue).GetInt()), 0, 0);
    return 0;
}

CVariantValue& CCtrlGroupParameterMultiCheckBox::GetValue(CVariantValue& out, int copy)
{
    int bits = 0;
    for (int i = 0; i < m_nCountInUse; ++i) {
        if (m_boxes[i].box && m_boxes[i].box->checkState() != Qt::Unchecked)
            bits |= m_boxes[i].value;
    }
    out.SetInt(bits);
    return out;
}

int CCtrlGroupParameterMultiCheckBox::SetReadOnly()
{
    for (int i = 0; i < m_nCountInUse; ++i) {
        if (m_boxes[i].box)
            m_boxes[i].box->setEnabled(false);
    }
    return 0;
}

int CCtrlGroupParameterMultiCheckBox::Freeze(const void* key)
{
    ICtrlGroupParameter::Freeze(key);
    for (int i = 0; i < m_nCountInUse; ++i)
        SaveControlState(m_boxes[i].box, m_boxStates[i]);
    return 0;
}

int CCtrlGroupParameterMultiCheckBox::ShowFrozen()
{
    ICtrlGroupParameter::ShowFrozen();
    for (int i = 0; i < m_nCountInUse; ++i)
        RestoreControlVisibility(m_boxes[i].box, m_boxStates[i]);
    return 0;
}

int CCtrlGroupParameterMultiCheckBox::Unfreeze()
{
    ICtrlGroupParameter::Unfreeze();
    for (int i = 0; i < m_nCountInUse; ++i)
        RestoreControlState(m_boxes[i].box, m_boxStates[i]);
    return 0;
}
