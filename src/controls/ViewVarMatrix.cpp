#include "controls/ViewVarMatrix.h"

#include "common/TextHelpers.h"
#include "controls/CtrlGroupNumber.h"
#include "controls/CtrlGroupParameter.h"
#include "data/FunctionTreeNode.h"
#include "data/NewData.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <climits>
#include <cstring>

namespace {


constexpr int CellTextFlags = Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine;
constexpr int HeaderTextFlags = Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine;
constexpr int TwoLineHeaderTextFlags = Qt::AlignHCenter | Qt::AlignVCenter;

// Client coordinates stay far inside the int range whatever the content size.
int ClampToClient(qint64 value)
{
    return static_cast<int>(std::clamp<qint64>(value, -0x100000, 0x100000));
}

int ClampToInt(qint64 value)
{
    return static_cast<int>(std::clamp<qint64>(value, 0, INT_MAX));
}

void DrawRaisedFrame(QPainter& painter, const QRect& r)
{
    const int w = r.width();
    const int h = r.height();
    painter.fillRect(QRect(r.left(), r.top(), w - 1, 1), Qt::white);
    painter.fillRect(QRect(r.left(), r.top(), 1, h - 1), Qt::white);
    painter.fillRect(QRect(r.left() + w - 1, r.top(), 1, h), Qt::black);
    painter.fillRect(QRect(r.left(), r.top() + h - 1, w, 1), Qt::black);
}

} // namespace

// ------------------------------------------------------------------ CAxis

qint64 CViewVarMatrix::CAxis::Edge(int k) const
{
    k = std::clamp(k, 0, std::max(count, 0));
    const int headers = std::min(k, headerCount);
    return static_cast<qint64>(headers) * headerSize + static_cast<qint64>(k - headers) * size;
}

int CViewVarMatrix::CAxis::IndexAt(qint64 position) const
{
    if (count <= 0)
        return -1;
    if (position < 0)
        return 0;
    const qint64 headerEnd = static_cast<qint64>(std::min(headerCount, count)) * headerSize;
    if (position < headerEnd)
        return static_cast<int>(position / headerSize);
    return static_cast<int>(std::min<qint64>(std::min(headerCount, count) + (position - headerEnd) / size, count - 1));
}

// ------------------------------------------------------------- construction

CViewVarMatrix::CViewVarMatrix(QWidget* parent)
    : QAbstractScrollArea(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // The painting covers the whole client area: no erase first.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAutoFillBackground(false);
    connect(horizontalScrollBar(), &QAbstractSlider::actionTriggered, this,
            [this](int action) { OnScrollBarAction(Qt::Horizontal, action); });
    connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this,
            [this](int action) { OnScrollBarAction(Qt::Vertical, action); });
    ApplyScrollBarPolicy();
    UpdateScrollBarRanges();
    RegisterDropTarget();
}

CViewVarMatrix::~CViewVarMatrix()
{
    // The editor goes first, and no longer reports to this half-destroyed grid.
    m_bEditing = false;
    // The note lives in the window, which outlives the grid.
    WatchEditRefusalNoteHosts(false);
    delete m_pRefusalNote.data();
    if (m_pEditor) {
        m_pEditor->removeEventFilter(this);
        delete m_pEditor.data();
    }
    // The drop target stops looking at the viewport before it goes.
    m_dropTarget.Revoke();
}

// ------------------------------------------------------------ group's side

CMatrixBlob* CViewVarMatrix::SetData(CMatrixBlob* plane)
{
    if (m_bEditing && m_pEditor)
        SetSelectionText(m_pEditor->text());
    CMatrixBlob* previous = m_pPlane;
    m_pPlane = plane;
    if (m_bEditing && m_pEditor) {
        m_pEditor->setText(GetCellEditText(m_nEditRow, m_nEditColumn));
        m_pEditor->setCursorPosition(static_cast<int>(m_pEditor->text().size()));
    }
    viewport()->update();
    return previous;
}

int CViewVarMatrix::SetDimensions(int dataRows, int dataColumns, int elementType)
{
    dataRows = std::clamp(dataRows, 0, INT_MAX - 1);
    dataColumns = std::clamp(dataColumns, 0, INT_MAX - 1);
    m_nElementType = elementType;
    m_rows.count = dataRows + m_nHeaderRows;
    m_rows.size = std::max(1, m_nDefaultRowHeight);
    m_rows.headerCount = m_nHeaderRows;
    m_rows.headerSize = m_rows.size;
    m_columns.count = dataColumns + m_nHeaderColumns;
    m_columns.headerCount = m_nHeaderColumns;
    m_columns.headerSize = HeaderColumnWidth();
    m_nDataColumnWidth = std::max(1, m_nDefaultColumnWidth);
    m_columns.size = FittedColumnWidth();
    // The origin follows the first visible cell at the new sizes.
    UpdateOrigin();
    ClampStateToGrid();
    // The view keeps its place as far as the new grid allows; the bars show it.
    ApplyScrollBarPolicy();
    UpdateScrollBarRanges();
    SettleInScrollRange();
    SyncScrollBars();
    if (m_bEditing) {
        if (m_pEditor)
            GetEditor();  // the number format follows the new element type
        PlaceEditor();
    }
    viewport()->update();
    return 0;
}

int CViewVarMatrix::SetShowMode(int mode)
{
    m_nShowMode = mode;
    if (mode == 0) {
        m_nHeaderColumns = m_nHeaderRows = 1;
        m_nFirstVisibleRow = m_nFirstVisibleColumn = 1;
    } else {
        m_nHeaderColumns = m_nHeaderRows = 0;
        m_nFirstVisibleRow = m_nFirstVisibleColumn = 0;
    }
    // The view shows the new first visible cell, not the old scroll place.
    UpdateOrigin();
    ApplyScrollBarPolicy();
    UpdateScrollBarRanges();
    SyncScrollBars();
    viewport()->update();
    return 0;
}

int CViewVarMatrix::SetCellWidth(int pixels)
{
    m_nDefaultColumnWidth = std::max(1, pixels);
    return 0;
}

int CViewVarMatrix::SetCellHeight(int pixels)
{
    m_nDefaultRowHeight = std::max(1, pixels);
    return 0;
}

int CViewVarMatrix::SetReadOnly(int readOnly)
{
    m_bReadOnly = readOnly != 0;
    viewport()->update();
    return 0;
}

INotifySourceMatrixView* CViewVarMatrix::SetListener(INotifySourceMatrixView* listener)
{
    INotifySourceMatrixView* previous = m_pListener;
    m_pListener = listener;
    return previous;
}

QSize CViewVarMatrix::GetTotalSize() const
{
    CAxis wanted = m_columns;
    wanted.size = std::max(1, m_nDataColumnWidth);
    return QSize(ClampToInt(wanted.Total()), ClampToInt(m_rows.Total()));
}

int CViewVarMatrix::EndEdit()
{
    if (!m_bEditing)
        return 1;
    const QString text = m_pEditor ? m_pEditor->text() : QString();
    // A text the cells cannot take as the number it shows stays in the open
    // editor, marked, rather than writing another number into them.
    if (!CellTextProblem(text).isEmpty())
        return 0;
    // Closed first, so the focus change below cannot end it a second time.
    m_bEditing = false;
    HideEditRefusalNote();
    if (m_pEditor) {
        if (m_pEditor->hasFocus())
            setFocus(Qt::OtherFocusReason);
        m_pEditor->hide();
    }
    SetSelectionText(text);
    viewport()->update();
    return 1;
}

int CViewVarMatrix::EndEditOrShowRefusal()
{
    if (EndEdit() != 0)
        return 1;
    // What is typed next goes to the editor, which says why it stayed.
    if (m_pEditor)
        m_pEditor->setFocus(Qt::OtherFocusReason);
    ShowEditRefusal();
    return 0;
}

int CViewVarMatrix::ScrollToRow(int dataRow)
{
    if (dataRow < 0 || m_rows.count <= 0 || m_columns.count <= 0)
        return 0;
    const int row = static_cast<int>(std::min<qint64>(static_cast<qint64>(dataRow) + m_nHeaderRows, INT_MAX));
    const CContentRect r = CellRect(row, 0);
    if (m_nFirstVisibleRow > row) {
        ScrollTo(r.left, r.top);
        return 0;
    }
    const int clientHeight = viewport()->height();
    if (clientHeight + m_nOriginY >= r.bottom)
        return 0;
    // Bring it to the bottom edge: as many rows above it as fit.
    const qint64 available = clientHeight - HeaderHeight();
    qint64 fitting = available > 0 ? available / m_rows.size : 0;
    fitting = std::min<qint64>(fitting, static_cast<qint64>(std::min(row, m_rows.count - 1)) + 1);
    ScrollTo(r.left, r.bottom - fitting * m_rows.size);
    return 0;
}

int CViewVarMatrix::SelectRow(int dataRow)
{
    const qint64 row = static_cast<qint64>(dataRow) + m_nHeaderRows;
    if (row < 0 || row >= m_rows.count || m_columns.count <= 0)
        return -1;
    m_nAnchorRow = m_nCurrentRow = static_cast<int>(row);
    m_nAnchorColumn = 0;
    m_nCurrentColumn = m_columns.count - 1;
    viewport()->update();
    return 0;
}

int CViewVarMatrix::RemoveRow(int dataRow)
{
    if (!m_pPlane || !m_pPlane->m_pData || dataRow < 0 || dataRow >= m_pPlane->m_nRows)
        return -1;
    const int rowBytes = m_pPlane->m_nCols * m_pPlane->GetElementSize();
    if (rowBytes <= 0)
        return -1;
    for (int r = dataRow; r + 1 < m_pPlane->m_nRows; ++r)
        std::memcpy(m_pPlane->GetRow(r), m_pPlane->GetRow(r + 1), static_cast<size_t>(rowBytes));
    std::memset(m_pPlane->GetRow(m_pPlane->m_nRows - 1), 0, static_cast<size_t>(rowBytes));
    viewport()->update();
    return 0;
}

namespace {

// Cells a shape of the type needs in its row; 0 for an unknown type.
int ShapeCellCount(int type)
{
    return type == 1 ? 4 : type == 2 ? 2 : 0;
}

} // namespace

int CViewVarMatrix::SetRowShape(int dataRow, const CMatrixRowShape& shape)
{
    const int cells = ShapeCellCount(shape.type);
    if (cells == 0 || !m_pPlane || dataRow < 0 || dataRow >= m_pPlane->m_nRows || m_pPlane->m_nCols < cells
        || !IsDataCell(dataRow + m_nHeaderRows, cells - 1 + m_nHeaderColumns))
        return -1;
    const int values[4] = {shape.x, shape.y, shape.width, shape.height};
    for (int c = 0; c < cells; ++c)
        WriteCellText(dataRow + m_nHeaderRows, c + m_nHeaderColumns, IntToText(values[c]), 0);
    viewport()->update();
    return 0;
}

int CViewVarMatrix::GetRowShape(int dataRow, CMatrixRowShape& shape) const
{
    const int cells = ShapeCellCount(shape.type);
    if (cells == 0 || !m_pPlane || dataRow < 0 || dataRow >= m_pPlane->m_nRows || m_pPlane->m_nCols < cells
        || !IsDataCell(dataRow + m_nHeaderRows, cells - 1 + m_nHeaderColumns))
        return -1;
    int values[4] = {0, 0, 0, 0};
    for (int c = 0; c < cells; ++c)
        values[c] = TextToInt(GetCellText(dataRow + m_nHeaderRows, c + m_nHeaderColumns));
    shape.x = values[0];
    shape.y = values[1];
    if (cells == 4) {
        shape.width = values[2];
        shape.height = values[3];
    }
    return 0;
}

int CViewVarMatrix::Reset()
{
    CloseEditorUnwritten();
    m_bSelecting = false;
    m_nAnchorColumn = m_nAnchorRow = -1;
    m_rows = CAxis();
    m_columns = CAxis();
    m_nDefaultRowHeight = 20;
    m_nDefaultColumnWidth = 80;
    m_nDataColumnWidth = 80;
    m_nCurrentColumn = m_nCurrentRow = -1;
    m_nOriginX = m_nOriginY = 0;
    m_pPlane = nullptr;
    m_nElementType = 0;
    m_nEditRow = m_nEditColumn = -1;
    m_nShowMode = 0;
    m_bReadOnly = false;
    m_pListener = nullptr;
    UpdateScrollBarRanges();
    SyncScrollBars();
    ApplyScrollBarPolicy();
    viewport()->update();
    return 0;
}

// ------------------------------------------------------------- cells

bool CViewVarMatrix::IsDataCell(int gridRow, int gridColumn) const
{
    return gridRow >= m_nHeaderRows && gridRow < m_rows.count && gridColumn >= m_nHeaderColumns
           && gridColumn < m_columns.count;
}

QString CViewVarMatrix::GetCellText(int gridRow, int gridColumn) const
{
    if (!m_pPlane || !IsDataCell(gridRow, gridColumn))
        return QString();
    const CVariantValue value = m_pPlane->GetAt(gridRow - m_nHeaderRows, gridColumn - m_nHeaderColumns);
    if (value.GetType() == VARIANT_TYPE_NULL)
        return QString();
    switch (m_nElementType) {
    case VARIANT_TYPE_BYTE:
    case VARIANT_TYPE_INT: return IntToText(value.GetInt());
    case VARIANT_TYPE_FLOAT: return FloatToText(value.GetFloat());
    case VARIANT_TYPE_DOUBLE: return DoubleToText(value.GetDouble());
    default: return QString();
    }
}

bool CViewVarMatrix::TextToCellValue(const QString& text, CVariantValue& value) const
{
    switch (m_nElementType) {
    case VARIANT_TYPE_BYTE:
        value.SetByte(static_cast<unsigned char>(static_cast<unsigned>(TextToInt(text)) & 0xFFu));
        return true;
    case VARIANT_TYPE_INT: value.SetInt(TextToInt(text)); return true;
    case VARIANT_TYPE_FLOAT: value.SetFloat(TextToFloat(text)); return true;
    case VARIANT_TYPE_DOUBLE: value.SetDouble(TextToDouble(text)); return true;
    default: return false;
    }
}

int CViewVarMatrix::WriteCellValue(int gridRow, int gridColumn, const CVariantValue& value, int notify)
{
    if (!m_pPlane || !IsDataCell(gridRow, gridColumn))
        return -1;
    const int dataRow = gridRow - m_nHeaderRows;
    const int dataColumn = gridColumn - m_nHeaderColumns;
    // SetAt refuses cells outside the plane, which may be smaller than the grid.
    if (!m_pPlane->SetAt(dataRow, dataColumn, value))
        return -1;
    if (notify)
        Notify(MATRIX_VIEW_CELL_WRITTEN, (static_cast<LPARAM>(dataRow) << 16) | dataColumn,
               reinterpret_cast<LPARAM>(this));
    return 0;
}

int CViewVarMatrix::WriteCellText(int gridRow, int gridColumn, const QString& text, int notify)
{
    if (!m_pPlane || !IsDataCell(gridRow, gridColumn))
        return -1;
    CVariantValue value;
    if (!TextToCellValue(text, value))
        return -1;
    return WriteCellValue(gridRow, gridColumn, value, notify);
}

int CViewVarMatrix::SetSelectionText(const QString& text)
{
    if (m_nAnchorRow < 0 || m_nAnchorColumn < 0 || !m_pPlane)
        return 0;
    // What a person typed goes in only as the number it shows.
    CVariantValue value;
    if (!CellTextProblem(text).isEmpty() || !TextToCellValue(text, value))
        return 0;
    // Header cells in the selection take no value; the text is converted once.
    const int firstRow = std::max(std::min(m_nAnchorRow, m_nCurrentRow), m_nHeaderRows);
    const int lastRow = std::min(std::max(m_nAnchorRow, m_nCurrentRow), m_rows.count - 1);
    const int firstColumn = std::max(std::min(m_nAnchorColumn, m_nCurrentColumn), m_nHeaderColumns);
    const int lastColumn = std::min(std::max(m_nAnchorColumn, m_nCurrentColumn), m_columns.count - 1);
    for (int r = firstRow; r <= lastRow; ++r)
        for (int c = firstColumn; c <= lastColumn; ++c)
            WriteCellValue(r, c, value, 1);
    // A number typed wider than its cell ("123456.250000") shows whole.
    if (firstRow <= lastRow && firstColumn <= lastColumn) {
        const QString shown = GetCellText(firstRow, firstColumn);
        if (m_bWidenAfterPress)
            QMetaObject::invokeMethod(this, [this, shown] { WidenColumnsToShow(shown); }, Qt::QueuedConnection);
        else
            WidenColumnsToShow(shown);
    }
    return 0;
}

void CViewVarMatrix::WidenColumnsToShow(const QString& text)
{
    // The cell text is drawn 4 pixels inside each side.
    QFont normal = font();
    normal.setBold(false);
    WidenColumnsTo(std::min(QFontMetrics(normal).horizontalAdvance(text) + 8, MaxFittedColumnWidth));
}

void CViewVarMatrix::WidenColumnsTo(int pixels)
{
    if (pixels <= m_nDataColumnWidth)
        return;
    m_nDataColumnWidth = pixels;
    RefitColumns();
    emit ColumnsWidened();
}

int CViewVarMatrix::HeaderColumnWidth() const
{
    const int width = std::max(1, m_nDefaultColumnWidth);
    if (m_nHeaderColumns <= 0)
        return width;
    // The widest label is the last row's; a two-line label stacks "row" on its number.
    const int lastRow = std::max(0, m_rows.count - m_nHeaderRows - 1);
    QFont bold = font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    const int label = m_nElementType == VARIANT_TYPE_BYTE
                          ? std::max(metrics.horizontalAdvance(QStringLiteral("row")),
                                     metrics.horizontalAdvance(IntToText(lastRow)))
                          : metrics.horizontalAdvance(QStringLiteral("row%1").arg(lastRow));
    // Room for the raised frame on both sides.
    return std::max(width, label + 4);
}

int CViewVarMatrix::FittedColumnWidth() const
{
    const int wanted = std::max(1, m_nDataColumnWidth);
    // Scrolling goes by whole columns: one wider than the room beside the
    // header could never be seen whole, its number read cut as another.
    if (!isVisible())
        return wanted;
    const int room = viewport()->width() - HeaderWidth();
    return std::min(wanted, std::max(1, room));
}

void CViewVarMatrix::RefitColumns()
{
    m_columns.size = FittedColumnWidth();
    // The view is placed anew from its first visible cell: an origin kept
    // from the old widths would start the data area inside another column.
    UpdateOrigin();
    UpdateScrollBarRanges();
    SettleInScrollRange();
    SyncScrollBars();
    if (m_bEditing)
        PlaceEditor();
    viewport()->update();
}

void CViewVarMatrix::Notify(int event, LPARAM a, LPARAM b)
{
    if (m_pListener)
        m_pListener->OnMatrixViewSourceNotify(event, a, b);
}

// ------------------------------------------------------------- editing

QString CViewVarMatrix::GetCellEditText(int gridRow, int gridColumn) const
{
    // A real with every digit it needs: an edit ended unchanged writes back
    // the same value ("%f" would write 1e-7 back as 0).
    if (m_pPlane && IsDataCell(gridRow, gridColumn)
        && (m_nElementType == VARIANT_TYPE_FLOAT || m_nElementType == VARIANT_TYPE_DOUBLE)) {
        const CVariantValue value = m_pPlane->GetAt(gridRow - m_nHeaderRows, gridColumn - m_nHeaderColumns);
        if (value.GetType() == VARIANT_TYPE_NULL)
            return QString();
        return m_nElementType == VARIANT_TYPE_FLOAT ? FloatToExactText(value.GetFloat())
                                                     : DoubleToExactText(value.GetDouble());
    }
    return GetCellText(gridRow, gridColumn);
}

int CViewVarMatrix::CellNumberType() const
{
    if (m_nElementType == VARIANT_TYPE_BYTE || m_nElementType == VARIANT_TYPE_INT)
        return NUMBER_EDIT_INTEGER;
    return m_nElementType == VARIANT_TYPE_FLOAT ? NUMBER_EDIT_FLOAT : NUMBER_EDIT_DOUBLE;
}

QString CViewVarMatrix::CellTextProblem(const QString& text) const
{
    if (m_nElementType == VARIANT_TYPE_BYTE)
        return ByteNumberTextProblem(text);
    return NumberTextProblem(text, CellNumberType());
}

QString CViewVarMatrix::GetEditRefusal() const
{
    if (!m_bEditing || !m_pEditor)
        return QString();
    return CellTextProblem(m_pEditor->text());
}

void CViewVarMatrix::MarkEditorValidity()
{
    if (!m_pEditor)
        return;
    const QString problem = CellTextProblem(m_pEditor->text());
    // Only the text's colour is set; the rest follows the grid.
    QPalette palette;
    if (!problem.isEmpty())
        palette.setColor(QPalette::Text,
                         CCtrlGroupParameterNumberEdit::InvalidTextColour(viewport()->palette().color(QPalette::Base)));
    m_pEditor->setPalette(palette);
    m_pEditor->setToolTip(problem);
}

QLabel* CViewVarMatrix::GetEditRefusalNote() const
{
    return m_pRefusalNote.data();
}

void CViewVarMatrix::ShowEditRefusal()
{
    if (!m_pEditor)
        return;
    QApplication::beep();
    KeepEditRefusalInView();
}

void CViewVarMatrix::KeepEditRefusalInView()
{
    if (!m_pEditor)
        return;
    // What is typed next goes to this editor: it must be where the person looks.
    BringEditIntoView();
    QWidget* host = window();
    if (!m_pRefusalNote) {
        // Drawn as a tooltip is, but it neither takes clicks nor goes at one.
        m_pRefusalNote = new QLabel(host);
        // The reason quotes what was typed or pasted, markup included.
        m_pRefusalNote->setTextFormat(Qt::PlainText);
        m_pRefusalNote->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_pRefusalNote->setFocusPolicy(Qt::NoFocus);
        m_pRefusalNote->setForegroundRole(QPalette::ToolTipText);
        m_pRefusalNote->setBackgroundRole(QPalette::ToolTipBase);
        m_pRefusalNote->setAutoFillBackground(true);
        m_pRefusalNote->setFrameStyle(QFrame::Box | QFrame::Plain);
        m_pRefusalNote->setMargin(2);
    } else if (m_pRefusalNote->parentWidget() != host) {
        WatchEditRefusalNoteHosts(false);
        m_pRefusalNote->setParent(host);
    }
    m_pRefusalNote->setText(GetEditRefusal());
    m_bRefusalNoteShown = true;
    WatchEditRefusalNoteHosts(true);
    PlaceEditRefusalNote();
}

void CViewVarMatrix::PlaceEditRefusalNote()
{
    if (!m_pRefusalNote)
        return;
    QWidget* host = m_pRefusalNote->parentWidget();
    if (!m_bRefusalNoteShown || !m_bEditing || !m_pEditor || !host || host != window() || !isVisible()) {
        m_pRefusalNote->hide();
        return;
    }
    const QRect editor(m_pEditor->mapTo(host, QPoint(0, 0)), m_pEditor->size());
    QRect inSight = editor;
    for (QWidget* w = m_pEditor->parentWidget(); w && w != host; w = w->parentWidget())
        inSight &= QRect(w->mapTo(host, QPoint(0, 0)), w->size());
    if (inSight.isEmpty()) {
        m_pRefusalNote->hide();
        return;
    }
    // One line where the window is wide enough, else wrapped to its width.
    m_pRefusalNote->setWordWrap(false);
    QSize size = m_pRefusalNote->sizeHint();
    if (size.width() > host->width()) {
        m_pRefusalNote->setWordWrap(true);
        size = QSize(host->width(), m_pRefusalNote->heightForWidth(host->width()));
    }
    const int gap = 2;
    const int x = std::clamp(inSight.left(), 0, std::max(0, host->width() - size.width()));
    int y = inSight.bottom() + 1 + gap;
    if (y + size.height() > host->height())
        y = std::max(0, inSight.top() - gap - size.height());
    m_pRefusalNote->setGeometry(x, y, size.width(), size.height());
    m_pRefusalNote->raise();
    m_pRefusalNote->show();
}

void CViewVarMatrix::HideEditRefusalNote()
{
    if (!m_bRefusalNoteShown)
        return;
    m_bRefusalNoteShown = false;
    WatchEditRefusalNoteHosts(false);
    if (m_pRefusalNote)
        m_pRefusalNote->hide();
}

void CViewVarMatrix::WatchEditRefusalNoteHosts(bool watch)
{
    for (const QPointer<QWidget>& host : m_refusalNoteHosts)
        if (host)
            host->removeEventFilter(this);
    m_refusalNoteHosts.clear();
    if (!watch || !m_pRefusalNote)
        return;
    QWidget* top = m_pRefusalNote->parentWidget();
    for (QWidget* w = this; w; w = w->parentWidget()) {
        w->installEventFilter(this);
        m_refusalNoteHosts.emplace_back(w);
        if (w == top)
            break;
    }
}

CMyNumEdit* CViewVarMatrix::GetEditor()
{
    if (!m_pEditor) {
        m_pEditor = new CMyNumEdit(viewport());
        SetCtrlId(m_pEditor, TakeCtrlId());
        m_pEditor->setFrame(false);
        m_pEditor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_pEditor->setGeometry(0, 0, 0, 0);
        m_pEditor->hide();
        m_pEditor->installEventFilter(this);
        // A separator or exponent a cell cannot take stays as typed, refused
        // with a beep and a tooltip, so that the digits around it never join
        // into another number; the edit is then not written (EndEdit).
        m_pEditor->SetKeepRefusedCharacters(true);
        // Once the person types or puts the text right, the reason shown for
        // the text as it was goes; the colour and the tooltip follow the text.
        connect(m_pEditor, &QLineEdit::textChanged, this, [this] {
            HideEditRefusalNote();
            MarkEditorValidity();
        });
    }
    m_pEditor->SetNumberFormat(CellNumberType(), -1, -1, 1);
    MarkEditorValidity();
    return m_pEditor;
}

int CViewVarMatrix::BeginEdit(int gridRow, int gridColumn)
{
    if (m_bReadOnly)
        return -1;
    if (m_bEditing)
        return 0;
    if (!IsDataCell(gridRow, gridColumn))
        return -1;
    CMyNumEdit* editor = GetEditor();
    editor->setText(GetCellEditText(gridRow, gridColumn));
    m_nEditRow = gridRow;
    m_nEditColumn = gridColumn;
    // What is typed is seen where it lands: the cell comes wholly into view.
    ScrollCellWhollyIntoView(gridRow, gridColumn);
    // Placed and focused before the state opens, so the grid's own loss of
    // focus to its editor does not end the edit.
    PlaceEditor();
    editor->show();
    editor->setCursorPosition(static_cast<int>(editor->text().size()));
    editor->setFocus(Qt::OtherFocusReason);
    m_bEditing = true;
    viewport()->update();
    return 0;
}

void CViewVarMatrix::PlaceEditor()
{
    if (!m_pEditor || m_nEditRow < 0 || m_nEditColumn < 0)
        return;
    const CContentRect cell = CellRect(m_nEditRow, m_nEditColumn);
    if (cell.Intersects(VisibleDataArea())) {
        m_pEditor->setGeometry(ToClient(cell).adjusted(2, 2, -2, -2));
        m_pEditor->show();
        if (m_bEditing)
            m_pEditor->setFocus(Qt::OtherFocusReason);
    } else {
        // Open but out of sight until the cell scrolls back.
        m_pEditor->setGeometry(10000, 0, 0, 0);
    }
    PlaceEditRefusalNote();
}

void CViewVarMatrix::BringEditIntoView()
{
    // A scroll places the editor again.
    if (m_bEditing)
        ScrollCellWhollyIntoView(m_nEditRow, m_nEditColumn);
}

void CViewVarMatrix::CloseEditorUnwritten()
{
    if (!m_bEditing)
        return;
    m_bEditing = false;
    HideEditRefusalNote();
    if (m_pEditor) {
        if (m_pEditor->hasFocus())
            setFocus(Qt::OtherFocusReason);
        m_pEditor->hide();
    }
}

void CViewVarMatrix::ClampStateToGrid()
{
    const bool hasData = m_rows.count > m_nHeaderRows && m_columns.count > m_nHeaderColumns;
    if (!hasData || m_nAnchorRow < 0 || m_nAnchorColumn < 0 || m_nCurrentRow < 0 || m_nCurrentColumn < 0) {
        m_nAnchorRow = m_nAnchorColumn = m_nCurrentRow = m_nCurrentColumn = -1;
        m_bSelecting = false;
    } else {
        m_nAnchorRow = std::min(m_nAnchorRow, m_rows.count - 1);
        m_nCurrentRow = std::min(m_nCurrentRow, m_rows.count - 1);
        m_nAnchorColumn = std::min(m_nAnchorColumn, m_columns.count - 1);
        m_nCurrentColumn = std::min(m_nCurrentColumn, m_columns.count - 1);
    }
    if (!hasData) {
        CloseEditorUnwritten();
    } else if (m_bEditing) {
        m_nEditRow = std::clamp(m_nEditRow, m_nHeaderRows, m_rows.count - 1);
        m_nEditColumn = std::clamp(m_nEditColumn, m_nHeaderColumns, m_columns.count - 1);
    }
    const int firstRow = std::clamp(m_nFirstVisibleRow, m_nHeaderRows, std::max(m_nHeaderRows, m_rows.count - 1));
    const int firstColumn =
        std::clamp(m_nFirstVisibleColumn, m_nHeaderColumns, std::max(m_nHeaderColumns, m_columns.count - 1));
    if (firstRow != m_nFirstVisibleRow || firstColumn != m_nFirstVisibleColumn) {
        // Settled as a scroll there would be: within the scrolling range.
        qint64 a = m_columns.Start(firstColumn) - HeaderWidth();
        qint64 b = m_rows.Start(firstRow) - HeaderHeight();
        if (viewport()->width() + a > m_columns.Total())
            a = GetMaxScrollX();
        if (viewport()->height() + b > m_rows.Total())
            b = GetMaxScrollY();
        m_nFirstVisibleColumn =
            std::clamp(m_columns.IndexAt(std::max<qint64>(a, 0) + HeaderWidth()), m_nHeaderColumns,
                       std::max(m_nHeaderColumns, m_columns.count - 1));
        m_nFirstVisibleRow = std::clamp(m_rows.IndexAt(std::max<qint64>(b, 0) + HeaderHeight()), m_nHeaderRows,
                                        std::max(m_nHeaderRows, m_rows.count - 1));
        UpdateOrigin();
    }
}

// ------------------------------------------------------------- geometry

CViewVarMatrix::CContentRect CViewVarMatrix::CellRect(int gridRow, int gridColumn) const
{
    CContentRect r;
    r.left = m_columns.Start(gridColumn);
    r.right = m_columns.End(gridColumn);
    r.top = m_rows.Start(gridRow);
    r.bottom = m_rows.End(gridRow);
    return r;
}

QRect CViewVarMatrix::GetCellRect(int gridRow, int gridColumn) const
{
    const CContentRect r = CellRect(gridRow, gridColumn);
    return QRect(ClampToInt(r.left), ClampToInt(r.top), ClampToInt(r.right - r.left), ClampToInt(r.bottom - r.top));
}

CViewVarMatrix::CContentRect CViewVarMatrix::VisibleDataArea() const
{
    CContentRect area;
    area.left = m_nOriginX + HeaderWidth();
    area.top = m_nOriginY + HeaderHeight();
    area.right = m_nOriginX + viewport()->width();
    area.bottom = m_nOriginY + viewport()->height();
    return area;
}

QRect CViewVarMatrix::ToClient(const CContentRect& r) const
{
    const int left = ClampToClient(r.left - m_nOriginX);
    const int top = ClampToClient(r.top - m_nOriginY);
    const int right = ClampToClient(r.right - m_nOriginX);
    const int bottom = ClampToClient(r.bottom - m_nOriginY);
    return QRect(left, top, right - left, bottom - top);
}

int CViewVarMatrix::HitTest(const QPoint& point, int& row, int& column, bool drag) const
{
    row = column = -1;
    if (m_rows.count <= 0 || m_columns.count <= 0)
        return -1;
    row = m_rows.IndexAt(m_nOriginY + point.y());
    column = m_columns.IndexAt(m_nOriginX + point.x());
    // The pinned header strips do not scroll.
    if (!drag) {
        if (m_nHeaderColumns > 0 && point.x() < m_columns.First())
            column = 0;
        if (m_nHeaderRows > 0 && point.y() < m_rows.First())
            row = 0;
    }
    return 0;
}

bool CViewVarMatrix::IsRowVisible(int row) const
{
    if (row < m_nFirstVisibleRow)
        return false;
    const qint64 used = HeaderHeight() + m_rows.End(row) - m_rows.Start(m_nFirstVisibleRow);
    return used <= viewport()->height();
}

bool CViewVarMatrix::IsColumnVisible(int column) const
{
    if (column < m_nFirstVisibleColumn)
        return false;
    const qint64 used = HeaderWidth() + m_columns.End(column) - m_columns.Start(m_nFirstVisibleColumn);
    return used <= viewport()->width();
}

qint64 CViewVarMatrix::WholeCellsBeside(const CAxis& axis, int client, int header)
{
    // At least one cell is shown however small the view.
    const qint64 room = static_cast<qint64>(client) - header;
    return std::max<qint64>(1, room > 0 ? room / axis.size : 0);
}

int CViewVarMatrix::MaxFirstVisible(const CAxis& axis, int client, int header, int headerCount)
{
    // As many whole cells as fit beside the header end the axis.
    if (axis.count <= headerCount)
        return headerCount;
    return static_cast<int>(std::max<qint64>(headerCount, axis.count - WholeCellsBeside(axis, client, header)));
}

int CViewVarMatrix::FirstVisibleToShow(const CAxis& axis, int index, int first, int client, int header,
                                       int headerCount)
{
    if (index < first)
        return index;
    if (header + axis.End(index) - axis.Start(first) <= client)
        return first;
    // The cell ends the view: as many whole cells before it as fit.
    return static_cast<int>(std::clamp<qint64>(index - WholeCellsBeside(axis, client, header) + 1, headerCount, index));
}

void CViewVarMatrix::ScrollCellWhollyIntoView(int gridRow, int gridColumn)
{
    if (!IsDataCell(gridRow, gridColumn))
        return;
    const int column = FirstVisibleToShow(m_columns, gridColumn, m_nFirstVisibleColumn, viewport()->width(),
                                          HeaderWidth(), m_nHeaderColumns);
    const int row =
        FirstVisibleToShow(m_rows, gridRow, m_nFirstVisibleRow, viewport()->height(), HeaderHeight(), m_nHeaderRows);
    ShowFromCell(row, column);
}

void CViewVarMatrix::ShowFromCell(int row, int column)
{
    if (column == m_nFirstVisibleColumn && row == m_nFirstVisibleRow)
        return;
    m_nFirstVisibleColumn = column;
    m_nFirstVisibleRow = row;
    UpdateOrigin();
    SyncScrollBars();
    if (m_bEditing)
        PlaceEditor();
    viewport()->update();
}

qint64 CViewVarMatrix::MaxScroll(const CAxis& axis, int client, int header, int headerCount)
{
    if (axis.count <= 0)
        return 0;
    return std::max<qint64>(0, axis.Start(MaxFirstVisible(axis, client, header, headerCount)) - header);
}

int CViewVarMatrix::GetMaxFirstVisibleColumn() const
{
    return MaxFirstVisible(m_columns, viewport()->width(), HeaderWidth(), m_nHeaderColumns);
}

int CViewVarMatrix::GetMaxFirstVisibleRow() const
{
    return MaxFirstVisible(m_rows, viewport()->height(), HeaderHeight(), m_nHeaderRows);
}

qint64 CViewVarMatrix::GetMaxScrollX() const
{
    return MaxScroll(m_columns, viewport()->width(), HeaderWidth(), m_nHeaderColumns);
}

qint64 CViewVarMatrix::GetMaxScrollY() const
{
    return MaxScroll(m_rows, viewport()->height(), HeaderHeight(), m_nHeaderRows);
}

void CViewVarMatrix::UpdateOrigin()
{
    m_nOriginX = std::max<qint64>(0, m_columns.Start(m_nFirstVisibleColumn) - HeaderWidth());
    m_nOriginY = std::max<qint64>(0, m_rows.Start(m_nFirstVisibleRow) - HeaderHeight());
}

// ------------------------------------------------------------- scrolling

int CViewVarMatrix::ScrollTo(qint64 x, qint64 y)
{
    if (m_rows.count <= 0 || m_columns.count <= 0)
        return 0;
    const int headerWidth = HeaderWidth();
    const int headerHeight = HeaderHeight();
    qint64 a = x - headerWidth;
    qint64 b = y - headerHeight;
    if (viewport()->width() + a > m_columns.Total())
        a = GetMaxScrollX();
    else if (a < 0)
        a = 0;
    if (viewport()->height() + b > m_rows.Total())
        b = GetMaxScrollY();
    else if (b < 0)
        b = 0;
    // Never the header cell itself, even in a grid without data cells, and
    // never past the place where the last cell ends the view.
    const int column = std::min(std::max(m_columns.IndexAt(a + headerWidth), m_nHeaderColumns),
                                GetMaxFirstVisibleColumn());
    const int row = std::min(std::max(m_rows.IndexAt(b + headerHeight), m_nHeaderRows), GetMaxFirstVisibleRow());
    ShowFromCell(row, column);
    return 0;
}

int CViewVarMatrix::OnHScroll(int code, qint64 trackPosition)
{
    const CContentRect first = CellRect(m_nFirstVisibleRow, m_nFirstVisibleColumn);
    const int page = viewport()->width() - HeaderWidth();
    switch (code) {
    case SB_LINELEFT:
        if (m_nFirstVisibleColumn >= m_nHeaderColumns + 1) {
            const CContentRect r = CellRect(m_nFirstVisibleRow, m_nFirstVisibleColumn - 1);
            ScrollTo(r.left, r.top);
        }
        break;
    case SB_LINERIGHT: {
        const CContentRect r = CellRect(m_nFirstVisibleRow, m_nFirstVisibleColumn + 1);
        ScrollTo(r.left, r.top);
        break;
    }
    case SB_PAGELEFT: ScrollTo(first.left - page, first.top); break;
    case SB_PAGERIGHT: ScrollTo(first.left + page, first.top); break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: ScrollTo(trackPosition, first.top); break;
    default: break;
    }
    return 0;
}

int CViewVarMatrix::OnVScroll(int code, qint64 trackPosition)
{
    const CContentRect first = CellRect(m_nFirstVisibleRow, m_nFirstVisibleColumn);
    const int page = viewport()->height() - HeaderHeight();
    switch (code) {
    case SB_LINEUP:
        if (m_nFirstVisibleRow >= m_nHeaderRows + 1) {
            const CContentRect r = CellRect(m_nFirstVisibleRow - 1, m_nFirstVisibleColumn);
            ScrollTo(r.left, r.top);
        }
        break;
    case SB_LINEDOWN: {
        const CContentRect r = CellRect(m_nFirstVisibleRow + 1, m_nFirstVisibleColumn);
        ScrollTo(r.left, r.top);
        break;
    }
    case SB_PAGEUP: ScrollTo(first.left, first.top - page); break;
    case SB_PAGEDOWN: ScrollTo(first.left, first.top + page); break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: ScrollTo(first.left, trackPosition); break;
    default: break;
    }
    return 0;
}

void CViewVarMatrix::OnScrollBarAction(Qt::Orientation orientation, int action)
{
    QScrollBar* bar = orientation == Qt::Horizontal ? horizontalScrollBar() : verticalScrollBar();
    int code = -1;
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub: code = SB_LINEUP; break;
    case QAbstractSlider::SliderSingleStepAdd: code = SB_LINEDOWN; break;
    case QAbstractSlider::SliderPageStepSub: code = SB_PAGEUP; break;
    case QAbstractSlider::SliderPageStepAdd: code = SB_PAGEDOWN; break;
    case QAbstractSlider::SliderMove: code = SB_THUMBTRACK; break;
    default: break;
    }
    // The bars show the origin; the thumb asks for the first visible cell's
    // content position, which lies one header further.
    const qint64 track = static_cast<qint64>(bar->sliderPosition())
                         + (orientation == Qt::Horizontal ? HeaderWidth() : HeaderHeight());
    if (orientation == Qt::Horizontal)
        OnHScroll(code, track);
    else
        OnVScroll(code, track);
    // The bar shows where the grid went, whatever the bar itself proposed.
    bar->setSliderPosition(ClampToInt(orientation == Qt::Horizontal ? m_nOriginX : m_nOriginY));
}

void CViewVarMatrix::SyncScrollBars()
{
    horizontalScrollBar()->setValue(ClampToInt(m_nOriginX));
    verticalScrollBar()->setValue(ClampToInt(m_nOriginY));
}

void CViewVarMatrix::UpdateScrollBarRanges()
{
    // A bar runs from origin 0 to the origin that shows the last cell at the
    // view's end, and pages by the data area beside the pinned header; a grid
    // that fits has an empty range, so its bar is not shown.
    horizontalScrollBar()->setPageStep(std::max(1, viewport()->width() - HeaderWidth()));
    verticalScrollBar()->setPageStep(std::max(1, viewport()->height() - HeaderHeight()));
    horizontalScrollBar()->setSingleStep(std::max(1, m_columns.size));
    verticalScrollBar()->setSingleStep(std::max(1, m_rows.size));
    horizontalScrollBar()->setRange(0, ClampToInt(GetMaxScrollX()));
    verticalScrollBar()->setRange(0, ClampToInt(GetMaxScrollY()));
}

void CViewVarMatrix::SettleInScrollRange()
{
    if (m_rows.count <= 0 || m_columns.count <= 0)
        return;
    const int row = std::min(m_nFirstVisibleRow, GetMaxFirstVisibleRow());
    const int column = std::min(m_nFirstVisibleColumn, GetMaxFirstVisibleColumn());
    if (row == m_nFirstVisibleRow && column == m_nFirstVisibleColumn)
        return;
    m_nFirstVisibleRow = row;
    m_nFirstVisibleColumn = column;
    UpdateOrigin();
    if (m_bEditing)
        PlaceEditor();
    viewport()->update();
}

void CViewVarMatrix::ApplyScrollBarPolicy()
{
    // Show mode 0 has scroll bars, shown when the grid does not fit.
    const Qt::ScrollBarPolicy policy = m_nShowMode == 0 ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
    setHorizontalScrollBarPolicy(policy);
    setVerticalScrollBarPolicy(policy);
}

void CViewVarMatrix::scrollContentsBy(int, int)
{
}

// ------------------------------------------------------------- painting

void CViewVarMatrix::DrawGridText(QPainter& painter, const QRect& rect, int flags, const QString& text)
{
    painter.drawText(rect, flags, text);
}

void CViewVarMatrix::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    const QRect client = viewport()->rect();
    painter.fillRect(client, m_bReadOnly ? MatrixGridReadOnlyColour : MatrixGridCellColour);
    if (m_rows.count <= 0 || m_columns.count <= 0)
        return;

    const CContentRect area = VisibleDataArea();
    const qint64 totalWidth = m_columns.Total();
    const qint64 totalHeight = m_rows.Total();

    // Grid lines: at 0 and after every cell, only those inside the visible data area.
    if (area.left < area.right && area.top < area.bottom) {
        painter.setPen(QPen(MatrixGridLineColour, 0));
        const int lineLeft = ClampToClient(std::max<qint64>(0, area.left) - m_nOriginX);
        const int lineRight = ClampToClient(std::min<qint64>(totalWidth, area.right) - m_nOriginX) - 1;
        const int lineTop = ClampToClient(std::max<qint64>(0, area.top) - m_nOriginY);
        const int lineBottom = ClampToClient(std::min<qint64>(totalHeight, area.bottom) - m_nOriginY) - 1;
        // A line at every cell edge whose one-pixel strip lies in the area.
        const int lastVertical = std::min(m_columns.IndexAt(area.right - 1) + 1, m_columns.count);
        if (lineTop <= lineBottom)
            for (int k = m_columns.IndexAt(std::max<qint64>(area.left, 0)); k <= lastVertical; ++k) {
                const qint64 edge = m_columns.Edge(k);
                if (edge >= area.left && edge < area.right)
                    painter.drawLine(ClampToClient(edge - m_nOriginX), lineTop, ClampToClient(edge - m_nOriginX),
                                     lineBottom);
            }
        const int lastHorizontal = std::min(m_rows.IndexAt(area.bottom - 1) + 1, m_rows.count);
        if (lineLeft <= lineRight)
            for (int k = m_rows.IndexAt(std::max<qint64>(area.top, 0)); k <= lastHorizontal; ++k) {
                const qint64 edge = m_rows.Edge(k);
                if (edge >= area.top && edge < area.bottom)
                    painter.drawLine(lineLeft, ClampToClient(edge - m_nOriginY), lineRight,
                                     ClampToClient(edge - m_nOriginY));
            }

        // Cell texts of the data cells in sight; no other cell is formatted.
        if (m_pPlane) {
            painter.setPen(MatrixGridTextColour);
            QFont normal = font();
            normal.setBold(false);
            painter.setFont(normal);
            const int firstRow = std::max(m_rows.IndexAt(area.top), m_nHeaderRows);
            const int lastRow = m_rows.IndexAt(area.bottom - 1);
            const int firstColumn = std::max(m_columns.IndexAt(area.left), m_nHeaderColumns);
            const int lastColumn = m_columns.IndexAt(area.right - 1);
            for (int r = firstRow; r <= lastRow; ++r)
                for (int c = firstColumn; c <= lastColumn; ++c) {
                    const QString text = GetCellText(r, c);
                    if (text.isEmpty())
                        continue;
                    const QRect rect = ToClient(CellRect(r, c)).adjusted(4, 4, -4, -4);
                    // A number wider than its cell keeps its sign and leading digits:
                    // cut on the right, marked, rather than losing the sign on the left.
                    if (painter.fontMetrics().horizontalAdvance(text) > rect.width())
                        DrawGridText(painter, rect, (CellTextFlags & ~Qt::AlignHorizontal_Mask) | Qt::AlignLeft,
                                     painter.fontMetrics().elidedText(text, Qt::ElideRight, rect.width()));
                    else
                        DrawGridText(painter, rect, CellTextFlags, text);
                }
        }
    }

    if (m_nHeaderRows > 0 && m_nHeaderColumns > 0)
        PaintHeaders(painter);

    // Selection frame.
    if (m_nAnchorRow != -1 && m_nAnchorColumn != -1) {
        CContentRect selection;
        selection.left = m_columns.Start(std::min(m_nAnchorColumn, m_nCurrentColumn));
        selection.right = m_columns.End(std::max(m_nAnchorColumn, m_nCurrentColumn));
        selection.top = m_rows.Start(std::min(m_nAnchorRow, m_nCurrentRow));
        selection.bottom = m_rows.End(std::max(m_nAnchorRow, m_nCurrentRow));
        if (selection.Intersects(area)) {
            const QRect r = ToClient(selection);
            painter.setPen(QPen(Qt::black, 0));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(r.adjusted(0, 0, -1, -1));
        }
    }
}

void CViewVarMatrix::PaintHeaders(QPainter& painter)
{
    const int clientWidth = viewport()->width();
    const int clientHeight = viewport()->height();
    const int headerWidth = m_columns.First();
    const int headerHeight = m_rows.First();
    const bool twoLines = m_nElementType == VARIANT_TYPE_BYTE;

    painter.fillRect(QRect(0, 0, ClampToClient(m_columns.Total() - m_nOriginX), headerHeight), MatrixGridHeaderColour);
    painter.fillRect(QRect(0, 0, headerWidth, ClampToClient(m_rows.Total() - m_nOriginY)), MatrixGridHeaderColour);

    QFont bold = font();
    bold.setBold(true);
    painter.setFont(bold);
    painter.setPen(MatrixGridTextColour);

    // Column headers in sight; the one under the pinned corner has no label.
    const int firstColumn = m_columns.IndexAt(m_nOriginX);
    const int lastColumn = m_columns.IndexAt(m_nOriginX + clientWidth - 1);
    for (int c = firstColumn; c <= lastColumn && c >= 0; ++c) {
        CContentRect cell = CellRect(0, c);
        cell.top = m_nOriginY;
        cell.bottom = m_nOriginY + headerHeight;
        const QRect r = ToClient(cell);
        if (c != m_nFirstVisibleColumn - 1) {
            const QString label = twoLines ? QStringLiteral("col\n%1").arg(c - 1) : QStringLiteral("col%1").arg(c - 1);
            DrawGridText(painter, r, twoLines ? TwoLineHeaderTextFlags : HeaderTextFlags, label);
        }
        DrawRaisedFrame(painter, r);
    }
    const int firstRow = m_rows.IndexAt(m_nOriginY);
    const int lastRow = m_rows.IndexAt(m_nOriginY + clientHeight - 1);
    for (int r = firstRow; r <= lastRow && r >= 0; ++r) {
        CContentRect cell = CellRect(r, 0);
        cell.left = m_nOriginX;
        cell.right = m_nOriginX + headerWidth;
        const QRect rect = ToClient(cell);
        if (r != m_nFirstVisibleRow - 1) {
            const QString label = twoLines ? QStringLiteral("row\n%1").arg(r - 1) : QStringLiteral("row%1").arg(r - 1);
            DrawGridText(painter, rect, twoLines ? TwoLineHeaderTextFlags : HeaderTextFlags, label);
        }
        DrawRaisedFrame(painter, rect);
    }
}

void CViewVarMatrix::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // A larger view may hold the end of the grid from an earlier cell on.
    RefitColumns();
}

// ------------------------------------------------------------- mouse

void CViewVarMatrix::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    setFocus(Qt::MouseFocusReason);
    // An edit the cells cannot take keeps the editor and the selection.
    if (m_bEditing && EndEditOrShowRefusal() == 0)
        return;
    int row = -1;
    int column = -1;
    if (HitTest(event->position().toPoint(), row, column, false) != 0)
        return;
    const bool sameSingleCell = row == m_nAnchorRow && row == m_nCurrentRow && column == m_nAnchorColumn
                                && column == m_nCurrentColumn;
    if (sameSingleCell || m_bSelecting)
        return;
    if (m_nHeaderRows > 0 && row == 0) {
        m_nAnchorRow = 0;
        m_nCurrentRow = m_rows.count - 1;
    } else {
        m_nAnchorRow = m_nCurrentRow = row;
    }
    if (m_nHeaderColumns > 0 && column == 0) {
        m_nAnchorColumn = 0;
        m_nCurrentColumn = m_columns.count - 1;
        viewport()->update();
        m_bSelecting = true;
        Notify(MATRIX_VIEW_ROW_HEADER, m_nAnchorRow - m_nHeaderRows, 0);
        return;
    }
    m_nAnchorColumn = m_nCurrentColumn = column;
    viewport()->update();
    m_bSelecting = true;
}

void CViewVarMatrix::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_bSelecting)
        return;
    int row = -1;
    int column = -1;
    if (HitTest(event->position().toPoint(), row, column, true) != 0)
        return;
    const bool rowHeaderDrag = m_nHeaderRows > 0 && m_nAnchorRow == 0;
    const bool columnHeaderDrag = m_nHeaderColumns > 0 && m_nAnchorColumn == 0;
    if (rowHeaderDrag)
        row = m_rows.count - 1;
    if (columnHeaderDrag)
        column = m_columns.count - 1;
    if (row == m_nCurrentRow && column == m_nCurrentColumn)
        return;
    m_nCurrentRow = row;
    m_nCurrentColumn = column;
    // Auto-scrolling advances one line per mouse move, toward the moving corner.
    if (!IsRowVisible(m_nCurrentRow) && !rowHeaderDrag)
        OnVScroll(m_nCurrentRow > m_nFirstVisibleRow ? SB_LINEDOWN : SB_LINEUP);
    if (!IsColumnVisible(m_nCurrentColumn) && !columnHeaderDrag)
        OnHScroll(m_nCurrentColumn > m_nFirstVisibleColumn ? SB_LINERIGHT : SB_LINELEFT);
    viewport()->update();
}

void CViewVarMatrix::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    if (!m_bSelecting)
        return;
    m_bSelecting = false;
    if (m_nAnchorRow < 0 || m_nAnchorColumn < 0)
        return;
    // Header cells in the selection are not counted.
    const int firstColumn = std::max(std::min(m_nAnchorColumn, m_nCurrentColumn), m_nHeaderColumns);
    const int lastColumn = std::max(m_nAnchorColumn, m_nCurrentColumn);
    const int firstRow = std::max(std::min(m_nAnchorRow, m_nCurrentRow), m_nHeaderRows);
    const int lastRow = std::max(m_nAnchorRow, m_nCurrentRow);
    std::int32_t range[4] = {firstColumn - m_nHeaderColumns, firstRow - m_nHeaderRows, lastColumn - firstColumn + 1,
                             lastRow - firstRow + 1};
    if (range[2] > 0 && range[3] > 0)
        Notify(MATRIX_VIEW_SELECTION, reinterpret_cast<LPARAM>(range), 0);
}

void CViewVarMatrix::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    // Qt gives the grid the focus at a double click: a refused edit takes it
    // back and keeps its reason in view, as at the press before it (which
    // beeped), so that what is typed next goes where the editor is.
    if (m_bEditing && EndEdit() == 0) {
        if (m_pEditor)
            m_pEditor->setFocus(Qt::MouseFocusReason);
        KeepEditRefusalInView();
    }
    int row = -1;
    int column = -1;
    const QPoint point = event->position().toPoint();
    if (HitTest(point, row, column, false) != 0)
        return;
    const bool inHeaderStrip = m_nShowMode == 0 && m_nHeaderRows > 0
                               && (point.x() < m_columns.First() || point.y() < m_rows.First());
    if (!inHeaderStrip && !m_bReadOnly && (m_nShowMode == 0 || m_nShowMode == 1) && IsDataCell(row, column))
        BeginEdit(row, column);
    Notify(MATRIX_VIEW_DOUBLE_CLICK, row, column);
}

void CViewVarMatrix::wheelEvent(QWheelEvent* event)
{
    // One line per wheel message, whatever the delta.
    const QPoint delta = event->angleDelta();
    if (delta.y() != 0)
        OnVScroll(delta.y() > 0 ? SB_LINEUP : SB_LINEDOWN);
    else if (delta.x() != 0)
        OnHScroll(delta.x() < 0 ? SB_LINERIGHT : SB_LINELEFT);  // Qt's x is positive to the left
    event->accept();
}

// ------------------------------------------------------------- keyboard and focus

void CViewVarMatrix::keyPressEvent(QKeyEvent* event)
{
    const QString typed = event->text();
    const bool shortcut = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const char16_t first = typed.isEmpty() ? 0 : typed.at(0).unicode();
    // Characters only; Enter, Escape and Tab belong to the dialog or form (an
    // open edit's editor takes Enter and Escape itself).
    if (typed.isEmpty() || shortcut || first == u'\r' || first == u'\n' || first == 0x1B || first == u'\t'
        || first == 0x7F) {
        event->ignore();
        return;
    }
    event->accept();
    if (m_bReadOnly || m_nAnchorRow == -1 || m_nAnchorColumn == -1)
        return;
    // The top-left selected cell in sight takes the character.
    const int row = std::max(std::min(m_nAnchorRow, m_nCurrentRow), m_nFirstVisibleRow);
    const int column = std::max(std::min(m_nAnchorColumn, m_nCurrentColumn), m_nFirstVisibleColumn);
    if (row > std::max(m_nAnchorRow, m_nCurrentRow) || column > std::max(m_nAnchorColumn, m_nCurrentColumn))
        return;
    if (BeginEdit(row, column) != 0 || !m_pEditor)
        return;
    m_pEditor->selectAll();
    m_pEditor->setFocus(Qt::OtherFocusReason);
    QKeyEvent copy(QEvent::KeyPress, event->key(), event->modifiers(), typed, event->isAutoRepeat(),
                   static_cast<quint16>(event->count()));
    QCoreApplication::sendEvent(m_pEditor, &copy);
}

void CViewVarMatrix::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    if (m_bEditing && event->reason() != Qt::PopupFocusReason && QApplication::focusWidget() != m_pEditor.data())
        EndEdit();
}

void CViewVarMatrix::showEvent(QShowEvent* event)
{
    QAbstractScrollArea::showEvent(event);
    RefitColumns();
}

void CViewVarMatrix::hideEvent(QHideEvent* event)
{
    QAbstractScrollArea::hideEvent(event);
    // A window minimised hides the note with it and shows it again.
    if (!event->spontaneous())
        HideEditRefusalNote();
}

bool CViewVarMatrix::eventFilter(QObject* watched, QEvent* event)
{
    // The grid or a parent moved or resized: the editor moved in the window.
    if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) && m_bRefusalNoteShown
        && std::any_of(m_refusalNoteHosts.begin(), m_refusalNoteHosts.end(),
                       [watched](const QPointer<QWidget>& host) { return host.data() == watched; }))
        PlaceEditRefusalNote();
    // Escape is the cell's before it is the dialog's: no shortcut takes it.
    if (event->type() == QEvent::ShortcutOverride && m_bEditing && watched == m_pEditor.data()
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        event->accept();
        return true;
    }
    if (event->type() == QEvent::KeyPress && m_bEditing && watched == m_pEditor.data()) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Enter ends a cell's edit as leaving it does, and the grid keeps the focus.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            EndEditOrShowRefusal();
            return true;
        }
        // Escape drops this one edit, as in any grid; the dialog stays open
        // with every value already written, and a second Escape is its own.
        if (key == Qt::Key_Escape) {
            CloseEditorUnwritten();
            viewport()->update();
            return true;
        }
        // Every key lands where the person sees it.
        BringEditIntoView();
    }
    if (event->type() == QEvent::FocusOut && m_bEditing && watched == m_pEditor.data()) {
        // The editor's own menu takes the focus for a moment only. A press
        // takes the focus before its widget sees it: columns the number widens
        // wait until a press in the grid has found the cell under the pointer.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::PopupFocusReason) {
            m_bWidenAfterPress = reason == Qt::MouseFocusReason;
            EndEdit();
            m_bWidenAfterPress = false;
        }
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}

// ------------------------------------------------------------- drops

bool CViewVarMatrix::AcceptsData(INewData* item)
{
    return item && item->GetKind() == NewDataKindMatrix;
}

bool CViewVarMatrix::AcceptsPayload(const CFunctionTreeNode& node)
{
    INewDataDropNotify* handler = GetDropRedirect();
    if (!handler || m_bForwardingPayload)
        return false;
    m_bForwardingPayload = true;
    const bool accepted = handler->AcceptsPayload(node);
    m_bForwardingPayload = false;
    return accepted;
}

int CViewVarMatrix::RegisterDropTarget()
{
    return RegisterDropTargetOn(this);
}
