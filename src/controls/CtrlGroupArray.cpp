/*
 * Lays out a parameter group that steps through the matrices of an array item held in its value.
 * The group shows a "<" button, a digits-only position edit, a ">" button and a "total:N" tail.
 * The commands of the buttons and the edit arrive in OnGroupButtonNotify, which reads the edit and
 * calls GoTo. GoTo asks the enclosing CFormParametersCollect to switch elements and moves the
 * index only when the form agrees. ApplyConfig resets the group and shows element 0, and
 * GetElementValues wraps one element as a matrix record.
 */
#include "controls/CtrlGroupArray.h"

#include "common/TextHelpers.h"
#include "controls/CtrlGroupFactory.h"
#include "controls/CtrlGroupSingleControl.h"
#include "data/NewData.h"
#include "data/SharedNames.h"

#include <QFontMetrics>
#include <QLabel>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>

CCtrlGroupParameterArray::CCtrlGroupParameterArray(QWidget* parent, ICtrlGroupParent* owner)
    : CCtrlGroupParameterArray(parent, owner, CTRL_GROUP_ARRAY)
{
}

// The children are created in tab order: previous, position, next.
CCtrlGroupParameterArray::CCtrlGroupParameterArray(QWidget* parent, ICtrlGroupParent* owner, int controlCode)
    : ICtrlGroupParameter(parent, owner, controlCode)
{
    m_pPrevious = new CGroupButton(GROUP_COMMAND_ARRAY_PREVIOUS, this, parent);
    m_pPrevious->setText(QStringLiteral("<"));
    m_pPrevious->show();
    AddChildControl(m_pPrevious);

    // Digits only, right-aligned; Enter jumps to the typed index.
    m_pPosition = new CEditArrayPosition(GROUP_COMMAND_ARRAY_POSITION, this, parent);
    m_pPosition->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The index keeps clear of the frame, also when selected.
    m_pPosition->setTextMargins(2, 0, 2, 0);
    m_pPosition->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_pPosition));
    m_pPosition->show();
    AddChildControl(m_pPosition);
    m_pMainControl = m_pPosition;

    m_pNext = new CGroupButton(GROUP_COMMAND_ARRAY_NEXT, this, parent);
    m_pNext->setText(QStringLiteral(">"));
    m_pNext->show();
    AddChildControl(m_pNext);
}

CCtrlGroupParameterArray::~CCtrlGroupParameterArray()
{
    delete m_pNext.data();
    delete m_pPosition.data();
    delete m_pPrevious.data();
}

INewDataArray* CCtrlGroupParameterArray::HeldArray() const
{
    // Null when no item is held or the item is not an array; MatrixCount turns that into 0
    // matrices.
    return dynamic_cast<INewDataArray*>(GetHeldItem());
}

int CCtrlGroupParameterArray::MatrixCount() const
{
    const INewDataArray* array = HeldArray();
    return array ? array->GetMatrixCount() : 0;
}

CFormParametersCollect* CCtrlGroupParameterArray::FindForm() const
{
    return dynamic_cast<CFormParametersCollect*>(FindFormRequests(m_pParent));
}

int CCtrlGroupParameterArray::Hide()
{
    ICtrlGroupParameter::Hide();
    for (QWidget* w : {static_cast<QWidget*>(m_pPrevious), static_cast<QWidget*>(m_pPosition),
                       static_cast<QWidget*>(m_pNext)}) {
        if (w)
            w->hide();
    }
    return 0;
}

int CCtrlGroupParameterArray::Show()
{
    ICtrlGroupParameter::Show();
    for (QWidget* w : {static_cast<QWidget*>(m_pPrevious), static_cast<QWidget*>(m_pPosition),
                       static_cast<QWidget*>(m_pNext)}) {
        if (w)
            w->show();
    }
    return 0;
}

int CCtrlGroupParameterArray::PositionEditWidth() const
{
    if (!m_pPosition)
        return 0;
    // Room for the largest index of the array (at least three digits) and
    // one more, in the edit's font, inside the edit's frame and margins.
    const int largest = std::max(0, MatrixCount() - 1);
    // 10 matrices give a largest index of 9, one digit, raised to 3 and plus 1, which leaves room
    // for "0000". 1500 matrices give 4 + 1 = 5 digits.
    const int digits = std::max(3, static_cast<int>(QString::number(largest).size())) + 1;
    return LineEditWidthFor(m_pPosition, QString(digits, QLatin1Char('0')));
}

CLayoutRect CCtrlGroupParameterArray::Layout(const CLayoutRect& rect, int flags)
{
    const CLayoutRect controls = ICtrlGroupParameter::Layout(rect, flags);
    const int h = GROUP_ROW_HEIGHT;
    // "<", an index-sized position edit, ">" and the count right after it,
    // all within the control row.
    const int editWidth = std::min(PositionEditWidth(), std::max(0, controls.Width() - 50));
    int x = controls.left;
    if (m_pPrevious)
        m_pPrevious->setGeometry(x, controls.top, 20, h);
    // With controls.left 100 and a 40-pixel edit, "<" spans 100 to 120, the edit starts at 125,
    // ">" at 170 and the tail at 195.
    x += 25;
    if (m_pPosition)
        m_pPosition->setGeometry(x, controls.top, editWidth, h);
    x += editWidth + 5;
    if (m_pNext)
        m_pNext->setGeometry(x, controls.top, 20, h);
    x += 25;
    QLabel* tail = GetTail();
    // A layout without a tail leaves it at no width.
    if (tail && tail->width() > 0) {
        // The tail may grow to its size hint but stops at the right edge of the whole rect.
        const int width = std::min(std::max(tail->width(), tail->sizeHint().width()), std::max(0, rect.right - x));
        tail->setGeometry(x, tail->y(), width, tail->height());
    }
    // The next group starts 40 pixels below this group's control row.
    return CLayoutRect(rect.left, controls.top + 40, rect.right, rect.bottom);
}

QWidget* CCtrlGroupParameterArray::ChainTabOrder(QWidget* previous)
{
    QWidget* last = previous;
    for (QWidget* next : {static_cast<QWidget*>(m_pPrevious), static_cast<QWidget*>(m_pPosition),
                          static_cast<QWidget*>(m_pNext)}) {
        if (!next)
            continue;
        if (last)
            QWidget::setTabOrder(last, next);
        last = next;
    }
    return m_pNext;
}

int CCtrlGroupParameterArray::SetValue(const CVariantValue& value)
{
    INewData* held = GetHeldItem();
    // Storing the item already held must not delete it.
    if (held && held != value.GetObjectPointer())
        delete held;
    m_value = value;
    return 0;
}

int CCtrlGroupParameterArray::OnGroupButtonNotify(int commandId)
{
    // An empty edit reads as 0.
    const int n = m_pPosition ? TextToInt(m_pPosition->text()) : 0;
    switch (commandId) {
    case GROUP_COMMAND_ARRAY_PREVIOUS:
        // At index 0 this asks for -1, which GoTo rejects; GoTo then only rewrites the edit with
        // the current index.
        GoTo(n - 1, 0);
        return 0;
    case GROUP_COMMAND_ARRAY_NEXT:
        GoTo(n + 1, 0);
        return 0;
    case GROUP_COMMAND_ARRAY_POSITION:
        GoTo(n, 0);
        return 0;
    default:
        return -1;
    }
}

int CCtrlGroupParameterArray::GoTo(int index, int noLayout)
{
    // The current index is skipped so the form is never asked to switch an element onto itself.
    if (index != m_nCurrentIndex && index >= 0 && index < MatrixCount()) {
        if (CFormParametersCollect* form = FindForm()) {
            if (form->SwitchArrayElement(m_nCurrentIndex, index, this, noLayout) == 0)
                m_nCurrentIndex = index;
        }
    }
    // The edit is rewritten every time, so a typed index outside the array, or one the form
    // refuses, reverts to the current one.
    if (m_pPosition)
        m_pPosition->setText(IntToText(m_nCurrentIndex));
    return 0;
}

int CCtrlGroupParameterArray::ApplyConfig()
{
    ICtrlGroupParameter::ApplyConfig();
    // -1 makes the GoTo(0, 1) below differ from the current index, so element 0 is really switched
    // in.
    m_nCurrentIndex = -1;
    // A group taken from the cache must not show its last position.
    if (m_pPosition)
        m_pPosition->clear();
    if (HeldArray()) {
        const int count = MatrixCount();
        SetTailText(QStringLiteral("total:%1").arg(count));
        // The form lays out after building its groups.
        if (count > 0)
            GoTo(0, 1);
    } else {
        SetTailText(QStringLiteral("total:0"));
    }
    return 0;
}

int CCtrlGroupParameterArray::IsValid()
{
    return 1;
}

int CCtrlGroupParameterArray::SetFocus()
{
    if (m_pPosition)
        m_pPosition->setFocus(Qt::OtherFocusReason);
    return 0;
}

CVariantValue& CCtrlGroupParameterArray::GetValue(CVariantValue& out, int copy)
{
    // The stored value is copied into out, item pointer included.
    out = m_value;
    return out;
}

int CCtrlGroupParameterArray::PutElementValues(const std::vector<CNamedValue>& values)
{
    return 0;
}

int CCtrlGroupParameterArray::GetElementValues(int index, std::vector<CParameterValue>& records)
{
    const INewDataArray* array = HeldArray();
    // An index outside the array adds no record and still returns 0.
    if (!array || index < 0 || index >= array->GetMatrixCount())
        return 0;
    auto* element = new CNewDataMatrixData();
    // A header: the matrix group writes its cells into the array's element.
    element->GetValue() = array->GetMatrixAt(index);
    CParameterValue record(VARIANT_TYPE_MATRIX, CTRL_GROUP_DERIVE);
    // The options text sets the title parameter to "Matrix:".
    record.m_strOptions = PARAMETER_TITLE_TEXT + QLatin1Char('=') + QStringLiteral("Matrix:");
    // SetObjectPointer does not take ownership; the record only carries the new element as its
    // item.
    record.m_value.SetObjectPointer(element);
    records.push_back(record);
    return 0;
}
