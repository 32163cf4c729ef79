/*
 * Declares the morphology and kernel-generator entries and the option rows they use. Each row
 * table maps a displayed name to the cv constant that Run later reads back through in.Choice.
 * Erode and dilate build their identical argument list from ErodeDilateDeclarations, and the
 * shared reader in the source file depends on that list's order. The filters end in an image
 * result, while the generators end in matrix results.
 */
#pragma once
// Morphology and kernel generators.

#include "calls/CatalogueFunction.h"
#include "calls/CatalogueOptions.h"

#include <opencv2/imgproc.hpp>

#include <array>

namespace FilterConvolution {

// All eight morphologyEx operations, listed under their cv names. The entry that uses them
// defaults to MORPH_ERODE.
inline constexpr SOptionRow MorphOperationRows[] = {
    {u"MORPH_ERODE", cv::MORPH_ERODE}, {u"MORPH_DILATE", cv::MORPH_DILATE}, {u"MORPH_OPEN", cv::MORPH_OPEN},
    {u"MORPH_CLOSE", cv::MORPH_CLOSE}, {u"MORPH_GRADIENT", cv::MORPH_GRADIENT}, {u"MORPH_TOPHAT", cv::MORPH_TOPHAT},
    {u"MORPH_BLACKHAT", cv::MORPH_BLACKHAT}, {u"MORPH_HITMISS", cv::MORPH_HITMISS}};

// The three shapes offered to getStructuringElement, with MORPH_RECT as that entry's default.
inline constexpr SOptionRow MorphShapeRows[] = {
    {u"MORPH_RECT", cv::MORPH_RECT}, {u"MORPH_CROSS", cv::MORPH_CROSS}, {u"MORPH_ELLIPSE", cv::MORPH_ELLIPSE}};

// Erosion and dilation declare the same rows; only their results' names differ.
inline std::array<SDeclaration, 7> ErodeDilateDeclarations(const QString& result)
{
    // Rows in the order RunMorphologyFilter reads them: src, kernel, anchor, iterations, border
    // type and border value. The border defaults to BORDER_CONSTANT, with the scalar, 0 by
    // default, as its value. The seventh row carries the given result name.
    return {ImageInput("src"),
            MatrixParameter("kernel"),
            PointParameter("anchor", VARIANT_TYPE_INT).WithDefault("0"),
            IntNumber("iterations", "1"),
            Option("borderType", FilterBorderRows, cv::BORDER_CONSTANT),
            ScalarParameter("scalar", VARIANT_TYPE_DOUBLE).WithDefault("0"),
            ImageResult(result)};
}

}  // namespace FilterConvolution

class CFilterConvolutionErode final : public TCatalogueFunction<CFilterConvolutionErode>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"erode";
    static constexpr const char16_t* Description =
        u"The function erodes the source image using the specified structuring element that determines the "
        u"shape of a pixel neighborhood over which the minimum is taken.\n"
        u"The function supports the in-place mode. Erosion can be applied several (iterations) times. In case of "
        u"multi-channel images, each channel is processed independently.";
    // Built once during static initialisation. The returned std::array holds exactly 7 rows, so
    // its size must grow if a row is added to the shared function.
    static inline const auto Declarations = FilterConvolution::ErodeDilateDeclarations("dst_erode");
    int Run(CRunArguments& in, CRunResults& out);
};

class CFilterConvolutionDilate final : public TCatalogueFunction<CFilterConvolutionDilate>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"dilate";
    static constexpr const char16_t* Description =
        u"The function dilates the source image using the specified structuring element that determines the "
        u"shape of a pixel neighborhood over which the maximum is taken.\n"
        u"The function supports the in-place mode. Dilation can be applied several (iterations) times. In case "
        u"of multi-channel images, each channel is processed independently.";
    static inline const auto Declarations = FilterConvolution::ErodeDilateDeclarations("dst_dilate");
    int Run(CRunArguments& in, CRunResults& out);
};

class CFilterConvolutionMorphologyEx final : public TCatalogueFunction<CFilterConvolutionMorphologyEx>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"morphologyex";
    static constexpr const char16_t* Description =
        u"The function cv::morphologyEx can perform advanced morphological transformations using an erosion and "
        u"dilation as basic operations.\n"
        u"Any of the operations can be done in-place. In case of multi-channel images, each channel is processed "
        u"independently.";
    // The erode/dilate rows with an op choice inserted after src, matching the extra Choice that
    // Run reads second.
    static inline const SDeclaration Declarations[] = {
        ImageInput("src"),
        Option("op", FilterConvolution::MorphOperationRows, cv::MORPH_ERODE),
        MatrixParameter("kernel"),
        PointParameter("anchor", VARIANT_TYPE_INT).WithDefault("0"),
        IntNumber("iterations", "1"),
        Option("borderType", FilterBorderRows, cv::BORDER_CONSTANT),
        ScalarParameter("scalar", VARIANT_TYPE_DOUBLE).WithDefault("0"),
        ImageResult("dst_morphologyex")};
    int Run(CRunArguments& in, CRunResults& out);
};

class CFilterConvolutionGetStructuringElement final
    : public TCatalogueFunction<CFilterConvolutionGetStructuringElement>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"getstructuringelement";
    static constexpr const char16_t* Description =
        u"The function constructs and returns the structuring element that can be further passed to #erode, "
        u"#dilate or #morphologyEx. But you can also construct an arbitrary binary mask yourself and use it as "
        u"the structuring element.";
    // No image input: the element is built from shape, size and anchor alone and returned as a
    // matrix.
    static inline const SDeclaration Declarations[] = {
        Option("shape", FilterConvolution::MorphShapeRows, cv::MORPH_RECT),
        SizeParameter("ksize"),
        PointParameter("anchor", VARIANT_TYPE_INT).WithDefault("0"),
        MatrixResult("dst_getstructuringelement")};
    int Run(CRunArguments& in, CRunResults& out);
};

class CFilterConvolutionGetDerivKernels final : public TCatalogueFunction<CFilterConvolutionGetDerivKernels>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"getderivkernels";
    static constexpr const char16_t* Description =
        u"The function computes and returns the filter coefficients for spatial image derivatives. When "
        u"ksize=FILTER_SCHARR, the Scharr 3 x 3 kernels are generated; otherwise, Sobel kernels are generated.";
    // Two result rows, kx then ky, in the order Run emits them. normalize is a checkbox that Run
    // reads as an int.
    static inline const SDeclaration Declarations[] = {
        IntNumber("dx", "1"),
        IntNumber("dy", "1"),
        IntNumber("ksize", "1"),
        CheckBox("normalize", "0"),
        Option("ktype", DepthRows, CV_32F),
        MatrixResult("dst_deriv_kx"),
        MatrixResult("dst_deriv_ky")};
    int Run(CRunArguments& in, CRunResults& out);
};

class CFilterConvolutionGetGaussianKernel final : public TCatalogueFunction<CFilterConvolutionGetGaussianKernel>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"getgaussiankernel";
    static constexpr const char16_t* Description =
        u"The function computes and returns the ksize*1 matrix of Gaussian filter coefficients.";
    // ktype defaults to CV_64F here, while getderivkernels defaults it to CV_32F.
    static inline const SDeclaration Declarations[] = {
        IntNumber("ksize", "1"),
        DoubleNumber("sigma", "0"),
        Option("ktype", DepthRows, CV_64F),
        MatrixResult("dst_gaussian_kernel")};
    int Run(CRunArguments& in, CRunResults& out);
};
