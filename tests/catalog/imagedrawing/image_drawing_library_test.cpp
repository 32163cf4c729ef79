// Each drawing function against the library calls it makes, on the same image.

#include "catalog/imagedrawing/ImageDrawingTestSupport.h"

#include <array>

namespace {

// A dark noisy colour picture to draw on.
cv::Mat Canvas()
{
    // Dividing the 8-bit noise by 4 keeps every channel at 64 or below. Red drawn at 250 in
    // channel 2 therefore always differs from the background there.
    return TestMatrix(60, 80, CV_8UC3) / 4;
}

}  // namespace

TEST_F(ImageDrawingTest, FunctionsMatchTheLibraryCalls)
{
    const cv::Mat canvas = Canvas();
    // The catalogue gets the integer colour item. The direct library calls get the same values as
    // doubles, and both must give the same pixels.
    const cv::Scalar_<int> red(20, 40, 250, 0);
    const cv::Scalar redDoubles(20, 40, 250, 0);
    // Each row is (x, y, radius) as floats. The expected calls use the truncated 10, 20, 5 and 50,
    // 30, 12.
    const cv::Mat circles = (cv::Mat_<float>(2, 3) << 10.7f, 20.2f, 5.9f, 50, 30, 12);
    // Ten (x, y) rows. With lengths 4 and 4, only the first eight are read.
    const cv::Mat tenPoints = (cv::Mat_<int>(10, 2) << 5, 5, 30, 5, 30, 25, 5, 25, 40, 30, 70, 30, 70, 55, 40, 55,
                               1, 1, 2, 2);
    // Polygon lengths for fillpoly and polylines: 4 + 4 = 8 points taken from the ten rows.
    const cv::Mat fourAndFour = (cv::Mat_<int>(2, 1) << 4, 4);
    const cv::Mat triangle = (cv::Mat_<int>(3, 2) << 10, 50, 40, 10, 70, 50);
    // The square is given as doubles, so the function must turn it into the integer vertices of
    // squareList.
    const cv::Mat square = (cv::Mat_<double>(4, 2) << 45, 40, 60, 40, 60, 55, 45, 55);
    const cv::Mat lineRows = (cv::Mat_<int>(5, 2) << 2, 2, 70, 50, 10, 55, 75, 5, 40, 40);
    // Rows are (x, y, width, height). The middle row has width 0, and it is the one the rectangles
    // case leaves out.
    const cv::Mat rects = (cv::Mat_<int>(3, 4) << 5, 5, 20, 10, 30, 30, 0, 10, 40, 20, 30, 25);
    const cv::Mat corners = (cv::Mat_<float>(2, 2) << 3.9f, 4.9f, 40.5f, 30.99f);
    // Centre (40, 30), 40 by 16, turned 30 degrees. The ellipserotated case and both
    // rotatedrectangle cases use it.
    const cv::RotatedRect box(cv::Point2f(40, 30), cv::Size2f(40, 16), 30);
    const std::vector<cv::Point> triangleList{{10, 50}, {40, 10}, {70, 50}};
    const std::vector<cv::Point> squareList{{45, 40}, {60, 40}, {60, 55}, {45, 55}};
    // The rounded corners of the rotated rectangle, drawn 0-1, 1-2, 2-3, 3-0.
    const auto boxCorners = [&] {
        // box.points fills the four float corners. Each is then rounded with cvRound, so the
        // expected outline and fill use integer corners.
        std::array<cv::Point2f, 4> points;
        box.points(points.data());
        std::array<cv::Point, 4> rounded;
        for (size_t i = 0; i < 4; ++i)
            rounded[i] = cv::Point(cvRound(points[i].x), cvRound(points[i].y));
        return rounded;
    };

    // Each case names a catalogue function, fills the runner with its inputs and parameters, and
    // builds the expected images by calling the library on a copy of the canvas. Some cases add
    // 0.0 and a text label.
    const std::vector<SLibraryCase> cases = {
        // The declared defaults: radius 100, thickness 1, LINE_8, shift 0 (the
        // centre lies right of the picture so that the arc crosses it).
        {"circle",
         [&](CCatalogueRunner& r, CTestItems& items) {
             // Only image, center and color are set. Radius, thickness, linetype and shift
             // therefore come from the function's declared defaults, which the expected call
             // matches by giving nothing after the colour.
             r.Image("image", canvas).Item("center", items.Point(100, 30)).Item("color", IntColor(items, red));
         },
         [&] { return DrawnByLibrary(canvas, [&](cv::Mat& m) { cv::circle(m, {100, 30}, 100, redDoubles); }); },
         0.0, "defaults"},
        {"circle",
         [&](CCatalogueRunner& r, CTestItems& items) {
             r.Image("image", canvas).Item("center", items.Point(30, 20)).Item("color", IntColor(items, red));
             // With shift 1, the library reads centre and radius with one fractional bit, so (30,
             // 20) radius 15 lands at (15, 10) radius 7.5. The function must pass these values on
             // unscaled.
             r.Int("radius", 15).Int("thickness", -1).Int("linetype", cv::LINE_AA).Int("shift", 1);
         },
         [&] {
             return DrawnByLibrary(canvas,
                                   [&](cv::Mat& m) { cv::circle(m, {30, 20}, 15, redDoubles, -1, cv::LINE_AA, 1); });
         },
         0.0, "filled, antialiased, one fractional bit"},
        // Rows (10.7, 20.2, 5.9) and (50, 30, 12): truncated, not rounded.
        {"circles",
         [&](CCatalogueRunner& r, CTestItems& items) {
             r.Image("image", canvas).Matrix("mat_circles", circles).Item("color", IntColor(items, red));
             // The one thickness applies to every circle in the matrix.
             r.Int("thickness", 2);
         },
         [&] {
             return DrawnByLibrary(canvas, [&](cv::Mat& m) {
                 cv::circle(m, {10, 20}, 5, redDoubles, 2);
                 cv::circle(m, {50, 30}, 12, redDoubles, 2);
             });
         }},
        {"ellipse",
         [&](CCatalogueRunner& r, CTestItems& items) {
             r.Image("image", canvas).Item("center", items.Point(40, 30)).Item("size", items.Size(20, 10));
             // startAngle 300 and endAngle 10 are passed in that order. The expected call gives
             // them to the library unchanged, so any swapping or normalising by the function would
             // show as a difference.
             r.Item("color", IntColor(items, red)).Double("angle", 30).Double("startAngle", 300)
                 .Double("endAngle", 10).Int("thickness", 3).Int("linetype", cv::LINE_4);
         },
         [&] {
             return DrawnByLibrary(canvas, [&](cv::Mat& m) {
                 cv::ellipse(m, {40, 30}, {20, 10}, 30, 300, 10, redDoubles, 3, cv::LINE_4);
             });
         }},
        {"ellipserotated",
         [&](CCatalogueRunner& r, CTestItems& items) {
             // The rotated-rectangle item supplies the ellipse's centre, size and angle together,
             // and thickness -1 fills it.
             r.Image("image", canvas).Item("rotated_rect", items.RotatedRect(box)).Item("color", IntColor(items, red));
             r.Int("thickness", -1);
         },
         [&] { return DrawnByLibrary(canvas, [&](cv::Mat& m) { cv::ellipse(m, box, redDoubles, -1); }); }},
        // Points given as doubles: truncated to the integer vertices.
        {"fillconvexpoly",
         [&](CCatalogueRunner& r, CTestItems& items) {
             r.Image("image", canvas).Matrix("pts", square).Item("color", IntColor(items, red));
         },
         [&] { return DrawnByLibrary(canvas, [&](cv::Mat& m) { cv::fillConvexPoly(m, squareList, redDoubles); }); }},
        // Lengths (4, 4) over 10 rows: two quadrilaterals, rows 8 and 9 unused.
        {"fillpoly",
         [&](CCatalogueRunner& r, CTestItems& items) {
             r.Image("image", canvas).Matrix("pts", tenPoints).Matrix("npts", fourAndFour);
             r.Item("color", IntColor(items, red)).Int("linetype", cv::LINE_AA);
         },
         [&] {
             return DrawnByLibrary(canvas, [&](cv::Mat& m) {
                 const std::vector<std::vector<cv::Point>> quads{{{5, 5}, {30, 5}, {30, 25}, {5, 25}},
                                                                 {{40, 30}, {70, 30}, {70, 55}, {40, 55}}};
                 cv::fillPoly(m, quads, redDoubles, cv::LINE_AA);
             });
         }},
        {"fillpolybyarray",
         [&](CCatalogueRunner& r, CTestItems& items) {
             // Each matrix in the array is its own polygon. The triangle is integer and the square
             // is double, and they are expected as triangleList and squareList.
             r.Image("image", canvas).Array("array_of_points", {triangle, square}).Item("color", IntColor(items, red));
         },
         [&] {
             return DrawnByLibrary(canvas, [&](cv::Mat& m) {
                 cv::fillPoly(m, std::vector<std::vector<cv::Point>>{triangleList, squareList}, redDoubles);
             });
         }},
        {"line",
         [&](CCatalogueRunner& r, CTestItems& items) {
             // pt1 lies left of the picture at x = -5. The library clips the line; the function
             // draws it rather than refusing it.
             r.Image("image", canvas).Item("pt1", items.Point(-5, 3)).Item("pt2", items.Point(70, 58));
             r.Item("color", IntColor(items, red)).Int("thickness", 4).Int("linetype", cv::LINE_AA);
         },
         [&] {
             return DrawnByLibrary(canvas,
                                   [&](cv::Mat& m) { cv::line(m, {-5, 3}, {70, 58}, redDoubles, 4, cv::LINE_AA); });
         }},
        // Five rows: segments 0-1 and 2-3; the fifth point has no partner.
        {"lines",
         [&](CCatalogueRunner& r, CTestItems& items) {
             r.Image("image", canvas).Matrix("mat_lines", lineRows).Item("color", IntColor(items, red));
         },
         [&] {
             return DrawnByLibrary(canvas, [&](cv::Mat& m) {
                 cv::line(m, {2, 2}, {70, 50}, redDoubles);
                 cv::line(m, {10, 55}, {75, 5}, redDoubles);
             });
         }},
        // A zero width reaches the library as it is; the library itself draws
        // nothing for an empty rectangle.
        {"rectangle",
         [&](CCatalogueRunner& r, CTestItems& items) {
             r.Image("image", canvas).Item("rect", items.Rect({5, 5, 0, 10})).Item("color", IntColor(items, red));
         },
         [&] {
             // DrawnByLibrary is not used here, because the library leaves the image unchanged and
             // that helper's check that something was drawn would fail.
             cv::Mat image = canvas.clone();
             cv::rectangle(image, cv::Rect(5, 5, 0, 10), redDoubles);
             return std::vector<cv::Mat>{image};
         },
         0.0, "zero width"},
        {"rectangle",
         [&](CCatalogueRunner& r, CTestItems& items) {
             r.Image("image", canvas).Item("rect", items.Rect({10, 8, 30, 20})).Item("color", IntColor(items, red));
             // Thickness -1 fills the rectangle, as the library's own rectangle does.
             r.Int("thickness", -1);
         },
         [&] {
             return DrawnByLibrary(canvas, [&](cv::Mat& m) { cv::rectangle(m, cv::Rect(10, 8, 30, 20), redDoubles, -1); });
         },
         0.0, "filled"},
        // The empty second row is left out.
        {"rectangles",
         [&](CCatalogueRunner& r, CTestItems& items) {
             r.Image("image", canvas).Matrix("rects", rects).Item("color", IntColor(items, red)).Int("thickness", 2);
         },
         [&] {
             return DrawnByLibrary(canvas, [&](cv::Mat& m) {
                 cv::rectangle(m, cv::Rect(5, 5, 20, 10), redDoubles, 2);
                 cv::rectangle(m, cv::Rect(40, 20, 30, 25), redDoubles, 2);
             });
         }},
        // Antialiased, so the order of the four lines shows where they meet.
        {"rotatedrectangle",
         [&](CCatalogueRunner& r, CTestItems& items) {
             r.Image("image", canvas).Item("rect", items.RotatedRect(box)).Item("color", IntColor(items, red));
             r.Int("thickness", 3).Int("linetype", cv::LINE_AA);
         },
         [&] {
             return DrawnByLibrary(canvas, [&](cv::Mat& m) {
                 // The corners are used in the order box.points returns them, and each line joins
                 // corner i to corner (i + 1) % 4.
                 const auto p = boxCorners();
                 for (size_t i = 0; i < 4; ++i)
                     cv::line(m, p[i], p[(i + 1) % 4], redDoubles, 3, cv::LINE_AA);
             });
         },
         0.0, "outline"},
        {"rotatedrectangle",
         [&](CCatalogueRunner& r, CTestItems& items) {
             r.Image("image", canvas).Item("rect", items.RotatedRect(box)).Item("color", IntColor(items, red));
             r.Int("thickness", -1);
         },
         [&] {
             return DrawnByLibrary(canvas, [&](cv::Mat& m) {
                 const auto p = boxCorners();
                 // The filled case is expected as one convex polygon over the four rounded
                 // corners.
                 cv::fillConvexPoly(m, p.data(), 4, redDoubles);
             });
         },
         0.0, "filled"},
        {"polylines",
         [&](CCatalogueRunner& r, CTestItems& items) {
             // isclosed 0 leaves each quadrilateral open: its last point is not joined back to its
             // first.
             r.Image("image", canvas).Matrix("pts", tenPoints).Matrix("npts", fourAndFour).Int("isclosed", 0);
             r.Item("color", IntColor(items, red)).Int("thickness", 2);
         },
         [&] {
             return DrawnByLibrary(canvas, [&](cv::Mat& m) {
                 const std::vector<std::vector<cv::Point>> quads{{{5, 5}, {30, 5}, {30, 25}, {5, 25}},
                                                                 {{40, 30}, {70, 30}, {70, 55}, {40, 55}}};
                 cv::polylines(m, quads, false, redDoubles, 2);
             });
         },
         0.0, "open"},
        {"polylinesbyarray",
         [&](CCatalogueRunner& r, CTestItems& items) {
             r.Image("image", canvas).Array("array_of_points", {triangle, square}).Item("color", IntColor(items, red));
             // No isclosed parameter is set and the expected call closes both polygons. Shift 1
             // makes the library halve every coordinate.
             r.Int("linetype", cv::LINE_4).Int("shift", 1);
         },
         [&] {
             return DrawnByLibrary(canvas, [&](cv::Mat& m) {
                 cv::polylines(m, std::vector<std::vector<cv::Point>>{triangleList, squareList}, true, redDoubles, 1,
                               cv::LINE_4, 1);
             });
         }},
        {"puttext",
         [&](CCatalogueRunner& r, CTestItems& items) {
             // The text arrives as a QString variant, and the expected call passes the same
             // characters as a std::string with the top-left origin (false).
             r.Image("image", canvas).Value("text", CVariantValue(QStringLiteral("Hi 42"))).Item("origin", items.Point(4, 40));
             r.Item("color", IntColor(items, red)).Int("fontface", cv::FONT_HERSHEY_COMPLEX).Double("fontscale", 0.8);
             r.Int("thickness", 2).Int("linetype", cv::LINE_AA);
         },
         [&] {
             return DrawnByLibrary(canvas, [&](cv::Mat& m) {
                 cv::putText(m, "Hi 42", {4, 40}, cv::FONT_HERSHEY_COMPLEX, 0.8, redDoubles, 2, cv::LINE_AA, false);
             });
         }},
        // Float points truncated: (3.9, 4.9) to (3, 4), (40.5, 30.99) to (40, 30);
        // the colour is a scalar of doubles.
        {"points",
         [&](CCatalogueRunner& r, CTestItems& items) {
             // The parameter name "conners" stands as the function reads it. The colour here is a
             // scalar of doubles, not the integer item.
             r.Image("image", canvas).Matrix("conners", corners).Item("color", items.Scalar(0, 255, 0.6, 0));
         },
         [&] {
             return DrawnByLibrary(canvas, [&](cv::Mat& m) {
                 // Each point is expected as a circle of radius 5, thickness 1, LINE_8 and shift
                 // 0.
                 cv::circle(m, {3, 4}, 5, cv::Scalar(0, 255, 0.6, 0), 1, cv::LINE_8, 0);
                 cv::circle(m, {40, 30}, 5, cv::Scalar(0, 255, 0.6, 0), 1, cv::LINE_8, 0);
             });
         }},
    };
    // Names with several cases collapse in the set. The count check therefore requires at least
    // one case for every function in the group.
    std::set<QString> covered;
    for (const SLibraryCase& c : cases) {
        ExpectMatchesLibrary(Function(QString::fromLatin1(c.function)), c);
        covered.insert(QString::fromLatin1(c.function));
    }
    EXPECT_EQ(covered.size(), static_cast<size_t>(TheGroup().GetFunctionCount()));
}
