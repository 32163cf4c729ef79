/*
 * Declares the four derivative and linear filter entries of the catalogue. Each class takes its
 * constructors from TCatalogueFunction and supplies a lookup Name, a Description shown as text, a
 * Declarations table and a Run defined in the source file. Each table row gives one argument's
 * kind, name and default. Run reads the arguments in the same order as these rows and emits one
 * image result, so a row added, removed or moved here needs the same change in Run.
 */
#pragma once
// Derivative and linear filters.

#include "calls/CatalogueFunction.h"
#include "calls/CatalogueOptions.h"

class CFilterConvolutionSobel final : public TCatalogueFunction<CFilterConvolutionSobel>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"sobel";
    static constexpr const char16_t* Description =
        u"Calculates the first, second, third, or mixed image derivatives using an extended Sobel operator.";
    // Eight rows: src, then the seven values Run reads in turn, and finally the image Run returns.
    // dx and dy both default to 0 and ksize to 3.
    static inline const SDeclaration Declarations[] = {
        ImageInput("src"),
        Option("ddepth", DepthRows, CV_8U),
        IntNumber("dx", "0"),
        IntNumber("dy", "0"),
        IntNumber("ksize", "3"),
        DoubleNumber("scale", "1"),
        DoubleNumber("delta", "0"),
        Option("borderType", FilterBorderRows, cv::BORDER_DEFAULT),
        ImageResult("dst_sobel")};
    int Run(CRunArguments& in, CRunResults& out);
};

class CFilterConvolutionLaplacian final : public TCatalogueFunction<CFilterConvolutionLaplacian>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"laplacian";
    static constexpr const char16_t* Description = u"Calculates the Laplacian of an image.";
    // Six rows matching Laplacian's reads one for one. Here ksize starts at 1, unlike sobel's 3.
    static inline const SDeclaration Declarations[] = {
        ImageInput("src"),
        Option("ddepth", DepthRows, CV_8U),
        IntNumber("ksize", "1"),
        DoubleNumber("scale", "1"),
        DoubleNumber("delta", "0"),
        Option("borderType", FilterBorderRows, cv::BORDER_DEFAULT),
        ImageResult("dst_laplacian")};
    int Run(CRunArguments& in, CRunResults& out);
};

class CFilterConvolutionFilter2D final : public TCatalogueFunction<CFilterConvolutionFilter2D>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"filter2d";
    static constexpr const char16_t* Description =
        u"The function applies an arbitrary linear filter to an image. In-place operation is supported. When "
        u"the aperture is partially outside the image, the function interpolates outlier pixel values according "
        u"to the specified border mode.\n"
        u"The function actually computes correlation, not the convolution: to get a real convolution, flip the "
        u"kernel and set the anchor accordingly.\n"
        u"For kernels that are large enough (about 11 x 11 or larger) the function uses a DFT-based algorithm; "
        u"for small kernels it computes the result directly.";
    // kernel is declared without a default, unlike anchor, which takes the integer point default
    // "0", and delta, which takes 0.
    static inline const SDeclaration Declarations[] = {
        ImageInput("src"),
        Option("ddepth", DepthRows, CV_8U),
        MatrixParameter("kernel"),
        PointParameter("anchor", VARIANT_TYPE_INT).WithDefault("0"),
        DoubleNumber("delta", "0"),
        Option("borderType", FilterBorderRows, cv::BORDER_DEFAULT),
        ImageResult("dst_filter2d")};
    int Run(CRunArguments& in, CRunResults& out);
};

class CFilterConvolutionSepFilter2D final : public TCatalogueFunction<CFilterConvolutionSepFilter2D>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"sepfilter2d";
    static constexpr const char16_t* Description =
        u"The function applies a separable linear filter to the image. That is, first, every row of src is "
        u"filtered with the 1D kernel kernelX. Then, every column of the result is filtered with the 1D kernel "
        u"kernelY. The final result shifted by delta is stored in dst.";
    // kernelX and kernelY are two separate matrix rows, read in that order: the row kernel first,
    // then the column kernel, as the Description states.
    static inline const SDeclaration Declarations[] = {
        ImageInput("src"),
        Option("ddepth", DepthRows, CV_8U),
        MatrixParameter("kernelX"),
        MatrixParameter("kernelY"),
        PointParameter("anchor", VARIANT_TYPE_INT).WithDefault("0"),
        DoubleNumber("delta", "0"),
        Option("borderType", FilterBorderRows, cv::BORDER_DEFAULT),
        ImageResult("dst_sepfilter2d")};
    int Run(CRunArguments& in, CRunResults& out);
};
