// Each function against the library call it wraps, on the same inputs.

#include "catalog/CatalogueTestKit.h"
#include "catalog/projectionstereo/ImageProjectionAndStereoFunctions.h"
#include "catalog/projectionstereo/StereoScenes.h"

#include <opencv2/calib3d.hpp>
#include <opencv2/imgproc.hpp>

using ProjectionStereoLibraryTest = TCatalogueTest<CImageProjectionAndStereoFunctions>;

namespace {

// The library's outputs, each of which must hold elements: a case whose
// library call gives nothing would compare nothing.
std::vector<cv::Mat> FilledOutputs(std::vector<cv::Mat> outputs)
{
    // EXPECT_FALSE does not stop the test, so every empty output of a case is reported, and the
    // vector is still returned for the comparison.
    for (size_t i = 0; i < outputs.size(); ++i)
        EXPECT_FALSE(outputs[i].empty()) << "output " << i << " of a weak case";
    return outputs;
}

// Gives a region as the four doubles x, y, width and height, so the regions stereoRectify writes
// through its pointers can join the other outputs as matrices.
cv::Mat RectValues(const cv::Rect& r)
{
    return Values({double(r.x), double(r.y), double(r.width), double(r.height)});
}

}  // namespace

// Each case names a function, fills the runner's inputs, and computes the library's outputs on the
// same inputs; it may add a tolerance and a label. The loop at the end checks each case with
// ExpectMatchesLibrary.
TEST_F(ProjectionStereoLibraryTest, WrappersMatchTheDirectCalls)
{
    const stereoscenes::SMatchedPoints matched = stereoscenes::MatchedScenePoints();
    const stereoscenes::SChessboardViews boards = stereoscenes::RenderChessboardViews(5);
    const cv::Mat K1(boards.K1), K2(boards.K2);
    // The fisheye camera matrix has a nonzero skew entry, unlike the plain matrices below.
    const cv::Mat fisheyeK(cv::Matx33d(300, 0.5, 160, 0, 310, 120, 0, 0, 1));
    const cv::Mat fisheyeD = (cv::Mat_<double>(1, 4) << 0.05, -0.01, 0.002, -0.0005);
    const cv::Mat rvec = (cv::Mat_<double>(3, 1) << 0.1, -0.2, 0.05);
    const cv::Mat tvec = (cv::Mat_<double>(3, 1) << 0.02, 0.01, 0.3);
    // Five zero coefficients: the pinhole guesses and the rectification run without distortion.
    const cv::Mat noDistortion = cv::Mat::zeros(1, 5, CV_64F);
    cv::Mat rigR;
    cv::Rodrigues(boards.rigRotation, rigR);
    const cv::Mat rigT(boards.rigTranslation);
    // Computed once with the 8-point method and shared by the epiline and the uncalibrated
    // rectification cases.
    const cv::Mat F = cv::findFundamentalMat(matched.points1, matched.points2, cv::FM_8POINT);
    const stereoscenes::SStereoPair pair = stereoscenes::RenderStereoPair();
    cv::Mat colourLeft, colourRight;
    cv::cvtColor(pair.left, colourLeft, cv::COLOR_GRAY2BGR);
    cv::cvtColor(pair.right, colourRight, cv::COLOR_GRAY2BGR);
    // A blue column makes colourLeft not gray, so its conversion depends on the channel weights.
    // grayColourLeft is the library's own conversion, which the wrapper's gray image must equal.
    colourLeft.col(100).setTo(cv::Scalar(255, 0, 0));  // not gray everywhere: the conversion weighs the channels
    cv::Mat grayColourLeft;
    cv::cvtColor(colourLeft, grayColourLeft, cv::COLOR_BGR2GRAY);
    // The reprojection matrix is built from focal 400 and baseline 0.12, the values of the
    // rendered pair's rig.
    const cv::Mat Q = (cv::Mat_<double>(4, 4) << 1, 0, 0, -160, 0, 1, 0, -120, 0, 0, 0, 400, 0, 0, 1 / 0.12, 0);
    cv::Mat disparity16;
    // SGBM's 16-bit fixed-point disparity (0 minimum, 48 disparities, block 5) is the input of the
    // reprojection case.
    cv::StereoSGBM::create(0, 48, 5)->compute(pair.left, pair.right, disparity16);
    // Type 3 is COUNT plus EPS: at most 30 iterations or a change below 1e-6. This is what the run
    // without termination parameters must use.
    const cv::TermCriteria criteria(3, 30, 1e-6);

    const std::vector<SLibraryCase> cases = {
        // The fisheye model, with its skew and Jacobian.
        {"projectpoints",
         [&](CCatalogueRunner& r, CTestItems&) {
             r.Matrix("object_points", matched.objectPoints).Matrix("rvec", rvec).Matrix("tvec", tvec);
             r.Matrix("camera_matrix", fisheyeK).Matrix("dist_coeffs", fisheyeD).Double("alpha", 0.01);
         },
         [&] {
             cv::Mat points, jacobian;
             // alpha 0.01 is the fisheye skew argument. The Jacobian is the second output.
             cv::fisheye::projectPoints(matched.objectPoints, points, rvec, tvec, fisheyeK, fisheyeD, 0.01, jacobian);
             return FilledOutputs({points, jacobian});
         }},
        {"FindFundamentalMat",
         [&](CCatalogueRunner& r, CTestItems&) {
             // method_type 2 is FM_8POINT. The library side passes threshold 3 and confidence
             // 0.99, so the run must use those when they are not given.
             r.Matrix("points1", matched.points1).Matrix("points2", matched.points2).Int("method_type", 2);
         },
         [&] {
             cv::Mat mask;
             // The mask is compared too, not only the matrix.
             const cv::Mat f = cv::findFundamentalMat(matched.points1, matched.points2, mask, cv::FM_8POINT, 3, 0.99);
             return FilledOutputs({f, mask});
         },
         0.0, "8 points"},
        {"FindFundamentalMat",
         [&](CCatalogueRunner& r, CTestItems&) {
             // With no method_type, the library side's FM_RANSAC is the method the run must choose
             // by default.
             r.Matrix("points1", matched.points1).Matrix("points2", matched.points2).Double("ransac_reprj_thrd", 1);
         },
         [&] {
             cv::Mat mask;
             const cv::Mat f = cv::findFundamentalMat(matched.points1, matched.points2, mask, cv::FM_RANSAC, 1, 0.99);
             return FilledOutputs({f, mask});
         },
         0.0, "RANSAC"},
        // Entry 1 is the library's second image.
        {"ComputeCorrespondEpilines",
         [&](CCatalogueRunner& r, CTestItems&) {
             // which_image 1 on the run's side is the library's 2.
             r.Matrix("points", matched.points2).Int("which_image", 1).Matrix("fundamental_matrix", F);
         },
         [&] {
             return FilledOutputs(LibraryOutput(
                 [&](cv::Mat& lines) { cv::computeCorrespondEpilines(matched.points2, 2, F, lines); }));
         }},
        // Nothing but the views: the library starts from nothing.
        {"StereoCalibrate",
         [&](CCatalogueRunner& r, CTestItems& items) {
             r.Array("object_points", boards.objectPoints).Array("image_points1", boards.imagePoints1);
             r.Array("image_points2", boards.imagePoints2).Item("image_size", items.Size(320, 240));
         },
         [&] {
             cv::Mat k1, d1, k2, d2, R, T, E, Fm, errors;
             // Flags 0 and the shared criteria: the run without guesses or termination parameters
             // must match these.
             cv::stereoCalibrate(boards.objectPoints, boards.imagePoints1, boards.imagePoints2, k1, d1, k2, d2,
                                 {320, 240}, R, T, E, Fm, errors, 0, criteria);
             return FilledOutputs({k1, d1, k2, d2, R, T, E, Fm, errors});
         },
         0.0, "from nothing"},
        // Guesses given: the library refines copies of them.
        {"StereoCalibrate",
         [&](CCatalogueRunner& r, CTestItems& items) {
             r.Array("object_points", boards.objectPoints).Array("image_points1", boards.imagePoints1);
             r.Array("image_points2", boards.imagePoints2).Item("image_size", items.Size(320, 240));
             r.Matrix("camera_matrix1", K1).Matrix("dist_coeff1", noDistortion).Matrix("camera_matrix2", K2);
             r.Matrix("dist_coeff2", noDistortion).Matrix("R", rigR).Matrix("T", rigT);
             r.Int("calib_flag", cv::CALIB_USE_INTRINSIC_GUESS | cv::CALIB_USE_EXTRINSIC_GUESS | cv::CALIB_FIX_K3);
             // termcri_type 1 is COUNT alone, so the library side's 1e-6 epsilon does not stop it.
             r.Int("termcri_type", 1).Int("termcri_max", 12);
         },
         [&] {
             // stereoCalibrate writes its refined results into these matrices. Without the clones
             // the shared K1, K2, rigR and rigT would change, and the later StereoRectify case
             // would get refined values.
             cv::Mat k1 = K1.clone(), d1 = noDistortion.clone(), k2 = K2.clone(), d2 = noDistortion.clone();
             cv::Mat R = rigR.clone(), T = rigT.clone(), E, Fm, errors;
             cv::stereoCalibrate(boards.objectPoints, boards.imagePoints1, boards.imagePoints2, k1, d1, k2, d2,
                                 {320, 240}, R, T, E, Fm, errors,
                                 cv::CALIB_USE_INTRINSIC_GUESS | cv::CALIB_USE_EXTRINSIC_GUESS | cv::CALIB_FIX_K3,
                                 cv::TermCriteria(1, 12, 1e-6));
             return FilledOutputs({k1, d1, k2, d2, R, T, E, Fm, errors});
         },
         0.0, "from guesses"},
        {"StereoRectifyUncalibrated",
         [&](CCatalogueRunner& r, CTestItems& items) {
             r.Matrix("points1", matched.points1).Matrix("points2", matched.points2).Matrix("F", F);
             r.Item("image_size", items.Size(320, 240));
         },
         [&] {
             cv::Mat H1, H2;
             // The library returns false when it fails. Threshold 5 is passed here and not on the
             // run's side, so it is the run's default.
             EXPECT_TRUE(cv::stereoRectifyUncalibrated(matched.points1, matched.points2, F, {320, 240}, H1, H2, 5));
             return FilledOutputs({H1, H2});
         }},
        {"StereoRectify",
         [&](CCatalogueRunner& r, CTestItems& items) {
             r.Matrix("camera_matrix1", K1).Matrix("dist_coeffs1", noDistortion).Matrix("camera_matrix2", K2);
             r.Matrix("dist_coeffs2", noDistortion).Item("image_size", items.Size(320, 240));
             // The library side adds CALIB_ZERO_DISPARITY, which the run must apply by itself.
             r.Matrix("R", rigR).Matrix("T", rigT).Double("alpha", 0.5).Item("new_image_size", items.Size(400, 300));
         },
         [&] {
             cv::Mat R1, R2, P1, P2, Qr;
             cv::Rect roi1, roi2;
             cv::stereoRectify(K1, noDistortion, K2, noDistortion, {320, 240}, rigR, rigT, R1, R2, P1, P2, Qr,
                               cv::CALIB_ZERO_DISPARITY, 0.5, {400, 300}, &roi1, &roi2);
             return FilledOutputs({R1, R2, P1, P2, Qr, RectValues(roi1), RectValues(roi2)});
         }},
        // A colour pair is matched in gray; the regions are set when given.
        {"DepthsByStereoBM",
         [&](CCatalogueRunner& r, CTestItems& items) {
             r.Image("left", colourLeft).Image("right", colourRight).Int("disparity_num", 48).Int("block_size", 15);
             r.Item("roi1", items.Rect({10, 10, 250, 200})).Item("roi2", items.Rect({0, 12, 260, 190}));
         },
         [&] {
             // Every matcher setting is spelled out; the run, given only the disparities, block
             // size and regions, must set the same ones.
             const cv::Ptr<cv::StereoBM> bm = cv::StereoBM::create(48, 15);
             bm->setPreFilterType(1);
             bm->setPreFilterSize(9);
             bm->setPreFilterCap(31);
             bm->setTextureThreshold(10);
             bm->setUniquenessRatio(15);
             bm->setSmallerBlockSize(0);
             bm->setROI1({10, 10, 250, 200});
             bm->setROI2({0, 12, 260, 190});
             cv::Mat disparity;
             // The run's colour right image has three equal channels, and the library side uses
             // the gray original in its place.
             bm->compute(grayColourLeft, pair.right, disparity);
             return FilledOutputs({disparity});
         }},
        {"DepthsByStereoSGBM",
         [&](CCatalogueRunner& r, CTestItems&) {
             // A colour left image and a gray right one: only the colour one is converted.
             r.Image("left", colourLeft).Image("right", pair.right).Int("min_disparity", 4).Int("disparity_num", 48);
             r.Int("block_size", 5).Int("P1", 200).Int("P2", 800).Int("disp12_max_diff", 1).Int("prefilter_cap", 31);
             // SGBM_mode 3 is MODE_HH4.
             r.Int("uniqueness_ratio", 5).Int("speckle_window_size", 50).Int("speckle_range", 2).Int("SGBM_mode", 3);
         },
         [&] {
             cv::Mat disparity;
             // The arguments in order: min disparity 4, 48 disparities, block 5, P1 200, P2 800,
             // disp12MaxDiff 1, preFilterCap 31, uniqueness 5, speckle window 50, speckle range 2.
             cv::StereoSGBM::create(4, 48, 5, 200, 800, 1, 31, 5, 50, 2, cv::StereoSGBM::MODE_HH4)
                 ->compute(grayColourLeft, pair.right, disparity);
             return FilledOutputs({disparity});
         }},
        {"ReprojectImageTo3D",
         [&](CCatalogueRunner& r, CTestItems&) {
             // be_handle_missing_v 1 is handleMissingValues true. The library side's ddepth -1 is
             // its default depth.
             r.Matrix("disparity", disparity16).Matrix("Q", Q).Int("be_handle_missing_v", 1);
         },
         [&] {
             return FilledOutputs(
                 LibraryOutput([&](cv::Mat& points) { cv::reprojectImageTo3D(disparity16, points, Q, true, -1); }));
         }},
    };

    // Function gives the catalogue entry of each name, which ExpectMatchesLibrary runs and
    // compares with the case's library outputs.
    for (const SLibraryCase& c : cases)
        ExpectMatchesLibrary(Function(QString::fromLatin1(c.function)), c);
}
