#pragma once
// The matrix grid: one value plane of a matrix shown as rows and columns of
// numbers under a pinned header row and column, with mouse selection, in-place
// editing, scrolling by whole cells and events for one listener. It paints
// only the cells in sight, so a plane of millions of cells costs no more to
// show than a small one. Drops on it go to the handler its group chooses.

#include "common/VariantValue.h"
#include "controls/NewDataDropNotify.h"
#include "platform/Messages.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>

#include <algorithm>
#include <vector>

class CMyNumEdit;
class CViewVarMatrix;
class QLabel;

// The grid paints its own cells in every look: dark texts on light cells and headers.
inline const QColor MatrixGridCellColour(0xFF, 0xFF, 0xFF);
inline const QColor MatrixGridReadOnlyColour(0xE0, 0xE0, 0xE0);
inline const QColor MatrixGridHeaderColour(0xC0, 0xC0, 0xC0);
inline const QColor MatrixGridLineColour(0xC0, 0xC0, 0xC0);
inline const QColor MatrixGridTextColour(0, 0, 0);
class QPainter;

// Who hears a grid: the groups that stand between a grid and the main frame.
// Events (a, b): 1 row header clicked (data row, -1 for the corner; 0),
// 3 a drag selection ended (pointer to x, y, width, height of the selected
// data cells as four int32; 0), 4 a cell was written ((data row << 16) | data
// column; the grid), 5 a double click (grid row; grid column).
class INotifySourceMatrixView
{
public:
    virtual int OnMatrixViewSourceNotify(int event, LPARAM a, LPARAM b) = 0;

protected:
    ~INotifySourceMatrixView() = default;
};

// Grid event codes.
enum EMatrixViewEvent : int {
    MATRIX_VIEW_ROW_HEADER = 1,
    MATRIX_VIEW_SELECTION = 3,
    MATRIX_VIEW_CELL_WRITTEN = 4,
    MATRIX_VIEW_DOUBLE_CLICK = 5,
};

// Scroll codes of OnHScroll/OnVScroll (the first names are vertical, the
// second horizontal).
enum EScrollCode : int {
    SB_LINEUP = 0,
    SB_LINELEFT = 0,
    SB_LINEDOWN = 1,
    SB_LINERIGHT = 1,
    SB_PAGEUP = 2,
    SB_PAGELEFT = 2,
    SB_PAGEDOWN = 3,
    SB_PAGERIGHT = 3,
    SB_THUMBPOSITION = 4,
    SB_THUMBTRACK = 5,
    SB_TOP = 6,
    SB_BOTTOM = 7,
    SB_ENDSCROLL = 8,
};

// The geometry a grid row stands for when the grid lists the shapes drawn on
// an image: type 1 a rectangle (x, y, width, height), type 2 a point (x, y).
struct CMatrixRowShape
{
    int type = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

class CViewVarMatrix : public QAbstractScrollArea, public INewDataDropNotify
{
    Q_OBJECT
public:
    explicit CViewVarMatrix(QWidget* parent = nullptr);
    ~CViewVarMatrix() override;

    // ---- used by the matrix edit group

    // Shows another plane (not owned; it must outlive its use here, null for
    // none) and answers the previous one. An open edit is first written into
    // the old plane's selection, then shows the new plane's text of its cell.
    CMatrixBlob* SetData(CMatrixBlob* plane);
    // Rows and columns of data (headers come on top) and the element type.
    // Every cell gets the default size. The selection, the edit cell and the
    // first visible cell are brought inside the new grid (cleared when it has
    // no data cell); the scroll bars span what does not fit and show where
    // the view is.
    int SetDimensions(int dataRows, int dataColumns, int elementType);
    // 0: header row and column, scroll bars where the grid does not fit;
    // 1: neither; other values: neither, and no editing by double click.
    // Call it before SetDimensions.
    int SetShowMode(int mode);
    // Defaults for the next SetDimensions (below 1 counts as 1) → 0.
    int SetCellWidth(int pixels);
    int SetCellHeight(int pixels);
    int SetReadOnly(int readOnly);
    INotifySourceMatrixView* SetListener(INotifySourceMatrixView* listener);
    // Sum of all column widths + 1, sum of all row heights + 1 (headers
    // included), at the widths the columns want: a shown grid narrower than
    // a column draws it narrower (GetCellRect), so that it is seen whole.
    QSize GetTotalSize() const;
    // Writes an open edit into every selected cell and closes the editor → 1.
    // A text that is not a number of the cells' type as typed ("1e3" in whole
    // numbers, "300" in 8-bit cells, "1e-", "1e400") is written nowhere: the
    // editor stays open with it, shown invalid, → 0 (GetEditRefusal says why).
    int EndEdit();
    // EndEdit, and at a refusal the editor keeps the focus and shows why,
    // with a beep, as at a press on another cell.
    int EndEditOrShowRefusal();
    // Closes an open edit without writing it.
    void CloseEditorUnwritten();
    // Why the open edit cannot be written, or empty.
    QString GetEditRefusal() const;
    // The note that keeps the reason of a refused end of the edit in view at
    // the editor (a child of the grid's window; null until first needed).
    QLabel* GetEditRefusalNote() const;
    // Brings a data row into sight: to the top when it lies above, to the
    // bottom when below; column 1 becomes the first visible one.
    int ScrollToRow(int dataRow);
    // Selects the whole row (header cell included), no event.
    int SelectRow(int dataRow);
    // Plane rows below move up one; the last row becomes zeros.
    int RemoveRow(int dataRow);
    // Writes a rectangle into data columns 0-3 of the row, a point into 0-1,
    // without events. -1 (nothing touched) when the plane or the grid is too
    // small for it.
    int SetRowShape(int dataRow, const CMatrixRowShape& shape);
    // Back to the state after construction (header counts and first visible
    // cell stay); an open edit is dropped unwritten.
    int Reset();

    // ---- used by the image side

    // Reads the row's cells into the shape as integers (type taken from the
    // shape); -1 with the shape untouched when the row or columns are missing.
    int GetRowShape(int dataRow, CMatrixRowShape& shape) const;

    // ---- the grid's own operations (grid indices count the header as 0)

    // The element's text: "%d" for BYTE and INT, "%f" FLOAT, "%lf" DOUBLE;
    // empty without a plane, for header cells and cells outside the plane.
    QString GetCellText(int gridRow, int gridColumn) const;
    // Converts the text by element type (BYTE keeps the low 8 bits of the
    // integer) and stores it; with notify, event 4. -1 when nothing was stored.
    int WriteCellText(int gridRow, int gridColumn, const QString& text, int notify);
    // WriteCellText with notify for every selected cell, row by row. This is
    // where typed text goes: a text that is not a number of the cells' type
    // as typed (CellTextProblem) writes nothing.
    int SetSelectionText(const QString& text);
    // Every data column grows, up to MaxFittedColumnWidth, to show the text
    // whole with the cell's margins; ColumnsWidened tells when they did.
    void WidenColumnsToShow(const QString& text);
    // Every data column grows to the width (the header column keeps its own).
    void WidenColumnsTo(int pixels);
    static constexpr int MaxFittedColumnWidth = 160;
    // Scrolls an open edit's cell wholly into view, where what is typed is seen.
    void BringEditIntoView();

signals:
    void ColumnsWidened();

public:
    // Opens the editor over a data cell: -1 when read-only (or not a data
    // cell), 0 otherwise (no change when already editing).
    int BeginEdit(int gridRow, int gridColumn);
    // The cell under a viewport point. Without the drag flag the pinned header
    // strips answer row 0 or column 0. -1 when the grid has no cells.
    int HitTest(const QPoint& point, int& row, int& column, bool drag) const;
    // Makes the cell holding the content point (after the headers) the first
    // visible one, within the scrolling range.
    int ScrollTo(qint64 x, qint64 y);
    // Scroll-bar actions; the track position is read for SB_THUMBTRACK and
    // SB_THUMBPOSITION.
    int OnHScroll(int code, qint64 trackPosition = 0);
    int OnVScroll(int code, qint64 trackPosition = 0);
    // Created on first use; its number format follows the element type.
    CMyNumEdit* GetEditor();

    // ---- state
    int GetShowMode() const { return m_nShowMode; }
    int GetRowCount() const { return m_rows.count; }
    int GetColumnCount() const { return m_columns.count; }
    int GetHeaderRows() const { return m_nHeaderRows; }
    int GetHeaderColumns() const { return m_nHeaderColumns; }
    int GetElementType() const { return m_nElementType; }
    CMatrixBlob* GetData() const { return m_pPlane; }
    int GetAnchorRow() const { return m_nAnchorRow; }
    int GetAnchorColumn() const { return m_nAnchorColumn; }
    int GetCurrentRow() const { return m_nCurrentRow; }
    int GetCurrentColumn() const { return m_nCurrentColumn; }
    int GetFirstVisibleRow() const { return m_nFirstVisibleRow; }
    int GetFirstVisibleColumn() const { return m_nFirstVisibleColumn; }
    qint64 GetOriginX() const { return m_nOriginX; }
    qint64 GetOriginY() const { return m_nOriginY; }
    bool IsEditing() const { return m_bEditing; }
    int GetEditRow() const { return m_nEditRow; }
    int GetEditColumn() const { return m_nEditColumn; }
    bool IsSelecting() const { return m_bSelecting; }
    int IsReadOnly() const { return m_bReadOnly ? 1 : 0; }
    INotifySourceMatrixView* GetListener() const { return m_pListener; }
    // Content rectangle of a cell (indices beyond the last count as the last).
    QRect GetCellRect(int gridRow, int gridColumn) const;

    // ---- drops: passed on to the redirect handler, refused without one
    bool AcceptsData(INewData* item) override;   // matrix items
    bool AcceptsPayload(const CFunctionTreeNode& node) override;
    int RegisterDropTarget() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The grid scrolls by its own origin, not by the scroll bars' values.
    void scrollContentsBy(int dx, int dy) override;

    // Every text of the grid is drawn through here (viewport coordinates).
    virtual void DrawGridText(QPainter& painter, const QRect& rect, int flags, const QString& text);

private:
    // One axis of the grid. Every data cell on it has the same size, and the
    // header cell before them (when shown) a size of its own, so positions
    // are computed rather than summed.
    struct CAxis
    {
        int count = 0;  // header cells included
        int size = 1;
        int headerCount = 0;
        int headerSize = 1;

        // Where cell k starts, for k from 0 to count (count: where the last ends).
        qint64 Edge(int k) const;
        // Sum of the sizes before the cell, counting at most count - 1 cells.
        qint64 Start(int index) const { return count > 0 ? Edge(std::clamp(index, 0, count - 1)) : 0; }
        int SizeOf(int index) const { return index < headerCount ? headerSize : size; }
        qint64 End(int index) const
        {
            return count > 0 ? Start(index) + SizeOf(std::clamp(index, 0, count - 1)) : 0;
        }
        qint64 Total() const { return Edge(count) + 1; }
        // The first cell whose end lies beyond the position, at most the last; -1 when empty.
        int IndexAt(qint64 position) const;
        int First() const { return count > 0 ? SizeOf(0) : 0; }
    };

    struct CContentRect
    {
        qint64 left = 0, top = 0, right = 0, bottom = 0;
        bool Intersects(const CContentRect& other) const
        {
            return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
        }
    };

    CContentRect CellRect(int gridRow, int gridColumn) const;
    CContentRect VisibleDataArea() const;
    QRect ToClient(const CContentRect& rect) const;
    int HeaderWidth() const { return m_nHeaderColumns > 0 ? m_columns.First() : 0; }
    int HeaderHeight() const { return m_nHeaderRows > 0 ? m_rows.First() : 0; }
    bool IsDataCell(int gridRow, int gridColumn) const;
    bool IsRowVisible(int row) const;
    bool IsColumnVisible(int column) const;
    // The furthest scrolled place: the first visible cell from which the
    // last cells fill the view beside the header, and its origin.
    int GetMaxFirstVisibleRow() const;
    int GetMaxFirstVisibleColumn() const;
    qint64 GetMaxScrollX() const;
    qint64 GetMaxScrollY() const;
    // Whole data cells of the axis that fit in the view beside the header (at least one).
    static qint64 WholeCellsBeside(const CAxis& axis, int client, int header);
    static int MaxFirstVisible(const CAxis& axis, int client, int header, int headerCount);
    static qint64 MaxScroll(const CAxis& axis, int client, int header, int headerCount);
    // The first visible index that shows the cell whole, nearest to the present one.
    static int FirstVisibleToShow(const CAxis& axis, int index, int first, int client, int header, int headerCount);
    void ScrollCellWhollyIntoView(int gridRow, int gridColumn);
    // The cell becomes the first visible one (no change when it is).
    void ShowFromCell(int row, int column);
    // The header column as wide as the cells' default, or its widest label.
    int HeaderColumnWidth() const;
    // A shown grid draws no data column wider than its data area.
    int FittedColumnWidth() const;
    // The columns at their fitted width again after the view or the wanted
    // width changed, the view placed anew from its first visible cell.
    void RefitColumns();
    // Origin from the first visible cell (never left of or above content 0).
    void UpdateOrigin();
    void SyncScrollBars();
    void UpdateScrollBarRanges();
    // Brings the first visible cell back within the scrolling range.
    void SettleInScrollRange();
    void ApplyScrollBarPolicy();
    void OnScrollBarAction(Qt::Orientation orientation, int action);
    // Over the edit cell when it is in sight, else far out of sight (still open).
    void PlaceEditor();
    void ClampStateToGrid();
    // The text the editor opens with: GetCellText, a real with all its digits.
    QString GetCellEditText(int gridRow, int gridColumn) const;
    // The editor's number type for the element type.
    int CellNumberType() const;
    // What keeps a typed text from going into the cells as the number it
    // shows (NumberTextProblem; 8-bit cells take 0 to 255 only), or empty.
    QString CellTextProblem(const QString& text) const;
    // The editor's text in the invalid colour, its reason as the tooltip.
    void MarkEditorValidity();
    // A refused end of the edit: a beep, the edit cell brought into sight and
    // the reason at the editor, kept in view until the text changes or the
    // edit ends, so that a person who clicked on another cell sees that the
    // editor did not move (a tooltip goes at the release of the very click it
    // answers).
    void ShowEditRefusal();
    // The reason in view without the beep.
    void KeepEditRefusalInView();
    // Places the note below the editor (above it when there is no room),
    // inside the window, over the part of the editor in sight; hidden while
    // none of the editor is in sight.
    void PlaceEditRefusalNote();
    void HideEditRefusalNote();
    // Watches the grid and its parents up to the note's window for moves and
    // resizes, which move the editor within the window.
    void WatchEditRefusalNoteHosts(bool watch);
    // The text converted for the element type; false for other types.
    bool TextToCellValue(const QString& text, CVariantValue& value) const;
    int WriteCellValue(int gridRow, int gridColumn, const CVariantValue& value, int notify);
    void Notify(int event, LPARAM a, LPARAM b);
    void PaintHeaders(QPainter& painter);

    bool m_bSelecting = false;
    int m_nAnchorColumn = -1;
    int m_nAnchorRow = -1;
    CAxis m_rows;
    CAxis m_columns;
    int m_nDefaultRowHeight = 20;
    int m_nDefaultColumnWidth = 80;
    // The width the data columns want; a narrow view draws them narrower.
    int m_nDataColumnWidth = 80;
    int m_nCurrentColumn = -1;
    int m_nCurrentRow = -1;
    qint64 m_nOriginX = 0;
    qint64 m_nOriginY = 0;
    int m_nFirstVisibleRow = 1;
    int m_nFirstVisibleColumn = 1;
    CMatrixBlob* m_pPlane = nullptr;
    int m_nElementType = 0;
    bool m_bEditing = false;
    QPointer<CMyNumEdit> m_pEditor;
    QPointer<QLabel> m_pRefusalNote;
    bool m_bRefusalNoteShown = false;
    std::vector<QPointer<QWidget>> m_refusalNoteHosts;
    // An edit ended by a press elsewhere widens the columns after the press.
    bool m_bWidenAfterPress = false;
    int m_nEditRow = -1;
    int m_nEditColumn = -1;
    int m_nShowMode = 0;
    int m_nHeaderColumns = 1;
    int m_nHeaderRows = 1;
    bool m_bReadOnly = false;
    INotifySourceMatrixView* m_pListener = nullptr;
    bool m_bForwardingPayload = false;
};
