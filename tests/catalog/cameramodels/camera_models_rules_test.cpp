// What the group does beyond the library calls: the user's items never
// written into, clear texts where the library would crash, misread or report
// a failure as a success.

#include "CameraModelsTest.h"
#include "calls/CatalogueRegistrar.h"
#include "catalog/cameramodels/CalibrationPatternFunctions.h"
#include "calls/SavedParameters.h"
#include "support/RunningInfoRecorder.h"

#include <QTemporaryDir>
#include <opencv2/calib3d.hpp>

using namespace camera_models_test;

// Rodrigues is run twice, once with a jacobian item of the user's and once without. With the item,
// place 1 must be a new 3 x 9 matrix while the item still holds its 7s. Without it, place 1 must
// stay empty.
TEST_F(CameraModelsTest, RodriguesReturnsTheJacobianAndLeavesTheGivenItemAlone)
{
    // A 3 x 1 rotation vector. Its result is a 3 x 3 rotation matrix and, when one is asked for, a
    // jacobian of 3 rows and 9 columns (cv::Size(9, 3) is width 9, height 3).
    const cv::Mat rvec = (cv::Mat_<double>(3, 1) << 0.3, 0.1, -0.2);
    // The library would write into a 3 x 9 CV_64F matrix it is given.
    const cv::Mat given(3, 9, CV_64F, cv::Scalar(7));
    CTestItems items;
    // The item gets a clone, so `given` stays the reference that the item's value is compared with
    // after the run.
    INewData* jacobianItem = items.Matrix(given.clone(), QStringLiteral("jacobian"));
    CCatalogueRunner runner = Runner(QStringLiteral("Rodrigues"));
    runner.Matrix("src", rvec).Item("jacobian", jacobianItem);
    const SCatalogueRun run = runner.Run();
    ASSERT_EQ(run.result, 0) << run.error.toStdString();
    // Two places: the rotation matrix at 0 and the jacobian at 1.
    ASSERT_EQ(run.Count(), 2);
    EXPECT_EQ(run.MatrixAt(1).size(), cv::Size(9, 3));
    // The jacobian comes back as another item than the one given, so the user's item is never the
    // one written into.
    EXPECT_NE(run.ItemAt(1), jacobianItem);
    EXPECT_TRUE(SameMatrix(dynamic_cast<INewDataMatrix*>(jacobianItem)->GetValue(), given));

    // Without the item no jacobian is asked for: its place stays empty.
    const SCatalogueRun plain = Runner(QStringLiteral("Rodrigues")).Matrix("src", rvec).Run();
    ASSERT_EQ(plain.result, 0) << plain.error.toStdString();
    ASSERT_EQ(plain.Count(), 2);
    EXPECT_EQ(plain.MatrixAt(0).size(), cv::Size(3, 3));
    // A null value marks the place that was not asked for.
    EXPECT_EQ(plain.ValueAt(1).GetType(), VARIANT_TYPE_NULL);
}

// CalibrateCamera starts from the given camera matrix and distortion items, yet both must come
// back unchanged. The results must be new items: the camera matrix near the scene's fx, and two
// arrays with one 3-element matrix per view.
TEST_F(CameraModelsTest, CalibrateCameraWorksOnCopiesAndReturnsArrays)
{
    const SBoardViews& views = BoardViews();
    std::vector<cv::Mat> objectPoints, imagePoints;
    for (size_t i = 0; i < 3; ++i) {
        // Each view gets the same board points. The true corners are copied into a matrix that
        // owns its data (the `true` argument).
        objectPoints.push_back(BoardPoints());
        imagePoints.push_back(cv::Mat(views.TrueCorners(i), true));
    }
    // fx = fy = 300, with the principal point (160, 120) at the centre of the 320 x 240 image size
    // given below.
    const cv::Mat guess = (cv::Mat_<double>(3, 3) << 300, 0, 160, 0, 300, 120, 0, 0, 1);
    const cv::Mat zeroDistortion = cv::Mat::zeros(1, 5, CV_64F);
    CTestItems items;
    INewData* cameraItem = items.Matrix(guess.clone(), QStringLiteral("camera"));
    INewData* distortionItem = items.Matrix(zeroDistortion.clone(), QStringLiteral("distortion"));
    CCatalogueRunner runner = Runner(QStringLiteral("CalibrateCamera"));
    runner.Array("object_points", objectPoints).Array("image_points", imagePoints);
    runner.Item("image_size", items.Size(320, 240)).Item("camera_matrix", cameraItem);
    // With CALIB_USE_INTRINSIC_GUESS the library reads the camera matrix as its start. The item
    // must therefore be read but left as given.
    runner.Item("dist_coeffs", distortionItem).Int("calib_flag", cv::CALIB_USE_INTRINSIC_GUESS);
    const SCatalogueRun run = runner.Run();
    ASSERT_EQ(run.result, 0) << run.error.toStdString();
    EXPECT_TRUE(SameMatrix(dynamic_cast<INewDataMatrix*>(cameraItem)->GetValue(), guess));
    EXPECT_TRUE(SameMatrix(dynamic_cast<INewDataMatrix*>(distortionItem)->GetValue(), zeroDistortion));
    EXPECT_NE(run.ItemAt(0), cameraItem);
    // The recovered fx must lie within 1 pixel of the scene camera's.
    EXPECT_NEAR(run.MatrixAt(0).at<double>(0, 0), views.Camera().fx, 1.0);
    // Results 2 and 3 are arrays of three matrices, one per view, each of 3 elements.
    for (const int at : {2, 3}) {
        const auto* array = run.ItemAs<CNewDataArray>(at);
        ASSERT_NE(array, nullptr) << "result " << at;
        EXPECT_EQ(array->GetKind(), NewDataKindArray);
        ASSERT_EQ(array->GetMatrices().size(), 3u);
        EXPECT_EQ(array->GetMatrices()[0].total(), 3u);
    }
    // Each view's translation, in the pattern's units.
    EXPECT_NEAR(run.ItemAs<CNewDataArray>(3)->GetMatrices()[0].at<double>(2), views.poses[0].tvec[2], 0.01);
}

// Two runs where the library finds no pose but would not report a failure. Each must become a
// warning (result 1) with a text and no results at all.
TEST_F(CameraModelsTest, NoPoseIsAWarningWithoutResults)
{
    const calibration_scenes::SCamera camera;
    const cv::Mat imagePoints(BoardViews().TrueCorners(0), true);
    // All object points at one place: EPnP says it found a pose, of NaNs.
    {
        // One zero point per image point, so the counts match and only the geometry is degenerate.
        const cv::Mat onePlace(imagePoints.rows, 1, CV_32FC3, cv::Scalar(0, 0, 0));
        CCatalogueRunner runner = Runner(QStringLiteral("SolvePnP"));
        runner.Matrix("object_points", onePlace).Matrix("image_points", imagePoints);
        runner.Matrix("camera_matrix", camera.Matrix()).Matrix("dist_coeffs", camera.Distortion());
        runner.Int("solve_flag", cv::SOLVEPNP_EPNP);
        const SCatalogueRun run = runner.Run();
        // 1 is a warning, neither a success (0) nor a failure.
        EXPECT_EQ(run.result, 1);
        EXPECT_EQ(run.error, QStringLiteral("SolvePnP: no pose was found for these points."));
        EXPECT_EQ(run.Count(), 0);
    }
    // Image points that are noise: RANSAC says it found none.
    {
        cv::Mat noise(imagePoints.size(), CV_32FC2);
        // Seed 5 makes the noise the same on every run. Values from 0 to 300 scatter the points
        // over an area the size of an image.
        cv::RNG(5).fill(noise, cv::RNG::UNIFORM, 0, 300);
        CCatalogueRunner runner = Runner(QStringLiteral("SolvePnPRansac"));
        runner.Matrix("object_points", BoardPoints()).Matrix("image_points", noise);
        runner.Matrix("camera_matrix", camera.Matrix()).Matrix("dist_coeffs", camera.Distortion());
        // A 1-pixel reprojection threshold that random points cannot meet for the board.
        runner.Float("reproject_error", 1.0f);
        const SCatalogueRun run = runner.Run();
        EXPECT_EQ(run.result, 1);
        EXPECT_EQ(run.error, QStringLiteral("SolvePnPRansac: no pose was found for these points."));
        EXPECT_EQ(run.Count(), 0);
    }
}

// Too few point pairs are refused with a text before any method runs. Four pairs at one place give
// the library nothing to fit, and that must become a warning.
TEST_F(CameraModelsTest, AHomographyNeedsFourPointPairsThatSpanAPlane)
{
    // Three pairs, (0, 0), (1, 0) and (0, 1), as a 3 x 2 float matrix.
    const cv::Mat three = (cv::Mat_<float>(3, 2) << 0, 0, 1, 0, 0, 1);
    // Method 0 is the plain fit. The same refusal text is expected for every method, so the count
    // is checked whatever the method.
    for (const int method : {0, int(cv::LMEDS), int(cv::RANSAC), int(cv::RHO)}) {
        // The trace names the method whose run failed.
        SCOPED_TRACE(method);
        const SCatalogueRun run =
            Runner(QStringLiteral("FindHomography")).Matrix("src_points", three).Matrix("dst_points", three)
                .Int("method", method).Run();
        EXPECT_TRUE(Refused(run, QStringLiteral("FindHomography: src_points: a homography needs at least 4 point "
                                                "pairs; there are 3.")));
    }
    // Four times the same point: the library gives no matrix, and says nothing.
    const cv::Mat onePlace(4, 1, CV_32FC2, cv::Scalar(2, 3));
    // Four pairs pass the count check, but all sit at (2, 3). The library returns an empty matrix
    // without complaint, and the run must turn that into a warning.
    const SCatalogueRun run =
        Runner(QStringLiteral("FindHomography")).Matrix("src_points", onePlace).Matrix("dst_points", onePlace).Run();
    EXPECT_EQ(run.result, 1);
    EXPECT_EQ(run.error, QStringLiteral("FindHomography: no homography fits these points."));
    EXPECT_EQ(run.Count(), 0);
}

// Covers three cases: a pattern that is not found, grid sizes the circle finder cannot take, and
// drawing a found board on a copy of the user's image.
TEST_F(CameraModelsTest, ChessboardsAndCircleGridsNotFoundAndDrawn)
{
    // An 80 x 60 uniform gray image with no pattern on it.
    const cv::Mat blank(60, 80, CV_8UC3, cv::Scalar::all(200));
    CTestItems items;
    // Not found: still a success, with the flag 0.
    const SCatalogueRun chessboard = Runner(QStringLiteral("FindChessboardCorners"))
                                         .Image("image", blank)
                                         .Item("pattern_size", items.Size(5, 4))
                                         .Run();
    ASSERT_EQ(chessboard.result, 0) << chessboard.error.toStdString();
    ASSERT_EQ(chessboard.Count(), 2);
    // Place 1 is the found flag, 0 here, while the run itself succeeds.
    EXPECT_EQ(chessboard.NumberAt(1), 0.0);
    const SCatalogueRun circles = Runner(QStringLiteral("FindCirclesGrid"))
                                      .Image("image", blank)
                                      .Item("pattern_size", items.Size(3, 3))
                                      .Item("p_dens_neig_size", items.Size2f(16, 16))
                                      .Run();
    ASSERT_EQ(circles.result, 0) << circles.error.toStdString();
    EXPECT_EQ(circles.NumberAt(1), 0.0);

    // Grids of no or one circle crash the finder.
    for (const cv::Size size : {cv::Size(0, 0), cv::Size(1, 1), cv::Size(1, 4)}) {
        // Each bad size is tried with each of the three finder flags, so the refusal must come
        // before any grid kind is searched. The size 1 x 4 is refused only for its width, which
        // shows both sides are checked.
        for (const int flag : {int(cv::CALIB_CB_SYMMETRIC_GRID), int(cv::CALIB_CB_ASYMMETRIC_GRID), int(cv::CALIB_CB_CLUSTERING)}) {
            const SCatalogueRun run = Runner(QStringLiteral("FindCirclesGrid"))
                                          .Image("image", blank)
                                          .Item("pattern_size", items.Size(size.width, size.height))
                                          .Item("p_dens_neig_size", items.Size2f(16, 16))
                                          .Int("find_flag", flag)
                                          .Run();
            // The size is filled in as width then height: for cv::Size(1, 4) the text ends "it is
            // 1 x 4."
            EXPECT_TRUE(Refused(run, QStringLiteral("FindCirclesGrid: the parameter \"pattern_size\" must be at least 2 "
                                                    "in width and height; it is %1 x %2.")
                                         .arg(size.width)
                                         .arg(size.height)));
        }
    }

    // Drawn on a copy named after the image; the image item stays as it was.
    const SBoardViews& views = BoardViews();
    // A clone of view 0 named "view0", so the original view stays the reference below.
    INewData* image = items.Image(views.images[0].clone(), QStringLiteral("view0"));
    const cv::Mat corners(views.TrueCorners(0), true);
    const SCatalogueRun drawn = Runner(QStringLiteral("DrawChessboardCorners"))
                                    .Item("image", image)
                                    .Item("pattern_size", items.Size(BoardCorners.width, BoardCorners.height))
                                    .Matrix("corners", corners)
                                    .Int("be_all_conner_found", 1)
                                    .Run();
    ASSERT_EQ(drawn.result, 0) << drawn.error.toStdString();
    ASSERT_NE(drawn.ItemAs<CNewDataMatrixImage>(0), nullptr);
    EXPECT_EQ(drawn.ItemAt(0)->GetName(), QStringLiteral("view0"));
    // An infinity-norm difference above 0 means at least one pixel was drawn on the result.
    EXPECT_GT(cv::norm(drawn.MatrixAt(0), views.images[0], cv::NORM_INF), 0);
    // The drawing went onto a copy: the input item still equals the view it was cloned from.
    EXPECT_TRUE(SameMatrix(dynamic_cast<INewDataMatrix*>(image)->GetValue(), views.images[0]));
    // A found board is drawn through all its corners: a shorter list is refused.
    const SCatalogueRun shortList = Runner(QStringLiteral("DrawChessboardCorners"))
                                        .Item("image", image)
                                        .Item("pattern_size", items.Size(BoardCorners.width, BoardCorners.height))
                                        .Matrix("corners", corners.rowRange(0, 10))
                                        .Int("be_all_conner_found", 1)
                                        .Run();
    // An 8 x 6 board has 48 corners, but the list was cut to its first 10 rows.
    EXPECT_TRUE(Refused(shortList, QStringLiteral("corners: a found 8 x 6 board has 48 corners; the list holds 10.")));
}

// The finder's neighbourhood is a size the user gives. A saved-parameter file
// of the time it could be left empty still reads: the value stays empty and a
// run asks for it.
TEST_F(CameraModelsTest, TheCircleFinderNeedsItsNeighbourhoodSize)
{
    const cv::Mat blank(60, 80, CV_8UC3, cv::Scalar::all(200));
    // Everything but p_dens_neig_size is given, and the refusal expected names that parameter.
    ExpectRefused({{"FindCirclesGrid",
                    [&](CCatalogueRunner& r, CTestItems& items) {
                        r.Image("image", blank).Item("pattern_size", items.Size(3, 3));
                    },
                    QStringLiteral("p_dens_neig_size")}});

    // The folder and the file written into it go when `folder` leaves scope.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // A trailing slash, because the path is used as the folder prefix for both the file path and
    // LoadFromFile.
    const QString functions = folder.path() + QStringLiteral("/");
    // An old file: id 4 saved as an empty string, id 5 as the float 12.
    std::vector<CParameterSavedValue> old = {{4, QStringLiteral("p_dens_neig_size"), CVariantValue(QString())},
                                             {5, QStringLiteral("p_min_dens"), CVariantValue(12.0f)}};
    ASSERT_TRUE(WriteSavedParameterFile(SavedParameterFilePath(functions, QStringLiteral("FindCirclesGrid")), 0, old,
                                        nullptr));
    CImageCameraModelsFindCirclesGrid function(2, 5, QStringLiteral("FindCirclesGrid"), 0, QString(), 0);
    // The function is declared with its group's table so that the load knows ids 4 and 5 and their
    // kinds.
    CCatalogueRegistrar::Declare(function, CImageCameraModelsFindCirclesGrid::Declarations);
    // Collects any errors that the load reports.
    RunningInfoRecorder recorder;
    EXPECT_EQ(function.LoadFromFile(functions), 0);
    EXPECT_EQ(recorder.ErrorCount(), 0) << recorder.AllContents().toStdString();
    const CVariantValue size = function.GetSavedValue(4);
    // The empty string reads as an object value with a null pointer. That empty value is what a
    // later run asks the user for.
    EXPECT_EQ(size.GetType(), VARIANT_TYPE_OBJECT);
    EXPECT_EQ(size.GetObjectPointer(), nullptr);
    // The rest of the same file still loads as saved.
    EXPECT_EQ(function.GetSavedValue(5).GetFloat(), 12.0f);
}

TEST_F(CameraModelsTest, MapsAndUndistortionRefuseWhatTheLibraryWouldMisread)
{
    const calibration_scenes::SCamera camera;
    const cv::Mat K = camera.Matrix(), D = camera.Distortion();
    CTestItems items;
    cv::Mat fixed, interpolation;
    // Real maps for a 32 x 24 image: map1 a fixed-point CV_16SC2 map and map2 its interpolation
    // table.
    cv::initUndistortRectifyMap(K, D, cv::noArray(), K, {32, 24}, CV_16SC2, fixed, interpolation);

    // A second map of another size would be read past its end.
    EXPECT_TRUE(Refused(Runner(QStringLiteral("ConvertMaps"))
                            .Matrix("map1", fixed)
                            .Matrix("map2", interpolation(cv::Rect(0, 0, 4, 4)).clone())
                            .Run(),
                        QStringLiteral("map2: it must have the size of map1 (32 x 24); it is 4 x 4.")));
    // Fixed-point maps to CV_32FC1 with nearest neighbours crash the library, either map first.
    for (const bool swapped : {false, true}) {
        // Both orders are tried, so the refusal does not depend on which argument holds the
        // fixed-point map.
        const SCatalogueRun run = Runner(QStringLiteral("ConvertMaps"))
                                      .Matrix("map1", swapped ? interpolation : fixed)
                                      .Matrix("map2", swapped ? fixed : interpolation)
                                      .Int("dstmap1_type", CV_32FC1)
                                      .Int("nn_interpolation", 1)
                                      .Run();
        EXPECT_TRUE(Refused(run, QStringLiteral("nn_interpolation:")));
    }
    // With nearest neighbours to float pairs it works, the second map empty.
    const SCatalogueRun pairs = Runner(QStringLiteral("ConvertMaps"))
                                    .Matrix("map1", fixed)
                                    .Int("dstmap1_type", CV_32FC2)
                                    .Int("nn_interpolation", 1)
                                    .Run();
    ASSERT_EQ(pairs.result, 0) << pairs.error.toStdString();
    EXPECT_EQ(pairs.MatrixAt(0).type(), CV_32FC2);
    // Converting to CV_32FC2 puts all coordinates in map1, so the second result is empty.
    EXPECT_TRUE(pairs.MatrixAt(1).empty());

    // A camera matrix of another shape is read, and written, past its end
    // before the library checks it; empty, it crashes.
    for (const cv::Mat& wrong : {cv::Mat(), cv::Mat(1, 1, CV_64F, cv::Scalar(300)), cv::Mat(3, 3, CV_64FC2)}) {
        // The text reports rows, columns and channels. For the empty matrix it reads "0 x 0 with
        // 1", and for cv::Mat(3, 3, CV_64FC2) "3 x 3 with 2".
        const QString text = QStringLiteral("camera_matrix: a camera matrix is 3 x 3 with one channel; it is %1 x %2 "
                                            "with %3.")
                                 .arg(wrong.rows)
                                 .arg(wrong.cols)
                                 .arg(wrong.channels());
        // Both functions give the same text for the same wrong matrix, so they share the check
        // made before the library runs.
        EXPECT_TRUE(Refused(Runner(QStringLiteral("InitUndistortRectifyMap"))
                                .Matrix("camera_matrix", wrong)
                                .Matrix("dist_coeffs", D)
                                .Item("size", items.Size(8, 8))
                                .Run(),
                            text));
        EXPECT_TRUE(Refused(Runner(QStringLiteral("Undistort"))
                                .Image("src", cv::Mat(8, 8, CV_8UC1, cv::Scalar(1)))
                                .Matrix("camera_matrix", wrong)
                                .Matrix("dist_coeffs", D)
                                .Run(),
                            text));
    }
    // The library gives empty maps for an empty size.
    EXPECT_TRUE(Refused(Runner(QStringLiteral("InitUndistortRectifyMap"))
                            .Matrix("camera_matrix", K)
                            .Matrix("dist_coeffs", D)
                            .Item("size", items.Size(0, 24))
                            .Run(),
                        QStringLiteral("InitUndistortRectifyMap: the parameter \"size\" must be at least 1 in width and "
                                       "height; it is 0 x 24.")));
}

TEST_F(CameraModelsTest, UndistortPointsLeavesASquareSourceAsItWas)
{
    // The library transposes a square matrix that is no list of points in place, then refuses it.
    const cv::Mat square = TestMatrix(4, 4, CV_32FC1);
    const calibration_scenes::SCamera camera;
    CTestItems items;
    // The item gets a clone, and `square` is kept to compare the item with after the run.
    INewData* source = items.Matrix(square.clone(), QStringLiteral("square"));
    const SCatalogueRun run = Runner(QStringLiteral("UndistortPoints"))
                                  .Item("src", source)
                                  .Matrix("camera_matrix", camera.Matrix())
                                  .Matrix("dist_coeffs", camera.Distortion())
                                  .Run();
    // The refusal text is the library's own assertion.
    EXPECT_TRUE(Refused(run, QStringLiteral("npoints >= 0")));
    // The library transposes its source in place, but the user's item is left as it was.
    EXPECT_TRUE(SameMatrix(dynamic_cast<INewDataMatrix*>(source)->GetValue(), square));
}
