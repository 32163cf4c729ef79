/*
 * Declares the two pose catalogue functions, which share their first five parameters and their
 * method list. Each Declarations table fixes the order in which Run reads arguments and writes
 * results. SolvePnPRansac adds its three RANSAC numbers between the check box and the method, and
 * a third result.
 */
#pragma once
// The pose of an object from its points and their projections.

#include "calls/CatalogueFunction.h"

#include <opencv2/calib3d.hpp>

// The methods of both pose functions.
inline constexpr SOptionRow SolvePnPMethodRows[] = {
    {u"SOLVEPNP_ITERATIVE", cv::SOLVEPNP_ITERATIVE}, {u"SOLVEPNP_EPNP", cv::SOLVEPNP_EPNP},
    {u"SOLVEPNP_P3P", cv::SOLVEPNP_P3P}, {u"SOLVEPNP_DLS", cv::SOLVEPNP_DLS}, {u"SOLVEPNP_UPNP", cv::SOLVEPNP_UPNP},
    {u"SOLVEPNP_AP3P", cv::SOLVEPNP_AP3P}};

// Gives the object's rotation as a Rodrigues vector and its translation in camera coordinates, or
// a warning when no pose is found.
class CImageCameraModelsSolvePnP final : public TCatalogueFunction<CImageCameraModelsSolvePnP>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"SolvePnP";
    static constexpr const char16_t* Description =
        u"The function estimates the object pose given a set of object points, their corresponding image\t"
        u"projections, as well as the camera matrix and the distortion coefficients. ";
    // The first five entries must stay in this order, which the shared reader expects for both
    // functions.
    static inline const SDeclaration Declarations[] = {
        MatrixParameter("object_points"),
        MatrixParameter("image_points"),
        MatrixParameter("camera_matrix"),
        MatrixParameter("dist_coeffs"),
        CheckBox("be_use_extrin_guess"),
        Option("solve_flag", SolvePnPMethodRows, cv::SOLVEPNP_ITERATIVE),
        MatrixResult("dst_SolvePnP_rvecs"),
        MatrixResult("dst_SolvePnP_tvecs")};
    int Run(CRunArguments& in, CRunResults& out);
};

// Like SolvePnP but robust to outliers; a run that finds no pose writes a warning instead of
// results.
class CImageCameraModelsSolvePnPRansac final : public TCatalogueFunction<CImageCameraModelsSolvePnPRansac>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"SolvePnPRansac";
    static constexpr const char16_t* Description =
        u"The function estimates an object pose given a set of object points, their corresponding image "
        u"projections, as well as the camera matrix and the distortion coefficients. This function finds such a "
        u"pose that minimizes reprojection error, that is, the sum of squared distances between the observed "
        u"projections image_points and the projected object_points. The use of RANSAC makes the function "
        u"resistant to outliers: the points it kept come back as the inliers' indices.";
    // reproject_error is the largest reprojection distance, in pixels, at which a point pair still
    // counts as an inlier.
    static inline const SDeclaration Declarations[] = {
        MatrixParameter("object_points"),
        MatrixParameter("image_points"),
        MatrixParameter("camera_matrix"),
        MatrixParameter("dist_coeffs"),
        CheckBox("be_use_extrin_guess"),
        IntNumber("iteration_count", "100"),
        FloatNumber("reproject_error", "8.0"),
        FloatNumber("confidence", "0.99"),
        Option("solve_flag", SolvePnPMethodRows, cv::SOLVEPNP_ITERATIVE),
        MatrixResult("dst_SolvePnPRansac_rvecs"),
        MatrixResult("dst_SolvePnPRansac_tvecs"),
        MatrixResult("dst_SolvePnPRansac_inliers")};
    int Run(CRunArguments& in, CRunResults& out);
};
