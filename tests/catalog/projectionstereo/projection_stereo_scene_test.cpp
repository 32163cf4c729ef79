// The group on scenes of known geometry: a stereo rig calibrated and
// rectified from chessboard views recovers its baseline, the matchers give
// the rendered disparity of a textured plane and box, the disparity puts the
// plane back at its depth, and the epipolar geometry of matched points holds.

#include "catalog/CatalogueTestKit.h"
#include "catalog/projectionstereo/ImageProjectionAndStereoFunctions.h"
#include "catalog/projectionstereo/StereoScenes.h"

#include <opencv2/calib3d.hpp>

using ProjectionStereoSceneTest = TCatalogueTest<CImageProjectionAndStereoFunctions>;

namespace {

// How a matcher's disparity (16 x fixed point) meets the rendered one on the
// matchable pixels.
struct SDisparityAgreement
{
    double covered = 0;  // share of matchable pixels with a disparity
    double within = 0;   // share of those within 1 px of the truth
};

// Visits each pixel the scene marks matchable. A non-negative fixed-point disparity makes the
// pixel covered, and it counts as within when its value over 16 lies no more than 1 px from the
// rendered float disparity. The two shares come back as ratios.
SDisparityAgreement CompareDisparity(const cv::Mat& fixedPoint, const stereoscenes::SStereoPair& pair)
{
    // Reading the disparity with at<short> is only right for 16-bit signed data. A size other than
    // the left image's would index pixels that do not correspond to the rendered truth.
    EXPECT_EQ(fixedPoint.type(), CV_16SC1);
    EXPECT_EQ(fixedPoint.size(), pair.left.size());
    int matchable = 0, covered = 0, within = 0;
    for (int v = 0; v < pair.left.rows; ++v)
        for (int u = 0; u < pair.left.cols; ++u) {
            if (!pair.matchable.at<uchar>(v, u))
                continue;
            ++matchable;
            const short d = fixedPoint.at<short>(v, u);
            // Negative values count as pixels without a disparity. They stay in the matchable
            // total but not in the covered one, so they lower the covered share.
            if (d < 0)
                continue;
            ++covered;
            // Dividing by 16 removes the four fractional bits. For example, 344 gives 21.5 px;
            // against a rendered 22.3 the gap is 0.8, so the pixel counts.
            within += std::abs(d / 16.0 - pair.disparity.at<float>(v, u)) <= 1.0;
        }
    // The floor keeps both ratios resting on a large sample of the scene rather than on a few
    // pixels.
    EXPECT_GT(matchable, 20000);
    // The max(…, 1) guards turn an empty denominator into 0 instead of a NaN. With no covered
    // pixels, within is 0/1 = 0 and the checks fail plainly.
    return {covered / double(std::max(matchable, 1)), within / double(std::max(covered, 1))};
}

// The pair is rendered on the first call only and shared by every test here. A function-local
// static is initialised once, even under concurrent calls.
const stereoscenes::SStereoPair& Pair()
{
    static const stereoscenes::SStereoPair pair = stereoscenes::RenderStereoPair();
    return pair;
}

}  // namespace

TEST_F(ProjectionStereoSceneTest, CalibrationAndRectificationRecoverTheBaseline)
{
    const stereoscenes::SChessboardViews boards = stereoscenes::RenderChessboardViews();
    // The ground-truth baseline is the length of the rig's translation, the distance between the
    // two camera centres.
    const double baseline = cv::norm(boards.rigTranslation);
    CTestItems items;
    CCatalogueRunner calibrate = Runner(QStringLiteral("StereoCalibrate"));
    calibrate.Array("object_points", boards.objectPoints).Array("image_points1", boards.imagePoints1);
    calibrate.Array("image_points2", boards.imagePoints2).Item("image_size", items.Size(320, 240));
    const SCatalogueRun calibration = calibrate.Run();
    ASSERT_EQ(calibration.result, 0) << calibration.error.toStdString();
    // The test relies on the result order. Indexes 0–3 are the first camera matrix, first
    // distortion, second camera matrix and second distortion, 4 is R and 5 is T, as they are fed
    // to rectification below.
    ASSERT_EQ(calibration.Count(), 9);
    for (int i = 0; i < 9; ++i)
        EXPECT_FALSE(calibration.MatrixAt(i).empty()) << "result " << i;
    // The recovered translation may differ in length by at most 1 %. For a baseline of 0.1 the
    // tolerance is 0.001.
    EXPECT_NEAR(cv::norm(calibration.MatrixAt(5)), baseline, 0.01 * baseline);
    // NORM_INF is the largest entry-wise difference, so every entry of the first camera matrix
    // must lie within 2 of the true one.
    EXPECT_LT(cv::norm(cv::Mat(boards.K1), calibration.MatrixAt(0), cv::NORM_INF), 2.0);
    // cv::Size is width by height, so this asks for 7 rows (the views) by 2 columns (the cameras).
    EXPECT_EQ(calibration.MatrixAt(8).size(), cv::Size(2, 7)) << "one error per view and camera";

    CCatalogueRunner rectify = Runner(QStringLiteral("StereoRectify"));
    rectify.Matrix("camera_matrix1", calibration.MatrixAt(0)).Matrix("dist_coeffs1", calibration.MatrixAt(1));
    rectify.Matrix("camera_matrix2", calibration.MatrixAt(2)).Matrix("dist_coeffs2", calibration.MatrixAt(3));
    rectify.Item("image_size", items.Size(320, 240)).Matrix("R", calibration.MatrixAt(4));
    rectify.Matrix("T", calibration.MatrixAt(5));
    const SCatalogueRun rectification = rectify.Run();
    ASSERT_EQ(rectification.result, 0) << rectification.error.toStdString();
    // Seven results are expected. Index 3 is P2, 4 is Q, and 5 and 6 are the two valid-pixel
    // rectangles checked below.
    ASSERT_EQ(rectification.Count(), 7);
    // P2 = [f 0 cx f * Tx], Q(3, 2) = -1 / Tx, Tx being minus the baseline.
    const cv::Mat P2 = rectification.MatrixAt(3);
    // P2(0, 3) is f·Tx with Tx = −baseline, so −P2(0, 3)/f gives the baseline back. For example, f
    // = 300 and a baseline of 0.1 give P2(0, 3) = −30, and 30/300 = 0.1.
    EXPECT_NEAR(-P2.at<double>(0, 3) / P2.at<double>(0, 0), baseline, 0.01 * baseline);
    // Q(3, 2) = −1/Tx = 1/baseline, so its inverse is the baseline.
    EXPECT_NEAR(1.0 / rectification.MatrixAt(4).at<double>(3, 2), baseline, 0.01 * baseline);
    for (int i = 5; i < 7; ++i) {
        const auto* roi = rectification.ItemAs<CNewDataRect2i>(i);
        ASSERT_NE(roi, nullptr);
        // Each valid region must cover more than half of the 320 x 240 frame, that is more than
        // 38400 pixels.
        EXPECT_GT(roi->GetValue().area(), 320 * 240 / 2) << "result " << i;
    }
}

TEST_F(ProjectionStereoSceneTest, MatchersGiveTheRenderedDisparity)
{
    const stereoscenes::SStereoPair& pair = Pair();
    CCatalogueRunner bm = Runner(QStringLiteral("DepthsByStereoBM"));
    // The search spans 64 disparities with 11 x 11 blocks. The agreement thresholds below apply to
    // every matcher alike.
    bm.Image("left", pair.left).Image("right", pair.right).Int("disparity_num", 64).Int("block_size", 11);
    const SCatalogueRun bmRun = bm.Run();
    ASSERT_EQ(bmRun.result, 0) << bmRun.error.toStdString();
    const SDisparityAgreement bmAgreement = CompareDisparity(bmRun.MatrixAt(0), pair);
    EXPECT_GT(bmAgreement.covered, 0.9);
    EXPECT_GT(bmAgreement.within, 0.98);

    CCatalogueRunner sgbm = Runner(QStringLiteral("DepthsByStereoSGBM"));
    sgbm.Image("left", pair.left).Image("right", pair.right).Int("disparity_num", 64).Int("block_size", 5);
    // The penalties are 8 and 32 times the 5 x 5 block area, so P1 = 200 and P2 = 800.
    sgbm.Int("P1", 8 * 25).Int("P2", 32 * 25).Int("uniqueness_ratio", 5);
    // The same runner is run once per mode, with the other values set above. SCOPED_TRACE tags
    // each failure with its mode.
    for (const int mode : {0, 1, 2, 3}) {
        SCOPED_TRACE(mode);
        sgbm.Int("SGBM_mode", mode);
        const SCatalogueRun run = sgbm.Run();
        ASSERT_EQ(run.result, 0) << run.error.toStdString();
        const SDisparityAgreement agreement = CompareDisparity(run.MatrixAt(0), pair);
        EXPECT_GT(agreement.covered, 0.9);
        EXPECT_GT(agreement.within, 0.98);
    }
}

TEST_F(ProjectionStereoSceneTest, ReprojectionPutsThePlaneAtItsDepth)
{
    const stereoscenes::SStereoPair& pair = Pair();
    CTestItems items;
    // Both cameras share the rig's K and have no distortion, so rectification depends only on the
    // rig's R and T.
    const cv::Mat K(pair.rig.K()), noDistortion = cv::Mat::zeros(1, 5, CV_64F);
    CCatalogueRunner rectify = Runner(QStringLiteral("StereoRectify"));
    rectify.Matrix("camera_matrix1", K).Matrix("dist_coeffs1", noDistortion).Matrix("camera_matrix2", K);
    rectify.Matrix("dist_coeffs2", noDistortion).Item("image_size", items.Size(pair.left.cols, pair.left.rows));
    rectify.Matrix("R", cv::Mat(pair.rig.R())).Matrix("T", cv::Mat(pair.rig.T()));
    const SCatalogueRun rectification = rectify.Run();
    ASSERT_EQ(rectification.result, 0) << rectification.error.toStdString();

    CCatalogueRunner sgbm = Runner(QStringLiteral("DepthsByStereoSGBM"));
    sgbm.Image("left", pair.left).Image("right", pair.right).Int("disparity_num", 64).Int("block_size", 5);
    // Only the range and block size are given to this matcher. The result is read at index 0.
    const SCatalogueRun matched = sgbm.Run();
    ASSERT_EQ(matched.result, 0) << matched.error.toStdString();
    // The matcher's fixed point (4 fractional bits) in pixels.
    cv::Mat disparity;
    // For example, a fixed-point 344 becomes 21.5 px. ReprojectImageTo3D is given disparities in
    // pixels.
    matched.MatrixAt(0).convertTo(disparity, CV_32F, 1.0 / 16);

    CCatalogueRunner reproject = Runner(QStringLiteral("ReprojectImageTo3D"));
    // Q is result 4 of the rectification, the reprojection matrix whose inverse Q(3, 2) gave the
    // baseline in the test above.
    reproject.Matrix("disparity", disparity).Matrix("Q", rectification.MatrixAt(4)).Int("be_handle_missing_v", 1);
    const SCatalogueRun points = reproject.Run();
    ASSERT_EQ(points.result, 0) << points.error.toStdString();
    const cv::Mat xyz = points.MatrixAt(0);
    // The reprojection gives one float X, Y, Z triple per pixel, which the loop reads as Vec3f.
    ASSERT_EQ(xyz.type(), CV_32FC3);
    // Only plane pixels with a positive disparity give a depth. Depth goes as f·B/d, so zero or
    // negative disparities have no finite one.
    std::vector<float> depths;
    for (int v = 0; v < xyz.rows; ++v)
        for (int u = 0; u < xyz.cols; ++u)
            if (pair.plane.at<uchar>(v, u) && disparity.at<float>(v, u) > 0)
                depths.push_back(xyz.at<cv::Vec3f>(v, u)[2]);
    // More than 10000 depths keep the median from resting on a few pixels.
    ASSERT_GT(depths.size(), 10000u);
    // nth_element places the median without a full sort. The median ignores stray mismatches at
    // the plane's edges.
    std::nth_element(depths.begin(), depths.begin() + depths.size() / 2, depths.end());
    // The absolute value makes the check independent of the sign Q gives to Z.
    const double depth = std::abs(depths[depths.size() / 2]);
    // The median depth must lie within 2 % of the plane's rendered depth.
    EXPECT_NEAR(depth, stereoscenes::PlaneDepth, 0.02 * stereoscenes::PlaneDepth);
}

TEST_F(ProjectionStereoSceneTest, FundamentalMatrixAndEpilinesFitTheMatchedPoints)
{
    const stereoscenes::SMatchedPoints matched = stereoscenes::MatchedScenePoints();
    CCatalogueRunner find = Runner(QStringLiteral("FindFundamentalMat"));
    find.Matrix("points1", matched.points1).Matrix("points2", matched.points2);
    const SCatalogueRun found = find.Run();
    ASSERT_EQ(found.result, 0) << found.error.toStdString();
    // Two results are expected: F and the inlier mask.
    ASSERT_EQ(found.Count(), 2);
    cv::Mat F;
    // F is converted to double because the product with the double homogeneous points below needs
    // matching element types.
    found.MatrixAt(0).convertTo(F, CV_64F);
    ASSERT_EQ(F.size(), cv::Size(3, 3));
    // A nonzero mask entry marks an inlier, so this count equals the point count only if no pair
    // was rejected.
    EXPECT_EQ(cv::countNonZero(found.MatrixAt(1)), matched.points1.rows) << "every pair an inlier";
    for (int i = 0; i < matched.points1.rows; ++i) {
        const cv::Point2f a = matched.points1.at<cv::Point2f>(i), b = matched.points2.at<cv::Point2f>(i);
        // The points are lifted to homogeneous coordinates (x, y, 1) so that F can map them.
        const cv::Mat x1 = (cv::Mat_<double>(3, 1) << a.x, a.y, 1), x2 = (cv::Mat_<double>(3, 1) << b.x, b.y, 1);
        // F·x1 is the line (a, b, c) in the second image on which x1's partner should lie.
        // Dividing by hypot(a, b) turns the residual into pixels.
        const cv::Mat line = F * x1;
        // x2' F x1 = 0, as a distance in pixels from x2 to the line F x1.
        EXPECT_LT(std::abs(x2.dot(line)) / std::hypot(line.at<double>(0), line.at<double>(1)), 0.05) << i;
    }

    // Lines of each image's points pass through their partners in the other image.
    for (const int which : {0, 1}) {
        // Tagging with which tells the two passes apart: which = 0 passes the first image's points
        // with the second's as partners, which = 1 the reverse.
        SCOPED_TRACE(which);
        CCatalogueRunner epilines = Runner(QStringLiteral("ComputeCorrespondEpilines"));
        epilines.Matrix("points", which == 0 ? matched.points1 : matched.points2).Int("which_image", which);
        epilines.Matrix("fundamental_matrix", F);
        const SCatalogueRun lines = epilines.Run();
        ASSERT_EQ(lines.result, 0) << lines.error.toStdString();
        const cv::Mat& partners = which == 0 ? matched.points2 : matched.points1;
        // There must be one line per point, so line i pairs with partner i.
        ASSERT_EQ(lines.MatrixAt(0).rows, partners.rows);
        for (int i = 0; i < partners.rows; ++i) {
            const cv::Vec3f l = lines.MatrixAt(0).at<cv::Vec3f>(i);
            const cv::Point2f p = partners.at<cv::Point2f>(i);
            // The residual a·x + b·y + c of each partner on its line must stay under 0.05.
            EXPECT_LT(std::abs(l[0] * p.x + l[1] * p.y + l[2]), 0.05) << i;
        }
    }
}
