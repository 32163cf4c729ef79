#include "controls/ViewVarMatrix.h"

#include "controls/CtrlGroupNumber.h"
#include "controls/NewDataDropNotify.h"
#include "controls/OleDataSource.h"
#include "data/FunctionTreeNode.h"
#include "data/MatrixData.h"
#include "support/QtPrinters.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// The grid under test, recording every text it paints.
class RecordingGrid : public CViewVarMatrix
{
public:
    struct Text
    {
        QRect rect;
        int flags = 0;
        QString text;
    };

    std::vector<Text> texts;

    // Paints once into an image and answers the texts drawn.
    const std::vector<Text>& Paint()
    {
        texts.clear();
        QImage image(size(), QImage::Format_ARGB32_Premultiplied);
        render(&image);
        return texts;
    }
    const Text* Find(const QString& text) const
    {
        for (const Text& t : texts)
            if (t.text == text)
                return &t;
        return nullptr;
    }
    const Text* FindAt(const QRect& rect) const
    {
        for (const Text& t : texts)
            if (t.rect == rect)
                return &t;
        return nullptr;
    }

protected:
    void DrawGridText(QPainter& painter, const QRect& rect, int flags, const QString& text) override
    {
        texts.push_back({rect, flags, text});
        CViewVarMatrix::DrawGridText(painter, rect, flags, text);
    }
};

struct Event
{
    int event = 0;
    LPARAM a = 0;
    LPARAM b = 0;
    std::array<int, 4> range{};  // event 3 only

    bool operator==(const Event&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Event& e)
{
    out << "event " << e.event << " a " << e.a << " b " << e.b;
    if (e.event == 3)
        out << " range " << e.range[0] << "," << e.range[1] << "," << e.range[2] << "," << e.range[3];
    return out;
}

class RecordingSource : public INotifySourceMatrixView
{
public:
    int OnMatrixViewSourceNotify(int event, LPARAM a, LPARAM b) override
    {
        Event e{event, a, b, {}};
        if (event == 3) {
            const auto* values = reinterpret_cast<const std::int32_t*>(a);
            e.range = {values[0], values[1], values[2], values[3]};
            e.a = 0;
        }
        events.push_back(e);
        return 0;
    }
    std::vector<Event> events;
};

Event Selection(int x, int y, int width, int height)
{
    return Event{3, 0, 0, {x, y, width, height}};
}

// The widget showing the text to the person, whatever shows it (a tooltip or
// a label of the window), or null when no such text is in view.
QLabel* ShownText(const QString& text)
{
    for (QWidget* widget : QApplication::allWidgets()) {
        auto* label = qobject_cast<QLabel*>(widget);
        if (label && label->isVisible() && label->text() == text)
            return label;
    }
    return nullptr;
}

CMatrixBlob MakePlane(int rows, int columns, int type)
{
    CMatrixBlob plane;
    plane.m_nRows = rows;
    plane.m_nCols = columns;
    plane.m_nValueType = type;
    plane.Allocate();
    if (static_cast<qint64>(rows) * columns > 10000)
        return plane;  // large planes stay zero
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            plane.SetAt(r, c, CVariantValue(r * 10 + c));
    return plane;
}

class MatrixGrid : public ::testing::Test
{
protected:
    // A plane in show mode 0 with the cell size the edit group gives its type.
    void SetUpGrid(int rows, int columns, int type, int cellWidth, int cellHeight)
    {
        plane = MakePlane(rows, columns, type);
        grid.SetShowMode(0);
        grid.SetCellWidth(cellWidth);
        grid.SetCellHeight(cellHeight);
        grid.SetData(&plane);
        grid.SetDimensions(rows, columns, type);
        grid.SetListener(&source);
    }
    // The same, shown as a window of its own.
    void Show(int rows, int columns, int type, int cellWidth, int cellHeight, QSize size = QSize(400, 300))
    {
        SetUpGrid(rows, columns, type, cellWidth, cellHeight);
        grid.resize(size);
        grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    }
    // Viewport point in the middle of a grid cell, as the grid is scrolled now.
    QPoint Centre(int gridRow, int gridColumn) const
    {
        return grid.GetCellRect(gridRow, gridColumn).center()
               - QPoint(static_cast<int>(grid.GetOriginX()), static_cast<int>(grid.GetOriginY()));
    }
    void Click(int gridRow, int gridColumn)
    {
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, Centre(gridRow, gridColumn));
    }
    // As a person makes it: the second press comes before the double click.
    void DoubleClick(int gridRow, int gridColumn)
    {
        const QPoint at = Centre(gridRow, gridColumn);
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mousePress(grid.viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(grid.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }
    void Drag(int fromRow, int fromColumn, int toRow, int toColumn)
    {
        QTest::mousePress(grid.viewport(), Qt::LeftButton, Qt::NoModifier, Centre(fromRow, fromColumn));
        QTest::mouseMove(grid.viewport(), Centre(toRow, toColumn));
        QTest::mouseRelease(grid.viewport(), Qt::LeftButton, Qt::NoModifier, Centre(toRow, toColumn));
    }
    void Type(const QString& keys)
    {
        for (QChar ch : keys) {
            // The first key goes to the grid, which hands it to its editor.
            QWidget* target = grid.IsEditing() ? static_cast<QWidget*>(grid.GetEditor()) : &grid;
            QTest::keyClick(target, ch.toLatin1());
        }
    }
    int Int(int dataRow, int dataColumn) const { return plane.GetAt(dataRow, dataColumn).GetInt(); }

    CMatrixBlob plane;
    RecordingGrid grid;
    RecordingSource source;
};

// ------------------------------------------------------------- painting

TEST_F(MatrixGrid, IntPlaneShowsHeadersAndCellsAtTheirSizes)
{
    Show(3, 4, VARIANT_TYPE_INT, 50, 20);
    EXPECT_EQ(grid.GetTotalSize(), QSize(251, 81));
    grid.Paint();

    for (int c = 0; c < 4; ++c) {
        const auto* label = grid.Find(QStringLiteral("col%1").arg(c));
        ASSERT_NE(label, nullptr) << c;
        EXPECT_EQ(label->rect, QRect(50 * (c + 1), 0, 50, 20));
        EXPECT_EQ(label->flags & Qt::TextSingleLine, Qt::TextSingleLine);
    }
    for (int r = 0; r < 3; ++r) {
        const auto* label = grid.Find(QStringLiteral("row%1").arg(r));
        ASSERT_NE(label, nullptr) << r;
        EXPECT_EQ(label->rect, QRect(0, 20 * (r + 1), 50, 20));
    }
    // The corner is an empty raised cell.
    EXPECT_EQ(grid.FindAt(QRect(0, 0, 50, 20)), nullptr);

    // Cell texts inside the cell less 4 pixels, right-aligned on one line.
    const auto* cell = grid.FindAt(QRect(150 + 4, 40 + 4, 42, 12));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->text, QStringLiteral("12"));
    EXPECT_EQ(cell->flags, int(Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine));
    EXPECT_EQ(grid.texts.size(), 4u + 3u + 12u);
}

TEST_F(MatrixGrid, BytePlaneHasSquareCellsAndTwoLineLabels)
{
    Show(2, 3, VARIANT_TYPE_BYTE, 30, 30);
    plane.SetAt(1, 2, CVariantValue(255));
    EXPECT_EQ(grid.GetTotalSize(), QSize(121, 91));
    grid.Paint();

    const auto* column = grid.Find(QStringLiteral("col\n2"));
    ASSERT_NE(column, nullptr);
    EXPECT_EQ(column->rect, QRect(90, 0, 30, 30));
    EXPECT_EQ(column->flags & Qt::TextSingleLine, 0);
    const auto* row = grid.Find(QStringLiteral("row\n1"));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->rect, QRect(0, 60, 30, 30));
    EXPECT_EQ(grid.Find(QStringLiteral("col0")), nullptr);
    const auto* cell = grid.FindAt(QRect(94, 64, 22, 22));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->text, QStringLiteral("255"));
}

TEST_F(MatrixGrid, LargePlanePaintsOnlyTheCellsInSight)
{
    Show(4096, 4096, VARIANT_TYPE_BYTE, 70, 20, QSize(420, 260));
    grid.ScrollTo(70 * 2000, 20 * 3000);
    const size_t visibleColumns = grid.viewport()->width() / 70 + 1;
    const size_t visibleRows = grid.viewport()->height() / 20 + 1;
    grid.Paint();
    EXPECT_LE(grid.texts.size(), (visibleColumns + 1) * (visibleRows + 1) + visibleColumns + visibleRows);
    // The first visible cell is labelled and shown right after the pinned headers.
    const int row = grid.GetFirstVisibleRow();
    const int column = grid.GetFirstVisibleColumn();
    EXPECT_EQ(column, 2000);
    const auto* columnLabel = grid.Find(QStringLiteral("col\n%1").arg(column - 1));
    ASSERT_NE(columnLabel, nullptr);
    EXPECT_EQ(columnLabel->rect.left(), 70);
    const auto* rowLabel = grid.Find(QStringLiteral("row\n%1").arg(row - 1));
    ASSERT_NE(rowLabel, nullptr);
    EXPECT_EQ(rowLabel->rect.top(), 20);
    // The label of the cell under the pinned header is left out.
    EXPECT_EQ(grid.Find(QStringLiteral("row\n%1").arg(row - 2)), nullptr);
    EXPECT_EQ(grid.Find(QStringLiteral("col\n%1").arg(column - 2)), nullptr);
}

TEST_F(MatrixGrid, CellTextsFollowTheElementType)
{
    struct Case {
        int type;
        QString written;
        QString shown;
    };
    const Case cases[] = {
        {VARIANT_TYPE_BYTE, QStringLiteral("300"), QStringLiteral("44")},
        {VARIANT_TYPE_BYTE, QStringLiteral("-1"), QStringLiteral("255")},
        {VARIANT_TYPE_INT, QStringLiteral("12abc"), QStringLiteral("12")},
        {VARIANT_TYPE_INT, QStringLiteral("abc"), QStringLiteral("0")},
        {VARIANT_TYPE_FLOAT, QStringLiteral("2.5x"), QStringLiteral("2.500000")},
        {VARIANT_TYPE_DOUBLE, QStringLiteral("-0.125"), QStringLiteral("-0.125000")},
    };
    for (const Case& c : cases) {
        CMatrixBlob p = MakePlane(2, 2, c.type);
        CViewVarMatrix g;
        g.SetData(&p);
        g.SetDimensions(2, 2, c.type);
        EXPECT_EQ(g.WriteCellText(2, 1, c.written, 0), 0);
        EXPECT_EQ(g.GetCellText(2, 1), c.shown) << c.written.toStdString();
        // Header cells take no value and show no text.
        EXPECT_EQ(g.WriteCellText(0, 1, c.written, 0), -1);
        EXPECT_EQ(g.GetCellText(0, 1), QString());
    }
    // No plane: empty cells, writes ignored.
    CViewVarMatrix empty;
    empty.SetDimensions(2, 2, VARIANT_TYPE_INT);
    EXPECT_EQ(empty.GetCellText(1, 1), QString());
    EXPECT_EQ(empty.WriteCellText(1, 1, QStringLiteral("3"), 1), -1);
}

// ------------------------------------------------------------- mouse and events

TEST_F(MatrixGrid, HeaderClicksSelectWholeRowsAndColumns)
{
    Show(5, 4, VARIANT_TYPE_INT, 50, 20);
    Click(3, 0);  // header of data row 2
    EXPECT_EQ(source.events, (std::vector<Event>{{1, 2, 0, {}}, Selection(0, 2, 4, 1)}));
    EXPECT_EQ(grid.GetAnchorRow(), 3);
    EXPECT_EQ(grid.GetAnchorColumn(), 0);
    EXPECT_EQ(grid.GetCurrentColumn(), 4);

    source.events.clear();
    Click(0, 2);  // header of data column 1: no row event
    EXPECT_EQ(source.events, (std::vector<Event>{Selection(1, 0, 1, 5)}));

    source.events.clear();
    Click(0, 0);  // the corner selects everything
    EXPECT_EQ(source.events, (std::vector<Event>{{1, -1, 0, {}}, Selection(0, 0, 4, 5)}));
}

TEST_F(MatrixGrid, DragSelectsARangeAndASecondClickOnTheCellDoesNothing)
{
    Show(5, 4, VARIANT_TYPE_INT, 50, 20);
    Drag(2, 2, 4, 3);  // data (1, 1) to (3, 2)
    EXPECT_EQ(source.events, (std::vector<Event>{Selection(1, 1, 2, 3)}));

    source.events.clear();
    Click(2, 2);
    EXPECT_EQ(source.events, (std::vector<Event>{Selection(1, 1, 1, 1)}));
    source.events.clear();
    Click(2, 2);
    EXPECT_TRUE(source.events.empty());
    EXPECT_FALSE(grid.IsSelecting());
}

TEST_F(MatrixGrid, DoubleClickEditsDataCellsAndAlwaysReportsTheCell)
{
    Show(3, 3, VARIANT_TYPE_INT, 50, 20);
    Click(2, 3);
    source.events.clear();
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, Centre(2, 3));
    EXPECT_TRUE(grid.IsEditing());
    EXPECT_EQ(grid.GetEditor()->text(), QStringLiteral("12"));
    EXPECT_EQ(source.events, (std::vector<Event>{{5, 2, 3, {}}}));
    grid.EndEdit();

    // A header cell: no editor, still reported.
    source.events.clear();
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, Centre(0, 2));
    EXPECT_FALSE(grid.IsEditing());
    EXPECT_EQ(source.events, (std::vector<Event>{{5, 0, 2, {}}}));

    // Read-only: no editor by double click or typing; events as usual.
    grid.SetReadOnly(1);
    EXPECT_EQ(grid.BeginEdit(2, 3), -1);
    source.events.clear();
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, Centre(2, 3));
    EXPECT_FALSE(grid.IsEditing());
    EXPECT_EQ(source.events, (std::vector<Event>{{5, 2, 3, {}}}));
    Type(QStringLiteral("7"));
    EXPECT_FALSE(grid.IsEditing());
    EXPECT_EQ(Int(1, 2), 12);
}

// ------------------------------------------------------------- typing

TEST_F(MatrixGrid, TypingFillsEverySelectedCellAndReportsEach)
{
    Show(4, 4, VARIANT_TYPE_INT, 50, 20);
    Drag(2, 2, 3, 3);  // data (1, 1) to (2, 2)
    source.events.clear();
    Type(QStringLiteral("5"));
    ASSERT_TRUE(grid.IsEditing());
    EXPECT_EQ(grid.GetEditRow(), 2);
    EXPECT_EQ(grid.GetEditColumn(), 2);
    EXPECT_EQ(grid.GetEditor()->text(), QStringLiteral("5"));
    EXPECT_EQ(Int(1, 1), 11);  // nothing written before the edit ends

    Click(4, 4);  // a press in the grid ends the edit
    EXPECT_FALSE(grid.IsEditing());
    for (int r = 1; r <= 2; ++r)
        for (int c = 1; c <= 2; ++c)
            EXPECT_EQ(Int(r, c), 5) << r << "," << c;
    EXPECT_EQ(Int(0, 0), 0);
    EXPECT_EQ(Int(3, 3), 33);
    const LPARAM self = reinterpret_cast<LPARAM>(static_cast<CViewVarMatrix*>(&grid));
    const std::vector<Event> written{{4, (1 << 16) | 1, self, {}},
                                     {4, (1 << 16) | 2, self, {}},
                                     {4, (2 << 16) | 1, self, {}},
                                     {4, (2 << 16) | 2, self, {}}};
    ASSERT_GE(source.events.size(), 4u);
    EXPECT_EQ(std::vector<Event>(source.events.begin(), source.events.begin() + 4), written);
}

// Enter ends a cell's edit as leaving the cell does: the value is written and
// the grid keeps the focus, ready for the next cell.
TEST_F(MatrixGrid, EnterEndsAnEditAsLeavingTheCellDoes)
{
    Show(3, 3, VARIANT_TYPE_INT, 50, 20);
    grid.activateWindow();
    Click(2, 2);  // data (1, 1)
    Type(QStringLiteral("7"));
    ASSERT_TRUE(grid.IsEditing());
    int typed = 7;
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        QTest::keyClick(grid.GetEditor(), key);
        EXPECT_FALSE(grid.IsEditing());
        EXPECT_EQ(Int(1, 1), typed);
        EXPECT_FALSE(grid.GetEditor()->isVisible());
        Type(QString::number(++typed));
        ASSERT_TRUE(grid.IsEditing()) << "the grid takes the next key";
    }
}

TEST_F(MatrixGrid, EditorFiltersByTheElementTypeAndConvertsOnWrite)
{
    struct Case {
        int type;
        QString typed;
        QString edited;
        QString stored;
    };
    const Case cases[] = {
        // A decimal comma is the point of a cell that takes decimals.
        {VARIANT_TYPE_DOUBLE, QStringLiteral("1,5"), QStringLiteral("1.5"), QStringLiteral("1.500000")},
        {VARIANT_TYPE_FLOAT, QStringLiteral(",25"), QStringLiteral(".25"), QStringLiteral("0.250000")},
        {VARIANT_TYPE_FLOAT, QStringLiteral("-2.25"), QStringLiteral("-2.25"), QStringLiteral("-2.250000")},
        {VARIANT_TYPE_BYTE, QStringLiteral("255"), QStringLiteral("255"), QStringLiteral("255")},
    };
    for (const Case& c : cases) {
        Show(2, 2, c.type, 70, 20);
        Click(1, 1);
        Type(c.typed);
        ASSERT_TRUE(grid.IsEditing());
        EXPECT_EQ(grid.GetEditor()->text(), c.edited) << c.typed.toStdString();
        grid.EndEdit();
        EXPECT_EQ(grid.GetCellText(1, 1), c.stored) << c.typed.toStdString();
        grid.SetData(nullptr);
    }
}

// A cell takes what is typed as exactly the number it shows. A separator or
// exponent marker the cell cannot take is refused with a beep and a tooltip
// and kept, so that the digits around it never join ("1e3" into 13, "1..5"
// into 15); such a text, or one past the type's range, is written nowhere:
// the edit stays open with it, marked, and says why.
TEST_F(MatrixGrid, TypedNumbersAreWrittenAsTypedOrTheEditStaysOpenSayingWhy)
{
    const double refused = std::nan("");
    struct Case {
        int type;
        QString typed;
        double stored;  // NaN: refused with the reason
        QString reason;
    };
    const QString openExponent = QStringLiteral(" is not a number: an exponent needs digits, as in 1e-5.");
    const Case cases[] = {
        {VARIANT_TYPE_DOUBLE, QStringLiteral("1e-05"), 1e-05, {}},
        {VARIANT_TYPE_DOUBLE, QStringLiteral("1E3"), 1000, {}},
        {VARIANT_TYPE_DOUBLE, QStringLiteral("2.5e+2"), 250, {}},
        {VARIANT_TYPE_DOUBLE, QStringLiteral("-1e-6"), -1e-6, {}},
        {VARIANT_TYPE_FLOAT, QStringLiteral("3.25e7"), 3.25e7, {}},
        {VARIANT_TYPE_FLOAT, QStringLiteral("1e-05"), 1e-05, {}},
        {VARIANT_TYPE_DOUBLE, QStringLiteral("1e"), refused, QStringLiteral("\"1e\"") + openExponent},
        {VARIANT_TYPE_DOUBLE, QStringLiteral("1e-"), refused, QStringLiteral("\"1e-\"") + openExponent},
        {VARIANT_TYPE_FLOAT, QStringLiteral("2.5E+"), refused, QStringLiteral("\"2.5E+\"") + openExponent},
        {VARIANT_TYPE_INT, QStringLiteral("1e3"), refused, QStringLiteral("\"1e3\" is not a whole number.")},
        {VARIANT_TYPE_BYTE, QStringLiteral("1E3"), refused, QStringLiteral("\"1E3\" is not a whole number.")},
        {VARIANT_TYPE_INT, QStringLiteral("1,5"), refused, QStringLiteral("\"1,5\" is not a whole number.")},
        {VARIANT_TYPE_INT, QStringLiteral("1..5"), refused, QStringLiteral("\"1..5\" is not a whole number.")},
        {VARIANT_TYPE_DOUBLE, QStringLiteral("1..5"), refused,
         QStringLiteral("\"1..5\" is not a number: decimals take one point, as in 1.5.")},
        {VARIANT_TYPE_FLOAT, QStringLiteral("1e39"), refused,
         QStringLiteral("\"1e39\" is out of range: this field holds numbers from about -3.4e38 to 3.4e38.")},
        {VARIANT_TYPE_DOUBLE, QStringLiteral("1e400"), refused,
         QStringLiteral("\"1e400\" is out of range: this field holds numbers from about -1.8e308 to 1.8e308.")},
        {VARIANT_TYPE_INT, QStringLiteral("99999999999"), refused,
         QStringLiteral("\"99999999999\" is out of range: whole numbers here go from -2147483648 to 2147483647.")},
        // An 8-bit cell takes 0 to 255 as typed, never the low 8 bits of another number.
        {VARIANT_TYPE_BYTE, QStringLiteral("0"), 0, {}},
        {VARIANT_TYPE_BYTE, QStringLiteral("255"), 255, {}},
        {VARIANT_TYPE_BYTE, QStringLiteral("300"), refused,
         QStringLiteral("\"300\" is out of range: 8-bit cells hold whole numbers from 0 to 255.")},
        {VARIANT_TYPE_BYTE, QStringLiteral("256"), refused,
         QStringLiteral("\"256\" is out of range: 8-bit cells hold whole numbers from 0 to 255.")},
        {VARIANT_TYPE_BYTE, QStringLiteral("-1"), refused,
         QStringLiteral("\"-1\" is out of range: 8-bit cells hold whole numbers from 0 to 255.")},
        {VARIANT_TYPE_BYTE, QStringLiteral("99999999999"), refused,
         QStringLiteral("\"99999999999\" is out of range: 8-bit cells hold whole numbers from 0 to 255.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        Show(2, 2, c.type, 70, 20);
        Click(2, 2);  // data (1, 1), which holds 11
        Type(c.typed);
        ASSERT_TRUE(grid.IsEditing());
        EXPECT_EQ(grid.GetEditor()->text(), c.typed);
        QTest::keyClick(grid.GetEditor(), Qt::Key_Return);
        const CVariantValue cell = plane.GetAt(1, 1);
        if (!std::isnan(c.stored)) {
            EXPECT_FALSE(grid.IsEditing());
            if (c.type == VARIANT_TYPE_FLOAT)
                EXPECT_EQ(cell.GetFloat(), static_cast<float>(c.stored));
            else
                EXPECT_EQ(cell.GetDouble(), c.stored);
        } else {
            EXPECT_TRUE(grid.IsEditing());
            EXPECT_EQ(grid.GetEditor()->text(), c.typed);
            EXPECT_EQ(cell.GetInt(), 11) << "nothing written";
            EXPECT_EQ(grid.GetEditRefusal(), c.reason);
            EXPECT_EQ(grid.GetEditor()->toolTip(), c.reason);
            ASSERT_NE(grid.GetEditRefusalNote(), nullptr);
            EXPECT_TRUE(grid.GetEditRefusalNote()->isVisible());
            EXPECT_EQ(grid.GetEditRefusalNote()->text(), c.reason);
        }
        grid.CloseEditorUnwritten();
        if (grid.GetEditRefusalNote())
            EXPECT_FALSE(grid.GetEditRefusalNote()->isVisible());
        grid.SetData(nullptr);
    }

    // A refused edit keeps the selection when the grid is clicked, and is
    // written once put right.
    Show(3, 3, VARIANT_TYPE_INT, 50, 20);
    Click(1, 1);  // data (0, 0)
    Type(QStringLiteral("1e3"));
    Click(2, 2);
    EXPECT_TRUE(grid.IsEditing());
    EXPECT_EQ(grid.GetEditRow(), 1);
    EXPECT_EQ(grid.GetEditColumn(), 1);
    EXPECT_EQ(Int(1, 1), 11);
    grid.GetEditor()->selectAll();
    Type(QStringLiteral("7"));
    Click(2, 2);
    EXPECT_FALSE(grid.IsEditing());
    EXPECT_EQ(Int(0, 0), 7);
    EXPECT_EQ(Int(1, 1), 11);
    grid.SetData(nullptr);

    // Typed onto a selection of 8-bit cells, a number they cannot hold goes
    // into none of them; put right, it goes into all.
    Show(3, 3, VARIANT_TYPE_BYTE, 30, 30);
    Drag(1, 1, 2, 2);  // data (0, 0) to (1, 1)
    Type(QStringLiteral("300"));
    QTest::keyClick(grid.GetEditor(), Qt::Key_Return);
    EXPECT_TRUE(grid.IsEditing());
    EXPECT_EQ((std::vector<int>{Int(0, 0), Int(0, 1), Int(1, 0), Int(1, 1)}), (std::vector<int>{0, 1, 10, 11}));
    grid.GetEditor()->selectAll();
    Type(QStringLiteral("255"));
    QTest::keyClick(grid.GetEditor(), Qt::Key_Return);
    EXPECT_FALSE(grid.IsEditing());
    EXPECT_EQ((std::vector<int>{Int(0, 0), Int(0, 1), Int(1, 0), Int(1, 1), Int(2, 2)}),
              (std::vector<int>{255, 255, 255, 255, 22}));
}

// A press or a double click on another cell leaves a refused edit where it
// is: the reason stays in view right below the editor until the text changes,
// so that what is typed next visibly goes into the cell under the editor, and
// the cell double-clicked keeps its value.
TEST_F(MatrixGrid, ADoubleClickElsewhereKeepsARefusedEditsReasonInViewAtTheEditor)
{
    struct Case {
        int type;
        QString refused;
        QString typed;  // sent to the widget with the focus, as a keyboard does
        double stored;
    };
    const Case cases[] = {
        {VARIANT_TYPE_DOUBLE, QStringLiteral("1e-"), QStringLiteral("7"), 1e-7},
        {VARIANT_TYPE_FLOAT, QStringLiteral("3.25e"), QStringLiteral("7"), 3.25e7},
        {VARIANT_TYPE_INT, QStringLiteral("1,"), QStringLiteral("\b5"), 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refused.toStdString());
        Show(3, 3, c.type, 70, 20);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&grid));
        Click(1, 1);  // data (0, 0)
        Type(c.refused);
        QTest::keyClick(grid.GetEditor(), Qt::Key_Return);
        const QString reason = grid.GetEditRefusal();
        ASSERT_FALSE(reason.isEmpty());

        DoubleClick(3, 3);  // data (2, 2), which holds 22
        ASSERT_TRUE(grid.IsEditing());
        const CMyNumEdit* editor = grid.GetEditor();
        EXPECT_TRUE(editor->isVisible());
        EXPECT_TRUE(editor->geometry().contains(Centre(1, 1)));
        EXPECT_EQ(QApplication::focusWidget(), editor);
        const QLabel* note = grid.GetEditRefusalNote();
        ASSERT_NE(note, nullptr);
        EXPECT_TRUE(note->isVisible());
        EXPECT_EQ(note->text(), reason);
        const QRect editorInWindow(editor->mapTo(grid.window(), QPoint()), editor->size());
        EXPECT_LE(note->geometry().left(), editorInWindow.left());
        EXPECT_GT(note->geometry().right(), editorInWindow.left());
        EXPECT_GT(note->geometry().top(), editorInWindow.bottom());
        EXPECT_LE(note->geometry().top(), editorInWindow.bottom() + 4);
        EXPECT_TRUE(grid.window()->rect().contains(note->geometry()));

        for (QChar ch : c.typed)
            QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
        EXPECT_FALSE(note->isVisible()) << "the text changed";
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_FALSE(grid.IsEditing());
        if (c.type == VARIANT_TYPE_FLOAT)
            EXPECT_EQ(plane.GetAt(0, 0).GetFloat(), static_cast<float>(c.stored));
        else
            EXPECT_EQ(plane.GetAt(0, 0).GetDouble(), c.stored);
        EXPECT_EQ(plane.GetAt(2, 2).GetInt(), 22);
        grid.SetData(nullptr);
    }

    // The reason goes out of sight with the editor's cell and comes back with it.
    Show(40, 12, VARIANT_TYPE_INT, 50, 20, QSize(400, 260));
    Click(1, 1);
    Type(QStringLiteral("1e3"));
    QTest::keyClick(grid.GetEditor(), Qt::Key_Return);
    const QLabel* note = grid.GetEditRefusalNote();
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->isVisible());
    grid.OnVScroll(SB_PAGEDOWN);
    EXPECT_TRUE(grid.IsEditing());
    EXPECT_FALSE(note->isVisible());
    grid.OnVScroll(SB_PAGEUP);
    EXPECT_TRUE(note->isVisible());
    EXPECT_GT(note->geometry().top(), grid.GetEditor()->mapTo(grid.window(), QPoint()).y());
    grid.CloseEditorUnwritten();
    EXPECT_FALSE(note->isVisible());
    grid.SetData(nullptr);
}

// A press or a double click on another cell while the edit is refused leaves
// the editor where it is, in sight, with the reason beside it until the text
// is typed in; what is typed next goes there and nowhere else, and once the
// text is a number a press on another cell writes it and moves on. As in a
// creation dialog, the grid is one row high in a larger window: the reason
// shows whole below the grid.
TEST_F(MatrixGrid, ARefusedEditKeepsItsEditorAndReasonInViewWhenAnotherCellIsPressed)
{
    QWidget window;
    window.resize(540, 160);
    grid.setParent(&window);
    struct GridOut {  // the fixture owns the grid
        CViewVarMatrix& grid;
        ~GridOut() { grid.setParent(nullptr); }
    } gridOut{grid};
    SetUpGrid(1, 4, VARIANT_TYPE_DOUBLE, 70, 20);
    // Wide enough for the widened columns too.
    grid.setGeometry(10, 10, 500, grid.GetTotalSize().height() + 2 * grid.frameWidth());
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    const QString reason = QStringLiteral("\"2e\" is not a number: an exponent needs digits, as in 1e-5.");
    for (const bool doubleClick : {true, false}) {
        SCOPED_TRACE(doubleClick ? "double click" : "press");
        Click(1, 1);
        Type(QStringLiteral("2e"));
        ASSERT_TRUE(grid.IsEditing());
        // A mouse's double click comes as a press, a release, then the double
        // click in place of the second press.
        Click(1, 3);
        if (doubleClick)
            QTest::mouseDClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, Centre(1, 3));
        ASSERT_TRUE(window.isVisible());
        EXPECT_TRUE(grid.IsEditing());
        EXPECT_EQ(grid.GetEditRow(), 1);
        EXPECT_EQ(grid.GetEditColumn(), 1);
        CMyNumEdit* editor = grid.GetEditor();
        EXPECT_TRUE(editor->isVisible());
        EXPECT_TRUE(grid.viewport()->rect().contains(editor->geometry()));
        EXPECT_TRUE(editor->geometry().intersects(
            QRect(Centre(1, 1) - QPoint(10, 5), QSize(20, 10))));
        EXPECT_EQ(editor->text(), QStringLiteral("2e"));

        // The reason stays in view at the editor, whole, after the clicks' events.
        QCoreApplication::processEvents();
        QLabel* shown = ShownText(reason);
        ASSERT_TRUE(shown);
        const QRect shownRect(shown->mapToGlobal(QPoint(0, 0)), shown->size());
        const QRect editorRect(editor->mapToGlobal(QPoint(0, 0)), editor->size());
        EXPECT_LE(std::abs(shownRect.top() - editorRect.bottom()), 8) << "just below the editor";
        EXPECT_LE(shownRect.left(), editorRect.right());
        EXPECT_EQ(shown->visibleRegion().boundingRect(), shown->rect()) << "nothing of it cut off";

        // Typed digits go to the editor only; typing puts the reason away.
        ASSERT_EQ(QApplication::focusWidget(), editor);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_5);
        EXPECT_EQ(editor->text(), QStringLiteral("2e5"));
        EXPECT_FALSE(ShownText(reason));
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(plane.GetAt(0, c).GetDouble(), c) << "nothing written yet, cell " << c;

        // Now a number: a press on another cell writes it and selects the
        // cell pressed, though the number written then widens the columns.
        Click(1, 3);
        EXPECT_FALSE(grid.IsEditing());
        EXPECT_EQ(plane.GetAt(0, 0).GetDouble(), 2e5);
        EXPECT_EQ(plane.GetAt(0, 2).GetDouble(), 2);
        EXPECT_EQ(grid.GetAnchorRow(), 1);
        EXPECT_EQ(grid.GetAnchorColumn(), 3);
        EXPECT_EQ(grid.GetCurrentColumn(), 3);
        const int needed = QFontMetrics(grid.font()).horizontalAdvance(grid.GetCellText(1, 1)) + 8;
        EXPECT_TRUE(QTest::qWaitFor([&] { return grid.GetCellRect(1, 1).width() >= needed; }, 2000));
        plane.SetAt(0, 0, CVariantValue(0.0));
    }
}

// An edit scrolled out of sight comes back into it when a press elsewhere is
// refused: what is typed next goes to it, so the person must see it.
TEST_F(MatrixGrid, ARefusedEditScrolledAwayComesBackIntoSightAtAPress)
{
    Show(3, 12, VARIANT_TYPE_INT, 50, 20);
    grid.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&grid));
    Click(1, 1);
    Type(QStringLiteral("1e3"));
    ASSERT_TRUE(grid.IsEditing());
    grid.OnHScroll(SB_PAGERIGHT);
    ASSERT_GT(grid.GetFirstVisibleColumn(), 2);
    Click(2, grid.GetFirstVisibleColumn());

    EXPECT_TRUE(grid.IsEditing());
    EXPECT_EQ(grid.GetFirstVisibleColumn(), 1);
    EXPECT_TRUE(grid.viewport()->rect().contains(grid.GetEditor()->geometry()));
    EXPECT_TRUE(grid.GetEditor()->geometry().contains(Centre(1, 1)));
    EXPECT_TRUE(ShownText(QStringLiteral("\"1e3\" is not a whole number.")));
    EXPECT_EQ(QApplication::focusWidget(), grid.GetEditor());
}

// A cell edited in a column shown only in part comes wholly into view when
// the edit starts, at every key it takes and when a press elsewhere is
// refused, so that what is typed is always seen where it lands.
TEST_F(MatrixGrid, AnEditedCellIsWhollyInViewWhereverItsColumnWasShown)
{
    Show(3, 3, VARIANT_TYPE_DOUBLE, 70, 20, QSize(400, 200));
    grid.WidenColumnsTo(160);  // as wide as a matrix holding 1e300 makes them
    grid.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&grid));
    const QRect view = grid.viewport()->rect();
    auto editorWhollyInView = [&] {
        return grid.IsEditing() && grid.GetEditor()->isVisible() && view.contains(grid.GetEditor()->geometry());
    };
    // A point in the part of a column's first row still in sight.
    auto shownPart = [&](int gridColumn) {
        const QRect cell = grid.GetCellRect(1, gridColumn).translated(-int(grid.GetOriginX()), -int(grid.GetOriginY()));
        const QRect shown = cell & view;
        EXPECT_FALSE(shown.isEmpty());
        EXPECT_NE(shown, cell) << "the column is shown in part";
        return shown.center();
    };

    QPoint at = shownPart(3);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    ASSERT_TRUE(grid.IsEditing());
    EXPECT_EQ(grid.GetEditColumn(), 3);
    EXPECT_TRUE(editorWhollyInView());

    for (const char key : {'9', 'e'}) {
        grid.OnHScroll(SB_LINELEFT);  // the edited column in part again
        ASSERT_NE(grid.GetFirstVisibleColumn(), 2);
        QTest::keyClick(QApplication::focusWidget(), key);
        EXPECT_TRUE(editorWhollyInView()) << key;
    }
    ASSERT_EQ(grid.GetEditor()->text(), QStringLiteral("2.0000009e"));  // typed after the cell's text

    grid.OnHScroll(SB_LINELEFT);
    shownPart(3);
    Click(1, 1);  // refused: the edit stays where it is, now wholly in view
    EXPECT_EQ(grid.GetEditColumn(), 3);
    EXPECT_TRUE(editorWhollyInView());
    EXPECT_EQ(QApplication::focusWidget(), grid.GetEditor());
    QTest::keyClick(QApplication::focusWidget(), '5');
    EXPECT_TRUE(editorWhollyInView());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_FALSE(grid.IsEditing());
    EXPECT_EQ(plane.GetAt(0, 2).GetDouble(), 2.0000009e5);
    EXPECT_EQ(plane.GetAt(0, 0).GetDouble(), 0);

    // A cell below the rows in sight comes up likewise.
    grid.SetData(nullptr);
    Show(40, 3, VARIANT_TYPE_INT, 50, 20, QSize(300, 200));
    Click(1, 1);
    Type(QStringLiteral("4"));
    grid.OnVScroll(SB_PAGEDOWN);
    grid.OnVScroll(SB_PAGEDOWN);
    ASSERT_GT(grid.GetFirstVisibleRow(), 2);
    Type(QStringLiteral("2"));
    EXPECT_TRUE(editorWhollyInView());
    EXPECT_EQ(grid.GetFirstVisibleRow(), 1);
    EXPECT_EQ(grid.GetEditor()->text(), QStringLiteral("42"));
    grid.SetData(nullptr);
}

// Escape in a cell's editor drops that one edit, refused text and all: the
// cell keeps its value and the grid the focus. Escape with no edit open is
// left to the window, which a dialog takes to cancel.
TEST_F(MatrixGrid, EscapeDropsOneCellsEditAndLeavesTheRestToTheWindow)
{
    for (const QString& typed : {QStringLiteral("55"), QStringLiteral("5e")}) {
        SCOPED_TRACE(typed.toStdString());
        Show(2, 2, VARIANT_TYPE_DOUBLE, 70, 20);
        grid.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&grid));
        Click(2, 2);
        Type(typed);
        if (typed.endsWith('e'))
            QTest::keyClick(grid.GetEditor(), Qt::Key_Return);  // refused: kept open, its reason shown
        ASSERT_TRUE(grid.IsEditing());

        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(QApplication::focusWidget(), &escape);
        EXPECT_TRUE(escape.isAccepted());
        EXPECT_FALSE(grid.IsEditing());
        EXPECT_FALSE(grid.GetEditor()->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), &grid);
        EXPECT_EQ(plane.GetAt(1, 1).GetDouble(), 11);
        EXPECT_EQ(grid.GetEditRefusal(), QString());

        QKeyEvent second(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&grid, &second);
        EXPECT_FALSE(second.isAccepted()) << "the window's to take";
        grid.SetData(nullptr);
    }
}

// An edit opens on a real cell with every digit the value needs, so that an
// edit ended unchanged writes back the same value ("%f" shows 1e-7 as 0).
TEST_F(MatrixGrid, AnEditEndedUnchangedKeepsTheRealValue)
{
    const struct {
        int type;
        CVariantValue value;
        QString edited;
    } cases[] = {
        {VARIANT_TYPE_DOUBLE, CVariantValue(1e-7), QStringLiteral("0.0000001")},
        {VARIANT_TYPE_DOUBLE, CVariantValue(1e-20), QStringLiteral("1e-20")},
        {VARIANT_TYPE_FLOAT, CVariantValue(1e-7f), QStringLiteral("0.0000001")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.edited.toStdString());
        Show(2, 2, c.type, 70, 20);
        plane.SetAt(1, 1, c.value);
        QTest::mouseDClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, Centre(2, 2));
        ASSERT_TRUE(grid.IsEditing());
        EXPECT_EQ(grid.GetEditor()->text(), c.edited);
        QTest::keyClick(grid.GetEditor(), Qt::Key_Return);
        EXPECT_FALSE(grid.IsEditing());
        EXPECT_EQ(plane.GetAt(1, 1).GetDouble(), c.value.GetDouble());
        grid.SetData(nullptr);
    }
}

// ------------------------------------------------------------- scrolling

TEST_F(MatrixGrid, ScrollsByWholeCellsUnderPinnedHeaders)
{
    Show(100, 20, VARIANT_TYPE_INT, 50, 20, QSize(300, 200));
    grid.OnVScroll(SB_LINEUP);
    EXPECT_EQ(grid.GetFirstVisibleRow(), 1);
    EXPECT_EQ(grid.GetOriginY(), 0);

    grid.OnVScroll(SB_LINEDOWN);
    EXPECT_EQ(grid.GetFirstVisibleRow(), 2);
    EXPECT_EQ(grid.GetOriginY(), 20);
    EXPECT_EQ(grid.verticalScrollBar()->value(), 20);
    grid.Paint();
    EXPECT_EQ(grid.Find(QStringLiteral("row0")), nullptr);
    ASSERT_NE(grid.Find(QStringLiteral("row1")), nullptr);
    EXPECT_EQ(grid.Find(QStringLiteral("row1"))->rect.top(), 20);

    // One row per wheel message, whatever its size.
    QWheelEvent wheel(QPointF(100, 100), grid.viewport()->mapToGlobal(QPointF(100, 100)), QPoint(), QPoint(0, -360),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(grid.viewport(), &wheel);
    EXPECT_EQ(grid.GetFirstVisibleRow(), 3);

    // A row below the view comes to the bottom edge, a row above to the top.
    grid.ScrollToRow(60);
    const QRect r = grid.GetCellRect(61, 1);
    const int clientHeight = grid.viewport()->height();
    EXPECT_GE(grid.GetOriginY() + clientHeight, r.bottom() + 1);
    EXPECT_LT(grid.GetOriginY() + clientHeight, r.bottom() + 1 + 20);
    EXPECT_EQ(grid.GetFirstVisibleColumn(), 1);
    grid.ScrollToRow(10);
    EXPECT_EQ(grid.GetFirstVisibleRow(), 11);

    // Paging and the scroll range end: the last row stays in sight.
    for (int i = 0; i < 20; ++i)
        grid.OnVScroll(SB_PAGEDOWN);
    EXPECT_EQ(grid.GetOriginY() + clientHeight >= grid.GetCellRect(100, 1).bottom() + 1, true);
    EXPECT_LE(grid.GetFirstVisibleRow(), 100);
}

TEST_F(MatrixGrid, ScrollBarsAppearOnlyForAGridThatDoesNotFit)
{
    Show(5, 4, VARIANT_TYPE_FLOAT, 70, 20, QSize(400, 300));
    QCoreApplication::processEvents();
    for (QScrollBar* bar : {grid.horizontalScrollBar(), grid.verticalScrollBar()}) {
        EXPECT_FALSE(bar->isVisible());
        EXPECT_EQ(bar->maximum(), 0);
    }
    grid.OnVScroll(SB_LINEDOWN);
    grid.OnHScroll(SB_PAGERIGHT);
    EXPECT_EQ(grid.GetFirstVisibleRow(), 1);
    EXPECT_EQ(grid.GetFirstVisibleColumn(), 1);

    // Only the axis that does not fit gets its bar.
    Show(40, 4, VARIANT_TYPE_FLOAT, 70, 20, QSize(400, 300));
    QCoreApplication::processEvents();
    EXPECT_TRUE(grid.verticalScrollBar()->isVisible());
    EXPECT_FALSE(grid.horizontalScrollBar()->isVisible());

    // Growing the view until everything fits takes the bar away and the
    // view back to the first row.
    grid.OnVScroll(SB_PAGEDOWN);
    ASSERT_GT(grid.GetFirstVisibleRow(), 1);
    grid.resize(400, 41 * 20 + 10);
    QCoreApplication::processEvents();
    EXPECT_FALSE(grid.verticalScrollBar()->isVisible());
    EXPECT_EQ(grid.GetFirstVisibleRow(), 1);
    EXPECT_EQ(grid.GetOriginY(), 0);
}

TEST_F(MatrixGrid, DraggingAThumbToItsEndShowsTheLastCellsWithoutABlankOne)
{
    Show(100, 30, VARIANT_TYPE_INT, 50, 20, QSize(300, 200));
    QCoreApplication::processEvents();
    // Data areas that hold whole cells exactly, and with a part of one to spare.
    const QSize client = grid.viewport()->size();
    const QSize exact((client.width() - 50) / 50 * 50 + 50, (client.height() - 20) / 20 * 20 + 20);
    for (const int spare : {0, 7, 19}) {
        SCOPED_TRACE(spare);
        grid.resize(grid.size() + exact + QSize(spare, spare) - grid.viewport()->size());
        QCoreApplication::processEvents();
        ASSERT_EQ(grid.viewport()->size(), exact + QSize(spare, spare));

        QScrollBar* bar = grid.verticalScrollBar();
        bar->setSliderPosition(bar->maximum());
        const qint64 lastBottom = grid.GetCellRect(100, 1).bottom() + 1;
        const qint64 viewBottom = grid.GetOriginY() + grid.viewport()->height();
        EXPECT_GE(viewBottom, lastBottom);
        EXPECT_LT(viewBottom - lastBottom, 20);
        EXPECT_EQ(bar->value(), bar->maximum());
        EXPECT_EQ(bar->maximum(), grid.GetOriginY());
        // Further down there is nothing.
        const int first = grid.GetFirstVisibleRow();
        grid.OnVScroll(SB_LINEDOWN);
        EXPECT_EQ(grid.GetFirstVisibleRow(), first);

        bar = grid.horizontalScrollBar();
        bar->setSliderPosition(bar->maximum());
        const qint64 lastRight = grid.GetCellRect(1, 30).right() + 1;
        const qint64 viewRight = grid.GetOriginX() + grid.viewport()->width();
        EXPECT_GE(viewRight, lastRight);
        EXPECT_LT(viewRight - lastRight, 50);
        EXPECT_EQ(bar->maximum(), grid.GetOriginX());

        // Dragging a thumb halfway shows the cell at that place.
        bar->setSliderPosition(bar->maximum() / 2 / 50 * 50);
        EXPECT_EQ(grid.GetOriginX(), bar->maximum() / 2 / 50 * 50);
        grid.ScrollTo(0, 0);
    }
}

TEST_F(MatrixGrid, DraggingBelowTheEdgeScrollsOneRowPerMove)
{
    Show(100, 3, VARIANT_TYPE_INT, 50, 20, QSize(300, 200));
    QTest::mousePress(grid.viewport(), Qt::LeftButton, Qt::NoModifier, Centre(1, 1));
    const QPoint below(60, grid.viewport()->height() + 15);
    QTest::mouseMove(grid.viewport(), below);
    const int afterFirst = grid.GetFirstVisibleRow();
    EXPECT_EQ(afterFirst, 2);
    QCoreApplication::processEvents();
    EXPECT_EQ(grid.GetFirstVisibleRow(), afterFirst);  // no timer: holding still does not scroll
    QTest::mouseMove(grid.viewport(), below + QPoint(1, 0));
    EXPECT_EQ(grid.GetFirstVisibleRow(), afterFirst + 1);
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, Qt::NoModifier, below + QPoint(1, 0));
    ASSERT_FALSE(source.events.empty());
    const Event last = source.events.back();
    EXPECT_EQ(last.event, 3);
    EXPECT_EQ(last.range[1], 0);
    EXPECT_GT(last.range[3], 1);
}

TEST_F(MatrixGrid, ShowModeOneHasNoHeadersNorScrollBarsAndStillScrolls)
{
    plane = MakePlane(50, 3, VARIANT_TYPE_INT);
    grid.SetShowMode(1);
    grid.SetCellWidth(50);
    grid.SetCellHeight(20);
    grid.SetData(&plane);
    grid.SetDimensions(50, 3, VARIANT_TYPE_INT);
    grid.resize(200, 100);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    EXPECT_EQ(grid.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    grid.Paint();
    EXPECT_EQ(grid.Find(QStringLiteral("col0")), nullptr);
    ASSERT_NE(grid.FindAt(QRect(4, 4, 42, 12)), nullptr);  // data cell (0, 0) at the top-left
    EXPECT_EQ(grid.FindAt(QRect(4, 4, 42, 12))->text, QStringLiteral("0"));

    QWheelEvent wheel(QPointF(10, 10), grid.viewport()->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(grid.viewport(), &wheel);
    EXPECT_EQ(grid.GetOriginY(), 20);

    // A row below comes fully into sight at the bottom.
    grid.ScrollToRow(30);
    const int end = grid.GetCellRect(30, 0).bottom() + 1;
    EXPECT_GE(grid.GetOriginY() + grid.viewport()->height(), end);
    EXPECT_LT(grid.GetOriginY() + grid.viewport()->height(), end + 20);
}

// ------------------------------------------------------------- dimensions

TEST_F(MatrixGrid, ShrinkingKeepsSelectionEditAndFirstCellInsideTheGrid)
{
    Show(40, 40, VARIANT_TYPE_INT, 50, 20, QSize(300, 200));
    grid.ScrollTo(50 * 30, 20 * 35);
    Click(grid.GetFirstVisibleRow() + 1, grid.GetFirstVisibleColumn() + 1);
    Type(QStringLiteral("9"));
    ASSERT_TRUE(grid.IsEditing());

    CMatrixBlob small = MakePlane(3, 2, VARIANT_TYPE_INT);
    grid.SetData(&small);  // the open edit goes into the old plane first
    EXPECT_EQ(plane.GetAt(grid.GetAnchorRow() - 1, grid.GetAnchorColumn() - 1).GetInt(), 9);
    grid.SetDimensions(3, 2, VARIANT_TYPE_INT);

    for (int index : {grid.GetAnchorRow(), grid.GetCurrentRow(), grid.GetEditRow(), grid.GetFirstVisibleRow()}) {
        EXPECT_GE(index, 0);
        EXPECT_LT(index, grid.GetRowCount());
    }
    for (int index : {grid.GetAnchorColumn(), grid.GetCurrentColumn(), grid.GetEditColumn(),
                      grid.GetFirstVisibleColumn()}) {
        EXPECT_GE(index, 0);
        EXPECT_LT(index, grid.GetColumnCount());
    }
    EXPECT_EQ(grid.GetOriginX(), 0);
    EXPECT_EQ(grid.GetOriginY(), 0);
    grid.GetEditor()->setText(QStringLiteral("4"));
    grid.EndEdit();
    EXPECT_EQ(small.GetAt(2, 1).GetInt(), 4);

    // Without data cells the selection is cleared and typing opens nothing.
    grid.SetDimensions(0, 0, VARIANT_TYPE_INT);
    EXPECT_EQ(grid.GetAnchorRow(), -1);
    Type(QStringLiteral("1"));
    EXPECT_FALSE(grid.IsEditing());
}

TEST_F(MatrixGrid, WritesNeverLeaveThePlane)
{
    // A grid larger than its plane: cells beyond the plane are empty and refuse values.
    plane = MakePlane(2, 2, VARIANT_TYPE_INT);
    grid.SetData(&plane);
    grid.SetDimensions(4, 4, VARIANT_TYPE_INT);
    grid.SetListener(&source);
    EXPECT_EQ(grid.GetCellText(4, 4), QString());
    EXPECT_EQ(grid.WriteCellText(4, 4, QStringLiteral("1"), 1), -1);
    EXPECT_TRUE(source.events.empty());
    grid.SelectRow(1);
    grid.SetSelectionText(QStringLiteral("8"));
    EXPECT_EQ(plane.GetAt(1, 0).GetInt(), 8);
    EXPECT_EQ(plane.GetAt(1, 1).GetInt(), 8);
    EXPECT_EQ(source.events.size(), 2u);
}

// ------------------------------------------------------------- shape rows

TEST_F(MatrixGrid, ShapeRowsAreWrittenReadAndRemoved)
{
    plane = MakePlane(3, 4, VARIANT_TYPE_INT);
    grid.SetData(&plane);
    grid.SetDimensions(3, 4, VARIANT_TYPE_INT);
    grid.SetListener(&source);

    EXPECT_EQ(grid.SetRowShape(1, CMatrixRowShape{1, 5, 6, 70, 80}), 0);
    EXPECT_TRUE(source.events.empty());
    CMatrixRowShape rectangle{1};
    EXPECT_EQ(grid.GetRowShape(1, rectangle), 0);
    EXPECT_EQ(rectangle.x, 5);
    EXPECT_EQ(rectangle.y, 6);
    EXPECT_EQ(rectangle.width, 70);
    EXPECT_EQ(rectangle.height, 80);
    EXPECT_EQ(grid.SetRowShape(2, CMatrixRowShape{2, 9, 10}), 0);
    EXPECT_EQ(plane.GetAt(2, 0).GetInt(), 9);
    EXPECT_EQ(plane.GetAt(2, 2).GetInt(), 22);  // a point leaves the rest of the row

    // Rows out of the plane and planes too narrow are not touched.
    EXPECT_EQ(grid.SetRowShape(3, CMatrixRowShape{2, 1, 1}), -1);
    EXPECT_EQ(grid.SetRowShape(-1, CMatrixRowShape{2, 1, 1}), -1);
    CMatrixBlob narrow = MakePlane(3, 2, VARIANT_TYPE_INT);
    grid.SetData(&narrow);
    grid.SetDimensions(3, 2, VARIANT_TYPE_INT);
    CMatrixRowShape untouched{1, 7, 7, 7, 7};
    EXPECT_EQ(grid.GetRowShape(0, untouched), -1);
    EXPECT_EQ(untouched.x, 7);
    EXPECT_EQ(grid.SetRowShape(0, CMatrixRowShape{1, 1, 2, 3, 4}), -1);
    EXPECT_EQ(narrow.GetAt(0, 1).GetInt(), 1);

    // Removing a row moves the following rows up and zeroes the last one.
    grid.SetData(&plane);
    grid.SetDimensions(3, 4, VARIANT_TYPE_INT);
    EXPECT_EQ(grid.RemoveRow(1), 0);
    EXPECT_EQ(plane.GetAt(1, 0).GetInt(), 9);
    EXPECT_EQ(plane.GetAt(1, 3).GetInt(), 23);
    EXPECT_EQ(plane.GetAt(2, 3).GetInt(), 0);
    EXPECT_EQ(grid.RemoveRow(3), -1);
}

// ------------------------------------------------------------- drops

// A chip that takes matrix items dropped on it.
class DropHandler : public QWidget, public INewDataDropNotify
{
public:
    DROPEFFECT OnDragOver(const QMimeData* data, Qt::KeyboardModifiers, const QPoint&) override
    {
        return GetPayloadDropEffect(data);
    }
    DROPEFFECT OnDrop(const QMimeData* data, DROPEFFECT, DROPEFFECT, const QPoint&) override
    {
        dropped.push_back(GetPayloadItem(data));
        return static_cast<DROPEFFECT>(GetDropEffect());
    }
    bool AcceptsData(INewData* item) override { return item && item->GetKind() == NewDataKindMatrix; }
    int RegisterDropTarget() override { return RegisterDropTargetOn(this); }

    std::vector<INewData*> dropped;
};

bool DropOn(QWidget* target, const QMimeData* data)
{
    const Qt::DropActions allowed = Qt::CopyAction | Qt::MoveAction;
    const QPoint point(40, 40);
    QDragEnterEvent enter(point, allowed, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    QDragMoveEvent move(point, allowed, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &move);
    QDropEvent drop(point, allowed, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

TEST_F(MatrixGrid, TreeNodeDropsGoToTheRedirectHandlerOnly)
{
    Show(2, 2, VARIANT_TYPE_INT, 50, 20);
    CNewDataMatrixData matrix;
    CFunctionTreeNode node(TREE_NODE_DATA_ITEM, nullptr, &matrix, 0);
    QWidget tree;
    COleDataSourceEx dragSource(&tree);
    ASSERT_TRUE(dragSource.CacheTreeNode(&node));
    DropHandler chip;

    EXPECT_TRUE(grid.viewport()->acceptDrops());
    EXPECT_FALSE(DropOn(grid.viewport(), dragSource.GetMimeData()));
    EXPECT_FALSE(grid.AcceptsPayload(node));

    grid.SetDropRedirect(&chip);
    EXPECT_TRUE(grid.AcceptsPayload(node));
    EXPECT_TRUE(DropOn(grid.viewport(), dragSource.GetMimeData()));
    ASSERT_EQ(chip.dropped.size(), 1u);
    EXPECT_EQ(chip.dropped[0], &matrix);
    EXPECT_TRUE(grid.AcceptsData(&matrix));
}

// Opt-in: IMAGISCOPIA_SCREENSHOT_DIR=<folder> keeps what a person sees of a
// grid larger than its view, at the start and scrolled to its far end.
TEST_F(MatrixGrid, ScreenshotsWhenAskedFor)
{
    const QString folder = qEnvironmentVariable("IMAGISCOPIA_SCREENSHOT_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "set IMAGISCOPIA_SCREENSHOT_DIR to a folder to get the pictures";
    QDir().mkpath(folder);
    Show(40, 12, VARIANT_TYPE_INT, 50, 20, QSize(400, 260));
    QCoreApplication::processEvents();
    EXPECT_TRUE(grid.grab().save(folder + QStringLiteral("/matrix_grid_start.png")));
    grid.verticalScrollBar()->setSliderPosition(grid.verticalScrollBar()->maximum());
    grid.horizontalScrollBar()->setSliderPosition(grid.horizontalScrollBar()->maximum());
    QCoreApplication::processEvents();
    EXPECT_TRUE(grid.grab().save(folder + QStringLiteral("/matrix_grid_end.png")));
}

} // namespace
