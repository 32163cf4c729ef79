/*
 * Declares the five smoothing entries. Each is a TCatalogueFunction with a lookup Name, a
 * Description and a Declarations table whose rows Run reads top to bottom before emitting its
 * single image result. Only the bilateral entry's Run checks a value before calling the library.
 */
#pragma once
// Smoothing filters.

#include "calls/CatalogueFunction.h"
#include "calls/CatalogueOptions.h"

class CFilterConvolutionBlur final : public TCatalogueFunction<CFilterConvolutionBlur>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"blur";
    static constexpr const char16_t* Description =
        u"Blurs an image using the normalized box filter.\n"
        u"The call blur(src, dst, ksize, anchor, borderType) is equivalent to "
        u"boxFilter(src, dst, src.type(), ksize, anchor, true, borderType).";
    // Neither ksize nor anchor has a default here, and both take integer components.
    static inline const SDeclaration Declarations[] = {
        ImageInput("src"),
        SizeParameter("ksize", VARIANT_TYPE_INT),
        PointParameter("anchor", VARIANT_TYPE_INT),
        Option("borderType", FilterBorderRows, cv::BORDER_DEFAULT),
        ImageResult("dst_blur")};
    int Run(CRunArguments& in, CRunResults& out);
};

class CFilterConvolutionBoxFilter final : public TCatalogueFunction<CFilterConvolutionBoxFilter>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"boxfilter";
    static constexpr const char16_t* Description =
        u"Blurs an image using the box filter.\n"
        u"The unnormalized box filter is useful for computing integral characteristics over each pixel "
        u"neighborhood, such as the covariance matrices of image derivatives used in dense optical flow "
        u"algorithms.";
    // be_normalize comes after borderType, although the cv call takes normalize before it; Run
    // reads it last to match this row order. It starts ticked, which gives a normalised box.
    static inline const SDeclaration Declarations[] = {
        ImageInput("src"),
        Option("ddepth", DepthRows, CV_8U),
        SizeParameter("ksize", VARIANT_TYPE_INT),
        PointParameter("anchor", VARIANT_TYPE_INT),
        Option("borderType", FilterBorderRows, cv::BORDER_DEFAULT),
        CheckBox("be_normalize", "1"),
        ImageResult("dst_boxfilter")};
    int Run(CRunArguments& in, CRunResults& out);
};

class CFilterConvolutionMedianBlur final : public TCatalogueFunction<CFilterConvolutionMedianBlur>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"medianblur";
    static constexpr const char16_t* Description =
        u"Blurs an image using the median filter.\n"
        u"The function smoothes an image using the median filter with the ksize x ksize aperture. "
        u"Each channel of a multi-channel image is processed independently. In-place operation is supported.\n"
        u"The median filter uses BORDER_REPLICATE internally to cope with border pixels.";
    // A single integer ksize, default 3, which Run passes straight through as the aperture side.
    static inline const SDeclaration Declarations[] = {
        ImageInput("src"), IntNumber("ksize", "3"), ImageResult("dst_medianblur")};
    int Run(CRunArguments& in, CRunResults& out);
};

class CFilterConvolutionGaussianBlur final : public TCatalogueFunction<CFilterConvolutionGaussianBlur>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"gaussianblur";
    static constexpr const char16_t* Description =
        u"Blurs an image using a Gaussian filter.\n"
        u"The function convolves the source image with the specified Gaussian kernel. In-place filtering is "
        u"supported.";
    // ksize is one size row, while the two sigmas are separate doubles, both 0 by default, read x
    // first and then y.
    static inline const SDeclaration Declarations[] = {
        ImageInput("src"),
        SizeParameter("ksize", VARIANT_TYPE_INT),
        DoubleNumber("sigmaX", "0"),
        DoubleNumber("sigmaY", "0"),
        Option("borderType", FilterBorderRows, cv::BORDER_DEFAULT),
        ImageResult("dst_gaussianblur")};
    int Run(CRunArguments& in, CRunResults& out);
};

// The only smoothing entry whose Run can end in an error rather than an image, when the filter
// window would be too wide.
class CFilterConvolutionBilateralFilter final : public TCatalogueFunction<CFilterConvolutionBilateralFilter>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"bilateralfilter";
    static constexpr const char16_t* Description =
        u"The function applies bilateral filtering to the input image, which can reduce unwanted noise very well "
        u"while keeping edges fairly sharp. However, it is very slow compared to most filters.\n"
        u"Sigma values: for simplicity you can set the two sigma values to be the same. If they are small "
        u"(< 10), the filter will not have much effect, whereas if they are large (> 150), it will have a very "
        u"strong effect, making the image look \"cartoonish\".\n"
        u"Filter size: large filters (d > 5) are very slow, so it is recommended to use d=5 for real-time "
        u"applications, and perhaps d=9 for offline applications that need heavy noise filtering.";
    // With the defaults d 0 and sigmaSpace 0, the window check treats sigmaSpace as 1. That gives
    // radius round(1.5) = 2 and a side of 5, well within the limit.
    static inline const SDeclaration Declarations[] = {
        ImageInput("src"),
        IntNumber("d", "0"),
        DoubleNumber("sigmaColor", "0"),
        DoubleNumber("sigmaSpace", "0"),
        Option("borderType", FilterBorderRows, cv::BORDER_DEFAULT),
        ImageResult("dst_bilateralfilter")};
    int Run(CRunArguments& in, CRunResults& out);
};
