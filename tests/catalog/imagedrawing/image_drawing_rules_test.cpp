// The drawing group's own rules: results named after the image and the image
// left alone, the layouts of the batch functions, polygons cut by lengths, and
// what is refused before the library sees it.

#include "catalog/imagedrawing/ImageDrawingTestSupport.h"

namespace {

// Integer white with the fourth element 0, for the integer colour items.
const cv::Scalar_<int> White(255, 255, 255, 0);

// An all-zero image by default, 40 rows by 50 columns of three 8-bit channels, so any drawn pixel
// shows.
cv::Mat Black(int rows = 40, int cols = 50, int type = CV_8UC3)
{
    return cv::Mat(rows, cols, type, cv::Scalar::all(0));
}

// The image result of a run that must succeed.
cv::Mat Drawn(const SCatalogueRun& run)
{
    // The error text is printed if the run fails. Exactly one result is expected, and its matrix
    // is returned.
    EXPECT_EQ(run.result, 0) << run.error.toStdString();
    EXPECT_EQ(run.Count(), 1);
    return run.MatrixAt(0);
}

cv::Mat Expected(const cv::Mat& base, const std::function<void(cv::Mat&)>& draw)
{
    // The library draws on a clone, so the same black base can be reused for every expectation.
    cv::Mat image = base.clone();
    draw(image);
    return image;
}

}  // namespace

TEST_F(ImageDrawingTest, ResultsBearTheImagesNameAndTheImageStaysAsItWas)
{
    // Called directly with the user's own item, not the form's copy: the
    // item must not change until the result is applied.
    CTestItems items;
    // before stays apart from the item, which gets its own clone. Comparing the two after the call
    // shows the item's matrix was not written to.
    const cv::Mat before = Black();
    INewData* image = items.Image(before.clone(), QStringLiteral("photo"));
    CVariantValue imageValue;
    imageValue.SetObjectPointer(image);
    CVariantValue center, color;
    center.SetObjectPointer(items.Point(20, 20));
    color.SetObjectPointer(IntColor(items, White));
    NamedValues inputs{CNamedValue(QStringLiteral("image"), imageValue)};
    // Every circle parameter is given by hand: radius 5, filled with -1, linetype 8 and shift 0.
    NamedValues parameters{CNamedValue(QStringLiteral("center"), center), CNamedValue(QStringLiteral("radius"), CVariantValue(5)),
                           CNamedValue(QStringLiteral("color"), color), CNamedValue(QStringLiteral("thickness"), CVariantValue(-1)),
                           CNamedValue(QStringLiteral("linetype"), CVariantValue(8)), CNamedValue(QStringLiteral("shift"), CVariantValue(0))};
    NamedValues results;
    ASSERT_EQ(Function(QStringLiteral("circle")).FunctionExcute(inputs, parameters, results), 0);
    ASSERT_EQ(results.size(), 1u);
    // The test takes the returned item and deletes it when the test ends.
    std::unique_ptr<INewData> result(results[0].m_value.GetObjectPointer());
    ASSERT_NE(result, nullptr);
    // The result carries the input image's name "photo" on the item, while the named value stays
    // unnamed.
    EXPECT_TRUE(results[0].m_strName.isEmpty());
    EXPECT_EQ(result->GetName(), QStringLiteral("photo"));
    EXPECT_EQ(result->GetSubKind(), NewDataSubKindImage);
    // The filled circle of radius 5 at (20, 20) covers its own centre, so pixel (row 20, column
    // 20) is white.
    EXPECT_EQ(dynamic_cast<INewDataMatrix*>(result.get())->GetValue().at<cv::Vec3b>(20, 20), cv::Vec3b(255, 255, 255));
    // The input item still holds exactly the black matrix it started with.
    EXPECT_TRUE(SameMatrix(dynamic_cast<INewDataMatrix*>(image)->GetValue(), before));

    // "points" gives its image unnamed: it stands beside the image.
    CCatalogueRunner points = Runner(QStringLiteral("points"));
    points.Image("image", Black()).Matrix("conners", (cv::Mat_<float>(1, 2) << 3.9f, 4.9f));
    points.Item("color", items.Scalar(255, 255, 255));
    const SCatalogueRun run = points.Run();
    ASSERT_EQ(run.result, 0) << run.error.toStdString();
    ASSERT_NE(run.ItemAt(0), nullptr);
    // Unlike circle, points returns its image with an empty name.
    EXPECT_TRUE(run.ItemAt(0)->GetName().isEmpty());
    // Truncated to (3, 4), radius 5: (8, 4) is on the circle, (9, 4) is not.
    EXPECT_EQ(run.MatrixAt(0).at<cv::Vec3b>(4, 8), cv::Vec3b(255, 255, 255));
    // .at takes (row, column): (4, 8) is x 8, y 4, at distance 5 from (3, 4), and x 9 is at
    // distance 6.
    EXPECT_EQ(run.MatrixAt(0).at<cv::Vec3b>(4, 9), cv::Vec3b(0, 0, 0));
}

TEST_F(ImageDrawingTest, TheIntegerColourReachesTheLibraryElementByElement)
{
    CTestItems items;
    CCatalogueRunner runner = Runner(QStringLiteral("rectangle"));
    // Four channels, so all four colour elements can be checked.
    runner.Image("image", Black(10, 10, CV_8UC4)).Item("rect", items.Rect({2, 2, 5, 5}));
    runner.Item("color", IntColor(items, {2, 3, 4, 5})).Int("thickness", -1);
    // The filled rectangle from (2, 2), 5 by 5, covers (4, 4). Each channel receives 2, 3, 4 and 5
    // in turn, including the fourth element.
    EXPECT_EQ(Drawn(runner.Run()).at<cv::Vec4b>(4, 4), cv::Vec4b(2, 3, 4, 5));
}

TEST_F(ImageDrawingTest, BatchFunctionsReadTheirRowsAsTheirLayoutsSay)
{
    CTestItems items;
    // Runs a batch function on a black image, with the matrix under the given parameter name and
    // white as the colour.
    const auto run = [&](const char* function, const char* name, const cv::Mat& matrix) {
        CCatalogueRunner runner = Runner(QString::fromLatin1(function));
        runner.Image("image", Black()).Matrix(QString::fromLatin1(name), matrix).Item("color", IntColor(items, White));
        return runner.Run();
    };
    const cv::Scalar white(255, 255, 255, 0);

    // A 4-column matrix of lines: only columns 0 and 1 are read, rows 0 and 1 make the segment.
    EXPECT_TRUE(SameMatrix(Drawn(run("lines", "mat_lines", (cv::Mat_<int>(2, 4) << 1, 2, 30, 35, 40, 5, 9, 9))),
                           Expected(Black(), [&](cv::Mat& m) { cv::line(m, {1, 2}, {40, 5}, white); })));
    // One column of two channels: x and y in the channels.
    const cv::Mat twoChannels = (cv::Mat_<cv::Vec2i>(2, 1) << cv::Vec2i(3, 30), cv::Vec2i(45, 2));
    EXPECT_TRUE(SameMatrix(Drawn(run("lines", "mat_lines", twoChannels)),
                           Expected(Black(), [&](cv::Mat& m) { cv::line(m, {3, 30}, {45, 2}, white); })));
    // Fewer than two points, no rows, three columns without rows, a 3-column
    // one-channel matrix of rectangles: nothing drawn, the image returned.
    for (const auto& [function, name, matrix] :
         std::vector<std::tuple<const char*, const char*, cv::Mat>>{
             {"lines", "mat_lines", (cv::Mat_<int>(1, 2) << 3, 4)},
             {"lines", "mat_lines", cv::Mat(0, 2, CV_32S)},
             {"circles", "mat_circles", cv::Mat(0, 3, CV_32F)},
             {"rectangles", "rects", (cv::Mat_<int>(1, 3) << 1, 1, 20)},
             {"rectangles", "rects", (cv::Mat_<int>(1, 4) << 5, 5, 0, 10)}}) {
        // The label names the function and the matrix shape, so a failing row can be told apart.
        SCOPED_TRACE(std::string(function) + " " + std::to_string(matrix.rows) + "x" + std::to_string(matrix.cols));
        // Each of these runs still succeeds and returns the black image unchanged.
        EXPECT_TRUE(SameMatrix(Drawn(run(function, name, matrix)), Black()));
    }
    // Rectangles in the four channels of one column.
    const cv::Mat channelRects = (cv::Mat_<cv::Vec4i>(1, 1) << cv::Vec4i(5, 6, 10, 12));
    EXPECT_TRUE(SameMatrix(Drawn(run("rectangles", "rects", channelRects)),
                           Expected(Black(), [&](cv::Mat& m) { cv::rectangle(m, cv::Rect(5, 6, 10, 12), white); })));
    // Circles need x, y and the radius: two columns are refused with a text.
    EXPECT_TRUE(Refused(run("circles", "mat_circles", (cv::Mat_<int>(1, 2) << 5, 5)), "circles: mat_circles has 2 columns"));
}

TEST_F(ImageDrawingTest, PolygonsAreCutByTheirLengthsAndNeverReadPastThePoints)
{
    CTestItems items;
    // Two triangles in six rows.
    const cv::Mat pts = (cv::Mat_<int>(6, 2) << 2, 2, 20, 2, 2, 20, 30, 30, 45, 30, 45, 38);
    // Runs fillpoly or polylines over the six rows of pts, with the given lengths as npts.
    const auto run = [&](const char* function, const cv::Mat& lengths) {
        CCatalogueRunner runner = Runner(QString::fromLatin1(function));
        runner.Image("image", Black()).Matrix("pts", pts).Matrix("npts", lengths).Item("color", IntColor(items, White));
        return runner.Run();
    };
    // first is rows 0 to 2 and second is rows 3 to 5.
    const std::vector<cv::Point> first{{2, 2}, {20, 2}, {2, 20}};
    const std::vector<cv::Point> second{{30, 30}, {45, 30}, {45, 38}};
    const cv::Scalar white(255, 255, 255, 0);

    // (3, 0, 3): the 0 ends the cut, only the first triangle is filled.
    EXPECT_TRUE(SameMatrix(Drawn(run("fillpoly", (cv::Mat_<int>(3, 1) << 3, 0, 3))),
                           Expected(Black(), [&](cv::Mat& m) { cv::fillPoly(m, std::vector{first}, white); })));
    // Lengths (3, 3) take both triangles. polylines closes them because isclosed is not set.
    EXPECT_TRUE(SameMatrix(Drawn(run("polylines", (cv::Mat_<int>(2, 1) << 3, 3))),
                           Expected(Black(), [&](cv::Mat& m) { cv::polylines(m, std::vector{first, second}, true, white); })));
    // A length reaching past the points left ends the cut: the polygons before
    // it are drawn (ten points, lengths 4, 4, 4: two quadrilaterals), nothing
    // is read past the points; when none fits there is nothing to draw.
    const cv::Mat ten = (cv::Mat_<int>(10, 2) << 2, 2, 20, 2, 20, 20, 2, 20, 30, 30, 45, 30, 45, 45, 30, 45, 50,
                         2, 55, 2);
    // quadA is rows 0 to 3 and quadB rows 4 to 7. The third length 4 would need rows 8 to 11, but
    // only 8 and 9 exist, so the cut stops after quadB.
    const std::vector<cv::Point> quadA{{2, 2}, {20, 2}, {20, 20}, {2, 20}};
    const std::vector<cv::Point> quadB{{30, 30}, {45, 30}, {45, 45}, {30, 45}};
    const cv::Mat fours = (cv::Mat_<int>(3, 1) << 4, 4, 4);
    for (const char* function : {"fillpoly", "polylines"}) {
        SCOPED_TRACE(function);
        CCatalogueRunner runner = Runner(QString::fromLatin1(function));
        runner.Image("image", Black()).Matrix("pts", ten).Matrix("npts", fours).Item("color", IntColor(items, White));
        // The function name decides whether a fill or an outline is expected.
        const bool fill = std::string(function) == "fillpoly";
        EXPECT_TRUE(SameMatrix(Drawn(runner.Run()), Expected(Black(), [&](cv::Mat& m) {
                                   if (fill)
                                       cv::fillPoly(m, std::vector{quadA, quadB}, white);
                                   else
                                       cv::polylines(m, std::vector{quadA, quadB}, true, white);
                               })));
        // A single length of 7 exceeds the six rows of pts, so no polygon fits and the run is
        // refused with a text giving both numbers.
        EXPECT_TRUE(Refused(run(function, (cv::Mat_<int>(1, 1) << 7)),
                            "npts asks 7 points for polygon 0, but pts has 6 rows: no polygon to draw"));
        // An npts matrix with no rows is refused rather than drawing nothing.
        EXPECT_TRUE(Refused(run(function, cv::Mat(0, 1, CV_32S)), "npts holds no length"));
    }
    // Points need two columns and a row.
    CCatalogueRunner narrow = Runner(QStringLiteral("fillpoly"));
    // Three rows of one two-channel column are refused here, even though lines accepts points in
    // that layout.
    narrow.Image("image", Black()).Matrix("pts", cv::Mat(3, 1, CV_32SC2, cv::Scalar(1, 2)))
        .Matrix("npts", (cv::Mat_<int>(1, 1) << 3)).Item("color", IntColor(items, White));
    EXPECT_TRUE(Refused(narrow.Run(), "fillpoly: pts needs at least one row and 2 columns"));
    CCatalogueRunner convex = Runner(QStringLiteral("fillconvexpoly"));
    convex.Image("image", Black()).Matrix("pts", cv::Mat(0, 2, CV_32S)).Item("color", IntColor(items, White));
    // fillconvexpoly has no npts, and zero rows of points are refused.
    EXPECT_TRUE(Refused(convex.Run(), "fillconvexpoly: pts gives no point"));
}

TEST_F(ImageDrawingTest, ArraysOfPolygonsStopAtTheirFirstMatrixWithoutPoints)
{
    CTestItems items;
    const cv::Mat first = (cv::Mat_<int>(3, 2) << 2, 2, 20, 2, 2, 20);
    const cv::Mat third = (cv::Mat_<int>(3, 2) << 30, 30, 45, 30, 45, 38);
    const auto run = [&](const char* function, const std::vector<cv::Mat>& matrices) {
        CCatalogueRunner runner = Runner(QString::fromLatin1(function));
        runner.Image("image", Black()).Array("array_of_points", matrices).Item("color", IntColor(items, White));
        return runner.Run();
    };
    const cv::Scalar white(255, 255, 255, 0);
    const std::vector<cv::Point> firstList{{2, 2}, {20, 2}, {2, 20}};
    // The empty second matrix stops the array, so third is never drawn although it has points.
    // cv::Mat() and a 0x2 matrix both count as having no points.
    EXPECT_TRUE(SameMatrix(Drawn(run("polylinesbyarray", {first, cv::Mat(), third})),
                           Expected(Black(), [&](cv::Mat& m) { cv::polylines(m, std::vector{firstList}, true, white); })));
    EXPECT_TRUE(SameMatrix(Drawn(run("fillpolybyarray", {first, cv::Mat(0, 2, CV_32S), third})),
                           Expected(Black(), [&](cv::Mat& m) { cv::fillPoly(m, std::vector{firstList}, white); })));
    for (const char* function : {"fillpolybyarray", "polylinesbyarray"}) {
        SCOPED_TRACE(function);
        EXPECT_TRUE(Refused(run(function, {}), "array_of_points gives no point"));
        // An empty array, or one whose first matrix is empty, yields no polygon and is refused.
        EXPECT_TRUE(Refused(run(function, {cv::Mat(), cv::Mat(2, 1, CV_32S)}), "array_of_points gives no point"));
    }
}

TEST_F(ImageDrawingTest, MinusOneFillsClosedShapesAndIsRefusedForOpenLines)
{
    CTestItems items;
    const cv::Scalar white(255, 255, 255, 0);
    const cv::Mat triangle = (cv::Mat_<int>(3, 2) << 2, 2, 30, 4, 10, 30);
    const std::vector<cv::Point> triangleList{{2, 2}, {30, 4}, {10, 30}};
    // Builds a run on a black image with white and the given thickness, then lets more add the
    // shape's parameters.
    const auto withThickness = [&](const char* function, int thickness, const std::function<void(CCatalogueRunner&)>& more) {
        CCatalogueRunner runner = Runner(QString::fromLatin1(function));
        runner.Image("image", Black()).Item("color", IntColor(items, White)).Int("thickness", thickness);
        more(runner);
        return runner.Run();
    };
    // The same triangle, once as pts with one length 3 and once as an array of one matrix.
    const auto polygon = [&](CCatalogueRunner& r) { r.Matrix("pts", triangle).Matrix("npts", (cv::Mat_<int>(1, 1) << 3)); };
    const auto arrayOfOne = [&](CCatalogueRunner& r) { r.Array("array_of_points", {triangle}); };
    const cv::Mat filledTriangle = Expected(Black(), [&](cv::Mat& m) { cv::fillPoly(m, std::vector{triangleList}, white); });

    // Closed: filled as the library's own rectangle and circle fill.
    EXPECT_TRUE(SameMatrix(Drawn(withThickness("polylines", -1, polygon)), filledTriangle));
    // polylinesbyarray with thickness -1 is also expected to fill the closed triangle.
    EXPECT_TRUE(SameMatrix(Drawn(withThickness("polylinesbyarray", -1, arrayOfOne)), filledTriangle));
    // Open: no fill for a line, a text that names the parameter.
    const auto open = [&](const std::function<void(CCatalogueRunner&)>& shape) {
        // shape is copied into the returned lambda, which is used after open returns. Both
        // isclosed and is_closed are set to 0, so one helper serves both functions.
        return [&, shape](CCatalogueRunner& r) {
            shape(r);
            r.Int("isclosed", 0).Int("is_closed", 0);
        };
    };
    EXPECT_TRUE(Refused(withThickness("polylines", -1, open(polygon)), "polylines: thickness -1 draws no line"));
    EXPECT_TRUE(Refused(withThickness("polylinesbyarray", -1, open(arrayOfOne)), "thickness -1 draws no line"));
    const auto segment = [&](CCatalogueRunner& r) { r.Item("pt1", items.Point(1, 1)).Item("pt2", items.Point(30, 30)); };
    const auto segmentRows = [&](CCatalogueRunner& r) { r.Matrix("mat_lines", (cv::Mat_<int>(2, 2) << 1, 1, 30, 30)); };
    const auto box = [&](CCatalogueRunner& r) { r.Item("rect", items.RotatedRect(cv::RotatedRect({20, 20}, {16, 8}, 30))); };
    // A rotated rectangle with thickness 0 is refused.
    EXPECT_TRUE(Refused(withThickness("rotatedrectangle", 0, box), "rotatedrectangle: thickness 0 draws no line"));
    // line and lines refuse both -1 and 0, and the text carries the value given.
    for (const int thickness : {-1, 0}) {
        EXPECT_TRUE(Refused(withThickness("line", thickness, segment),
                            QStringLiteral("line: the parameter \"thickness\" must be at least 1; it is %1.").arg(thickness)));
        EXPECT_TRUE(Refused(withThickness("lines", thickness, segmentRows),
                            QStringLiteral("lines: the parameter \"thickness\" must be at least 1; it is %1.").arg(thickness)));
    }
    // An open polyline of thickness 0 is the library's thinnest line.
    EXPECT_TRUE(SameMatrix(Drawn(withThickness("polylines", 0, open(polygon))),
                           Expected(Black(), [&](cv::Mat& m) { cv::polylines(m, std::vector{triangleList}, false, white, 0); })));
}

TEST_F(ImageDrawingTest, TheRotatedRectangleGoesRoundItsCornersInTheLibrarysOrder)
{
    // Centre (50, 50), 20 x 10, angle 0: (40, 55) to (40, 45), to (60, 45), to (60, 55), back to (40, 55).
    CTestItems items;
    cv::Mat lines = Black(100, 100);
    // The expected lines are drawn on lines only after the run, in white doubles.
    CCatalogueRunner runner = Runner(QStringLiteral("rotatedrectangle"));
    runner.Image("image", lines).Item("rect", items.RotatedRect(cv::RotatedRect({50, 50}, {20, 10}, 0)));
    runner.Item("color", IntColor(items, White)).Int("linetype", cv::LINE_AA).Int("thickness", 2);
    const cv::Mat drawn = Drawn(runner.Run());
    // The corners are given in the order of the overview above. With antialiasing and thickness 2,
    // the overlap at each corner depends on that order.
    const cv::Point corners[] = {{40, 55}, {40, 45}, {60, 45}, {60, 55}};
    for (int i = 0; i < 4; ++i)
        cv::line(lines, corners[i], corners[(i + 1) % 4], cv::Scalar(255, 255, 255), 2, cv::LINE_AA);
    EXPECT_TRUE(SameMatrix(drawn, lines));
}

TEST_F(ImageDrawingTest, TextIsDrawnInTheLocalesEncodingAndEveryOtherByteAsTheLibrarySays)
{
    CTestItems items;
    // Font face, thickness and linetype are left unset. The expected call uses
    // FONT_HERSHEY_SIMPLEX, thickness 1 and LINE_8 with the same origin (2, 30) and scale 1.
    const auto run = [&](const QString& text, int bottomLeft) {
        CCatalogueRunner runner = Runner(QStringLiteral("puttext"));
        runner.Image("image", Black(40, 120)).Value("text", CVariantValue(text)).Item("origin", items.Point(2, 30));
        runner.Item("color", IntColor(items, White)).Double("fontscale", 1).Int("is_bottom_left_origin", bottomLeft);
        return runner.Run();
    };
    const auto library = [](const std::string& text, bool bottomLeft) {
        return Expected(Black(40, 120), [&](cv::Mat& m) {
            cv::putText(m, text, {2, 30}, cv::FONT_HERSHEY_SIMPLEX, 1, cv::Scalar(255, 255, 255, 0), 1, cv::LINE_8,
                        bottomLeft);
        });
    };
    // "é" is two bytes in UTF-8, each drawn as '?' by the Hershey fonts.
    EXPECT_TRUE(SameMatrix(Drawn(run(QStringLiteral("caf\u00e9"), 0)), library("caf??", false)));
    // A bottom-left origin of 1 reaches the library as true, which draws the text flipped.
    EXPECT_TRUE(SameMatrix(Drawn(run(QStringLiteral("up"), 1)), library("up", true)));
    // An empty text draws nothing and still gives the image back.
    EXPECT_TRUE(SameMatrix(Drawn(run(QString(), 0)), Black(40, 120)));
}

TEST_F(ImageDrawingTest, AnImageWithoutPixelsIsRefusedByName)
{
    CTestItems items;
    CCatalogueRunner runner = Runner(QStringLiteral("circle"));
    // An empty matrix is refused, and the text names the "image" input.
    runner.Image("image", cv::Mat()).Item("center", items.Point(1, 1)).Item("color", IntColor(items, White));
    EXPECT_TRUE(Refused(runner.Run(), "\"image\" is empty"));
}
