/*
 * Declares four catalogue entries for cv::resize, cv::pyrDown, cv::buildPyramid and cv::pyrUp.
 * Each pairs a Name and a Description with a Declarations table and a Run(in, out) entry point.
 * Each table opens with the src image and ends with its result row. That row is an image for three
 * entries and an image list for buildpyramid. The option rows take their choices from
 * ResizeInterpolationRows and PyramidBorderRows.
 */
#pragma once
// Resizing and Gaussian pyramids.

#include "calls/CatalogueFunction.h"
#include "calls/CatalogueOptions.h"

#include <opencv2/imgproc.hpp>

// fx and fy scale each axis on its own, so an image can be stretched in one direction only.
class CImageTransformResize final : public TCatalogueFunction<CImageTransformResize>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"resize";
    static constexpr const char16_t* Description =
        u"The function resize resizes the image src down to or up to the specified size. When dsize is given "
        u"(not 0 by 0) it is the output size and fx and fy are recomputed from it; otherwise the output size is "
        u"the source size scaled by fx horizontally and fy vertically, so both must then be non-zero.\n"
        u"To shrink an image INTER_AREA usually looks best; to enlarge it, INTER_CUBIC (slow) or INTER_LINEAR "
        u"(faster, still acceptable).";
    static inline const SDeclaration Declarations[] = {
        ImageInput("src"),
        SizeParameter("dsize", VARIANT_TYPE_INT).WithDefault("0").Optional(),
        DoubleNumber("fx", "0"),
        DoubleNumber("fy", "0"),
        Option("interpolation", ResizeInterpolationRows, cv::INTER_LINEAR),
        ImageResult("dst_resize")};
    int Run(CRunArguments& in, CRunResults& out);
};

class CImageTransformPyrDown final : public TCatalogueFunction<CImageTransformPyrDown>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"pyrdown";
    static constexpr const char16_t* Description =
        u"By default, size of the output image is computed as Size((src.cols+1)/2, (src.rows+1)/2). A given "
        u"dstsize must satisfy |dstsize.width*2 - src.cols| <= 2 and |dstsize.height*2 - src.rows| <= 2.\n"
        u"The function blurs the image with a 5x5 Gaussian kernel and then drops every even row and column.";
    static inline const SDeclaration Declarations[] = {
        ImageInput("src"),
        SizeParameter("dstsize", VARIANT_TYPE_INT).WithDefault("0").Optional(),
        Option("borderType", PyramidBorderRows, cv::BORDER_DEFAULT),
        ImageResult("dst_pyrdown")};
    int Run(CRunArguments& in, CRunResults& out);
};

class CImageTransformBuildPyramid final : public TCatalogueFunction<CImageTransformBuildPyramid>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"buildpyramid";
    static constexpr const char16_t* Description =
        u"The function constructs a vector of images and builds the Gaussian pyramid by recursively applying "
        u"pyrDown to the previously built pyramid layers, starting from dst[0]==src.\n"
        u"Customized info:Set the maxlevel with 10 max for high limit.";
    static inline const SDeclaration Declarations[] = {
        ImageInput("src"),
        // Held at run time: a saved level past it would make the library
        // allocate one matrix per level before failing.
        IntNumber("maxlevel", "0").WithRange("0", "10"),
        Option("borderType", PyramidBorderRows, cv::BORDER_DEFAULT),
        // One image per level.
        ImageListResult("dst_buildpyramid")};
    int Run(CRunArguments& in, CRunResults& out);
};

class CImageTransformPyrUp final : public TCatalogueFunction<CImageTransformPyrUp>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"pyrup";
    static constexpr const char16_t* Description =
        u"By default, size of the output image is computed as Size(src.cols*2, src.rows*2). A given dstsize must "
        u"satisfy |dstsize.width - src.cols*2| <= (dstsize.width mod 2) and the same for the height.\n"
        u"The function inserts zero rows and columns between those of the source and then convolves the result "
        u"with the 5x5 Gaussian kernel of pyrDown multiplied by 4.";
    static inline const SDeclaration Declarations[] = {
        ImageInput("src"),
        SizeParameter("dstsize", VARIANT_TYPE_INT).WithDefault("0").Optional(),
        Option("borderType", PyramidBorderRows, cv::BORDER_DEFAULT),
        ImageResult("dst_pyrup")};
    int Run(CRunArguments& in, CRunResults& out);
};
