/*
 * Implements small widgets the control groups and dialogs reuse. The separator row creates an
 * etched-line widget whose rectangle only its Layout sets. The slider turns Qt's slider actions
 * into trackbar codes for its owner. The colour label keeps its text and colour and rebuilds its
 * palette from them. The report list measures the rows in view before and after an insertion to
 * decide whether to scroll to the end.
 */
#include "controls/SmallControls.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QScrollBar>

// ------------------------------------------------------------ CStaticSeperator

CStaticSeperator::CStaticSeperator()
    : m_penGrey(QColor(0xC0, 0xC0, 0xC0), 1, Qt::SolidLine)
    , m_penWhite(QColor(0xFF, 0xFF, 0xFF), 1, Qt::SolidLine)
{
}

bool CStaticSeperator::Create(QWidget* parent)
{
    setParent(parent);
    // An empty rectangle until the row's Layout gives the line its place, so nothing shows before
    // the first layout.
    setGeometry(0, 0, 0, 0);
    SetCtrlId(this, CTRL_ID_STATIC);
    show();
    return true;
}

void CStaticSeperator::DrawItem(QPainter& painter, const QRect& rect)
{
    const int l = rect.left();
    const int t = rect.top();
    const int r = rect.left() + rect.width(); // just right of the rectangle
    // With r one past the right edge, a width of 100 at left 0 gives grey 0..98, a white point at
    // 99 and a white row 0..99; narrower than 2 pixels draws nothing.
    if (r - l < 2)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(m_penGrey);
    painter.drawLine(l, t, r - 2, t);
    painter.setPen(m_penWhite);
    painter.drawPoint(r - 1, t);
    painter.drawLine(l, t + 1, r - 1, t + 1);
    painter.restore();
}

void CStaticSeperator::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    DrawItem(painter, rect());
}

// ------------------------------------------------ CCtrlGroupParameterSeperator

CCtrlGroupParameterSeperator::CCtrlGroupParameterSeperator(QWidget* parent, ICtrlGroupParent* owner)
    : ICtrlGroupParameter(parent, owner, 15)
{
    m_pLine = new CStaticSeperator();
    m_pLine->Create(parent);
    m_pMainControl = m_pLine;
}

CCtrlGroupParameterSeperator::~CCtrlGroupParameterSeperator()
{
    // The line is a child of the parent widget, not of this row; if the parent already deleted it,
    // the QPointer is null and the delete does nothing.
    delete m_pLine.data();
}

int CCtrlGroupParameterSeperator::Hide()
{
    ICtrlGroupParameter::Hide();
    if (m_pLine)
        m_pLine->hide();
    return 0;
}

int CCtrlGroupParameterSeperator::Show()
{
    ICtrlGroupParameter::Show();
    if (m_pLine)
        m_pLine->show();
    return 0;
}

CLayoutRect CCtrlGroupParameterSeperator::Layout(const CLayoutRect& rect, int flags)
{
    // Caption, tail and buttons stay at their empty creation rectangles.
    if (m_pLine)
        m_pLine->setGeometry(rect.left, rect.top + 10, rect.Width(), 3);
    // The next row starts 20 pixels down: a rectangle with top 100 gets its line on rows 110..112
    // and hands back a rectangle starting at 120.
    return CLayoutRect(rect.left, rect.top + 20, rect.right, rect.bottom);
}

int CCtrlGroupParameterSeperator::Reset()
{
    return ICtrlGroupParameter::Reset();
}

QWidget* CCtrlGroupParameterSeperator::ChainTabOrder(QWidget* previous)
{
    return previous;
}

int CCtrlGroupParameterSeperator::ApplyConfig()
{
    return 0;
}

int CCtrlGroupParameterSeperator::IsValid()
{
    return 1;
}

int CCtrlGroupParameterSeperator::SetFocus()
{
    return 0;
}

CVariantValue& CCtrlGroupParameterSeperator::GetValue(CVariantValue& out, int copy)
{
    out.Clear();
    return out;
}

int CCtrlGroupParameterSeperator::SetReadOnly()
{
    return 0;
}

// ---------------------------------------------------------- CSliderCtrlInGroup

CSliderCtrlInGroup::CSliderCtrlInGroup(QWidget* parent)
    : QSlider(Qt::Horizontal, parent)
{
    connect(this, &QAbstractSlider::actionTriggered, this, &CSliderCtrlInGroup::OnActionTriggered);
    connect(this, &QAbstractSlider::sliderReleased, this, &CSliderCtrlInGroup::OnReleased);
}

void CSliderCtrlInGroup::OnHScroll(int scrollCode)
{
    if (m_pOwner)
        m_pOwner->OnSliderScroll(scrollCode);
}

void CSliderCtrlInGroup::OnActionTriggered(int action)
{
    // Each Qt slider action maps to one trackbar code; any other action reports nothing.
    switch (action) {
    case SliderSingleStepSub: OnHScroll(SLIDER_SCROLL_LINE_UP); break;
    case SliderSingleStepAdd: OnHScroll(SLIDER_SCROLL_LINE_DOWN); break;
    case SliderPageStepSub: OnHScroll(SLIDER_SCROLL_PAGE_UP); break;
    case SliderPageStepAdd: OnHScroll(SLIDER_SCROLL_PAGE_DOWN); break;
    case SliderToMinimum: OnHScroll(SLIDER_SCROLL_TOP); break;
    case SliderToMaximum: OnHScroll(SLIDER_SCROLL_BOTTOM); break;
    case SliderMove:
        // Dragging the thumb tracks; any other move (the wheel) lands at once.
        OnHScroll(isSliderDown() ? SLIDER_SCROLL_THUMB_TRACK : SLIDER_SCROLL_THUMB_POSITION);
        break;
    default:
        break;
    }
}

void CSliderCtrlInGroup::OnReleased()
{
    // Letting the thumb go: its final position, then the end of the track.
    OnHScroll(SLIDER_SCROLL_THUMB_POSITION);
    // The owner sees the final position before the end of the track, so it can act on the position
    // when the track ends.
    OnHScroll(SLIDER_SCROLL_END_TRACK);
}

// ------------------------------------------------------------ CStaticColorText

CStaticColorText::CStaticColorText(QWidget* parent)
    : QLabel(parent)
{
    // The parent's background shows through.
    setAutoFillBackground(false);
    setTextFormat(Qt::PlainText);
}

QColor CStaticColorText::GetTextColor() const
{
    // An invalid stored colour means the text follows the palette's window text.
    return m_crText.isValid() ? m_crText : palette().color(QPalette::WindowText);
}

void CStaticColorText::ApplyTextColor()
{
    // A chosen colour is set on the widget; otherwise it inherits the look's.
    QPalette colours = m_crText.isValid() ? palette() : QPalette();
    if (m_crText.isValid())
        colours.setColor(QPalette::WindowText, m_crText);
    setPalette(colours);
}

int CStaticColorText::SetText(const QString& text, const QColor& colour)
{
    // The parent repaints its background where the old text stood.
    if (QWidget* parent = parentWidget())
        parent->update(geometry());
    m_strText = text;
    m_crText = colour;
    ApplyTextColor();
    setText(text);
    return 0;
}

// ------------------------------------------------------- CMyAutoScrollListCtrl

CMyAutoScrollListCtrl::CMyAutoScrollListCtrl(QWidget* parent)
    : QTreeWidget(parent)
{
    // A flat report list that scrolls by whole rows.
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setItemsExpandable(false);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
}

int CMyAutoScrollListCtrl::InsertItem(int index, const QStringList& columnTexts)
{
    // Only a list whose last row was in view before the insertion follows the new end; one
    // scrolled away keeps its place.
    const bool wasVisible = IsLastItemVisible();
    const int count = topLevelItemCount();
    // A negative index or one past the end appends the row.
    if (index < 0 || index > count)
        index = count;
    insertTopLevelItem(index, new QTreeWidgetItem(columnTexts));
    const bool isVisible = IsLastItemVisible();
    if (wasVisible && !isVisible)
        EnsureLastItemVisible();
    return index;
}

int CMyAutoScrollListCtrl::RowHeight()
{
    if (topLevelItemCount() == 0)
        return 0;
    // Lays out pending items first, so the rectangle below reflects rows inserted just before.
    executeDelayedItemsLayout();
    int height = visualItemRect(topLevelItem(topLevelItemCount() - 1)).height();
    // A last row with no laid-out height falls back to the first row's size hint.
    if (height <= 0)
        height = sizeHintForRow(0);
    return height;
}

int CMyAutoScrollListCtrl::GetTopIndex()
{
    if (topLevelItemCount() == 0)
        return 0;
    executeDelayedItemsLayout();
    // The row at the viewport's top-left corner is the first row in view.
    const QModelIndex top = indexAt(QPoint(0, 0));
    return top.isValid() ? top.row() : 0;
}

int CMyAutoScrollListCtrl::GetCountPerPage()
{
    const int height = RowHeight() > 0 ? RowHeight() : sizeHintForRow(0);
    if (height <= 0)
        return 0;
    // Integer division counts whole rows only: a 100-pixel viewport with 18-pixel rows holds 5.
    return viewport()->height() / height;
}

bool CMyAutoScrollListCtrl::IsLastItemVisible()
{
    const int count = topLevelItemCount();
    if (count == 0)
        return false;
    // With the top row 10 and 5 rows per page the last row in view is 14, so a list of 15 rows
    // answers true and one of 16 false.
    return GetTopIndex() + GetCountPerPage() - 1 >= count - 1;
}

void CMyAutoScrollListCtrl::EnsureLastItemVisible()
{
    const int count = topLevelItemCount();
    if (count == 0)
        return;
    const int top = GetTopIndex();
    const int perPage = GetCountPerPage();
    if (top + perPage - 1 >= count - 1)
        return;
    // With 20 rows, top row 10 and 5 rows per page, 5 rows are scrolled, making 15 the top row and
    // 19 the bottom one.
    const int rows = count - top - perPage;
    // The scroll bar of a row-scrolled list counts rows, of a pixel-scrolled one pixels.
    QScrollBar* bar = verticalScrollBar();
    const int step = verticalScrollMode() == QAbstractItemView::ScrollPerPixel ? RowHeight() : 1;
    bar->setValue(bar->value() + rows * step);
}

void SetEditReadOnly(QLineEdit* edit, bool readOnly)
{
    if (!edit)
        return;
    edit->setReadOnly(readOnly);
    QPalette palette;  // no role set: everything inherited
    if (readOnly)
        palette.setColor(QPalette::Base, edit->palette().color(QPalette::Window));
    edit->setPalette(palette);
}
