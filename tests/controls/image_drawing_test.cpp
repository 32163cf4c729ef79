/*
 * Exercises DrawImageInRect, which paints an OpenCV matrix into a target rectangle of a QPainter
 * and returns the rectangle it drew, optionally reporting the image-to-target scales and drawing
 * overlay shapes over the image. The cases cover the fit modes and alignment bits, matrices it
 * refuses to draw, non-continuous regions drawn with a running-info note, the painter's
 * translation and clip, nearest-pixel stretching, and the order and highlighting of shapes. Canvas
 * and ChangedArea compare a canvas before and after a paint, so each test can check exactly which
 * pixels changed.
 */
#include "controls/ImageDrawing.h"

#include "controls/OverlayShapes.h"
#include "shape_test_support.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <opencv2/core.hpp>

#include <vector>

namespace {

// Each case fits an image of columns by rows into a width by height target, with a fit mode and
// alignment bits. It also holds the expected drawn rectangle and scales, where a scale is image
// pixels per drawn pixel: 100 columns drawn 400 wide give 0.25.
struct FitCase
{
    const char* name;
    int columns;
    int rows;
    int width;
    int height;
    int fitMode;
    int alignment;
    QRect drawn;
    float scaleX;
    float scaleY;
};

// Each case checks the answer, the scales and that exactly the drawn
// rectangle was painted (a one-colour image on a canvas of another colour).
TEST(ImageDrawing, FitsTheImageAsEachModeAndAlignmentSays)
{
    // As the case names show, the modes are 1 stretch, 2 keep aspect, 3 own size and 4 keep aspect
    // without enlarging. The alignment bits are 1 left, 2 right, 4 top and 8 bottom, with 0
    // meaning centred. Centring 100 by 50 in 400 by 300 gives (400 - 100) / 2 = 150 and (300 - 50)
    // / 2 = 125. Mode 2 takes the smaller factor, 400 / 100 = 4 against 300 / 50 = 6, so the image
    // is drawn 400 by 200 at top 50.
    const FitCase cases[] = {
        {"keep aspect, no enlarging, small image centred", 100, 50, 400, 300, 4, 0, {150, 125, 100, 50}, 1, 1},
        {"small image left and top", 100, 50, 400, 300, 4, 5, {0, 0, 100, 50}, 1, 1},
        {"small image right and bottom", 100, 50, 400, 300, 4, 10, {300, 250, 100, 50}, 1, 1},
        {"left wins over right, top over bottom", 100, 50, 400, 300, 4, 15, {0, 0, 100, 50}, 1, 1},
        {"keep aspect enlarges by the narrower axis", 100, 50, 400, 300, 2, 0, {0, 50, 400, 200}, 0.25f, 0.25f},
        {"large image shrinks, centred", 800, 300, 400, 300, 4, 0, {0, 75, 400, 150}, 2, 2},
        {"large image shrinks, top", 800, 300, 400, 300, 4, 5, {0, 0, 400, 150}, 2, 2},
        {"large image shrinks, bottom", 800, 300, 400, 300, 4, 8, {0, 150, 400, 150}, 2, 2},
        {"tall image, width from the height", 100, 400, 400, 200, 2, 0, {175, 0, 50, 200}, 2, 2},
        {"tall image aligned right", 100, 400, 400, 200, 2, 2, {350, 0, 50, 200}, 2, 2},
        // 13/3 and 65/15 are the same float: the height branch fills the
        // height, where the width branch would truncate it to 14.
        {"equal factors use the height", 13, 65, 3, 15, 2, 0, {0, 0, 3, 15}, 13.0f / 3.0f, 13.0f / 3.0f},
        {"stretch", 100, 50, 400, 300, 1, 0, {0, 0, 400, 300}, 0.25f, 50.0f / 300.0f},
        {"an unknown mode stretches", 100, 50, 400, 300, 0, 5, {0, 0, 400, 300}, 0.25f, 50.0f / 300.0f},
        {"own size ignores target and alignment", 100, 50, 40, 30, 3, 10, {0, 0, 100, 50}, 1, 1},
        {"a target without width shows nothing", 100, 50, 0, 300, 2, 0, {0, 150, 0, 0}, 0, 0},
        {"a target without height shows nothing", 100, 50, 400, 0, 1, 0, {0, 0, 400, 0}, 0, 0},
    };
    // For the tall image the factors are 400 / 100 = 4 and 200 / 400 = 0.5. It is drawn 50 wide at
    // (400 - 50) / 2 = 175, and right alignment puts it at 400 - 50 = 350.
    for (const FitCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The image is one colour, so every changed pixel belongs to the drawing and ChangedArea
        // yields the drawn rectangle.
        const cv::Mat image(c.rows, c.columns, CV_8UC3, cv::Scalar(10, 20, 30));
        QImage canvas = Canvas(420, 320);
        const QImage before = canvas;
        // The scales start at -1 so that a scale the call did not write fails the check.
        float sx = -1;
        float sy = -1;
        QPainter painter(&canvas);
        // The target's left and top are not used: drawing starts at the painter's origin.
        const QRect drawn =
            DrawImageInRect(painter, image, QRect(7, 9, c.width, c.height), c.fitMode, c.alignment, nullptr, -1, &sx, &sy);
        painter.end();
        EXPECT_EQ(drawn, c.drawn);
        // An empty result must leave the canvas untouched, and its scales are not checked.
        if (c.drawn.isEmpty()) {
            EXPECT_EQ(ChangedArea(before, canvas), QRect());
            continue;
        }
        EXPECT_FLOAT_EQ(sx, c.scaleX);
        EXPECT_FLOAT_EQ(sy, c.scaleY);
        EXPECT_EQ(ChangedArea(before, canvas), c.drawn);
        // Scalar(10, 20, 30) is read as blue, green, red, so the pixel shows red 30 and blue 10.
        EXPECT_EQ(canvas.pixel(c.drawn.topLeft()), qRgb(30, 20, 10));
    }
}

TEST(ImageDrawing, DrawsNothingForMatricesWithoutAPictureFormat)
{
    struct Case
    {
        const char* name;
        cv::Mat image;
    };
    const int dims3[] = {4, 4, 4};
    const Case cases[] = {
        {"16-bit", cv::Mat(50, 100, CV_16UC3, cv::Scalar(1000, 2000, 3000))},
        {"float", cv::Mat(50, 100, CV_32FC1, cv::Scalar(0.5))},
        {"signed 8-bit", cv::Mat(50, 100, CV_8SC3, cv::Scalar(1, 2, 3))},
        {"two channels", cv::Mat(50, 100, CV_8UC2, cv::Scalar(1, 2))},
        {"five channels", cv::Mat(cv::Mat::zeros(50, 100, CV_8UC(5)))},
        {"empty", cv::Mat()},
        {"three dimensions", cv::Mat(3, dims3, CV_8UC1, cv::Scalar(5))},
    };
    // A shape and a selected index are given, so a drawing that got past the refusal would also
    // draw the shape and change the canvas.
    CShapeRectangle shape(1, 1, 10, 10);
    const std::vector<IShape*> shapes{&shape};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage canvas = Canvas(120, 60);
        const QImage before = canvas;
        // The scales start at 7 so the check sees the refusal write 1 to both.
        float sx = 7;
        float sy = 7;
        QPainter painter(&canvas);
        EXPECT_EQ(DrawImageInRect(painter, c.image, QRect(0, 0, 120, 60), 1, 0, &shapes, 0, &sx, &sy), QRect(0, 0, 0, 0));
        painter.end();
        EXPECT_EQ(sx, 1.0f);
        EXPECT_EQ(sy, 1.0f);
        EXPECT_EQ(canvas, before);  // neither image nor shapes
    }
}

TEST(ImageDrawing, ShowsGreyColourAndUnblendedFourChannelPixels)
{
    struct Case
    {
        const char* name;
        cv::Mat image;
        QRgb shown;
    };
    const Case cases[] = {
        {"grey", cv::Mat(3, 3, CV_8UC1, cv::Scalar(77)), qRgb(77, 77, 77)},
        {"blue-green-red", cv::Mat(3, 3, CV_8UC3, cv::Scalar(10, 20, 30)), qRgb(30, 20, 10)},
        {"fourth byte 0 is not transparency", cv::Mat(3, 3, CV_8UC4, cv::Scalar(10, 20, 30, 0)), qRgb(30, 20, 10)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage canvas = Canvas(8, 8);
        QPainter painter(&canvas);
        // Own size (mode 3) draws 3 by 3 at the origin whatever the 8 by 8 target is, and the
        // scale pointers may be null.
        EXPECT_EQ(DrawImageInRect(painter, c.image, QRect(0, 0, 8, 8), 3, 0, nullptr, -1, nullptr, nullptr),
                  QRect(0, 0, 3, 3));
        painter.end();
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x)
                EXPECT_EQ(canvas.pixel(x, y), c.shown) << x << ',' << y;
    }
}

// Every pixel of a matrix with distinct pixels: row r, column c holds (r, c, r + c).
cv::Mat Pattern(int rows, int columns)
{
    // The channels are blue, green, red in that order, and uchar wraps any value above 255.
    cv::Mat image(rows, columns, CV_8UC3);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            image.at<cv::Vec3b>(r, c) = cv::Vec3b(uchar(r), uchar(c), uchar(r + c));
    return image;
}

QRgb PatternColour(int r, int c)
{
    // This is the colour shown for Pattern's pixel: red is the third channel, r + c, green is c
    // and blue is the first channel, r.
    return qRgb(r + c, c, r);
}

TEST(ImageDrawing, RegionOfALargerMatrixIsDrawnRowByRowWithANote)
{
    // The recorder is created before the draw so it collects the note that the non-continuous
    // region raises.
    RunningInfoRecorder recorder;
    const cv::Mat whole = Pattern(40, 50);
    // The region covers columns 7 to 26 and rows 5 to 16 of the 50-column matrix. Its rows are not
    // adjacent in memory, so isContinuous is false.
    const cv::Mat region = whole(cv::Rect(7, 5, 20, 12));
    ASSERT_FALSE(region.isContinuous());
    QImage canvas = Canvas(30, 30);
    QPainter painter(&canvas);
    EXPECT_EQ(DrawImageInRect(painter, region, QRect(0, 0, 30, 30), 3, 0, nullptr, -1, nullptr, nullptr),
              QRect(0, 0, 20, 12));
    painter.end();
    // Canvas pixel (x, y) must show row y + 5, column x + 7 of whole.
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(canvas.pixel(x, y), PatternColour(y + 5, x + 7)) << x << ',' << y;

    ASSERT_EQ(recorder.records.size(), 1u);
    EXPECT_EQ(recorder.records[0].m_nInfoType, RUNNING_INFO_NORMAL);
    EXPECT_EQ(recorder.records[0].m_strSource, QStringLiteral("CPixmorantView::DrawImageInRect"));
    EXPECT_EQ(recorder.records[0].m_strContent, QStringLiteral("Try to draw not continued matrix image."));

    // A grey region is right too.
    cv::Mat grey(20, 30, CV_8UC1);
    for (int r = 0; r < grey.rows; ++r)
        for (int c = 0; c < grey.cols; ++c)
            grey.at<uchar>(r, c) = uchar(r * 30 + c);
    canvas = Canvas(30, 30);
    painter.begin(&canvas);
    // The grey region starts at row 2, column 3, so pixel (0, 0) is 2 * 30 + 3 = 63. Pixel (9, 9)
    // is row 11, column 12, whose value 342 is stored as 342 - 256 = 86 by the uchar wrap.
    DrawImageInRect(painter, grey(cv::Rect(3, 2, 10, 10)), QRect(0, 0, 30, 30), 3, 0, nullptr, -1, nullptr, nullptr);
    painter.end();
    EXPECT_EQ(qRed(canvas.pixel(0, 0)), 2 * 30 + 3);
    EXPECT_EQ(qRed(canvas.pixel(9, 9)), 11 * 30 + 12 - 256);
}

// At its own size only the part the painter can change is painted; a panned
// view (translated painter) and a clipped paint show the right pixels.
TEST(ImageDrawing, OwnSizeRespectsThePanAndTheClip)
{
    const cv::Mat image = Pattern(200, 250);
    QImage canvas = Canvas(60, 40);
    const QImage before = canvas;
    QPainter painter(&canvas);
    painter.translate(-100, -80);  // scrolled to (100, 80)
    // The clip is in logical coordinates, so with the translation it covers device pixels 10 to 39
    // across and 5 to 24 down. Device (10, 5) therefore shows image row 85, column 110, and (39,
    // 24) shows row 104, column 139.
    painter.setClipRect(QRect(110, 85, 30, 20));
    // The answer is the whole image rectangle, 250 by 200, even though only the clipped part is
    // painted.
    EXPECT_EQ(DrawImageInRect(painter, image, QRect(0, 0, 60, 40), 3, 0, nullptr, -1, nullptr, nullptr),
              QRect(0, 0, 250, 200));
    painter.end();
    EXPECT_EQ(ChangedArea(before, canvas), QRect(10, 5, 30, 20));
    EXPECT_EQ(canvas.pixel(10, 5), PatternColour(85, 110));
    EXPECT_EQ(canvas.pixel(39, 24), PatternColour(104, 139));
}

TEST(ImageDrawing, StretchingPicksNearestPixelsWithoutSmoothing)
{
    // 2 x 1 image of two colours stretched to 10 x 4: two blocks, no blend.
    cv::Mat image(1, 2, CV_8UC3);
    // In blue-green-red order the left pixel is red and the right one blue. Stretched to 10
    // columns, each pixel covers five, so every x below 5 is red.
    image.at<cv::Vec3b>(0, 0) = cv::Vec3b(0, 0, 255);
    image.at<cv::Vec3b>(0, 1) = cv::Vec3b(255, 0, 0);
    QImage canvas = Canvas(10, 4);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);  // the caller's wish does not matter
    DrawImageInRect(painter, image, QRect(0, 0, 10, 4), 1, 0, nullptr, -1, nullptr, nullptr);
    EXPECT_TRUE(painter.testRenderHint(QPainter::SmoothPixmapTransform));  // the painter's state is kept
    painter.end();
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 10; ++x)
            EXPECT_EQ(canvas.pixel(x, y), x < 5 ? qRgb(255, 0, 0) : qRgb(0, 0, 255)) << x << ',' << y;
}

// Records how the drawing asks a shape to draw itself.
class RecordingShape : public CShapePoint
{
public:
    RecordingShape(std::vector<QString>& log, QString name) : m_log(log), m_name(std::move(name)) {}
    void Draw(QPainter&, QPoint origin, float scaleX, float scaleY, bool highlighted) override
    {
        // Each Draw call adds one entry: the name, a star when highlighted, the origin and the two
        // scales, formatted by QString::arg.
        m_log.push_back(QStringLiteral("%1%2 (%3,%4) %5 %6")
                            .arg(m_name, highlighted ? QStringLiteral("*") : QString())
                            .arg(origin.x())
                            .arg(origin.y())
                            .arg(scaleX)
                            .arg(scaleY));
    }

private:
    std::vector<QString>& m_log;
    QString m_name;
};

TEST(ImageDrawing, SelectedShapeComesLastAndHighlighted)
{
    std::vector<QString> log;
    RecordingShape a(log, QStringLiteral("A"));
    RecordingShape b(log, QStringLiteral("B"));
    RecordingShape c(log, QStringLiteral("C"));
    const std::vector<IShape*> shapes{&a, &b, &c};
    const cv::Mat image(50, 100, CV_8UC1, cv::Scalar(0));
    struct Case
    {
        int selected;
        std::vector<QString> drawn;
    };
    // The 100 by 50 image in a 400 by 300 target with mode 2 is drawn at (0, 50) with scale 0.25,
    // the origin and scales every shape receives. The selected shape is drawn after the others and
    // is the only one highlighted. The indexes -1 and 3 name no shape, so they leave the order as
    // given with nothing highlighted.
    const Case cases[] = {
        {1, {"A (0,50) 0.25 0.25", "C (0,50) 0.25 0.25", "B* (0,50) 0.25 0.25"}},
        {0, {"B (0,50) 0.25 0.25", "C (0,50) 0.25 0.25", "A* (0,50) 0.25 0.25"}},
        {-1, {"A (0,50) 0.25 0.25", "B (0,50) 0.25 0.25", "C (0,50) 0.25 0.25"}},
        {3, {"A (0,50) 0.25 0.25", "B (0,50) 0.25 0.25", "C (0,50) 0.25 0.25"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.selected);
        // The shapes and the log are shared across cases, so the log is cleared before each one.
        log.clear();
        QImage canvas = Canvas(400, 300);
        QPainter painter(&canvas);
        DrawImageInRect(painter, image, QRect(0, 0, 400, 300), 2, 0, &shapes, k.selected, nullptr, nullptr);
        EXPECT_EQ(log, k.drawn);
    }
}

} // namespace
