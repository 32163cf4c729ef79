/*
 * Declares two catalogue functions. Each is a final TCatalogueFunction over itself, with a static
 * Name, Description and Declarations table and a Run defined in the matching source. Run reads its
 * inputs and appends its results in the order of the Declarations rows, so moving a row here means
 * moving the matching read in Run too.
 */
#pragma once
// Descriptor extractors for keypoints the user brings: the keypoints that kept
// a descriptor and the descriptors, row for row.

#include "calls/CatalogueFunction.h"

// BRIEF entry: Run creates the extractor from the "bytes" and "be_use_orientation" values and
// leaves the keypoints unchanged, except for those the library drops.
class CImageKeypointsDescriptorComputeByBriefDescriptorExtractor final
    : public TCatalogueFunction<CImageKeypointsDescriptorComputeByBriefDescriptorExtractor>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"DescriptorComputeByBriefDescriptorExtractor";
    static constexpr const char16_t* Description =
        u"Computes BRIEF binary descriptors of keypoints (M. Calonder, V. Lepetit, C. Strecha and P. Fua, \"BRIEF: "
        u"Binary Robust Independent Elementary Features\", ECCV 2010).\n"
        u"Notice: It's 3rd-party no-free function!\n"
        u"Customized Info: Firstly call cv::Ptr<cv::xfeatures2d::BriefDescriptorExtractor> detector = "
        u"cv::xfeatures2d::BriefDescriptorExtractor::create(*) to create the detector then call "
        u"detector->compute(*).";
    // bytes defaults to 32. The two results come as the kept keypoints and then the descriptors,
    // the order in which Compute appends them.
    static inline const SDeclaration Declarations[] = {
        ImageInput("image"),
        IntNumber("bytes", "32"),
        CheckBox("be_use_orientation"),
        MatrixParameter("keypoints"),
        MatrixResult("dst_new_keypoints_brief"),
        MatrixResult("dst_descriptors_brief")};
    // Refuses the run when the keypoint matrix is unreadable or the xfeatures2d module is absent;
    // otherwise returns the descriptor append's result.
    int Run(CRunArguments& in, CRunResults& out);
};

// FREAK entry: Run passes both normalisation flags, the pattern scale, the octave count and the
// selected pairs straight to FREAK::create.
class CImageKeypointsDescriptorComputeByFREAK final
    : public TCatalogueFunction<CImageKeypointsDescriptorComputeByFREAK>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"DescriptorComputeByFREAK";
    static constexpr const char16_t* Description =
        u"Computes FREAK, Fast Retina Keypoint, descriptors of keypoints (A. Alahi, R. Ortiz and P. Vandergheynst, "
        u"\"FREAK: Fast Retina Keypoint\", CVPR 2012).\n"
        u"A descriptor inspired by the retina of the human visual system: a cascade of bit strings made by "
        u"comparing image intensities over a retinal sampling pattern; in general faster to compute, lighter in "
        u"memory and more robust than SIFT, SURF or BRISK, and so suited to embedded applications.\n"
        u"Notice: It's 3rd-party no-free function!\n"
        u"Customized Info: Firstly call cv::Ptr<cv::xfeatures2d::FREAK> detector = cv::xfeatures2d::FREAK::create(*) "
        u"to create the detector then call detector->compute(*).";
    // Keypoints come second here and Run reads them second. Both checkboxes default to on.
    // selected_pairs is optional and holds integers.
    static inline const SDeclaration Declarations[] = {
        ImageInput("image"),
        MatrixParameter("keypoints"),
        CheckBox("be_orient_norm", "1"),
        CheckBox("be_scale_norm", "1"),
        FloatNumber("pattern_scale", "22.0"),
        IntNumber("octaves", "4"),
        NumbersMatrixParameter("selected_pairs", VARIANT_TYPE_INT).Optional(),
        MatrixResult("dst_keypoints_freak"),
        MatrixResult("dst_descriptors_freak")};
    // Refuses the run on unreadable keypoints before reading the FREAK values, and also when
    // xfeatures2d is absent.
    int Run(CRunArguments& in, CRunResults& out);
};
