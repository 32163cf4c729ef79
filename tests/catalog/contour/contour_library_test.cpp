// Each function against the library call it wraps, on the same inputs.

#include "catalog/contour/ContourTestShapes.h"

#include <opencv2/shape.hpp>

#include <set>
#include <string>

namespace {

cv::Mat RotatedRectValues(const cv::RotatedRect& r)
{
    // Packs the rectangle as five numbers, centre x, centre y, width, height, angle, so a run's
    // single output can be compared with one matrix.
    return Values({r.center.x, r.center.y, r.size.width, r.size.height, r.angle});
}

}  // namespace

TEST_F(ImageContourTest, FindContoursGivesTheLibrarysContoursAndHierarchy)
{
    const cv::Mat picture = ContourShapesPicture();
    // Four modes times two methods gives eight runs, each checked against the library.
    for (const int mode : {cv::RETR_EXTERNAL, cv::RETR_LIST, cv::RETR_CCOMP, cv::RETR_TREE}) {
        for (const int method : {cv::CHAIN_APPROX_NONE, cv::CHAIN_APPROX_TC89_KCOS}) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << " method " << method);
            CTestItems items;
            // The offset (3, -2) goes to the run and to the direct call alike, so the contours
            // must come back already shifted.
            const SCatalogueRun run = Runner("findcontours")
                                          .Image("image", picture)
                                          .Int("mode", mode)
                                          .Int("method", method)
                                          .Item("offset", items.Point(3, -2))
                                          .Run();
            ASSERT_EQ(run.result, 0) << run.error.toStdString();
            ASSERT_EQ(run.Count(), 2);
            std::vector<std::vector<cv::Point>> contours;
            std::vector<cv::Vec4i> hierarchy;
            // The library is called on the gray form of the picture, the same input the run works
            // from.
            cv::findContours(ContourGray(picture), contours, hierarchy, mode, method, cv::Point(3, -2));
            const auto* set = run.ItemAs<INewDataArray>(0);
            ASSERT_NE(set, nullptr);
            // One matrix per contour, in the library's order.
            ASSERT_EQ(set->GetMatrixCount(), static_cast<int>(contours.size()));
            for (int i = 0; i < set->GetMatrixCount(); ++i)
                EXPECT_TRUE(SameMatrix(set->GetMatrixAt(i), cv::Mat(contours[static_cast<size_t>(i)], true).reshape(1)))
                    << "contour " << i;
            // The hierarchy must equal the library's vector copied as an N x 1 matrix of
            // four-channel ints.
            EXPECT_TRUE(SameMatrix(run.MatrixAt(1), cv::Mat(hierarchy, true)));
            EXPECT_EQ(run.MatrixAt(1).type(), CV_32SC4);
        }
    }
}

TEST_F(ImageContourTest, WrappersMatchTheDirectCalls)
{
    const cv::Mat picture = ContourShapesPicture();
    // The contours and hierarchy found here feed the drawing cases below.
    const SLibraryContours found = LibraryContours(ContourGray(picture));
    const std::vector<cv::Point2f> ellipse = EllipsePoints();
    const std::vector<cv::Point> integers = IntegerPoints(ellipse);
    const std::vector<cv::Point2f> other = EllipsePoints(30, 28.0f, 22.5f, 11.0f, 9.5f);
    // The same ellipse points are stored as 32-bit floats, as ints and, for the second ellipse, as
    // 64-bit floats, so each wrapper is tried on more than one matrix type.
    const cv::Mat floats = PointSetMatrix(ellipse, CV_32F);
    const cv::Mat ints = PointSetMatrix(integers, CV_32S, true);
    const cv::Mat otherFloats = PointSetMatrix(other, CV_64F, true);

    // Each case names a function, sets the run's inputs, and computes the expected outputs with
    // the direct library call on the same data.
    const std::vector<SLibraryCase> cases = {
        {"drawcontours",
         [&](CCatalogueRunner& r, CTestItems& items) {
             // Three channels on a background of 20: thickness 2, anti-aliased, hierarchy followed
             // to level 1, offset (2, 1).
             r.Image("image", cv::Mat(60, 80, CV_8UC3, cv::Scalar::all(20)))
                 .Array("contours", found.Matrices())
                 .Item("color", items.Scalar(0, 255, 40))
                 .Int("thickness", 2)
                 .Int("linetype", cv::LINE_AA)
                 .Matrix("hierarchy", found.HierarchyMatrix())
                 .Int("max_level", 1)
                 .Item("offset", items.Point(2, 1));
         },
         [&] {
             cv::Mat image(60, 80, CV_8UC3, cv::Scalar::all(20));
             cv::drawContours(image, found.contours, -1, cv::Scalar(0, 255, 40), 2, cv::LINE_AA, found.hierarchy, 1,
                              cv::Point(2, 1));
             return std::vector<cv::Mat>{image};
         }},
        {"drawcontours",
         [&](CCatalogueRunner& r, CTestItems& items) {
             // Contour 1 alone, filled with LINE_4; the run sets no max level while the library
             // call uses 999999, so the run's own setting must reach the same drawing.
             r.Image("image", cv::Mat(60, 80, CV_8UC1, cv::Scalar(0)))
                 .Array("contours", found.Matrices())
                 .Int("contour_index", 1)
                 .Item("color", items.Scalar(200))
                 .Int("thickness", -1)
                 .Int("linetype", cv::LINE_4)
                 .Matrix("hierarchy", found.HierarchyMatrix());
         },
         [&] {
             cv::Mat image(60, 80, CV_8UC1, cv::Scalar(0));
             cv::drawContours(image, found.contours, 1, cv::Scalar(200), -1, cv::LINE_4, found.hierarchy, 999999);
             return std::vector<cv::Mat>{image};
         },
         0.0, "filled with its holes"},
        {"connectedcomponentswithstats",
         [&](CCatalogueRunner& r, CTestItems&) {
             // 8-way connectivity with the Wu labelling; the library is called on the gray picture
             // and asked for 32-bit labels.
             r.Image("image", picture).Int("connectivity", 8).Int("ccl_type", cv::CCL_WU);
         },
         [&] {
             cv::Mat labels, stats, centroids;
             cv::connectedComponentsWithStats(ContourGray(picture), labels, stats, centroids, 8, CV_32S, cv::CCL_WU);
             return std::vector<cv::Mat>{labels, stats, centroids};
         }},
        {"approxpolydp",
         [&](CCatalogueRunner& r, CTestItems&) {
             // be_closed 0 is passed to the library as closed = false.
             r.Matrix("contour", floats).Double("epsilon", 0.8).Int("be_closed", 0);
         },
         [&] { return LibraryOutput([&](cv::Mat& approx) { cv::approxPolyDP(ellipse, approx, 0.8, false); }); }},
        {"arclength", [&](CCatalogueRunner& r, CTestItems&) { r.Matrix("contour", ints).Int("be_closed", 0); },
         [&] { return std::vector<cv::Mat>{Values({cv::arcLength(integers, false)})}; }},
        {"boundingrect", [&](CCatalogueRunner& r, CTestItems&) { r.Matrix("contour", floats); },
         [&] {
             const cv::Rect b = cv::boundingRect(ellipse);
             // The rectangle's four ints are compared as doubles, in the order x, y, width,
             // height.
             return std::vector<cv::Mat>{Values({double(b.x), double(b.y), double(b.width), double(b.height)})};
         }},
        {"minarearect", [&](CCatalogueRunner& r, CTestItems&) { r.Matrix("contour", ints); },
         [&] { return std::vector<cv::Mat>{RotatedRectValues(cv::minAreaRect(integers))}; }},
        {"minenclosingcircle", [&](CCatalogueRunner& r, CTestItems&) { r.Matrix("contour", floats); },
         [&] {
             cv::Point2f center;
             float radius = 0;
             cv::minEnclosingCircle(ellipse, center, radius);
             // Centre and radius are two separate outputs.
             return std::vector<cv::Mat>{Values({center.x, center.y}), Values({radius})};
         }},
        {"fitellipse", [&](CCatalogueRunner& r, CTestItems&) { r.Matrix("contour", floats); },
         [&] { return std::vector<cv::Mat>{RotatedRectValues(cv::fitEllipse(ellipse))}; }},
        {"fitellipseams", [&](CCatalogueRunner& r, CTestItems&) { r.Matrix("contour", ints); },
         [&] { return std::vector<cv::Mat>{RotatedRectValues(cv::fitEllipseAMS(integers))}; }},
        {"fitellipsedirect", [&](CCatalogueRunner& r, CTestItems&) { r.Matrix("contour", otherFloats); },
         [&] { return std::vector<cv::Mat>{RotatedRectValues(cv::fitEllipseDirect(other))}; }},
        {"fitline",
         [&](CCatalogueRunner& r, CTestItems&) {
             // Huber distance with param 1.5 and reps 0.02; the direct call also passes 0.01 as
             // its angle accuracy, a value the run never sets.
             r.Matrix("contour", ints).Int("distancetype", cv::DIST_HUBER).Double("param", 1.5).Double("reps", 0.02);
         },
         [&] {
             return LibraryOutput([&](cv::Mat& line) { cv::fitLine(integers, line, cv::DIST_HUBER, 1.5, 0.02, 0.01); });
         }},
        {"convexhull", [&](CCatalogueRunner& r, CTestItems&) { r.Matrix("contour", floats).Int("be_clockwise", 1); },
         [&] { return LibraryOutput([&](cv::Mat& hull) { cv::convexHull(ellipse, hull, true, true); }); }},
        {"convexhull", [&](CCatalogueRunner& r, CTestItems&) { r.Matrix("contour", ints).Int("be_ret_points", 0); },
         [&] { return LibraryOutput([&](cv::Mat& hull) { cv::convexHull(integers, hull, false, false); }); }, 0.0,
         "indices"},
        {"pointpolygentest",
         [&](CCatalogueRunner& r, CTestItems& items) {
             // be_measuredist 1 asks for the signed distance instead of only the inside, outside
             // or edge sign.
             r.Matrix("contour", ints).Item("point", items.Point2f(25.5f, 21.25f)).Int("be_measuredist", 1);
         },
         [&] { return std::vector<cv::Mat>{Values({cv::pointPolygonTest(integers, {25.5f, 21.25f}, true)})}; }},
        {"iscontourconvex", [&](CCatalogueRunner& r, CTestItems&) { r.Matrix("contour", floats); },
         [&] { return std::vector<cv::Mat>{Values({cv::isContourConvex(ellipse) ? 1.0 : 0.0})}; }},
        {"matchshapes",
         [&](CCatalogueRunner& r, CTestItems&) {
             // matchShapes is asked for method I2; the direct call's last argument of 0.01 is not
             // given to the run.
             r.Matrix("contour1", floats).Matrix("contour2", otherFloats).Int("method", cv::CONTOURS_MATCH_I2);
         },
         [&] { return std::vector<cv::Mat>{Values({cv::matchShapes(ellipse, other, cv::CONTOURS_MATCH_I2, 0.01)})}; }},
        {"computedistancebyshapecontext",
         [&](CCatalogueRunner& r, CTestItems&) {
             // Only outerradius is set, so the run must use the values the direct call spells out:
             // 12 angular and 4 radial bins, inner radius 0.2, 3 iterations, a DIST_L2 norm
             // histogram cost and a thin-plate-spline transformer.
             r.Matrix("contour1", ints).Matrix("contour2", floats).Float("outerradius", 2.0f);
         },
         [&] {
             const auto extractor = cv::createShapeContextDistanceExtractor(
                 12, 4, 0.2f, 2.0f, 3, cv::createNormHistogramCostExtractor(cv::DIST_L2, 25, 0.2f),
                 cv::createThinPlateSplineShapeTransformer(0));
             // The distance runs from contour1 to contour2, here ints then floats.
             return std::vector<cv::Mat>{Values({extractor->computeDistance(integers, ellipse)})};
         }},
        {"computedistancebyshapecontext",
         [&](CCatalogueRunner& r, CTestItems&) {
             r.Matrix("contour1", floats).Matrix("contour2", ints).Int("angularbins", 8).Int("radiabins", 5);
             r.Float("innerradius", 0.1f).Float("outerradius", 3.0f).Int("iterations", 2);
             // Types 2 and 2 must give the chi-square cost and the affine transformer that the
             // expected call builds.
             r.Int("histocost_type", 2).Int("shapetrans_type", 2);
         },
         [&] {
             const auto extractor = cv::createShapeContextDistanceExtractor(
                 8, 5, 0.1f, 3.0f, 2, cv::createChiHistogramCostExtractor(25, 0.2f), cv::createAffineTransformer(true));
             return std::vector<cv::Mat>{Values({extractor->computeDistance(ellipse, integers)})};
         },
         0.0, "chi-square, affine"},
        {"computedistancebyhausdorff",
         [&](CCatalogueRunner& r, CTestItems&) {
             // An L1 norm and a rank proportion of 0.8, with the 64-bit float ellipse as the first
             // contour.
             r.Matrix("contour1", otherFloats).Matrix("contour2", ints).Int("distance_flag", cv::NORM_L1);
             r.Float("rankprop", 0.8f);
         },
         [&] {
             const auto extractor = cv::createHausdorffDistanceExtractor(cv::NORM_L1, 0.8f);
             return std::vector<cv::Mat>{Values({extractor->computeDistance(other, integers)})};
         }},
    };
    // Collects each function name tried, however many cases it has, to confirm the coverage below.
    std::set<std::string> covered;
    for (const SLibraryCase& c : cases) {
        ExpectMatchesLibrary(Function(QString::fromLatin1(c.function)), c);
        covered.insert(c.function);
    }
    // Every function of the group but findcontours, which gives an array (above).
    EXPECT_EQ(covered.size(), 17u);
}
