/*
 * Declares five segmentation functions for the catalogue: distance transform, flood fill,
 * watershed, GrabCut and mean-shift filtering. Each class binds itself into TCatalogueFunction and
 * publishes a Name, a Description shown to the user, and a Declarations array whose rows list its
 * inputs, parameters and results in order. Option tables map the shown names to OpenCV constants.
 * Run takes the values through CRunArguments and hands the outputs to CRunResults.
 */
#pragma once
// Distance transform, flood fill, watershed, GrabCut and mean-shift filtering.

#include "calls/CatalogueFunction.h"
#include "calls/CatalogueOptions.h"

#include <opencv2/imgproc.hpp>

class CImageAnalysisDistanceTransform final : public TCatalogueFunction<CImageAnalysisDistanceTransform>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"distancetransform";
    static constexpr const char16_t* Description =
        u"The function cv::distanceTransform calculates the approximate or precise distance from every binary "
        u"image pixel to the nearest zero pixel. For zero image pixels the distance is zero. The label map holds, "
        u"for every pixel, the label of the nearest zero pixel or of the connected component of zeros it "
        u"belongs to.\n"
        u"Customized Info: The image should be gray-image, and it'll be converted to be innerly if it's not.";
    // Option rows for masksize: DIST_MASK_PRECISE computes exact distances, while the 3 and 5
    // masks give the faster approximations.
    static constexpr SOptionRow MaskSizeRows[] = {
        {u"DIST_MASK_PRECISE", cv::DIST_MASK_PRECISE}, {u"DIST_MASK_3", cv::DIST_MASK_3},
        {u"DIST_MASK_5", cv::DIST_MASK_5}};
    // Option rows for labeltype: DIST_LABEL_CCOMP gives each connected component of zeros one
    // label, and DIST_LABEL_PIXEL gives every zero pixel its own label.
    static constexpr SOptionRow LabelTypeRows[] = {
        {u"DIST_LABEL_CCOMP", cv::DIST_LABEL_CCOMP}, {u"DIST_LABEL_PIXEL", cv::DIST_LABEL_PIXEL}};
    // By default the distances are L1 over a 3x3 mask, with component labels. The two results come
    // back as separate matrix items, distances before labels.
    static inline const SDeclaration Declarations[] = {
        ImageInput("src"),
        Option("distancetype", DistanceTransformTypeRows, cv::DIST_L1),
        Option("masksize", MaskSizeRows, cv::DIST_MASK_3),
        Option("labeltype", LabelTypeRows, cv::DIST_LABEL_CCOMP),
        MatrixResult("dst_distancetransform"),
        MatrixResult("dst_distancetransform_labels")};
    int Run(CRunArguments& in, CRunResults& out);
};

class CImageAnalysisFloodFill final : public TCatalogueFunction<CImageAnalysisFloodFill>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"floodfill";
    static constexpr const char16_t* Description =
        u"The function cv::floodFill fills a connected component starting from the seed point with the "
        u"specified color. The connectivity is determined by the color/brightness closeness of the neighbor "
        u"pixels.\n"
        u"Tips: Operation mask that should be a single-channel 8-bit image, 2 pixels wider and 2 pixels taller "
        u"than image. ";
    // Rows for the floodflag bit set, where the default 0 sets neither flag. In OpenCV both flags
    // lie above bit 15, clear of the connectivity and mask-value fields packed below them.
    // FLOODFILL_MASK_ONLY leaves the image unchanged and fills only the mask.
    static constexpr SOptionRow FloodFlagRows[] = {
        {u"FLOODFILL_FIXED_RANGE", cv::FLOODFILL_FIXED_RANGE}, {u"FLOODFILL_MASK_ONLY", cv::FLOODFILL_MASK_ONLY}};
    // Results that stand with the in/out image: "save..." without "<<apply".
    static constexpr unsigned ShownResultFlags = PARAMETER_FLAG_IN_OUT | PARAMETER_FLAG_SAVE;
    // An example of the flag packing: neighbor 8 with maskvalue 255 gives 8 + 255 * 256 = 65288.
    static inline const SDeclaration Declarations[] = {
        // Returned among the results and applied back to the image item.
        InOutImage("image"),
        OptionalMatrixParameter("mask"),
        PointParameter("seedpoint"),
        ScalarParameter("newval"),
        ScalarParameter("lodiff"),
        ScalarParameter("updiff"),
        // The flags pack the connectivity into bits 0-7 and the mask value
        // into bits 8-15: a value outside its field would change the others.
        IntNumber("neighbor", "4").Between(0, 255),
        IntNumber("maskvalue", "0").Between(0, 255),
        Flags("floodflag", FloodFlagRows, 0, FLAG_LAYOUT_WIDE),
        // Not asked for: they show the filled mask and the filled region's bounds among the results.
        MatrixResult("mask").WithFlags(ShownResultFlags),
        RectResult("rect").WithFlags(ShownResultFlags)};
    int Run(CRunArguments& in, CRunResults& out);
};

class CImageAnalysisWatershed final : public TCatalogueFunction<CImageAnalysisWatershed>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"watershed";
    static constexpr const char16_t* Description =
        u"The function implements one of the variants of watershed, non-parametric marker-based segmentation "
        u"algorithm, described in F. Meyer, Color Image Segmentation, ICIP92, 1992.\n"
        u"Before the call, outline the desired regions in markers (a CV_32SC1 matrix of the image's size) with "
        u"positive indices, one per region, and leave the unknown pixels 0. On return each pixel holds the index "
        u"of its region and the boundaries between regions hold -1.";
    // markers is both input and output: the seeds go in and the labelled regions come back among
    // the results, but WithoutApply keeps them from being written back over the markers item.
    // cv::watershed takes an 8-bit three-channel image.
    static inline const SDeclaration Declarations[] = {ImageInput("image"), InOutMatrix("markers").WithoutApply()};
    int Run(CRunArguments& in, CRunResults& out);
};

class CImageAnalysisGrabCut final : public TCatalogueFunction<CImageAnalysisGrabCut>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"grabcut";
    static constexpr const char16_t* Description =
        u"The function implements the GrabCut (see the encyclopedia article \"GrabCut\") image segmentation "
        u"algorithm.";
    // Rows for mode: GC_INIT_WITH_RECT starts from rect and GC_INIT_WITH_MASK from mask. The two
    // GC_EVAL modes continue from the models passed in, and GC_EVAL_FREEZE_MODEL does so without
    // updating them.
    static constexpr SOptionRow ModeRows[] = {
        {u"GC_INIT_WITH_RECT", cv::GC_INIT_WITH_RECT}, {u"GC_INIT_WITH_MASK", cv::GC_INIT_WITH_MASK},
        {u"GC_EVAL", cv::GC_EVAL}, {u"GC_EVAL_FREEZE_MODEL", cv::GC_EVAL_FREEZE_MODEL}};
    // mask, bgdmodel and fgdmodel are optional in/out matrices that are not applied back. With the
    // default mode, OpenCV builds the mask from rect, treating everything outside it as
    // background.
    static inline const SDeclaration Declarations[] = {
        ImageInput("image"),
        InOutMatrix("mask").WithoutApply().Optional(),
        RectParameter("rect"),
        InOutMatrix("bgdmodel").WithoutApply().Optional(),
        InOutMatrix("fgdmodel").WithoutApply().Optional(),
        IntNumber("itercount", "10"),
        Option("mode", ModeRows, cv::GC_INIT_WITH_RECT)};
    int Run(CRunArguments& in, CRunResults& out);
};

class CImageAnalysisPyrMeanShiftFiltering final : public TCatalogueFunction<CImageAnalysisPyrMeanShiftFiltering>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"pyrmeanshift";
    static constexpr const char16_t* Description =
        u"The function implements the filtering stage of meanshift segmentation, that is, the output of the "
        u"function is the filtered 'posterized' image with color gradients and fine-grain texture flattened.\n"
        u"At every pixel the function runs mean-shift iterations over the joint space-colour neighbourhood of "
        u"spatial radius sp and colour radius sr, and the pixel takes the colour where the iterations converge; "
        u"with maxlevel above 0 this runs on a Gaussian pyramid, from the smallest layer up.";
    // The defaults are a spatial radius of 20, a colour radius of 40, and a pyramid of levels 0 to
    // 2. Iterations end after 20 steps or once a shift falls below 0.03. cv::pyrMeanShiftFiltering
    // takes an 8-bit three-channel image.
    static inline const SDeclaration Declarations[] = {
        ImageInput("src"),
        DoubleNumber("sp", "20"),
        DoubleNumber("sr", "40"),
        IntNumber("maxlevel", "2"),
        Option("termcri_type", TermCriteriaTypeRows, TermCriteriaMaxIterAndEps),
        IntNumber("termcri_max", "20"),
        DoubleNumber("termcri_epsi", "0.03"),
        ImageResult("dst_pyrmeanshift")};
    int Run(CRunArguments& in, CRunResults& out);
};
