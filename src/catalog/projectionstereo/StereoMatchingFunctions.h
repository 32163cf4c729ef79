/*
 * Declares two matchers that turn a left and right image into a disparity map, and a function that
 * turns a disparity map and a Q matrix into 3D points. The matchers' Run methods convert 8-bit
 * colour images to gray. They then refuse any pair that is not 8-bit single-channel and of one
 * size before building a StereoBM or StereoSGBM object with the read settings. Both matchers write
 * 16-bit disparities scaled by 16.
 */
#pragma once
// Disparity maps of a stereo pair and their reprojection to 3D.

#include "calls/CatalogueFunction.h"

#include <opencv2/calib3d.hpp>

// Before matching, the output is filled with (minimum disparity − 1) × 16. With the matcher's
// minimum of 0, every pixel the matcher leaves untouched reads −16.
class CImageProjectionAndStereoDepthsByStereoBM final
    : public TCatalogueFunction<CImageProjectionAndStereoDepthsByStereoBM>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"DepthsByStereoBM";
    static constexpr const char16_t* Description =
        u"The function create StereoBM object firstly, and then call StereoBM::compute() to compute disparity for "
        u"a specific stereo pair.\n"
        u"Customized Info: The images should be gray-images, and they'll be converted to be innerly if they're "
        u"not.";
    static constexpr SOptionRow PreFilterTypeRows[] = {
        {u"BM_PREFILTER_NORMALIZED_RESPONSE", cv::StereoBM::PREFILTER_NORMALIZED_RESPONSE},
        {u"BM_PREFILTER_XSOBEL", cv::StereoBM::PREFILTER_XSOBEL}};
    static inline const SDeclaration Declarations[] = {
        // Inputs only: the rows have no parameter flag.
        UnrememberedImageInput("left"),
        UnrememberedImageInput("right"),
        IntNumber("disparity_num", "0"),
        IntNumber("block_size", "21"),
        Option("prefilter_type", PreFilterTypeRows, cv::StereoBM::PREFILTER_XSOBEL),
        IntNumber("prefilter_size", "9"),
        IntNumber("prefilter_cap", "31"),
        IntNumber("texture_threshold", "10"),
        IntNumber("uniqueness_ratio", "15"),
        IntNumber("smaller_block_size", "0"),
        RectParameter("roi1").Optional(),
        RectParameter("roi2").Optional(),
        MatrixResult("dst_DepthsByStereoBM_disparity")};
    int Run(CRunArguments& in, CRunResults& out);
};

// Run also refuses when min_disparity + disparity_num exceeds INT_MAX. In the three-way mode it
// refuses when width + min(min_disparity, 0) − max(that sum, 0) is below 1: width 64 with 0 and 64
// leaves 0 columns and is refused, while width 65 leaves 1.
class CImageProjectionAndStereoDepthsByStereoSGBM final
    : public TCatalogueFunction<CImageProjectionAndStereoDepthsByStereoSGBM>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"DepthsByStereoSGBM";
    static constexpr const char16_t* Description =
        u"The function create StereoSGBM object firstly, and then call StereoSGBM::compute() to compute disparity "
        u"for a specific stereo pair.\n"
        u"Customized Info: The images should be gray-images, and they'll be converted to be innerly if they're "
        u"not.";
    static constexpr SOptionRow ModeRows[] = {
        {u"SGBM_MODE_SGBM", cv::StereoSGBM::MODE_SGBM}, {u"SGBM_MODE_HH", cv::StereoSGBM::MODE_HH},
        {u"SGBM_MODE_SGBM_3WAY", cv::StereoSGBM::MODE_SGBM_3WAY}, {u"SGBM_MODE_HH4", cv::StereoSGBM::MODE_HH4}};
    static inline const SDeclaration Declarations[] = {
        UnrememberedImageInput("left"),
        UnrememberedImageInput("right"),
        IntNumber("min_disparity", "0"),
        // The matcher aborts the program on a negative count.
        IntNumber("disparity_num", "16").AtLeast(0),
        IntNumber("block_size", "3"),
        IntNumber("P1", "0"),
        IntNumber("P2", "0"),
        IntNumber("disp12_max_diff", "0"),
        IntNumber("prefilter_cap", "0"),
        IntNumber("uniqueness_ratio", "0"),
        IntNumber("speckle_window_size", "0"),
        IntNumber("speckle_range", "0"),
        Option("SGBM_mode", ModeRows, cv::StereoSGBM::MODE_SGBM),
        MatrixResult("dst_DepthsByStereoSGBM_disparity")};
    int Run(CRunArguments& in, CRunResults& out);
};

// With be_handle_missing_v ticked, pixels at the minimal disparity become points with a very large
// Z. The output depth -1 makes the library produce 32-bit float three-channel points.
class CImageProjectionAndStereoReprojectImageTo3D final
    : public TCatalogueFunction<CImageProjectionAndStereoReprojectImageTo3D>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"ReprojectImageTo3D";
    static constexpr const char16_t* Description =
        u"The function transforms a single-channel disparity map to a 3-channel image representing a 3D surface.";
    static inline const SDeclaration Declarations[] = {
        MatrixParameter("disparity"), MatrixParameter("Q"), CheckBox("be_handle_missing_v"),
        MatrixResult("dst_ReprojectImageTo3D_3dimage")};
    int Run(CRunArguments& in, CRunResults& out);
};
