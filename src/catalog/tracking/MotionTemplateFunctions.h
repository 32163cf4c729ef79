/*
 * Declares the four motion-template steps as catalogue functions that are chained through matrix
 * items. dst_mhi from UpdateMotionHistory feeds the mhi of the other three, and
 * CalcMotionGradient's mask and orientation feed CalcGlobalOrientation, whose mask may instead be
 * one segment picked from SegmentMotion's mask. Each Run reads its arguments in the order of its
 * Declarations.
 */
#pragma once
// Motion templates: the motion history of a pair of frames, its gradient,
// its segments and their overall direction.

#include "calls/CatalogueFunction.h"

class CImageTrackingUpdateMotionHistory final : public TCatalogueFunction<CImageTrackingUpdateMotionHistory>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"UpdateMotionHistory";
    static constexpr const char16_t* Description =
        u"Updates the motion history image by a moving silhouette.\n"
        u"The function, together with calcMotionGradient and calcGlobalOrientation , implements a motion "
        u"templates technique described in J. W. Davis and A. F. Bobick, \"The Representation and Recognition "
        u"of Action Using Temporal Templates\", 1997 and G. R. Bradski and J. W. Davis, \"Motion Segmentation "
        u"and Pose Recognition with Motion History Gradients\", 2000 .\n"
        u"Customized Info: The images should be gray-image, and they'll be converted to be innerly if they're "
        u"not. To get the sihouette image by absdiff(preimage, nextImage) and threshold the result of absdiff. ";
    // mhi is optional, so a first run starts from zeros. With the defaults, timestamp 5 and
    // duration 5, marked pixels get 5 and only stamps below 0 are cleared, which means nothing is
    // cleared. A sequence raises timestamp each frame: at timestamp 10 with duration 5, stamps
    // below 5 are dropped.
    static inline const SDeclaration Declarations[] = {
        UnrememberedImageInput("pre_image"),
        UnrememberedImageInput("next_image"),
        IntNumber("diff_threshold", "30"),
        OptionalMatrixParameter("mhi"),
        DoubleNumber("timestamp", "5"),
        DoubleNumber("duration", "5"),
        MatrixResult("dst_mhi")};
    int Run(CRunArguments& in, CRunResults& out);
};

class CImageTrackingCalcMotionGradient final : public TCatalogueFunction<CImageTrackingCalcMotionGradient>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"CalcMotionGradient";
    static constexpr const char16_t* Description =
        u"The function calculates a gradient orientation at each pixel (x, y) as:\n"
        u"\t\t orientation(x, y) = arctan(mhi / dy, mhi / dx) \n"
        u"The angles are in degrees, from 0 to 360, computed with fastAtan2 and phase. The mask marks the "
        u"pixels where the orientation is valid: where the difference of the largest and smallest mhi values "
        u"of the neighbourhood lies between delta1 and delta2.";
    // delta1 and delta2 bound differences between history stamps, so they are in the history's own
    // time unit; aperture_size is the size of the derivative kernel.
    static inline const SDeclaration Declarations[] = {
        MatrixParameter("mhi"),
        DoubleNumber("delta1", "0.5"),
        DoubleNumber("delta2", "0.05"),
        IntNumber("aperture_size", "3"),
        MatrixResult("dst_motion_mask"),
        MatrixResult("dst_motion_orientation")};
    int Run(CRunArguments& in, CRunResults& out);
};

class CImageTrackingSegmentMotion final : public TCatalogueFunction<CImageTrackingSegmentMotion>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"SegmentMotion";
    static constexpr const char16_t* Description =
        u"The function finds all of the motion segments and marks them in segmask with individual values(1, "
        u"2, ...). It also returns the bounding rectangles of the motion connected components, one row (x, y, "
        u"width, height) each. Afterwards the motion direction of every component can be calculated with "
        u"calcGlobalOrientation, using the component's mask taken from segmask.";
    // seg_threshold is in the history's time unit: it is the gap between neighbouring stamps at
    // which motion is split into separate segments.
    static inline const SDeclaration Declarations[] = {
        MatrixParameter("mhi"),
        DoubleNumber("timestamp", ""),
        DoubleNumber("seg_threshold", "0.5"),
        MatrixResult("dst_seg_mot_mask"),
        MatrixResult("dst_seg_mot_bounding_rects")};
    int Run(CRunArguments& in, CRunResults& out);
};

class CImageTrackingCalcGlobalOrientation final : public TCatalogueFunction<CImageTrackingCalcGlobalOrientation>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"CalcGlobalOrientation";
    static constexpr const char16_t* Description =
        u"The function calculates an average motion direction in the selected region and returns the angle "
        u"between 0 degrees and 360 degrees. It builds a histogram of the orientations under the mask, in "
        u"which recent motion, as recorded in mhi, weighs more than older motion, takes its strongest "
        u"direction as the base and corrects it by the mean shift of the orientations around it.";
    // timestamp and duration are in the history's time unit and set how much each stamp weighs in
    // the histogram, so they go with the values the history was built with.
    static inline const SDeclaration Declarations[] = {
        MatrixParameter("orientation"),
        MatrixParameter("motion_mask"),
        MatrixParameter("mhi"),
        DoubleNumber("timestamp", ""),
        DoubleNumber("duration", "5"),
        DoubleResult("global_orientation")};
    int Run(CRunArguments& in, CRunResults& out);
};
