// Each function against the library call it wraps, on the same inputs.

#include "CameraModelsTest.h"

#include <opencv2/calib3d.hpp>
#include <opencv2/features2d.hpp>

using namespace camera_models_test;
using calibration_scenes::CirclePlane;
using calibration_scenes::CirclePoints;
using calibration_scenes::Project;

namespace {

// The library's outputs, each of which must hold elements: a case whose
// library call gives nothing would compare nothing.
std::vector<cv::Mat> CameraFilled(std::vector<cv::Mat> outputs)
{
    // An empty output is reported with its index but still returned, so the comparison still runs.
    for (size_t i = 0; i < outputs.size(); ++i)
        EXPECT_FALSE(outputs[i].empty()) << "result " << i << " of a weak case";
    return outputs;
}

// The found flag as a one-element matrix, 1.0 or 0.0, so it can be compared like any other result.
cv::Mat CameraFound(bool found)
{
    return Values({found ? 1.0 : 0.0});
}

// The grid finder's values as the function's declared defaults give them.
cv::CirclesGridFinderParameters DeclaredFinderParameters()
{
    // Each field is set to the function's declared default, so that only densityNeighborhoodSize,
    // which the case sets on both sides, differs from them.
    cv::CirclesGridFinderParameters p;
    p.minDensity = 10;
    p.kmeansAttempts = 100;
    p.minDistanceToAddKeypoint = 20;
    p.keypointScale = 1;
    p.minGraphConfidence = 9;
    p.vertexGain = 1;
    p.vertexPenalty = -0.6f;
    p.existingVertexGain = 10000;
    p.edgeGain = 1;
    p.edgePenalty = -0.6f;
    p.convexHullFactor = 1.1f;
    p.minRNGEdgeSwitchDist = 5;
    p.gridType = cv::CirclesGridFinderParameters::SYMMETRIC_GRID;
    p.squareSize = 1;
    p.maxRectifiedDistance = 2;
    return p;
}

}  // namespace

TEST_F(CameraModelsTest, WrappersMatchTheDirectCalls)
{
    const SBoardViews& views = BoardViews();
    const cv::Mat K = views.Camera().Matrix(), D = views.Camera().Distortion();
    // View 3 is the board turned 25 degrees about y.
    const cv::Mat board = views.images[3];
    const cv::Mat objectPoints = BoardPoints();
    // The exact projections of view 3's 48 corners, copied into an N x 1 two-channel float matrix.
    const cv::Mat imagePoints(views.TrueCorners(3), true);
    const cv::Mat homogeneous = [&] {
        cv::Mat h;
        cv::convertPointsToHomogeneous(imagePoints, h);
        return h * 2.0;  // scaled, so that the division shows
    }();
    const cv::Mat rvec = (cv::Mat_<double>(3, 1) << 0.2, -0.4, 0.1);
    // A view of the plane's points through a perspective, with one point moved far off.
    const cv::Mat planePoints = [] {
        // Twelve points in 4 columns and 3 rows: x = 10 * (i % 4), y = 7 * (i / 4) + i % 3. For i
        // = 5 this gives (10, 9).
        cv::Mat points(12, 1, CV_32FC2);
        for (int i = 0; i < 12; ++i)
            points.at<cv::Vec2f>(i) = cv::Vec2f(float(i % 4) * 10.f, float(i / 4) * 7.f + float(i % 3));
        return points;
    }();
    const cv::Mat warpedPoints = [&] {
        cv::Mat warped;
        cv::perspectiveTransform(planePoints, warped, cv::Matx33d(1.1, 0.1, 5, -0.05, 0.9, 3, 0.001, 0.002, 1));
        // Point 5 is pushed by (40, -30), far off the homography. RANSAC then marks the other 11
        // as inliers, as the FindHomography case expects.
        warped.at<cv::Vec2f>(5) += cv::Vec2f(40, -30);
        return warped;
    }();
    // An asymmetric 4 x 5 circle grid of radius 0.3, seen at view 1's pose (20 degrees about x)
    // through the same renderer.
    const calibration_scenes::SPose circlesPose = views.poses[1];
    const cv::Mat circles =
        views.renderer.Render(CirclePlane({4, 5}, true, 0.3), circlesPose);
    cv::Mat mapX, mapY;
    // Float maps for a 40 x 30 image, used only as the input to the ConvertMaps case.
    cv::initUndistortRectifyMap(K, D, cv::noArray(), K, {40, 30}, CV_32FC1, mapX, mapY);
    const cv::Mat rotation = cv::Mat(cv::Matx33d::eye()) * 1.0;

    // Each case names the function, fills the runner's inputs, and computes the library's results
    // from the same inputs for ExpectMatchesLibrary to compare.
    const std::vector<SLibraryCase> cases = {
        {"ConvertPointsToHomogeneous", [&](CCatalogueRunner& r, CTestItems&) { r.Matrix("src", imagePoints); },
         [&] { return CameraFilled(LibraryOutput([&](cv::Mat& dst) { cv::convertPointsToHomogeneous(imagePoints, dst); })); }},
        {"ConvertPointsFromHomogeneous", [&](CCatalogueRunner& r, CTestItems&) { r.Matrix("src", homogeneous); },
         [&] { return CameraFilled(LibraryOutput([&](cv::Mat& dst) { cv::convertPointsFromHomogeneous(homogeneous, dst); })); }},
        // A given jacobian item asks for the jacobian.
        {"Rodrigues",
         [&](CCatalogueRunner& r, CTestItems&) { r.Matrix("src", rvec).Matrix("jacobian", cv::Mat::zeros(3, 9, CV_64F)); },
         [&] {
             cv::Mat dst, jacobian;
             cv::Rodrigues(rvec, dst, jacobian);
             return CameraFilled({dst, jacobian});
         }},
        // The colour image as it is; the default flags adaptive threshold and normalise.
        {"FindChessboardCorners",
         [&](CCatalogueRunner& r, CTestItems& items) { r.Image("image", board).Item("pattern_size", items.Size(8, 6)); },
         [&] {
             cv::Mat corners;
             // BoardCorners is 8 x 6, the same as the pattern_size item given to the runner.
             const bool found = cv::findChessboardCorners(board, BoardCorners, corners, 3);
             return CameraFilled({corners, CameraFound(found)});
         }},
        {"DrawChessboardCorners",
         [&](CCatalogueRunner& r, CTestItems& items) {
             r.Image("image", board).Item("pattern_size", items.Size(8, 6)).Matrix("corners", imagePoints);
             // The value 1 here matches the true patternWasFound passed to the direct call.
             r.Int("be_all_conner_found", 1);
         },
         [&] {
             cv::Mat drawn = board.clone();
             cv::drawChessboardCorners(drawn, BoardCorners, imagePoints, true);
             return CameraFilled({drawn});
         }},
        {"FindCirclesGrid",
         [&](CCatalogueRunner& r, CTestItems& items) {
             // find_flag 2 matches cv::CALIB_CB_ASYMMETRIC_GRID in the direct call.
             r.Image("image", circles).Item("pattern_size", items.Size(4, 5)).Int("find_flag", 2);
             r.Item("p_dens_neig_size", items.Size2f(20, 18));
         },
         [&] {
             cv::Mat centers;
             cv::CirclesGridFinderParameters parameters = DeclaredFinderParameters();
             parameters.densityNeighborhoodSize = cv::Size2f(20, 18);
             const bool found = cv::findCirclesGrid(circles, {4, 5}, centers, cv::CALIB_CB_ASYMMETRIC_GRID,
                                                    cv::SimpleBlobDetector::create(), parameters);
             // The grid must be found, or both sides would compare an empty failure.
             EXPECT_TRUE(found);
             return CameraFilled({centers, CameraFound(found)});
         }},
        {"FindHomography",
         [&](CCatalogueRunner& r, CTestItems&) {
             r.Matrix("src_points", planePoints).Matrix("dst_points", warpedPoints).Int("method", cv::RANSAC);
         },
         [&] {
             cv::Mat mask;
             // The runner is given only the method, so the threshold 3, 2000 iterations and 0.995
             // confidence stand for the function's defaults.
             const cv::Mat h = cv::findHomography(planePoints, warpedPoints, cv::RANSAC, 3, mask, 2000, 0.995);
             EXPECT_EQ(cv::countNonZero(mask), 11);
             return CameraFilled({h, mask});
         }},
        {"SolvePnP",
         [&](CCatalogueRunner& r, CTestItems&) {
             r.Matrix("object_points", objectPoints).Matrix("image_points", imagePoints);
             r.Matrix("camera_matrix", K).Matrix("dist_coeffs", D).Int("solve_flag", cv::SOLVEPNP_EPNP);
         },
         [&] {
             cv::Mat r, t;
             // No extrinsic guess, with EPnP on both sides.
             cv::solvePnP(objectPoints, imagePoints, K, D, r, t, false, cv::SOLVEPNP_EPNP);
             return CameraFilled({r, t});
         }},
        {"SolvePnPRansac",
         [&](CCatalogueRunner& r, CTestItems&) {
             r.Matrix("object_points", objectPoints).Matrix("image_points", imagePoints);
             r.Matrix("camera_matrix", K).Matrix("dist_coeffs", D).Float("reproject_error", 2.0f);
         },
         [&] {
             cv::Mat r, t, inliers;
             // The confidence is written as double(0.99f), not 0.99, because those two doubles
             // differ and a float default widened to double would not match 0.99.
             cv::solvePnPRansac(objectPoints, imagePoints, K, D, r, t, false, 100, 2.0f, double(0.99f), inliers,
                                cv::SOLVEPNP_ITERATIVE);
             return CameraFilled({r, t, inliers});
         }},
        {"ConvertMaps",
         [&](CCatalogueRunner& r, CTestItems&) {
             r.Matrix("map1", mapX).Matrix("map2", mapY).Int("dstmap1_type", CV_16SC2);
         },
         [&] {
             cv::Mat map1, map2;
             // Fixed-point maps without nearest-neighbour rounding, so the interpolation table in
             // map2 is filled.
             cv::convertMaps(mapX, mapY, map1, map2, CV_16SC2, false);
             return CameraFilled({map1, map2});
         }},
        {"InitUndistortRectifyMap",
         [&](CCatalogueRunner& r, CTestItems& items) {
             r.Matrix("camera_matrix", K).Matrix("dist_coeffs", D).Matrix("R", rotation);
             r.Item("size", items.Size(40, 30));
         },
         [&] {
             cv::Mat map1, map2;
             // No new camera matrix is given, matching a runner that receives no projection.
             cv::initUndistortRectifyMap(K, D, rotation, cv::noArray(), {40, 30}, CV_32FC1, map1, map2);
             return CameraFilled({map1, map2});
         }},
        {"Undistort",
         [&](CCatalogueRunner& r, CTestItems&) {
             r.Image("src", board).Matrix("camera_matrix", K).Matrix("dist_coeffs", D);
         },
         [&] { return CameraFilled(LibraryOutput([&](cv::Mat& dst) { cv::undistort(board, dst, K, D); })); }},
        {"UndistortPoints",
         [&](CCatalogueRunner& r, CTestItems&) {
             // Passing K as P returns the undistorted points in pixel units of the same camera
             // instead of normalised coordinates.
             r.Matrix("src", imagePoints).Matrix("camera_matrix", K).Matrix("dist_coeffs", D).Matrix("P", K);
         },
         [&] {
             return CameraFilled(LibraryOutput(
                 [&](cv::Mat& dst) { cv::undistortPoints(imagePoints, dst, K, D, cv::noArray(), K); }));
         }},
    };
    for (const SLibraryCase& c : cases)
        ExpectMatchesLibrary(Function(QString::fromLatin1(c.function)), c);
}

// Rotation and translation vectors come back as arrays, which the table
// above does not compare: every result of a calibration from exact
// projections against the library's.
TEST_F(CameraModelsTest, CalibrateCameraMatchesTheDirectCall)
{
    const SBoardViews& views = BoardViews();
    std::vector<cv::Mat> objectPoints, imagePoints;
    // Only the first four views, from exact projections, so the calibration is deterministic.
    for (size_t i = 0; i < 4; ++i) {
        objectPoints.push_back(BoardPoints());
        imagePoints.push_back(cv::Mat(views.TrueCorners(i), true));
    }
    CTestItems items;
    CCatalogueRunner runner = Runner(QStringLiteral("CalibrateCamera"));
    runner.Array("object_points", objectPoints).Array("image_points", imagePoints);
    runner.Item("image_size", items.Size(320, 240)).Int("calib_flag", cv::CALIB_ZERO_TANGENT_DIST);
    const SCatalogueRun run = runner.Run();
    ASSERT_EQ(run.result, 0) << run.error.toStdString();
    ASSERT_EQ(run.Count(), 5);

    cv::Mat camera, distortion, deviationsIn, deviationsEx, viewErrors;
    std::vector<cv::Mat> rvecs, tvecs;
    // The run gives no criteria, so the function's own must equal COUNT | EPS, 30 iterations and
    // epsilon 0 for the results to agree. The deviations are computed but not compared.
    cv::calibrateCamera(objectPoints, imagePoints, {320, 240}, camera, distortion, rvecs, tvecs, deviationsIn,
                        deviationsEx, viewErrors, cv::CALIB_ZERO_TANGENT_DIST, cv::TermCriteria(3, 30, 0.0));
    EXPECT_TRUE(SameMatrix(run.MatrixAt(0), camera));
    EXPECT_TRUE(SameMatrix(run.MatrixAt(1), distortion));
    // Results 2 and 3 are arrays holding one vector per view, checked element by element against
    // rvecs and tvecs.
    for (const auto& [at, expected] : {std::pair{2, &rvecs}, std::pair{3, &tvecs}}) {
        const auto* array = run.ItemAs<CNewDataArray>(at);
        ASSERT_NE(array, nullptr) << "result " << at;
        ASSERT_EQ(array->GetMatrices().size(), expected->size());
        for (size_t i = 0; i < expected->size(); ++i)
            EXPECT_TRUE(SameMatrix(array->GetMatrices()[i], (*expected)[i])) << "result " << at << " view " << i;
    }
    // Result 4 holds the per-view reprojection errors.
    EXPECT_TRUE(SameMatrix(run.MatrixAt(4), viewErrors));
}
