/*
 * Declares the fisheye projection and the two epipolar-geometry functions. Each Declarations array
 * lists its input rows in the order its Run reads them, then the results in the order it appends
 * them, so any reordering must be matched in that Run.
 */
#pragma once
// Projection of 3D points and the epipolar geometry of two views.

#include "calls/CatalogueFunction.h"

#include <opencv2/calib3d.hpp>

class CImageProjectionAndStereoProjectPoints final : public TCatalogueFunction<CImageProjectionAndStereoProjectPoints>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"projectpoints";
    static constexpr const char16_t* Description =
        u"The function computes projections of 3D points to the image plane given intrinsic and extrinsic camera "
        u"parameters.It uses the fisheye camera model (dist_coeffs holds its four coefficients k1 to k4, alpha is "
        u"the skew) and also gives the Jacobian: the derivatives of the image points with respect to the focal "
        u"lengths, the principal point, the distortion coefficients, the rotation, the translation and the skew.";
    // alpha, the skew, defaults to 0. The first result holds the projected points and the second
    // the 2N x 15 Jacobian.
    static inline const SDeclaration Declarations[] = {
        MatrixParameter("object_points"),       MatrixParameter("rvec"),
        MatrixParameter("tvec"),                MatrixParameter("camera_matrix"),
        MatrixParameter("dist_coeffs"),         DoubleNumber("alpha", "0"),
        MatrixResult("dst_projectpoints"),      MatrixResult("dst_projectpoint_jacobian")};
    int Run(CRunArguments& in, CRunResults& out);
};

class CImageProjectionAndStereoFindFundamentalMat final
    : public TCatalogueFunction<CImageProjectionAndStereoFindFundamentalMat>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"FindFundamentalMat";
    static constexpr const char16_t* Description =
        u"Calculates a fundamental matrix from the corresponding points in two images.\n"
        u"The matrix can be passed on to ComputeCorrespondEpilines to find the epipolar lines of points. It can "
        u"also be passed on to StereoRectifyUncalibrated to compute the rectification transformations.";
    // Each row's value is passed to the library as the method, so it must be the cv::FM constant
    // and not a position.
    static constexpr SOptionRow MethodRows[] = {
        {u"FM_7POINT", cv::FM_7POINT}, {u"FM_8POINT", cv::FM_8POINT}, {u"FM_LMEDS", cv::FM_LMEDS},
        {u"FM_RANSAC", cv::FM_RANSAC}};
    // The method defaults to RANSAC. ransac_reprj_thrd is the largest distance in pixels from a
    // point to its epipolar line that still counts as an inlier, and is used by FM_RANSAC.
    // confidence is the wanted certainty and is used by FM_RANSAC and FM_LMEDS.
    static inline const SDeclaration Declarations[] = {
        MatrixParameter("points1"),
        MatrixParameter("points2"),
        Option("method_type", MethodRows, cv::FM_RANSAC),
        DoubleNumber("ransac_reprj_thrd", "3"),
        DoubleNumber("confidence", "0.99"),
        MatrixResult("dst_fundamental_matrix"),
        MatrixResult("dst_fund_mat_mask")};
    int Run(CRunArguments& in, CRunResults& out);
};

class CImageProjectionAndStereoComputeCorrespondEpilines final
    : public TCatalogueFunction<CImageProjectionAndStereoComputeCorrespondEpilines>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"ComputeCorrespondEpilines";
    static constexpr const char16_t* Description =
        u"For every point in one of the two images of a stereo pair, the function finds the equation of the "
        u"corresponding epipolar line in the other image.";
    // Entry "0": the points lie in the first image, "1": in the second. The
    // library numbers the images 1 and 2; the run adds one.
    static constexpr SOptionRow WhichImageRows[] = {{u"0", 0}, {u"1", 1}};
    // which_image defaults to the first image, and the fundamental matrix must be 3 x 3.
    static inline const SDeclaration Declarations[] = {
        MatrixParameter("points"), Option("which_image", WhichImageRows, 0), MatrixParameter("fundamental_matrix"),
        MatrixResult("dst_epi_lines")};
    int Run(CRunArguments& in, CRunResults& out);
};
