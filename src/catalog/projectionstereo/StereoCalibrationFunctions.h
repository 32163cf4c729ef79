/*
 * Declares the three stereo catalogue functions as final TCatalogueFunction classes. Each has
 * static Name, Description and Declarations text and a Run defined in the matching .cpp.
 * Declarations lists the parameters first and the results after them, and Run reads and writes in
 * exactly that order, so rows and reads must change together. StereoCalibrate yields R and T,
 * which StereoRectify takes as inputs, while StereoRectifyUncalibrated works from a fundamental
 * matrix and point pairs instead.
 */
#pragma once
// Calibration of a stereo pair and its rectification.

#include "calls/CatalogueFunction.h"
#include "calls/CatalogueOptions.h"
#include "common/TextHelpers.h"

#include <opencv2/calib3d.hpp>

// Takes the per-view pattern and image points and optional initial camera matrices, distortion
// coefficients, R and T, and returns nine matrices. The items given as initial values are read as
// copies and stay unchanged.
class CImageProjectionAndStereoStereoCalibrate final : public TCatalogueFunction<CImageProjectionAndStereoStereoCalibrate>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"StereoCalibrate";
    static constexpr const char16_t* Description =
        u"The function estimates transformation between two cameras making a stereo pair. The two cameras of "
        u"the pair keep a fixed pose relative to each other. The position of a pattern seen by the second camera "
        u"then follows from its position seen by the first through the rotation R and the translation T between "
        u"them. From the views of the pattern the function finds R and T, the essential matrix E and the "
        u"fundamental matrix F, and it refines the cameras' own matrices and distortion coefficients as far as "
        u"the flags allow.";
    // The nine MatrixResult rows match the nine out.Matrix writes in Run, from the first camera
    // matrix to the per-view errors.
    static inline const SDeclaration Declarations[] = {
        ArrayParameter("object_points"),
        ArrayParameter("image_points1"),
        ArrayParameter("image_points2"),
        OptionalMatrixParameter("camera_matrix1"),
        OptionalMatrixParameter("dist_coeff1"),
        OptionalMatrixParameter("camera_matrix2"),
        OptionalMatrixParameter("dist_coeff2"),
        SizeParameter("image_size"),
        OptionalMatrixParameter("R"),
        OptionalMatrixParameter("T"),
        Flags("calib_flag", StereoCalibrationFlagRows, 0, FLAG_LAYOUT_WIDE),
        Option("termcri_type", TermCriteriaTypeRows, TermCriteriaMaxIterAndEps),
        IntNumber("termcri_max", "30"),
        DoubleNumber("termcri_epsi", DoubleToText(1e-6)),
        MatrixResult("new_camera_matrix1"),
        MatrixResult("new_dist_coeffs1"),
        MatrixResult("new_camera_matrix2"),
        MatrixResult("new_dist_coeffs2"),
        MatrixResult("dst_StereoCalibrate_R"),
        MatrixResult("dst_StereoCalibrate_T"),
        MatrixResult("dst_StereoCalibrate_E"),
        MatrixResult("dst_StereoCalibrate_F"),
        MatrixResult("dst_StereoCalibrate_preview_error")};
    int Run(CRunArguments& in, CRunResults& out);
};

// Refuses with a message instead of returning homographies when the library reports failure.
class CImageProjectionAndStereoStereoRectifyUncalibrated final
    : public TCatalogueFunction<CImageProjectionAndStereoStereoRectifyUncalibrated>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"StereoRectifyUncalibrated";
    static constexpr const char16_t* Description =
        u"The function computes the rectification transformations without knowing intrinsic parameters of the "
        u"cameras and their relative position in the space, which explains the suffix 'uncalibrated'. It returns "
        u"them as the homographies H1 and H2 of the two images, found from the fundamental matrix and the "
        u"corresponding points; points whose epipolar error exceeds the threshold are left out. The algorithm is "
        u"Hartley's (Theory and practice of projective rectification, 1999).";
    // With the default threshold 5, a pair is dropped when its epipolar error, the absolute value
    // of points2ᵀ·F·points1, exceeds 5.
    static inline const SDeclaration Declarations[] = {
        MatrixParameter("points1"),
        MatrixParameter("points2"),
        MatrixParameter("F"),
        SizeParameter("image_size"),
        DoubleNumber("threshold", "5"),
        MatrixResult("dst_StereoRectifyUncalibrated_H1"),
        MatrixResult("dst_StereoRectifyUncalibrated_H2")};
    int Run(CRunArguments& in, CRunResults& out);
};

// Its R and T are the relative pose of the second camera, in the form StereoCalibrate returns
// them. They are read without copying, since the library only reads them.
class CImageProjectionAndStereoStereoRectify final : public TCatalogueFunction<CImageProjectionAndStereoStereoRectify>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"StereoRectify";
    static constexpr const char16_t* Description =
        u"The function computes the rotation matrices for each camera that (virtually) make both camera image "
        u"planes the same plane. Consequently, all the epipolar lines become parallel, which simplifies dense "
        u"stereo matching. It takes the matrices that StereoCalibrate computes. It outputs the rotation matrices "
        u"R1 and R2, the projection matrices P1 and P2 in the rectified coordinates, the disparity-to-depth "
        u"matrix Q and the regions of valid pixels of the two rectified images.";
    // The single flag row defaults to set, which makes the principal points of the two rectified
    // views share pixel coordinates; when it is unset, the library may shift them to enlarge the
    // useful area. Alpha defaults to -1, which leaves the scaling to the library; 0 keeps only
    // valid pixels and 1 keeps every source pixel.
    static constexpr SOptionRow ZeroDisparityRows[] = {{u"CALIB_ZERO_DISPARITY", cv::CALIB_ZERO_DISPARITY}};
    // The library takes both sizes unchecked and returns matrices of NaN or
    // meaningless numbers for a size without area; 0 x 0 keeps image_size.
    static inline const SDeclaration Declarations[] = {
        MatrixParameter("camera_matrix1"),
        MatrixParameter("dist_coeffs1"),
        MatrixParameter("camera_matrix2"),
        MatrixParameter("dist_coeffs2"),
        SizeParameter("image_size").AtLeast(1),
        MatrixParameter("R"),
        MatrixParameter("T"),
        Flags("flag", ZeroDisparityRows, cv::CALIB_ZERO_DISPARITY, FLAG_LAYOUT_WIDE),
        DoubleNumber("alpha", DoubleToText(-1.0)),
        SizeParameter("new_image_size").Optional().AtLeast(0),
        MatrixResult("dst_StereoRectify_R1"),
        MatrixResult("dst_StereoRectify_R2"),
        MatrixResult("dst_StereoRectify_P1"),
        MatrixResult("dst_StereoRectify_P2"),
        MatrixResult("dst_StereoRectify_Q"),
        RectItemResult("dst_StereoRectify_valid_pix_roi1"),
        RectItemResult("dst_StereoRectify_valid_pix_roi2")};
    int Run(CRunArguments& in, CRunResults& out);
};
