/*
 * Checks the overlay shapes and their singleton drawing tools: how view points map to image points
 * and back, hit tests, validity, and drawing by pixel inversion so that a second identical drawing
 * erases the first. The tools are driven in the order BeginShape, EraseFeedback, UpdateShape,
 * DrawFeedback, TakeShape. GetInstance hands back the same tool each time, so a tool's shape
 * carries over between tests unless it is taken or the instance is released. The shape source must
 * raise a shape-changed record and then, except for removal, a region record through the notify
 * registry. The registered row reader must turn shapes into typed grid rows.
 */
#include "controls/OverlayShapes.h"

#include "calls/ShapeSource.h"
#include "controls/CtrlGroupMatrix.h"
#include "controls/ShapeTools.h"
#include "shape_test_support.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace {

// Image points are (view - origin) * scale and view points are image / scale + origin, each
// truncated toward zero: (7, 7) * 0.3 = 2.1 gives 2, and (95 - 100) * 0.3 = -1.5 gives -1.
TEST(OverlayShapes, ConvertBetweenTargetAndImageWithTruncation)
{
    struct Case
    {
        QPoint view;
        QPoint origin;
        float scale;
        QPoint image;
    };
    const Case toImage[] = {
        {{110, 60}, {100, 50}, 2.0f, {20, 20}},
        {{7, 7}, {0, 0}, 0.3f, {2, 2}},     // 2.1 truncated
        {{95, 45}, {100, 50}, 0.3f, {-1, -1}},  // -1.5 truncated toward zero
    };
    for (const Case& c : toImage)
        EXPECT_EQ(ViewPointToImage(c.view, c.origin, c.scale, c.scale), c.image);
    EXPECT_EQ(ImagePointToView({20, 20}, {100, 50}, 2.0f, 2.0f), QPoint(110, 60));
    // The x and y scales apply separately: 10 / 3 = 3.33 gives 3, and 10 / 4 = 2.5 gives 2.
    EXPECT_EQ(ImagePointToView({10, 10}, {0, 0}, 3.0f, 4.0f), QPoint(3, 2));
    // Scales of 0 (nothing drawn yet) give no undefined conversion.
    EXPECT_EQ(ImagePointToView({10, 10}, {5, 5}, 0.0f, 0.0f), QPoint(0, 0));
}

// A point hits within 5 pixels on each axis, inclusive, so (15, 5) hits and (16, 10) misses. A
// rectangle hits up to x + width and y + height inclusive, so (30, 30) hits and (31, 30) misses.
TEST(OverlayShapes, HitTestsAndValidity)
{
    const CShapePoint point(10, 10);
    const CShapeRectangle rectangle(10, 10, 20, 20);
    struct Case
    {
        const IShape& shape;
        QPoint at;
        bool hit;
    };
    const Case cases[] = {
        {point, {15, 5}, true},     {point, {5, 15}, true},       {point, {16, 10}, false},
        {point, {10, 4}, false},    {rectangle, {30, 30}, true},  {rectangle, {10, 10}, true},
        {rectangle, {31, 30}, false}, {rectangle, {9, 20}, false}, {rectangle, {20, 31}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.shape.HitTest(c.at), c.hit) << c.shape.GetShapeType() << " at " << c.at.x() << ',' << c.at.y();

    // A point needs both coordinates non-zero. A rectangle needs non-zero width and height, but
    // either may be negative when it was dragged backwards. Default-constructed shapes are
    // invalid.
    EXPECT_FALSE(CShapePoint(0, 5).IsValid());
    EXPECT_FALSE(CShapePoint(5, 0).IsValid());
    EXPECT_TRUE(CShapePoint(1, 1).IsValid());
    EXPECT_TRUE(CShapeRectangle(0, 0, -3, 4).IsValid());
    EXPECT_FALSE(CShapeRectangle(5, 5, 0, 4).IsValid());
    EXPECT_FALSE(CShapeRectangle(5, 5, 3, 0).IsValid());
    EXPECT_FALSE(CShapePoint().IsValid());
    EXPECT_FALSE(CShapeRectangle().IsValid());
}

TEST(OverlayShapes, MapViewToImageAndMoving)
{
    // MapViewToImage normalizes a negative size to its top-left corner and a positive size.
    CShapeRectangle backwards(50, 40, -30, -30);  // drawn from (50, 40) to (20, 10)
    backwards.MapViewToImage({0, 0}, 1.0f, 1.0f);
    EXPECT_EQ(QRect(backwards.x, backwards.y, backwards.width, backwards.height), QRect(20, 10, 30, 30));

    // The corners (110, 60) and (131, 49) map to (20, 20) and (62, -2), so normalized the result
    // is x 20..62 and y -2..20.
    CShapeRectangle scaled(110, 60, 21, -11);
    scaled.MapViewToImage({100, 50}, 2.0f, 2.0f);
    EXPECT_EQ(QRect(scaled.x, scaled.y, scaled.width, scaled.height), QRect(20, -2, 42, 22));

    CShapePoint point(7, 7);
    point.MapViewToImage({0, 0}, 0.3f, 0.3f);
    EXPECT_EQ(point.GetPosition(), QPoint(2, 2));

    // SetPosition moves the top-left corner and keeps the size.
    CShapeRectangle moved(1, 2, 30, 40);
    moved.SetPosition({8, 9});
    EXPECT_EQ(QRect(moved.x, moved.y, moved.width, moved.height), QRect(8, 9, 30, 40));
    EXPECT_EQ(moved.GetPosition(), QPoint(8, 9));
}

// Draws the shape with its tool on a fresh canvas and answers the canvas.
QImage DrawnOnce(IShape& shape, QPoint origin, float scale, bool highlighted, const QImage& before)
{
    // Works on a copy so that the shared `before` stays untouched and every case starts from the
    // same pixels.
    QImage canvas = before;
    QPainter painter(&canvas);
    shape.Draw(painter, origin, scale, scale, highlighted);
    return canvas;
}

// A point is drawn as a 10-pixel ellipse centred on its view position. With origin (100, 50) and
// scale 2, (20, 20) lands at (110, 60), which covers 105..114.
TEST(OverlayShapes, ToolsDrawInvertedOutlinesThatASecondDrawingErases)
{
    CShapePoint point(20, 20);
    CShapeRectangle rectangle(10, 10, 20, 20);
    CShapeRectangle scaledRectangle(20, 20, 40, 20);
    struct Case
    {
        const char* name;
        IShape& shape;
        QPoint origin;
        float scale;
        bool highlighted;
        QRect area;  // the pixels the outline covers
    };
    const Case cases[] = {
        {"point: the ellipse (15, 15, 25, 25)", point, {0, 0}, 1.0f, false, {15, 15, 10, 10}},
        {"point highlighted: the 2-pixel pen reaches out by one", point, {0, 0}, 1.0f, true, {14, 14, 11, 11}},
        {"point with origin and scale", point, {100, 50}, 2.0f, false, {105, 55, 10, 10}},
        {"rectangle: (10, 10, 30, 30)", rectangle, {0, 0}, 1.0f, false, {10, 10, 20, 20}},
        {"rectangle highlighted: a 3-pixel pen", rectangle, {0, 0}, 1.0f, true, {9, 9, 22, 22}},
        {"rectangle with origin and scale", scaledRectangle, {100, 50}, 2.0f, false, {110, 60, 20, 10}},
    };
    const QImage before = Canvas(160, 100);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage once = DrawnOnce(c.shape, c.origin, c.scale, c.highlighted, before);
        EXPECT_EQ(ChangedArea(before, once), c.area);
        // Inverted, not painted black.
        const QPoint corner = c.shape.GetShapeType() == SHAPE_TYPE_RECTANGLE ? c.area.topLeft()
                                                                               : QPoint(c.area.center().x(), c.area.top());
        // A rectangle's top-left pixel lies on its outline, but an ellipse's does not, so the
        // point is sampled at the top centre. The colour expected there is each channel of (200,
        // 120, 40) inverted.
        EXPECT_EQ(once.pixel(corner), qRgb(255 - 200, 255 - 120, 255 - 40));
        // Inverting the same pixels twice restores them, which is how feedback is erased.
        EXPECT_EQ(DrawnOnce(c.shape, c.origin, c.scale, c.highlighted, once), before);
    }
}

TEST(OverlayShapes, AToolDrawsOnlyShapesOfItsType)
{
    const QImage before = Canvas(60, 60);
    const CShapePoint point(20, 20);
    const CShapeRectangle rectangle(10, 10, 20, 20);
    QImage canvas = before;
    QPainter painter(&canvas);
    // A tool given a shape of the other type draws nothing.
    CToolPoint::GetInstance()->DrawShape(painter, &rectangle, {0, 0}, 1, 1, true);
    CToolRectangle::GetInstance()->DrawShape(painter, &point, {0, 0}, 1, 1, true);
    // Ends painting before the image is compared.
    painter.end();
    EXPECT_EQ(canvas, before);
    EXPECT_EQ(point.GetTool(), CToolPoint::GetInstance());
    EXPECT_EQ(rectangle.GetTool(), CToolRectangle::GetInstance());
    EXPECT_EQ(CToolPoint::GetInstance()->GetToolType(), SHAPE_TYPE_POINT);
    EXPECT_EQ(CToolRectangle::GetInstance()->GetToolType(), SHAPE_TYPE_RECTANGLE);
    EXPECT_EQ(CToolRectangle::GetInstance()->GetCursor().shape(), Qt::CrossCursor);
}

TEST(OverlayShapes, RectangleToolFeedbackFollowsTheMouse)
{
    ITool* tool = CToolRectangle::GetInstance();
    const QImage before = Canvas(80, 80);
    QImage canvas = before;
    QPainter painter(&canvas);
    // A rectangle begun at (50, 40) has zero size, so nothing is drawn until UpdateShape gives it
    // an area.
    tool->BeginShape(painter, {50, 40});
    EXPECT_EQ(canvas, before);  // no area yet, nothing drawn
    tool->EraseFeedback(painter);
    tool->UpdateShape({20, 10});
    tool->DrawFeedback(painter);
    painter.end();
    EXPECT_EQ(ChangedArea(before, canvas), QRect(19, 9, 32, 32));  // (20, 10, 50, 40) with a 3-pixel pen

    const auto* drawn = dynamic_cast<const CShapeRectangle*>(tool->GetShape());
    ASSERT_NE(drawn, nullptr);
    // The tool keeps the start corner and a negative size. Normalizing happens only in
    // MapViewToImage.
    EXPECT_EQ(QRect(drawn->x, drawn->y, drawn->width, drawn->height), QRect(50, 40, -30, -30));

    painter.begin(&canvas);
    tool->EraseFeedback(painter);
    painter.end();
    EXPECT_EQ(canvas, before);
    // TakeShape hands over the same object GetShape showed and leaves the tool empty for the next
    // BeginShape.
    std::unique_ptr<IShape> taken = tool->TakeShape();
    EXPECT_EQ(taken.get(), drawn);
    EXPECT_EQ(tool->GetShape(), nullptr);
}

TEST(OverlayShapes, PointToolDrawsAtOnceAndKeepsItsPoint)
{
    ITool* tool = CToolPoint::GetInstance();
    const QImage before = Canvas(80, 80);
    QImage canvas = before;
    QPainter painter(&canvas);
    // The point tool draws at once and highlighted: (30, 30) with a radius of 5 and a 2-pixel pen
    // covers (24, 24, 11, 11).
    tool->BeginShape(painter, {30, 30});
    EXPECT_EQ(ChangedArea(before, canvas), QRect(24, 24, 11, 11));  // highlighted
    tool->EraseFeedback(painter);
    // UpdateShape does not move a point, so the feedback covers the same area.
    tool->UpdateShape({60, 70});
    tool->DrawFeedback(painter);
    EXPECT_EQ(ChangedArea(before, canvas), QRect(24, 24, 11, 11));
    tool->EraseFeedback(painter);
    painter.end();
    EXPECT_EQ(canvas, before);
    EXPECT_EQ(tool->TakeShape()->GetPosition(), QPoint(30, 30));
}

TEST(OverlayShapes, ReleasedToolIsBuiltAnew)
{
    CToolPoint* tool = CToolPoint::GetInstance();
    EXPECT_EQ(CToolPoint::GetInstance(), tool);
    QImage canvas = Canvas(20, 20);
    QPainter painter(&canvas);
    // Leaves a shape in the instance, so the later check tells a rebuilt tool from the old one by
    // its state rather than by its address.
    tool->BeginShape(painter, {5, 5});  // marks the old instance
    painter.end();
    tool->ReleaseInstance();
    CToolPoint* fresh = CToolPoint::GetInstance();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->GetShape(), nullptr);
    EXPECT_EQ(CToolPoint::GetInstance(), fresh);
}

// Events 1 and 2 are named moved and changed, 3 removed and 100 reset. The region is the
// rectangle's bounds, and it is empty for a point or a null shape.
TEST(ShapeSource, RaisesShapeChangedThenTheRegionThroughTheRegistry)
{
    OwningShapeSource source;
    DispatchingShapeRegistry registry(&source);
    QWidget sender;
    CShapeRectangle rectangle(3, 4, 50, 60);
    CShapePoint point(7, 8);
    struct Case
    {
        const char* name;
        int event;
        IShape* shape;
        bool region;
        QRect rect;
    };
    const Case cases[] = {
        {"moved rectangle", 1, &rectangle, true, {3, 4, 50, 60}},
        {"changed rectangle", 2, &rectangle, true, {3, 4, 50, 60}},
        {"changed point: empty region", 2, &point, true, {0, 0, 0, 0}},
        {"removed: no region", 3, &rectangle, false, {}},
        {"reset", 100, nullptr, true, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        registry.changed.clear();
        registry.regions.clear();
        EXPECT_EQ(source.RaiseShapeChanged(&sender, 2, c.event, c.shape), 0);
        ASSERT_EQ(registry.changed.size(), 1u);
        // The source implements both notify interfaces, so each record holds a pointer to a
        // different base. The cast picks the matching subobject address.
        EXPECT_EQ(registry.changed[0].source, static_cast<INotifySourceShapeChanged*>(&source));
        EXPECT_EQ(registry.changed[0].view, &sender);
        EXPECT_EQ(registry.changed[0].index, 2);
        EXPECT_EQ(registry.changed[0].event, c.event);
        EXPECT_EQ(registry.changed[0].shape, c.shape);
        // Of these events, only 3 raises no region record.
        ASSERT_EQ(registry.regions.size(), c.region ? 1u : 0u);
        if (c.region) {
            EXPECT_EQ(registry.regions[0].source, static_cast<INotifySourceShapeRegion*>(&source));
            EXPECT_EQ(registry.regions[0].view, &sender);
            EXPECT_EQ(registry.regions[0].rect, c.rect);
            EXPECT_EQ(registry.regions[0].shape, c.shape);
        }
    }
}

TEST(ShapeSource, WithoutARegistryEventsGoNowhere)
{
    OwningShapeSource source;
    CShapeRectangle rectangle(3, 4, 50, 60);
    // Needs no registry installed; both raises then just answer 0.
    ASSERT_EQ(GetNotifyRegistry(), nullptr);
    EXPECT_EQ(source.RaiseShapeChanged(nullptr, 0, 1, &rectangle), 0);
    EXPECT_EQ(source.RaiseShapeRegion(nullptr, 1, 2, 3, 4, &rectangle), 0);
}

TEST(OverlayShapes, RegisteredRowReaderTurnsShapesIntoGridRows)
{
    // Keeps the reader in place before the test and sets it back at the end, so this test leaves
    // the global reader as it found it.
    const ShapeRowReader previous = GetShapeRowReader();
    RegisterShapeRowReader();
    const ShapeRowReader reader = GetShapeRowReader();
    ASSERT_NE(reader, nullptr);
    CMatrixRowShape row;
    const CShapeRectangle rectangle(1, 2, 3, 4);
    ASSERT_TRUE(reader(&rectangle, row));
    // A rectangle becomes type 1 with its full bounds, a point becomes type 2 with x and y, and
    // null is refused.
    EXPECT_EQ(row.type, 1);
    EXPECT_EQ(QRect(row.x, row.y, row.width, row.height), QRect(1, 2, 3, 4));
    const CShapePoint point(5, 6);
    ASSERT_TRUE(reader(&point, row));
    EXPECT_EQ(row.type, 2);
    EXPECT_EQ(QPoint(row.x, row.y), QPoint(5, 6));
    EXPECT_FALSE(reader(nullptr, row));
    SetShapeRowReader(previous);
}

} // namespace
