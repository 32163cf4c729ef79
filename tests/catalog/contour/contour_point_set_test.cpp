// Point sets as the measuring and comparing functions read them: columns or
// channels, integers or floats (never truncated where the library takes
// floats), coordinates the library would misread, empty sets; and the
// results' kinds and value types.

#include "catalog/contour/ContourTestShapes.h"

#include <limits>

namespace {

// The measures that take one point set and nothing else that must be given.
const char* const PointSetMeasures[] = {"approxpolydp",  "arclength",     "boundingrect",     "minarearect",
                                        "minenclosingcircle", "fitellipse", "fitellipseams", "fitellipsedirect",
                                        "fitline",       "convexhull",    "pointpolygentest", "iscontourconvex"};

SCatalogueRun MeasureOf(IFunctionCall& function, const cv::Mat& contour)
{
    CTestItems items;
    return CCatalogueRunner(function).Matrix("contour", contour).Item("point", items.Point2f(30.5f, 20.0f)).Run();
}

// Every result of a run as doubles in one row, to compare runs whose
// matrices differ in type only (integer or float points).
cv::Mat AllResults(const SCatalogueRun& run)
{
    cv::Mat all(1, 0, CV_64F);
    for (int i = 0; i < run.Count(); ++i) {
        cv::Mat values;
        ResultAsMatrix(run, i).reshape(1, 1).convertTo(values, CV_64F);
        cv::hconcat(all, values, all);
    }
    return all;
}

}  // namespace

TEST_F(ImageContourTest, ColumnsOrChannelsOfIntegersOrFloatsGiveTheSameAnswers)
{
    const std::vector<cv::Point> points = IntegerPoints(EllipsePoints());
    const cv::Mat forms[] = {PointSetMatrix(points, CV_32S), PointSetMatrix(points, CV_32S, true),
                             PointSetMatrix(points, CV_32F), PointSetMatrix(points, CV_32F, true),
                             PointSetMatrix(points, CV_64F, true), PointSetMatrix(points, CV_16S)};
    for (const char* name : PointSetMeasures) {
        SCOPED_TRACE(name);
        const SCatalogueRun first = MeasureOf(Function(QString::fromLatin1(name)), forms[0]);
        ASSERT_EQ(first.result, 0) << first.error.toStdString();
        for (size_t i = 1; i < std::size(forms); ++i) {
            const SCatalogueRun run = MeasureOf(Function(QString::fromLatin1(name)), forms[i]);
            ASSERT_EQ(run.result, 0) << "form " << i << ": " << run.error.toStdString();
            EXPECT_TRUE(NearMatrix(AllResults(run), AllResults(first), 1e-4)) << "form " << i;
        }
    }
    // Both shapes of a comparison, in either form.
    // The same ellipse moved: close enough for the shape context to pair its points.
    const std::vector<cv::Point> other = IntegerPoints(EllipsePoints(24, 33.0f, 18.0f, 14.3f, 7.7f));
    for (const char* name : {"matchshapes", "computedistancebyshapecontext", "computedistancebyhausdorff"}) {
        SCOPED_TRACE(name);
        const auto run = [&](const cv::Mat& a, const cv::Mat& b) {
            return AllResults(Runner(QString::fromLatin1(name))
                                  .Matrix("contour1", a)
                                  .Matrix("contour2", b)
                                  .Float("outerradius", 2.0f)
                                  .Run());
        };
        const cv::Mat expected = run(PointSetMatrix(points, CV_32S), PointSetMatrix(other, CV_32S));
        ASSERT_EQ(expected.cols, 1);
        EXPECT_TRUE(NearMatrix(run(PointSetMatrix(points, CV_32F, true), PointSetMatrix(other, CV_32S, true)), expected,
                               1e-4));
    }
}

TEST_F(ImageContourTest, FloatCoordinatesReachTheLibraryUntruncated)
{
    // The square (0.9, 0.9) - (10.9, 10.9): its length does not depend on where it lies.
    const std::vector<cv::Point2f> square = {{0.9f, 0.9f}, {10.9f, 0.9f}, {10.9f, 10.9f}, {0.9f, 10.9f}};
    const cv::Mat matrix = PointSetMatrix(square, CV_32F);
    EXPECT_NEAR(Runner("arclength").Matrix("contour", matrix).Run().NumberAt(0), 40.0, 1e-5);
    EXPECT_NEAR(Runner("arclength").Matrix("contour", matrix).Int("be_closed", 0).Run().NumberAt(0), 30.0, 1e-5);
    // (0.5, 0.5) lies outside it; truncated to (0, 0) - (10, 10) the square would hold it.
    CTestItems items;
    EXPECT_EQ(Runner("pointpolygentest").Matrix("contour", matrix).Item("point", items.Point2f(0.5f, 0.5f)).Run().NumberAt(0),
              -1.0);
    // 2.9 and -2.9 stay what they are.
    const SCatalogueRun circle =
        Runner("minenclosingcircle").Matrix("contour", (cv::Mat_<float>(1, 2) << 2.9f, -2.9f)).Run();
    ASSERT_EQ(circle.result, 0) << circle.error.toStdString();
    EXPECT_TRUE(SameMatrix(ResultAsMatrix(circle, 0), Values({2.9f, -2.9f})));
    // An integer matrix's points are integers, a third column is not read.
    const SCatalogueRun bytes =
        Runner("boundingrect").Matrix("contour", (cv::Mat_<uchar>(2, 3) << 200, 10, 99, 250, 30, 99)).Run();
    EXPECT_TRUE(SameMatrix(ResultAsMatrix(bytes, 0), Values({200, 10, 51, 21})));
}

TEST_F(ImageContourTest, CoordinatesThatAreNotFiniteAreRefused)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const cv::Mat withNan = (cv::Mat_<float>(3, 2) << 1, 2, 5, nan, 7, 1);
    const cv::Mat tooLarge = (cv::Mat_<double>(3, 2) << 1, 2, 5, 6, 1e300, 1);  // infinite as a float
    for (const char* name : PointSetMeasures) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(Refused(MeasureOf(Function(QString::fromLatin1(name)), withNan),
                            QString::fromLatin1(name) + ": the point 1 of contour has a coordinate that is not a finite number."));
        EXPECT_TRUE(Refused(MeasureOf(Function(QString::fromLatin1(name)), tooLarge), "the point 2 of contour"));
    }
    const cv::Mat fine = PointSetMatrix(EllipsePoints(), CV_32F);
    for (const char* name : {"matchshapes", "computedistancebyshapecontext", "computedistancebyhausdorff"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(Refused(Runner(QString::fromLatin1(name)).Matrix("contour1", fine).Matrix("contour2", withNan).Run(),
                            "the point 1 of contour2 has a coordinate"));
    }
}

TEST_F(ImageContourTest, EmptyPointSetsGetTheLibrarysAnswer)
{
    // One column of one channel is no point set: the library gets no points.
    const cv::Mat noPoints = (cv::Mat_<int>(3, 1) << 1, 2, 3);
    const SCatalogueRun bounds = Runner("boundingrect").Matrix("contour", noPoints).Run();
    ASSERT_EQ(bounds.result, 0) << bounds.error.toStdString();
    EXPECT_TRUE(SameMatrix(ResultAsMatrix(bounds, 0), Values({0, 0, 0, 0})));
    const struct
    {
        const char* function;
        const char* text;
    } refused[] = {
        {"approxpolydp", "in function 'approxPolyDP'"},      {"arclength", "in function 'arcLength'"},
        {"minarearect", "in function 'convexHull'"},         {"minenclosingcircle", "in function 'minEnclosingCircle'"},
        {"fitellipse", "in function 'fitEllipseNoDirect'"},  {"fitline", "in function 'fitLine'"},
        {"convexhull", "in function 'convexHull'"},          {"pointpolygentest", "in function 'pointPolygonTest'"},
        {"iscontourconvex", "in function 'isContourConvex'"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.function);
        EXPECT_TRUE(Refused(MeasureOf(Function(QString::fromLatin1(c.function)), noPoints), QString::fromLatin1(c.text)));
    }
    // Four points are too few for an ellipse.
    const cv::Mat four = PointSetMatrix(std::vector<cv::Point>{{0, 0}, {4, 0}, {4, 4}, {0, 4}}, CV_32S);
    for (const char* name : {"fitellipse", "fitellipseams", "fitellipsedirect"})
        EXPECT_TRUE(Refused(MeasureOf(Function(QString::fromLatin1(name)), four),
                            "There should be at least 5 points to fit the ellipse"))
            << name;
}

TEST_F(ImageContourTest, ResultsComeAsTheDeclaredItemsAndNumbers)
{
    const cv::Mat square = PointSetMatrix(std::vector<cv::Point>{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, CV_32S);
    const cv::Mat ell = PointSetMatrix(std::vector<cv::Point>{{0, 0}, {10, 0}, {10, 4}, {4, 4}, {4, 10}, {0, 10}}, CV_32S);
    const SCatalogueRun convex = Runner("iscontourconvex").Matrix("contour", square).Run();
    EXPECT_EQ(convex.ValueAt(0).GetType(), VARIANT_TYPE_INT);
    EXPECT_EQ(convex.ValueAt(0).GetInt(), 1);
    EXPECT_EQ(Runner("iscontourconvex").Matrix("contour", ell).Run().ValueAt(0).GetInt(), 0);

    const SCatalogueRun circle = Runner("minenclosingcircle").Matrix("contour", square).Run();
    ASSERT_EQ(circle.Count(), 2);
    ASSERT_NE(circle.ItemAs<CNewDataPoint2f>(0), nullptr);
    EXPECT_EQ(circle.ItemAt(0)->GetKind(), NewDataKindPoint);
    EXPECT_EQ(circle.ItemAt(0)->GetSubKind(), 2);
    EXPECT_TRUE(circle.ItemAt(0)->GetName().isEmpty());
    EXPECT_EQ(circle.ValueAt(1).GetType(), VARIANT_TYPE_FLOAT);

    CTestItems items;
    const std::pair<cv::Point2f, double> tests[] = {{{5, 5}, 1.0}, {{20, 5}, -1.0}, {{10, 5}, 0.0}};
    for (const auto& [point, answer] : tests) {
        const SCatalogueRun test = Runner("pointpolygentest").Matrix("contour", square).Item("point", items.Point2f(point.x, point.y)).Run();
        EXPECT_EQ(test.ValueAt(0).GetType(), VARIANT_TYPE_DOUBLE);
        EXPECT_EQ(test.ValueAt(0).GetDouble(), answer) << point;
    }
    const SCatalogueRun bounds = Runner("boundingrect").Matrix("contour", square).Run();
    EXPECT_EQ(bounds.ItemAt(0)->GetKind(), NewDataKindRect);
    EXPECT_EQ(bounds.ItemAt(0)->GetSubKind(), 1);
    const cv::Mat ellipse = PointSetMatrix(EllipsePoints(), CV_32F);
    for (const char* name : {"minarearect", "fitellipse", "fitellipseams", "fitellipsedirect"}) {
        const SCatalogueRun run = Runner(QString::fromLatin1(name)).Matrix("contour", ellipse).Run();
        ASSERT_NE(run.ItemAs<CNewDataRotatedRect>(0), nullptr) << name;
        EXPECT_EQ(run.ItemAt(0)->GetSubKind(), 4) << name;
        EXPECT_TRUE(run.ItemAt(0)->GetName().isEmpty()) << name;
    }
    // The library's convention since 4.5: an upright box of 20 x 10 has angle 90 with its sides swapped.
    const cv::Mat box = PointSetMatrix(std::vector<cv::Point>{{10, 10}, {30, 10}, {30, 20}, {10, 20}}, CV_32S);
    EXPECT_TRUE(SameMatrix(ResultAsMatrix(Runner("minarearect").Matrix("contour", box).Run(), 0),
                           Values({20, 15, 10, 20, 90})));
}

TEST_F(ImageContourTest, MatricesOfOneRunFeedTheNext)
{
    const cv::Mat ell = PointSetMatrix(std::vector<cv::Point>{{0, 0}, {10, 0}, {10, 4}, {4, 4}, {4, 10}, {0, 10}}, CV_32S);
    // The approximation is one column of two channels: read back as the same points.
    const SCatalogueRun approx = Runner("approxpolydp").Matrix("contour", ell).Run();
    ASSERT_EQ(approx.MatrixAt(0).type(), CV_32SC2);
    const double length = Runner("arclength").Matrix("contour", approx.MatrixAt(0)).Run().NumberAt(0);
    EXPECT_EQ(length, Runner("arclength").Matrix("contour", ell).Run().NumberAt(0));
    EXPECT_EQ(Runner("iscontourconvex").Matrix("contour", approx.MatrixAt(0)).Run().ValueAt(0).GetInt(), 0);
    // The hull as points is convex; as indices it is one column of one channel, no point set.
    const SCatalogueRun hull = Runner("convexhull").Matrix("contour", ell).Run();
    EXPECT_EQ(Runner("iscontourconvex").Matrix("contour", hull.MatrixAt(0)).Run().ValueAt(0).GetInt(), 1);
    const SCatalogueRun indices = Runner("convexhull").Matrix("contour", ell).Int("be_ret_points", 0).Run();
    ASSERT_EQ(indices.MatrixAt(0).type(), CV_32SC1);
    EXPECT_EQ(indices.MatrixAt(0).cols, 1);
    EXPECT_TRUE(Refused(Runner("arclength").Matrix("contour", indices.MatrixAt(0)).Run(), "in function 'arcLength'"));
}
