/*
 * Tests IShapeOperation's mouse-driven editing, selection, hit testing and grid-row updates
 * through a widget that keeps its picture in a buffer. ShapeEditWidget paints the image and the
 * source's shapes with DrawImageInRect and then lets the base operations draw on that buffer from
 * the left-button press, move and release handlers. The ShapeEditing fixture builds the widget
 * over a source whose registry records shape-changed events and regions. Most tests end by
 * comparing the buffer with a fresh paint, which checks that the incremental drawing left the same
 * picture a full repaint gives.
 */
#include "controls/ShapeOperation.h"

#include "controls/ImageDrawing.h"
#include "controls/ShapeTools.h"
#include "controls/ViewVarMatrix.h"
#include "shape_test_support.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <opencv2/core.hpp>

namespace {

// A window editing shapes the way the image view does: its picture lives in
// a buffer that the mouse handlers draw on; the paint event shows the buffer.
class ShapeEditWidget : public QWidget, public IShapeOperation
{
public:
    // The source pointer is stored before Redraw because Fresh reads the source's shape list, and
    // Redraw fills the buffer before any handler draws on it.
    ShapeEditWidget(IShapeSource* source, cv::Mat image, int fitMode, QSize size)
        : m_image(std::move(image)), m_nFitMode(fitMode)
    {
        // Not declared here, so it is the pointer inherited from IShapeOperation that the base
        // operations read the shapes through.
        m_pShapeSource = source;
        resize(size);
        Redraw();
    }

    // What a fresh paint of the image and the shapes shows with the current selection.
    QImage Fresh()
    {
        // Besides painting, DrawImageInRect writes the drawn image rectangle and both scales into
        // the inherited members that the handlers use to convert points. For example, a 400 x 300
        // image in a 200 x 200 window with fit mode 2 gives (0, 25, 200, 150) and scales 2, so
        // each call to Fresh also refreshes these members.
        QImage picture = Canvas(width(), height(), qRgb(90, 90, 90));
        QPainter painter(&picture);
        m_rcImage = DrawImageInRect(painter, m_image, rect(), m_nFitMode, 0, &m_pShapeSource->GetShapes(),
                                    m_nSelectedShape, &m_fScaleX, &m_fScaleY);
        return picture;
    }
    // Discards every incremental drawing and restarts the buffer from a full paint with the
    // current selection.
    void Redraw() { m_buffer = Fresh(); }

    const QImage& Buffer() const { return m_buffer; }
    QRect ImageRect() const { return m_rcImage; }
    int Selected() const { return m_nSelectedShape; }
    int Mode() const { return m_nMode; }
    bool Moved() const { return m_bMoved; }
    // Sets the index directly without drawing a highlight, so the tests can leave an index that no
    // longer matches the list.
    void SetSelected(int index) { m_nSelectedShape = index; }

    // Runs one operation with a painter on the buffer, as the view's handlers do.
    template <class Operation>
    void WithPainter(Operation operation)
    {
        // The painter is ended before update() asks for a repaint, so the buffer is complete when
        // paintEvent copies it.
        QPainter painter(&m_buffer);
        operation(painter);
        painter.end();
        update();
    }

protected:
    // Only copies the buffer and never repaints the shapes, so the screen shows exactly what the
    // operations drew.
    void paintEvent(QPaintEvent*) override { QPainter(this).drawImage(0, 0, m_buffer); }
    void mousePressEvent(QMouseEvent* event) override
    {
        // Only the left button starts or ends an operation. Moves are forwarded for any buttons,
        // so the base decides from its own mode whether a move does anything.
        if (event->button() == Qt::LeftButton)
            WithPainter([&](QPainter& p) { OnLButtonDown(this, p, event->modifiers(), event->position().toPoint()); });
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        WithPainter([&](QPainter& p) { OnMouseMove(this, p, event->modifiers(), event->position().toPoint()); });
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton)
            WithPainter([&](QPainter& p) { OnLButtonUp(this, p, event->modifiers(), event->position().toPoint()); });
    }

private:
    cv::Mat m_image;
    int m_nFitMode;
    QImage m_buffer;
};

// Maps a rectangle to its box and a point to a zero-sized rectangle at its position, so both kinds
// compare as one QRect. Any other shape gives an empty rectangle.
QRect Geometry(const IShape* shape)
{
    if (const auto* r = dynamic_cast<const CShapeRectangle*>(shape))
        return {r->x, r->y, r->width, r->height};
    if (const auto* p = dynamic_cast<const CShapePoint*>(shape))
        return {p->x, p->y, 0, 0};
    return {};
}

// Members are built in declaration order and destroyed in reverse. The widget goes first, before
// the registry and the source it points to.
class ShapeEditing : public ::testing::Test
{
protected:
    // A grey 200 x 150 image in a window of its size, at its own size (scales
    // 1, origin (0, 0)), with the rectangle tool and the given shapes.
    void Open(std::vector<IShape*> shapes, ITool* tool = CToolRectangle::GetInstance(), int fitMode = 3,
              QSize imageSize = QSize(200, 150), QSize windowSize = QSize(200, 150))
    {
        for (IShape* shape : shapes)
            source.Add(shape);
        source.SetTool(tool);
        // An 8-bit single-channel image filled with 128 is the picture drawn under the shapes.
        widget = std::make_unique<ShapeEditWidget>(
            &source, cv::Mat(imageSize.height(), imageSize.width(), CV_8UC1, cv::Scalar(128)), fitMode, windowSize);
        widget->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(widget.get()));
    }

    // The last move is made at the release point, so the release never carries a jump the moves
    // did not show.
    void Drag(QPoint from, const std::vector<QPoint>& through, QPoint to)
    {
        QTest::mousePress(widget.get(), Qt::LeftButton, Qt::NoModifier, from);
        for (QPoint point : through)
            QTest::mouseMove(widget.get(), point);
        QTest::mouseMove(widget.get(), to);
        QTest::mouseRelease(widget.get(), Qt::LeftButton, Qt::NoModifier, to);
    }

    // The inverted drawings during editing left exactly what a repaint shows.
    void ExpectPictureConsistent() { EXPECT_EQ(widget->Buffer(), widget->Fresh()); }

    std::vector<IShape*>& Shapes() { return source.GetShapes(); }

    OwningShapeSource source;
    DispatchingShapeRegistry registry{&source};
    std::unique_ptr<ShapeEditWidget> widget;
};

TEST_F(ShapeEditing, WithoutAToolNothingChanges)
{
    // With no tool, even a press inside the rectangle at (15, 15) selects nothing and moves
    // nothing.
    Open({new CShapeRectangle(10, 10, 20, 20)}, nullptr);
    const QImage before = widget->Buffer();
    Drag({15, 15}, {{40, 40}}, {60, 60});
    Drag({100, 100}, {{120, 120}}, {140, 140});
    EXPECT_EQ(widget->Selected(), -1);
    EXPECT_EQ(Geometry(Shapes()[0]), QRect(10, 10, 20, 20));
    EXPECT_EQ(widget->Buffer(), before);
    EXPECT_TRUE(registry.changed.empty());
}

TEST_F(ShapeEditing, PressOutsideTheDrawnImageDoesNothing)
{
    // 400 x 300 kept in aspect in 200 x 200: scales 2, drawn at (0, 25, 200, 150).
    Open({new CShapeRectangle(10, 10, 20, 20)}, CToolRectangle::GetInstance(), 2, {400, 300}, {200, 200});
    ASSERT_EQ(widget->ImageRect(), QRect(0, 25, 200, 150));
    const QImage before = widget->Buffer();
    // The image spans y 25 to 174. Points (50, 24) and (50, 10) are above it, and (50, 175) is one
    // past its bottom, so the bottom edge counts as outside.
    for (QPoint outside : {QPoint(50, 10), QPoint(50, 175), QPoint(50, 24)}) {
        QTest::mousePress(widget.get(), Qt::LeftButton, Qt::NoModifier, outside);
        EXPECT_EQ(widget->Mode(), SHAPE_MODE_IDLE);
        EXPECT_EQ(CToolRectangle::GetInstance()->GetShape(), nullptr);
        QTest::mouseMove(widget.get(), outside + QPoint(30, 30));
        QTest::mouseRelease(widget.get(), Qt::LeftButton, Qt::NoModifier, outside + QPoint(30, 30));
    }
    EXPECT_EQ(widget->Buffer(), before);
    EXPECT_TRUE(registry.changed.empty());
}

TEST_F(ShapeEditing, DrawnShapesThatCannotReplaceAnythingAreDiscarded)
{
    struct Case
    {
        const char* name;
        bool emptyList;
        ITool* tool;
        QPoint from;
        QPoint to;
    };
    // An empty list has nothing to replace. A zero-width or zero-height drag gives an empty
    // rectangle. A point pressed at target x = 0 is rejected, as the comment below says.
    const Case cases[] = {
        {"empty list", true, CToolRectangle::GetInstance(), {40, 40}, {90, 90}},
        {"zero width", false, CToolRectangle::GetInstance(), {40, 40}, {40, 90}},
        {"zero height", false, CToolRectangle::GetInstance(), {40, 40}, {90, 40}},
        // Judged in target coordinates: the image is drawn from x = 0.
        {"point at x = 0", false, CToolPoint::GetInstance(), {0, 40}, {30, 60}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own source registered with the fixture's registry, so any event it
        // raised would show in registry.changed.
        OwningShapeSource own;
        if (!c.emptyList)
            own.Add(new CShapeRectangle(150, 100, 20, 20));
        own.SetTool(c.tool);
        registry.AddShapeChangedSource(&own);
        registry.AddShapeRegionSource(&own);
        ShapeEditWidget window(&own, cv::Mat(150, 200, CV_8UC1, cv::Scalar(128)), 3, {200, 150});
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        const QImage before = window.Buffer();
        QTest::mousePress(&window, Qt::LeftButton, Qt::NoModifier, c.from);
        // Drawing still starts on the press; the shape is only judged and dropped at the release,
        // which must also restore the buffer.
        EXPECT_EQ(window.Mode(), SHAPE_MODE_DRAWING);
        QTest::mouseMove(&window, (c.from + c.to) / 2);
        QTest::mouseMove(&window, c.to);
        QTest::mouseRelease(&window, Qt::LeftButton, Qt::NoModifier, c.to);
        EXPECT_EQ(window.Mode(), SHAPE_MODE_IDLE);
        EXPECT_EQ(own.GetShapes().size(), c.emptyList ? 0u : 1u);
        if (!c.emptyList) {
            EXPECT_EQ(Geometry(own.GetShapes()[0]), QRect(150, 100, 20, 20));
        }
        EXPECT_EQ(c.tool->GetShape(), nullptr);
        EXPECT_EQ(window.Buffer(), before);
        EXPECT_TRUE(registry.changed.empty());
    }
}

TEST_F(ShapeEditing, DrawnRectangleReplacesTheFirstShapeWhenNoneIsSelected)
{
    Open({new CShapeRectangle(150, 100, 10, 10), new CShapeRectangle(150, 120, 10, 10),
          new CShapeRectangle(170, 120, 10, 10)});
    // The drag runs up and to the left, from (50, 40) to (20, 10), and the result is normalized to
    // (20, 10, 30, 30). Shape 0 is replaced and becomes selected.
    Drag({50, 40}, {{40, 30}, {30, 20}}, {20, 10});
    ASSERT_EQ(Shapes().size(), 3u);
    EXPECT_EQ(Geometry(Shapes()[0]), QRect(20, 10, 30, 30));
    EXPECT_EQ(widget->Selected(), 0);
    ASSERT_EQ(registry.changed.size(), 1u);
    EXPECT_EQ(registry.changed[0].view, widget.get());
    EXPECT_EQ(registry.changed[0].index, 0);
    EXPECT_EQ(registry.changed[0].event, SHAPE_EVENT_MOVED);
    EXPECT_EQ(registry.changed[0].shape, Shapes()[0]);
    ASSERT_EQ(registry.regions.size(), 1u);
    EXPECT_EQ(registry.regions[0].rect, QRect(20, 10, 30, 30));
    ExpectPictureConsistent();

    // With another shape selected, that one is replaced.
    widget->WithPainter([&](QPainter& p) { widget->SelectShape(widget.get(), p, 2); });
    ExpectPictureConsistent();
    // From (60, 60) to (80, 90) gives (60, 60, 20, 30) in place of the selected shape 2, while
    // shape 0 keeps its earlier geometry.
    Drag({60, 60}, {}, {80, 90});
    EXPECT_EQ(Geometry(Shapes()[2]), QRect(60, 60, 20, 30));
    EXPECT_EQ(Geometry(Shapes()[0]), QRect(20, 10, 30, 30));
    EXPECT_EQ(widget->Selected(), 2);
    EXPECT_EQ(registry.changed.back().index, 2);
    ExpectPictureConsistent();
}

TEST_F(ShapeEditing, DrawnShapeIsConvertedToImageCoordinates)
{
    // Scales 2, image drawn at (0, 25).
    Open({new CShapeRectangle(300, 250, 10, 10)}, CToolRectangle::GetInstance(), 2, {400, 300}, {200, 200});
    // Target (20, 45) becomes image ((20 - 0) * 2, (45 - 25) * 2) = (40, 40), and (60, 85) becomes
    // (120, 120), so the rectangle is 80 x 80.
    Drag({20, 45}, {{50, 70}}, {60, 85});
    EXPECT_EQ(Geometry(Shapes()[0]), QRect(40, 40, 80, 80));
    ExpectPictureConsistent();

    source.SetTool(CToolPoint::GetInstance());
    Drag({100, 150}, {}, {110, 160});  // a point stays where the button went down
    ASSERT_NE(dynamic_cast<CShapePoint*>(Shapes()[0]), nullptr);
    // The press at (100, 150) becomes (100 * 2, (150 - 25) * 2) = (200, 250). The release point
    // (110, 160) is ignored.
    EXPECT_EQ(Shapes()[0]->GetPosition(), QPoint(200, 250));
    ExpectPictureConsistent();
}

TEST_F(ShapeEditing, AStaleSelectionCountsAsNone)
{
    Open({new CShapeRectangle(150, 100, 10, 10), new CShapeRectangle(150, 120, 10, 10)});
    // With two shapes, index 5 is out of range, so the new rectangle replaces shape 0 as if
    // nothing were selected.
    widget->SetSelected(5);  // the list shrank without a reset reaching the window
    Drag({20, 20}, {}, {40, 50});
    EXPECT_EQ(widget->Selected(), 0);
    EXPECT_EQ(Geometry(Shapes()[0]), QRect(20, 20, 20, 30));
    EXPECT_EQ(Shapes().size(), 2u);
    ExpectPictureConsistent();
}

TEST_F(ShapeEditing, DraggingAShapeRaisesOneEventAtTheRelease)
{
    Open({new CShapeRectangle(10, 10, 20, 20), new CShapeRectangle(100, 100, 30, 30)});
    // A click without moving selects and raises nothing.
    QTest::mouseClick(widget.get(), Qt::LeftButton, Qt::NoModifier, {110, 110});
    EXPECT_EQ(widget->Selected(), 1);
    EXPECT_TRUE(registry.changed.empty());
    ExpectPictureConsistent();

    // One move step: one event, at the release, with the shape where the mouse
    // left it relative to where it was grabbed.
    QTest::mousePress(widget.get(), Qt::LeftButton, Qt::NoModifier, {15, 15});
    EXPECT_EQ(widget->Selected(), 0);
    EXPECT_EQ(widget->Mode(), SHAPE_MODE_MOVING);
    QTest::mouseMove(widget.get(), {45, 35});
    EXPECT_TRUE(registry.changed.empty());
    EXPECT_TRUE(widget->Moved());
    EXPECT_EQ(Geometry(Shapes()[0]), QRect(40, 30, 20, 20));
    QTest::mouseRelease(widget.get(), Qt::LeftButton, Qt::NoModifier, {45, 35});
    ASSERT_EQ(registry.changed.size(), 1u);
    EXPECT_EQ(registry.changed[0].index, 0);
    EXPECT_EQ(registry.changed[0].event, SHAPE_EVENT_MOVED);
    EXPECT_EQ(registry.changed[0].shape, Shapes()[0]);
    EXPECT_FALSE(widget->Moved());
    EXPECT_EQ(widget->Mode(), SHAPE_MODE_IDLE);
    ExpectPictureConsistent();

    // Several steps still raise one event.
    Drag({45, 35}, {{50, 40}, {55, 45}, {60, 50}}, {70, 60});
    EXPECT_EQ(registry.changed.size(), 2u);
    EXPECT_EQ(Geometry(Shapes()[0]), QRect(65, 55, 20, 20));
    ExpectPictureConsistent();
}

TEST_F(ShapeEditing, DraggingConvertsWithTheScales)
{
    Open({new CShapePoint(100, 100)}, CToolPoint::GetInstance(), 2, {400, 300}, {200, 200});
    // The point shows at (50, 75); grabbed 2 pixels off, moved by (10, -5) target pixels.
    Drag({52, 77}, {}, {62, 72});
    EXPECT_EQ(Shapes()[0]->GetPosition(), QPoint(120, 90));
    ExpectPictureConsistent();
}

TEST_F(ShapeEditing, PressOnOverlappingShapesSelectsTheLowerIndex)
{
    Open({new CShapeRectangle(50, 50, 40, 40), new CShapeRectangle(10, 10, 60, 60)});
    // (60, 60) lies in both rectangles, and index 0 wins. (20, 20) lies only in shape 1.
    QTest::mouseClick(widget.get(), Qt::LeftButton, Qt::NoModifier, {60, 60});
    EXPECT_EQ(widget->Selected(), 0);
    QTest::mouseClick(widget.get(), Qt::LeftButton, Qt::NoModifier, {20, 20});
    EXPECT_EQ(widget->Selected(), 1);
    ExpectPictureConsistent();
}

TEST_F(ShapeEditing, AMissedReleaseMakesTheNextPressMoveTheShapeThere)
{
    Open({new CShapeRectangle(10, 10, 20, 20)});
    QTest::mousePress(widget.get(), Qt::LeftButton, Qt::NoModifier, {15, 15});
    QTest::mouseMove(widget.get(), {25, 25});
    ASSERT_TRUE(widget->Moved());
    // The release went elsewhere; the next press on the shape puts its corner at the point.
    widget->WithPainter([&](QPainter& p) { widget->OnLButtonDown(widget.get(), p, {}, {30, 30}); });
    EXPECT_EQ(Geometry(Shapes()[0]), QRect(30, 30, 20, 20));
    // The late release raises the single moved event for the whole interrupted drag.
    widget->WithPainter([&](QPainter& p) { widget->OnLButtonUp(widget.get(), p, {}, {30, 30}); });
    EXPECT_EQ(registry.changed.size(), 1u);
    ExpectPictureConsistent();
}

TEST_F(ShapeEditing, SelectingMovesTheHighlight)
{
    Open({new CShapeRectangle(10, 10, 20, 20), new CShapePoint(100, 100)});
    const QImage plain = widget->Buffer();
    widget->WithPainter([&](QPainter& p) { widget->SelectShape(widget.get(), p, 1); });
    EXPECT_NE(widget->Buffer(), plain);
    ExpectPictureConsistent();
    const QImage selected = widget->Buffer();
    // Selecting the already selected index leaves the buffer byte for byte unchanged.
    widget->WithPainter([&](QPainter& p) { widget->SelectShape(widget.get(), p, 1); });
    EXPECT_EQ(widget->Buffer(), selected);  // the same index redraws nothing
    widget->WithPainter([&](QPainter& p) { widget->SelectShape(widget.get(), p, 0); });
    ExpectPictureConsistent();
    // Index -1 removes the highlight and gives back exactly the picture before any selection.
    widget->WithPainter([&](QPainter& p) { widget->SelectShape(widget.get(), p, -1); });
    EXPECT_EQ(widget->Selected(), -1);
    EXPECT_EQ(widget->Buffer(), plain);
    EXPECT_TRUE(registry.changed.empty());  // a selection alone is no event
}

TEST_F(ShapeEditing, HitTestAndViewPositionOutsideTheList)
{
    Open({new CShapeRectangle(10, 10, 20, 20)}, CToolRectangle::GetInstance(), 2, {400, 300}, {200, 200});
    // With scale 2 and origin (0, 25), (5, 30) maps to image (10, 10), the rectangle's corner,
    // which counts as a hit. (4, 30) maps to (8, 10), which misses.
    EXPECT_EQ(widget->HitTest({5, 30}), 0);  // image (10, 10)
    EXPECT_EQ(widget->HitTest({4, 30}), -1);
    EXPECT_EQ(widget->GetShapeViewPosition(0), QPoint(5, 30));
    // Index 1 is past the one-shape list, and it and -1 both give (0, 0).
    EXPECT_EQ(widget->GetShapeViewPosition(1), QPoint(0, 0));
    EXPECT_EQ(widget->GetShapeViewPosition(-1), QPoint(0, 0));
}

TEST_F(ShapeEditing, AGridRowRewritesTheShape)
{
    // Row 0 rewrites the rectangle as x, y, width, height. Row 1 gives the point only its first
    // two columns, so its 9, 9 are not used.
    Open({new CShapeRectangle(10, 10, 20, 20), new CShapePoint(100, 100)});
    CMatrixBlob plane;
    plane.m_nRows = 2;
    plane.m_nCols = 4;
    plane.m_nValueType = VARIANT_TYPE_INT;
    ASSERT_TRUE(plane.Allocate());
    const int values[2][4] = {{40, 50, 60, 30}, {20, 30, 9, 9}};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 4; ++c)
            plane.SetAt(r, c, CVariantValue(values[r][c]));
    CViewVarMatrix grid;
    grid.SetShowMode(0);
    grid.SetData(&plane);
    grid.SetDimensions(2, 4, VARIANT_TYPE_INT);

    // The point is selected first, so each rewrite also has to redraw the highlight to match a
    // fresh paint.
    widget->WithPainter([&](QPainter& p) { widget->SelectShape(widget.get(), p, 1); });
    for (int row : {0, 1}) {
        widget->WithPainter([&](QPainter& p) { widget->UpdateShapeFromMatrix(widget.get(), p, row, &grid); });
        ExpectPictureConsistent();
    }
    EXPECT_EQ(Geometry(Shapes()[0]), QRect(40, 50, 60, 30));
    EXPECT_EQ(Shapes()[1]->GetPosition(), QPoint(20, 30));

    // Rows the list or the grid lacks change nothing.
    const QImage before = widget->Buffer();
    // Row 2 is past both the list and the grid, and a null grid gives no values, so neither call
    // draws or raises anything.
    widget->WithPainter([&](QPainter& p) {
        widget->UpdateShapeFromMatrix(widget.get(), p, 2, &grid);
        widget->UpdateShapeFromMatrix(widget.get(), p, 0, nullptr);
    });
    EXPECT_EQ(widget->Buffer(), before);
    EXPECT_TRUE(registry.changed.empty());
}

} // namespace
