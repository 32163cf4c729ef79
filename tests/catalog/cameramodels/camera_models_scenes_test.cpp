// The group on rendered views of a known camera: chessboard corners found,
// the camera calibrated from them, an image undistorted, a pose recovered,
// and circle grids found with and without clustering.

#include "CameraModelsTest.h"

#include <opencv2/imgproc.hpp>

using namespace camera_models_test;
using calibration_scenes::CirclePlane;
using calibration_scenes::CirclePoints;
using calibration_scenes::Project;

namespace {

// The function's corners of a view, refined to sub-pixel positions on the gray image.
std::vector<cv::Point2f> CameraModelsRefinedCorners(IFunctionCall& find, const cv::Mat& image)
{
    // Runs the given find function on the image, then refines the corners it returns with
    // cornerSubPix on a gray copy. It returns an empty list unless exactly one board's worth of
    // 2-channel float corners came back. The caller's size check then fails instead of a partial
    // list being refined.
    CTestItems items;
    CCatalogueRunner runner(find);
    runner.Image("image", image).Item("pattern_size", items.Size(BoardCorners.width, BoardCorners.height));
    const SCatalogueRun run = runner.Run();
    EXPECT_EQ(run.result, 0) << run.error.toStdString();
    // Place 1 holds the found flag, which must be 1.
    EXPECT_EQ(run.NumberAt(1), 1.0) << "board not found";
    std::vector<cv::Point2f> corners;
    // checkVector returns the number of 2-channel float elements, or -1. Anything but
    // BoardCorners.area() leaves `corners` empty.
    if (run.MatrixAt(0).checkVector(2, CV_32F) != BoardCorners.area())
        return corners;
    // A one-row, 2-channel view of the result, which fills the vector of Point2f.
    run.MatrixAt(0).reshape(2, 1).copyTo(corners);
    cv::Mat gray;
    // cornerSubPix works on one channel. The views are converted as BGR.
    cv::cvtColor(image, gray, cv::COLOR_BGR2GRAY);
    // A half-window of 5 searches an 11 x 11 area with no dead zone. Refinement stops after 100
    // iterations or once a corner moves less than 1e-4.
    cv::cornerSubPix(gray, corners, {5, 5}, {-1, -1},
                     cv::TermCriteria(cv::TermCriteria::COUNT + cv::TermCriteria::EPS, 100, 1e-4));
    return corners;
}

// The largest distance of a row of points from the straight line through it.
double CameraModelsBend(const std::vector<cv::Point2f>& row)
{
    cv::Vec4f line;
    // The line comes back as a unit direction (line[0], line[1]) and a point on it (line[2],
    // line[3]).
    cv::fitLine(row, line, cv::DIST_L2, 0, 0.01, 0.01);
    double worst = 0;
    // The cross product of the unit direction with the point's offset is its perpendicular
    // distance. For the line along x through (0, 0), the point (5, 2) gives |1 × 2 − 0 × 5| = 2.
    for (const cv::Point2f& p : row)
        worst = std::max(worst, std::abs(double(line[0]) * (p.y - line[3]) - double(line[1]) * (p.x - line[2])));
    return worst;
}
// The corners are stored row by row, so each run of BoardCorners.width points is one board row,
// and the largest bend over all rows is kept.
double CameraModelsWorstRowBend(const std::vector<cv::Point2f>& corners)
{
    double worst = 0;
    for (int y = 0; y < BoardCorners.height; ++y)
        worst = std::max(worst, CameraModelsBend({corners.begin() + y * BoardCorners.width,
                                                  corners.begin() + (y + 1) * BoardCorners.width}));
    return worst;
}

}  // namespace

// Corners are found in every view and the camera is calibrated from them. The recovered model must
// straighten a tilted view and give two views' poses close to the truth.
TEST_F(CameraModelsTest, TenViewsCalibrateTheCameraThatSawThem)
{
    const SBoardViews& views = BoardViews();
    const calibration_scenes::SCamera& camera = views.Camera();

    // Every corner of every view, within 0.1 pixels once refined.
    std::vector<cv::Mat> objectPoints, imagePoints;
    for (size_t i = 0; i < views.images.size(); ++i) {
        SCOPED_TRACE(i);
        const std::vector<cv::Point2f> corners =
            CameraModelsRefinedCorners(Function(QStringLiteral("FindChessboardCorners")), views.images[i]);
        ASSERT_EQ(corners.size(), size_t(BoardCorners.area()));
        const std::vector<cv::Point2f> truth = views.TrueCorners(i);
        for (size_t k = 0; k < corners.size(); ++k)
            EXPECT_LT(cv::norm(corners[k] - truth[k]), 0.1) << "corner " << k;
        objectPoints.push_back(BoardPoints());
        imagePoints.push_back(cv::Mat(corners, true));
    }

    // The camera matrix within 1 %, the barrel distortion's sign.
    CTestItems items;
    // No camera guess is given, so the library makes its own start.
    CCatalogueRunner calibrate = Runner(QStringLiteral("CalibrateCamera"));
    calibrate.Array("object_points", objectPoints).Array("image_points", imagePoints);
    calibrate.Item("image_size", items.Size(camera.size.width, camera.size.height));
    const SCatalogueRun calibration = calibrate.Run();
    ASSERT_EQ(calibration.result, 0) << calibration.error.toStdString();
    // Results by place: 0 is the camera matrix, 1 the distortion and 4 the reprojection error of
    // each view.
    const cv::Matx33d K = calibration.MatrixAt(0);
    const cv::Mat D = calibration.MatrixAt(1);
    EXPECT_NEAR(K(0, 0), camera.fx, 0.01 * camera.fx);
    EXPECT_NEAR(K(1, 1), camera.fy, 0.01 * camera.fy);
    EXPECT_NEAR(K(0, 2), camera.cx, 0.01 * camera.cx);
    EXPECT_NEAR(K(1, 2), camera.cy, 0.01 * camera.cy);
    ASSERT_GE(D.total(), 5u);
    // A negative first coefficient is barrel distortion.
    EXPECT_LT(D.at<double>(0), 0.0) << D;
    const cv::Mat viewErrors = calibration.MatrixAt(4);
    EXPECT_EQ(viewErrors.total(), views.images.size());
    // Every view's reprojection error is below 0.1 pixels.
    EXPECT_LT(cv::norm(viewErrors, cv::NORM_INF), 0.1);

    // Undistorted with what was recovered, the board's rows are straight.
    const size_t tilted = 8;
    CCatalogueRunner undistort = Runner(QStringLiteral("Undistort"));
    undistort.Image("src", views.images[tilted]).Matrix("camera_matrix", cv::Mat(K)).Matrix("dist_coeffs", D);
    const SCatalogueRun undistorted = undistort.Run();
    ASSERT_EQ(undistorted.result, 0) << undistorted.error.toStdString();
    ASSERT_NE(undistorted.ItemAs<CNewDataMatrixImage>(0), nullptr);
    const std::vector<cv::Point2f> straight =
        CameraModelsRefinedCorners(Function(QStringLiteral("FindChessboardCorners")), undistorted.MatrixAt(0));
    ASSERT_EQ(straight.size(), size_t(BoardCorners.area()));
    const std::vector<cv::Point2f> bent = views.TrueCorners(tilted);
    // The true rows of the tilted view bend by more than 0.5 pixels, so the bound after
    // undistortion (0.15) shows real straightening.
    EXPECT_GT(CameraModelsWorstRowBend(bent), 0.5) << "the lens bends the rows";
    EXPECT_LT(CameraModelsWorstRowBend(straight), 0.15) << CameraModelsWorstRowBend(straight);

    // The pose of a view: within 1 degree and 1 % of its distance.
    for (const size_t view : {size_t(3), size_t(8)}) {
        SCOPED_TRACE(view);
        CCatalogueRunner solve = Runner(QStringLiteral("SolvePnP"));
        solve.Matrix("object_points", BoardPoints()).Matrix("image_points", imagePoints[view]);
        solve.Matrix("camera_matrix", cv::Mat(K)).Matrix("dist_coeffs", D);
        const SCatalogueRun pose = solve.Run();
        ASSERT_EQ(pose.result, 0) << pose.error.toStdString();
        cv::Matx33d found, truth;
        cv::Rodrigues(pose.MatrixAt(0), found);
        cv::Rodrigues(views.poses[view].rvec, truth);
        cv::Vec3d difference;
        // found^T × truth is the identity when the rotations agree. The length of its Rodrigues
        // vector is the angle between them in radians.
        cv::Rodrigues(found.t() * truth, difference);
        EXPECT_LT(cv::norm(difference) * 180.0 / CV_PI, 1.0);
        const cv::Vec3d t = pose.MatrixAt(1);
        // The translation error must stay within 1 % of the view's distance from the camera.
        EXPECT_LT(cv::norm(t - views.poses[view].tvec), 0.01 * cv::norm(views.poses[view].tvec)) << t;
    }
}

// The circle finder runs on rendered symmetric and asymmetric 4 x 5 grids, with and without
// clustering. Every centre must be found within 0.3 pixels, and asymmetric ones also in order.
TEST_F(CameraModelsTest, CircleGridsAreFoundWithAndWithoutClustering)
{
    const SBoardViews& views = BoardViews();
    const cv::Size grid(4, 5);
    for (const bool asymmetric : {false, true}) {
        // Each grid kind is rendered in a different view.
        const size_t view = asymmetric ? 5 : 2;
        const cv::Mat image = views.renderer.Render(CirclePlane(grid, asymmetric, 0.3), views.poses[view]);
        const std::vector<cv::Point2f> truth = Project(CirclePoints(grid, asymmetric), views.poses[view], views.Camera());
        for (const bool clustering : {false, true}) {
            SCOPED_TRACE(std::string(asymmetric ? "asymmetric" : "symmetric") + (clustering ? ", clustering" : ""));
            CTestItems items;
            CCatalogueRunner find = Runner(QStringLiteral("FindCirclesGrid"));
            find.Image("image", image).Item("pattern_size", items.Size(grid.width, grid.height));
            find.Item("p_dens_neig_size", items.Size2f(16, 16));
            // Clustering looks for the grid kind of the finder's parameters.
            find.Int("find_flag", clustering ? cv::CALIB_CB_CLUSTERING
                                             : (asymmetric ? cv::CALIB_CB_ASYMMETRIC_GRID : cv::CALIB_CB_SYMMETRIC_GRID));
            // The grid type matches the flag's kind, so clustering searches the kind that was
            // drawn.
            find.Int("p_grid_type", asymmetric ? 1 : 0);
            const SCatalogueRun run = find.Run();
            ASSERT_EQ(run.result, 0) << run.error.toStdString();
            EXPECT_EQ(run.NumberAt(1), 1.0);
            const cv::Mat centers = run.MatrixAt(0);
            // Exactly 20 centres, one per circle of the 4 x 5 grid.
            ASSERT_EQ(centers.checkVector(2, CV_32F), grid.area());
            // A symmetric grid may be listed from either end: each centre near one of the true ones.
            for (int i = 0; i < grid.area(); ++i) {
                // Each centre is matched to its nearest true centre, because the listing order of
                // a symmetric grid is not fixed.
                const cv::Point2f c = centers.at<cv::Point2f>(i);
                double nearest = 1e9;
                for (const cv::Point2f& t : truth)
                    nearest = std::min(nearest, cv::norm(c - t));
                EXPECT_LT(nearest, 0.3) << "centre " << i;
                if (asymmetric) {
                    // An asymmetric grid has one order, so each centre must also be near the true
                    // centre of the same index.
                    EXPECT_LT(cv::norm(c - truth[size_t(i)]), 0.3) << "centre " << i << " in order";
                }
            }
        }
    }
}
