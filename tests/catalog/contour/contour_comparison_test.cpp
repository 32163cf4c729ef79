// Two shapes compared: identical shapes, swapped shapes, the shape-context
// defaults the library answers oddly, and the values that would read past the
// Hausdorff distances or choose no extractor.

#include "catalog/contour/ContourTestShapes.h"

#include <opencv2/shape.hpp>

#include <limits>

namespace {

// Thirty points of the default ellipse, truncated to integers and stored as an N x 2
// single-channel CV_32S matrix.
cv::Mat EllipseShape()
{
    return PointSetMatrix(IntegerPoints(EllipsePoints(30)), CV_32S);
}

// A smaller, shifted ellipse kept as floats in an N x 1 two-channel CV_32F matrix. It differs from
// EllipseShape in both geometry and matrix layout, so each comparison also covers two input
// layouts.
cv::Mat OtherShape()
{
    return PointSetMatrix(EllipsePoints(30, 28.0f, 22.5f, 11.0f, 9.5f), CV_32F, true);
}

}  // namespace

TEST_F(ImageContourTest, IdenticalShapesMatchWithEveryMethod)
{
    // Each of the three match methods must give exactly 0 when both contours are the same matrix,
    // not merely something near 0.
    for (const int method : {cv::CONTOURS_MATCH_I1, cv::CONTOURS_MATCH_I2, cv::CONTOURS_MATCH_I3}) {
        const SCatalogueRun run = Runner("matchshapes")
                                      .Matrix("contour1", EllipseShape())
                                      .Matrix("contour2", EllipseShape())
                                      .Int("method", method)
                                      .Run();
        ASSERT_EQ(run.result, 0) << run.error.toStdString();
        // The value must come back typed as a double, not as the float the shape-context and
        // Hausdorff runs return.
        EXPECT_EQ(run.ValueAt(0).GetType(), VARIANT_TYPE_DOUBLE);
        EXPECT_EQ(run.NumberAt(0), 0.0) << method;
    }
}

TEST_F(ImageContourTest, SwappedShapesSwapTheLibrarysArguments)
{
    // Runs the catalogue with an outer radius of 2 and returns its single float value.
    const auto distance = [this](const cv::Mat& a, const cv::Mat& b) {
        const SCatalogueRun run = Runner("computedistancebyshapecontext")
                                      .Matrix("contour1", a)
                                      .Matrix("contour2", b)
                                      .Float("outerradius", 2.0f)
                                      .Run();
        EXPECT_EQ(run.ValueAt(0).GetType(), VARIANT_TYPE_FLOAT);
        return run.NumberAt(0);
    };
    const auto library = [](const cv::Mat& a, const cv::Mat& b) {
        // The expected value: 12 angular and 4 radial bins, radii 0.2 and 2, 3 iterations, an L2
        // norm histogram cost with 25 dummies at cost 0.2, and an unregularised thin-plate spline.
        // The test holds only while the catalogue's other parameters match these.
        const auto extractor = cv::createShapeContextDistanceExtractor(
            12, 4, 0.2f, 2.0f, 3, cv::createNormHistogramCostExtractor(cv::DIST_L2, 25, 0.2f),
            cv::createThinPlateSplineShapeTransformer(0));
        return static_cast<double>(extractor->computeDistance(a, b));
    };
    cv::Mat floatEllipse, floatOther;
    // The library is given two-channel float copies. The integer N x 2 ellipse is reshaped to N x
    // 1 of two channels before conversion, and the other shape is already in that form.
    EllipseShape().reshape(2).convertTo(floatEllipse, CV_32F);
    OtherShape().convertTo(floatOther, CV_32F);
    const double forward = distance(EllipseShape(), OtherShape());
    const double backward = distance(OtherShape(), EllipseShape());
    EXPECT_EQ(forward, library(floatEllipse, floatOther));
    EXPECT_EQ(backward, library(floatOther, floatEllipse));
    // The distance is not symmetric, so unequal results prove the argument order matters and a
    // swap in the catalogue would fail one of the two checks above.
    EXPECT_NE(forward, backward);
}

TEST_F(ImageContourTest, ShapeContextDefaultsAreTheLibrarysAnswers)
{
    // Inner and outer radius both 0.2: a shape is not at distance 0 from itself.
    const SCatalogueRun self =
        Runner("computedistancebyshapecontext").Matrix("contour1", EllipseShape()).Matrix("contour2", EllipseShape()).Run();
    ASSERT_EQ(self.result, 0) << self.error.toStdString();
    // With the catalogue's own radii, a shape compared with itself must stay well away from 0.
    EXPECT_GT(self.NumberAt(0), 1.0);
    // With an outer radius of 2 it is.
    EXPECT_EQ(Runner("computedistancebyshapecontext")
                  .Matrix("contour1", EllipseShape())
                  .Matrix("contour2", EllipseShape())
                  .Float("outerradius", 2.0f)
                  .Run()
                  .NumberAt(0),
              0.0);
    // The earth mover's cost with those radii raises; its text ends the run.
    const SCatalogueRun emd = Runner("computedistancebyshapecontext")
                                  .Matrix("contour1", EllipseShape())
                                  .Matrix("contour2", OtherShape())
                                  .Int("histocost_type", 3)
                                  .Run();
    // The library's own exception text becomes the run's refusal.
    EXPECT_TRUE(Refused(emd, "signature1 must contain at least one non-zero value"));
    // Shapes too unlike for any pair of points to cost less than a dummy
    // leave the transformer nothing to fit: the library's text ends the run.
    EXPECT_TRUE(Refused(Runner("computedistancebyshapecontext")
                            .Matrix("contour1", PointSetMatrix(IntegerPoints(EllipsePoints(24)), CV_32S))
                            .Matrix("contour2", OtherShape())
                            .Float("outerradius", 2.0f)
                            .Run(),
                        "Matrix operand is an empty matrix"));
    // Two points are too few for the thin-plate spline.
    EXPECT_TRUE(Refused(Runner("computedistancebyshapecontext")
                            .Matrix("contour1", (cv::Mat_<int>(2, 2) << 0, 0, 5, 5))
                            .Matrix("contour2", EllipseShape())
                            .Float("outerradius", 2.0f)
                            .Run(),
                        "Matrix operand is an empty matrix"));
}

TEST_F(ImageContourTest, ValuesNoOptionOffersAreRefused)
{
    // Each case is one integer option given a value outside the choices that option offers.
    const struct
    {
        const char* function;
        const char* parameter;
        int value;
    } cases[] = {
        {"computedistancebyshapecontext", "histocost_type", 0},
        {"computedistancebyshapecontext", "histocost_type", 5},
        {"computedistancebyshapecontext", "shapetrans_type", 3},
        {"computedistancebyhausdorff", "distance_flag", 6},
        {"matchshapes", "method", 4},
    };
    for (const auto& c : cases) {
        // Labels any failure with the parameter and value being tried, since the loop reuses one
        // assertion.
        SCOPED_TRACE(std::string(c.parameter) + " " + std::to_string(c.value));
        const SCatalogueRun run = Runner(QString::fromLatin1(c.function))
                                      .Matrix("contour1", EllipseShape())
                                      .Matrix("contour2", OtherShape())
                                      .Int(QString::fromLatin1(c.parameter), c.value)
                                      .Run();
        // The expected refusal begins with the parameter's own name, quoted.
        EXPECT_TRUE(Refused(run, QStringLiteral("the parameter \"%1\" must be one of").arg(QLatin1String(c.parameter))));
    }
}

TEST_F(ImageContourTest, HausdorffRankProportionsOutsideTheSortedDistancesAreRefused)
{
    const auto run = [this](float rank) {
        return Runner("computedistancebyhausdorff")
            .Matrix("contour1", EllipseShape())
            .Matrix("contour2", OtherShape())
            .Float("rankprop", rank)
            .Run();
    };
    // Zero, negatives, values above 1, a huge value and NaN must all be refused. NaN compares
    // false with both bounds, so it passes only if the check accepts what it cannot disprove.
    for (const float rank : {0.0f, -1.0f, 1.5f, 1e9f, std::numeric_limits<float>::quiet_NaN()})
        EXPECT_TRUE(Refused(run(rank), "computedistancebyhausdorff: the parameter \"rankprop\" must lie above 0 and at most 1; it is"))
            << rank;
    // A rank of exactly 1 is the inclusive upper bound and must run.
    const SCatalogueRun whole = run(1.0f);
    ASSERT_EQ(whole.result, 0) << whole.error.toStdString();
    EXPECT_EQ(whole.ValueAt(0).GetType(), VARIANT_TYPE_FLOAT);
    cv::Mat floatEllipse, floatOther;
    EllipseShape().reshape(2).convertTo(floatEllipse, CV_32F);
    OtherShape().convertTo(floatOther, CV_32F);
    // The expected value assumes the catalogue's default distance flag is NORM_L2.
    EXPECT_EQ(whole.NumberAt(0), cv::createHausdorffDistanceExtractor(cv::NORM_L2, 1.0f)->computeDistance(floatEllipse, floatOther));
}

TEST_F(ImageContourTest, ShapeContextBinCountsThatWouldHoldTheRunAreRefused)
{
    const auto run = [this](int angular, int radial) {
        return Runner("computedistancebyshapecontext")
            .Matrix("contour1", EllipseShape())
            .Matrix("contour2", EllipseShape())
            .Int("angularbins", angular)
            .Int("radiabins", radial)
            .Run();
    };
    // 2000000000 x 2 overflows an int. 2000000000 x 0 multiplies to 0 yet must still be refused,
    // so the limit cannot rest on the product alone. 65537 x 1 is one bin over the limit, and 300
    // x 300 gives 90000.
    const std::pair<int, int> tooMany[] = {{2000000000, 2}, {2000000000, 0}, {0, 2000000000}, {65537, 1}, {300, 300}};
    for (const auto& [angular, radial] : tooMany)
        EXPECT_TRUE(Refused(run(angular, radial),
                            QStringLiteral("computedistancebyshapecontext: angularbins x radiabins must not exceed 65536 "
                                           "bins; it is %1 x %2.")
                                .arg(angular)
                                .arg(radial)));
    // A negative count is the library's to refuse.
    EXPECT_TRUE(Refused(run(-1, 4), "s >= 0"));
    // 2048 x 2 is 4096 bins, within the limit, so the run succeeds.
    EXPECT_EQ(run(2048, 2).result, 0);
}
