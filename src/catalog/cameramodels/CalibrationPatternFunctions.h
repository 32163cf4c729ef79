/*
 * Declares four calibration functions: finding chessboard corners, drawing them, finding circle
 * grids and calibrating a camera. Each class pairs its help text and option tables with a
 * Declarations list. That list fixes the order in which Run reads arguments and writes results, so
 * inserting an entry shifts every later read. FindChessboardCorners yields a corner matrix and a
 * found flag, which are the kinds of input DrawChessboardCorners takes. Point lists gathered over
 * several views are what CalibrateCamera takes.
 */
#pragma once
// Calibration patterns: chessboards and grids of circles found and drawn, and
// the camera calibrated from the patterns' views.

#include "calls/CatalogueFunction.h"
#include "calls/CatalogueOptions.h"
#include "catalog/cameramodels/Feature2DByIndex.h"
#include "common/TextHelpers.h"

#include <opencv2/calib3d.hpp>

#include <cfloat>

// Finds the inner corners of a chessboard view, giving the corner matrix and a 0 or 1 flag for
// whether the whole board was found.
class CImageCameraModelsFindChessboardCorners final
    : public TCatalogueFunction<CImageCameraModelsFindChessboardCorners>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"FindChessboardCorners";
    static constexpr const char16_t* Description =
        u"The function attempts to determine whether the input image is a view of the chessboard pattern and "
        u"locate the internal chessboard corners. It returns a non-zero value if all of the corners are found and "
        u"they are placed in a certain order (row by row, left to right in every row). Otherwise, if the function "
        u"fails to find all the corners or reorder them, it returns 0. For example, a regular chessboard has 8 x 8 "
        u"squares and 7 x 7 internal corners, that is, points where the black squares touch each other. The "
        u"detected coordinates are approximate; to determine their positions more accurately, refine them with "
        u"cornerSubPix on the gray image. The pattern needs a white border round it for the detection to be "
        u"reliable in various environments.";
    // These are bit flags read as a flag set, so several can be chosen at once. The default
    // combines adaptive thresholding with image normalisation.
    static constexpr SOptionRow FindFlagRows[] = {
        {u"CALIB_CB_ADAPTIVE_THRESH", cv::CALIB_CB_ADAPTIVE_THRESH},
        {u"CALIB_CB_NORMALIZE_IMAGE", cv::CALIB_CB_NORMALIZE_IMAGE}, {u"CALIB_CB_FAST_CHECK", cv::CALIB_CB_FAST_CHECK},
        {u"CALIB_CB_EXHAUSTIVE", cv::CALIB_CB_EXHAUSTIVE}, {u"CALIB_CB_ACCURACY", cv::CALIB_CB_ACCURACY}};
    // The found flag starts at 0, is shown as a check box, and is set to 1 only when the library
    // reports the whole board found.
    static inline const SDeclaration Declarations[] = {
        ImageInput("image"),
        SizeParameter("pattern_size"),
        Flags("find_flag", FindFlagRows, cv::CALIB_CB_ADAPTIVE_THRESH | cv::CALIB_CB_NORMALIZE_IMAGE, FLAG_LAYOUT_WIDE),
        MatrixResult("dst_chessboard_corners"),
        IntResult("be_all_conner_found", CTRL_GROUP_CHECK_BOX).WithDefault("0")};
    int Run(CRunArguments& in, CRunResults& out);
};

// Draws corners onto a copy of an image item and returns that copy under the item's name.
class CImageCameraModelsDrawChessboardCorners final
    : public TCatalogueFunction<CImageCameraModelsDrawChessboardCorners>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"DrawChessboardCorners";
    static constexpr const char16_t* Description =
        u"The function draws individual chessboard corners detected either as red circles if the board was not "
        u"found, or as colored corners connected with lines if the board was found.";
    // be_all_conner_found chooses between the connected-board drawing and separate circles. When
    // it is set, a float point list must hold exactly pattern_size width times height corners.
    static inline const SDeclaration Declarations[] = {
        InOutImage("image"), SizeParameter("pattern_size"), MatrixParameter("corners"),
        CheckBox("be_all_conner_found")};
    int Run(CRunArguments& in, CRunResults& out);
};

// Finds the centres of a symmetric or asymmetric circle grid with a chosen feature detector and
// tunable grid-finder parameters.
class CImageCameraModelsFindCirclesGrid final : public TCatalogueFunction<CImageCameraModelsFindCirclesGrid>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"FindCirclesGrid";
    static constexpr const char16_t* Description =
        u"The function attempts to determine whether the input image contains a grid of circles. If it is, the "
        u"function locates the centers of the circles and returns a non-zero value in be_all_center_found, "
        u"otherwise 0. The grid is symmetric or asymmetric (every other row shifted by half a step); "
        u"CALIB_CB_CLUSTERING looks for the kind of grid that p_grid_type names with a clustering algorithm, "
        u"which copes better with perspective distortion but is more sensitive to background clutter. The "
        u"detector finds the circles' candidates (the simple blob detector suits dark circles on a light ground); "
        u"the p_ values tune the grid finder; p_dens_neig_size is the size of the neighbourhood in which the finder "
        u"measures the density of candidates (the library's default is 16 x 16).";
    // Only one row is chosen here, unlike a flag set. Run adds the grid kind to
    // CALIB_CB_CLUSTERING itself, because the library refuses clustering alone.
    static constexpr SOptionRow FindFlagRows[] = {
        {u"CALIB_CB_SYMMETRIC_GRID", cv::CALIB_CB_SYMMETRIC_GRID},
        {u"CALIB_CB_ASYMMETRIC_GRID", cv::CALIB_CB_ASYMMETRIC_GRID}, {u"CALIB_CB_CLUSTERING", cv::CALIB_CB_CLUSTERING}};
    // Each row's value is the index handed to CreateFeature2DByIndex; the simple blob detector is
    // the default.
    static constexpr SOptionRow DetectorRows[] = {
        {u"FEATURE_DETECTOR_SIMPLE_BLOB", FEATURE_DETECTOR_SIMPLE_BLOB},
        {u"FEATURE_DETECTOR_BRISK", FEATURE_DETECTOR_BRISK}, {u"FEATURE_DETECTOR_ORB", FEATURE_DETECTOR_ORB},
        {u"FEATURE_DETECTOR_MSER", FEATURE_DETECTOR_MSER}, {u"FEATURE_DETECTOR_FAST", FEATURE_DETECTOR_FAST},
        {u"FEATURE_DETECTOR_AGAST", FEATURE_DETECTOR_AGAST}, {u"FEATURE_DETECTOR_KAZE", FEATURE_DETECTOR_KAZE},
        {u"FEATURE_DETECTOR_AKAZE", FEATURE_DETECTOR_AKAZE}};
    // The chosen grid type fills the finder parameters and also decides which grid flag
    // accompanies CALIB_CB_CLUSTERING.
    static constexpr SOptionRow GridTypeRows[] = {
        {u"FIND_PARAM_SYMMETRIC_GRID", cv::CirclesGridFinderParameters::SYMMETRIC_GRID},
        {u"FIND_PARAM_ASYMMETRIC_GRID", cv::CirclesGridFinderParameters::ASYMMETRIC_GRID}};
    // From p_dens_neig_size to p_max_rectif_dist, Run reads these one by one into the fields of
    // CirclesGridFinderParameters, in exactly this order. A new entry placed among them shifts
    // every later field.
    static inline const SDeclaration Declarations[] = {
        ImageInput("image"),
        // The finder crashes on grids of no or one circle (0 x 0, 1 x 1).
        SizeParameter("pattern_size").AtLeast(2),
        Option("find_flag", FindFlagRows, cv::CALIB_CB_SYMMETRIC_GRID),
        Option("detector", DetectorRows, FEATURE_DETECTOR_SIMPLE_BLOB),
        Size2fParameter("p_dens_neig_size"),
        FloatNumber("p_min_dens", "10"),
        IntNumber("p_kmean_attemps", "100"),
        IntNumber("p_min_den_to_add_keyp", "20"),
        IntNumber("p_keypoint_scale", "1"),
        FloatNumber("p_min_gra_confid", "9"),
        FloatNumber("p_vertex_gain", "1"),
        FloatNumber("p_vertex_penalty", "-0.6"),
        FloatNumber("p_exist_vertex_gain", "10000"),
        FloatNumber("p_edge_gain", "1"),
        FloatNumber("p_edge_penalty", "-0.6"),
        FloatNumber("p_convex_hull_fact", "1.1"),
        FloatNumber("p_min_RNG_E_S_D", "5"),
        Option("p_grid_type", GridTypeRows, cv::CirclesGridFinderParameters::SYMMETRIC_GRID),
        FloatNumber("p_square_size", "1"),
        FloatNumber("p_max_rectif_dist", "2"),
        MatrixResult("dst_circle_centers"),
        IntResult("be_all_center_found", CTRL_GROUP_CHECK_BOX).WithDefault("0")};
    int Run(CRunArguments& in, CRunResults& out);
};

// Estimates the camera matrix, the distortion coefficients, the pose of each view and the
// reprojection error of each view from matched object and image points.
class CImageCameraModelsCalibrateCamera final : public TCatalogueFunction<CImageCameraModelsCalibrateCamera>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"CalibrateCamera";
    static constexpr const char16_t* Description =
        u"The function estimates the intrinsic camera parameters and extrinsic parameters for each of the views. "
        u"object_points holds one matrix per view with the pattern's points in its own coordinate space (Point3f, "
        u"z = 0 for a planar pattern), image_points one matrix per view with their projections (Point2f), in the "
        u"same order. The function returns the camera matrix and the distortion coefficients, the rotation and "
        u"translation vectors of every view as arrays, and the RMS reprojection error of every view. "
        u"camera_matrix and dist_coeffs give the initial values when CALIB_USE_INTRINSIC_GUESS (or a flag that "
        u"fixes a value) is set; the items themselves are left unchanged. The coordinates of 3D object points and "
        u"2D image points, and the sizes of the views, must agree. The algorithm finds initial intrinsics (for a "
        u"planar pattern only) and an initial pose for every view, then runs Levenberg-Marquardt to minimise the "
        u"reprojection error.";
    // object_points and image_points are arrays paired view by view. The optional camera matrix
    // and distortion coefficients are read as copies, so the given items stay unchanged while
    // refined values come out as new results.
    static inline const SDeclaration Declarations[] = {
        ArrayParameter("object_points"),
        ArrayParameter("image_points"),
        SizeParameter("image_size"),
        OptionalMatrixParameter("camera_matrix"),
        OptionalMatrixParameter("dist_coeffs"),
        Flags("calib_flag", CameraCalibrationFlagRows, 0, FLAG_LAYOUT_WIDE),
        Option("termcri_type", TermCriteriaTypeRows, TermCriteriaMaxIterAndEps),
        IntNumber("termcri_max", "30"),
        // The machine epsilon written with six decimals: "0.000000".
        DoubleNumber("termcri_epsi", DoubleToText(DBL_EPSILON, 0)),
        MatrixResult("new_camera_matrix"),
        MatrixResult("new_dist_coeffs"),
        ArrayResult("dst_CalibrateCamera_rvecs"),
        ArrayResult("dst_CalibrateCamera_tvecs"),
        MatrixResult("dst_CalibrateCamera_preview_error")};
    int Run(CRunArguments& in, CRunResults& out);
};
