/*
 * Declares three functions on point sets: finding strong corners in a gray image, refining given
 * corners to sub-pixel accuracy, and tracking points from one image to the next with pyramidal
 * Lucas-Kanade. The corners and next_points items are changed in place by their Runs. Their rows
 * therefore carry flags that let the changed item be saved or written back.
 */
#pragma once
// Corners and their sparse optical flow: points as N x 2 CV_32F matrices.

#include "calls/CatalogueFunction.h"
#include "calls/CatalogueOptions.h"
#include "catalog/keypoints/KeypointOptions.h"

class CImageKeypointsGoodFeaturesToTrack final : public TCatalogueFunction<CImageKeypointsGoodFeaturesToTrack>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"GoodFeaturesToTrack";
    static constexpr const char16_t* Description =
        u"The function finds the most prominent corners in the image or in the specified image region, as described "
        u"in J. Shi and C. Tomasi, \"Good Features to Track\", CVPR 1994.\n"
        u"\t- It computes a corner quality measure at every pixel: the minimal eigenvalue of the gradient covariance "
        u"matrix, or the Harris response.\n"
        u"\t- It keeps the local maxima of that measure in their 3x3 neighbourhoods (non-maximum suppression).\n"
        u"\t- It rejects the corners whose quality is below qualityLevel times the best corner's quality.\n"
        u"\t- It sorts the remaining corners by quality, strongest first.\n"
        u"\t- It drops each corner that lies closer than minDistance to a stronger one.";
    // Run reads these rows in this order. blocksize is refused when it is larger than the image,
    // and k only counts when be_useharrisdetector is checked. An empty mask searches the whole
    // image.
    static inline const SDeclaration Declarations[] = {
        ImageInput("image"),
        IntNumber("maxcorners", "500"),
        DoubleNumber("qulitylevel", "0.01"),
        DoubleNumber("mindistance", "5"),
        OptionalMatrixParameter("mask"),
        IntNumber("blocksize", "3"),
        IntNumber("gradientsize", "3"),
        CheckBox("be_useharrisdetector"),
        DoubleNumber("k", "0.04"),
        MatrixResult("dst_conners")};
    int Run(CRunArguments& in, CRunResults& out);
};

class CImageKeypointsCornerSubPix final : public TCatalogueFunction<CImageKeypointsCornerSubPix>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"CornerSubPix";
    static constexpr const char16_t* Description =
        u"The function iterates to find the sub-pixel accurate location of corners or radial saddle points.\n"
        u"Customized Info: The image should be gray-image, and it'll be converted to be innerly if it's not.";
    // The termination rows default to both criteria, at most 5 iterations with epsilon 1, and Run
    // combines them into one TermCriteria.
    static inline const SDeclaration Declarations[] = {
        ImageInput("image"),
        // Refined in place: the item itself holds the new positions, and can be saved.
        MatrixParameter("corners").WithFlags(FLAGS_PARAMETER | PARAMETER_FLAG_SAVE),
        SizeParameter("winsize"),
        SizeParameter("zerozone"),
        Option("termcri_type", TermCriteriaTypeRows, TermCriteriaMaxIterAndEps),
        IntNumber("termcri_max", "5"),
        DoubleNumber("termcri_epsi", "1"),
        MatrixResult("dst_subpix")};
    int Run(CRunArguments& in, CRunResults& out);
};

class CImageKeypointsCalcOpticalFlowPyrLK final : public TCatalogueFunction<CImageKeypointsCalcOpticalFlowPyrLK>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"CalcOpticalFlowPyrLK";
    static constexpr const char16_t* Description =
        u"The function implements a sparse iterative version of the Lucas-Kanade optical flow in pyramids. See "
        u"J.-Y. Bouguet, \"Pyramidal Implementation of the Lucas Kanade Feature Tracker\", Intel Corporation, 2000."
        u"The function is parallelized with the TBB library.";
    // next_points is both an input and a result: Run writes the tracked points back under its name
    // and adds status and error as two new matrices. With the default flags of 0, its incoming
    // values are not used as starting guesses.
    static inline const SDeclaration Declarations[] = {
        ImageInput("previmage"),
        UnrememberedImageInput("nextimage"),
        MatrixParameter("pre_points"),
        InOutMatrix("next_points").WithoutApply(),
        SizeParameter("winsize"),
        IntNumber("max_level", "3"),
        Option("termcri_type", TermCriteriaTypeRows, TermCriteriaMaxIterAndEps),
        IntNumber("termcri_max", "30"),
        DoubleNumber("termcri_epsi", "0.01"),
        Flags("optical_flow_flags", OpticalFlowFlagRows, 0, FLAG_LAYOUT_SINGLE),
        DoubleNumber("min_eig_threshold", "0.0001"),
        MatrixResult("dst_flow_pyrlk_status"),
        MatrixResult("dst_flow_pyrlk_error")};
    int Run(CRunArguments& in, CRunResults& out);
};
