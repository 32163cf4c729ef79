/*
 * Declares the border and threshold catalogue functions and the option tables their choices come
 * from. Each row pairs a shown name with the OpenCV constant itself, so Run passes the chosen
 * value unchanged to cv::threshold or cv::adaptiveThreshold. The adaptive type table is drawn from
 * the threshold table. Each class's Declarations are read by its Run in order.
 */
#pragma once
// Borders and thresholds.

#include "calls/CatalogueFunction.h"
#include "calls/CatalogueOptions.h"

#include <opencv2/imgproc.hpp>

namespace FilterConvolution {

// One choice per row: no combination of a basic type with Otsu or triangle.
inline constexpr SOptionRow ThresholdTypeRows[] = {
    {u"THRESH_BINARY", cv::THRESH_BINARY}, {u"THRESH_BINARY_INV", cv::THRESH_BINARY_INV},
    {u"THRESH_TRUNC", cv::THRESH_TRUNC}, {u"THRESH_TOZERO", cv::THRESH_TOZERO},
    {u"THRESH_TOZERO_INV", cv::THRESH_TOZERO_INV}, {u"THRESH_OTSU", cv::THRESH_OTSU},
    {u"THRESH_TRIANGLE", cv::THRESH_TRIANGLE}};

// Each row carries the OpenCV adaptive method constant itself.
inline constexpr SOptionRow AdaptiveMethodRows[] = {
    {u"ADAPTIVE_THRESH_MEAN_C", cv::ADAPTIVE_THRESH_MEAN_C},
    {u"ADAPTIVE_THRESH_GAUSSIAN_C", cv::ADAPTIVE_THRESH_GAUSSIAN_C}};
// Drawn from ThresholdTypeRows with the values of THRESH_BINARY and THRESH_BINARY_INV, the two
// types cv::adaptiveThreshold accepts.
inline constexpr auto AdaptiveThresholdTypeRows =
    OptionRows(ThresholdTypeRows, {cv::THRESH_BINARY, cv::THRESH_BINARY_INV});

}  // namespace FilterConvolution

// Pads a source that holds data by the four given widths; a 10 x 10 source with 2 on every side
// gives a 14 x 14 result.
class CFilterConvolutionCopyMakeBorder final : public TCatalogueFunction<CFilterConvolutionCopyMakeBorder>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"copymakeborder";
    static constexpr const char16_t* Description =
        u"The function copies the source image into the middle of the destination image. The areas to the left, "
        u"to the right, above and below the copied source image are filled with extrapolated pixels, chosen by "
        u"the border type: a constant value, the replicated edge, or a reflection or wrap of the image.\n"
        u"When the source is a part of a bigger image, the pixels outside it are used for the border unless "
        u"BORDER_ISOLATED is given.";
    // Run reads src, top, bottom, left, right, borderType and value in this order; OpenCV uses
    // value only for a constant border.
    static inline const SDeclaration Declarations[] = {
        ImageInput("src"),
        IntNumber("top", "0"),
        IntNumber("bottom", "0"),
        IntNumber("left", "0"),
        IntNumber("right", "0"),
        Option("borderType", FilterBorderRows, cv::BORDER_DEFAULT),
        ScalarParameter("value"),
        ImageResult("dst_copymakeborder")};
    int Run(CRunArguments& in, CRunResults& out);
};

// Thresholds an image or a matrix that holds data and returns the result in the source's family,
// named "threshold_of_" plus the source's name.
class CFilterConvolutionThreshold final : public TCatalogueFunction<CFilterConvolutionThreshold>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"threshold";
    static constexpr const char16_t* Description =
        u"The function applies fixed-level thresholding to a multiple-channel array. It is typically used to get "
        u"a bi-level (binary) image out of a grayscale image, or to remove noise by filtering out pixels with too "
        u"small or too large values; the threshold type chooses among several kinds of thresholding.\n"
        u"The special values THRESH_OTSU and THRESH_TRIANGLE make the function find the optimal threshold "
        u"value with Otsu's or the triangle algorithm and use it instead of the given thresh; they work on 8-bit "
        u"single-channel images only.\n"
        u"Customized Info:Src can be in image style or matrix data style.";
    // In OpenCV the given thresh is replaced by the computed one when THRESH_OTSU or
    // THRESH_TRIANGLE is chosen.
    static inline const SDeclaration Declarations[] = {
        AnyMatrixInput("src"),
        DoubleNumber("thresh", "0"),
        DoubleNumber("maxval", "0"),
        Option("thresholdType", FilterConvolution::ThresholdTypeRows, cv::THRESH_BINARY),
        AnyMatrixResult("dst_threshold")};
    int Run(CRunArguments& in, CRunResults& out);
};

// Converts src to gray before cv::adaptiveThreshold, so colour sources are accepted.
class CFilterConvolutionAdaptiveThreshold final : public TCatalogueFunction<CFilterConvolutionAdaptiveThreshold>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"adaptivethreshold";
    static constexpr const char16_t* Description =
        u"The function transforms a grayscale image to a binary image according to the formulae:\n"
        u"\tTHRESH_BINARY: dst(x,y) = maxValue if src(x,y) > T(x,y), 0 otherwise\n"
        u"\tTHRESH_BINARY_INV: dst(x,y) = 0 if src(x,y) > T(x,y), maxValue otherwise\n"
        u"\twhere T(x,y) is a threshold calculated individually for each pixel: the mean (or the Gaussian-weighted "
        u"sum) of the blockSize x blockSize neighborhood of (x,y) minus C.\n"
        u"Customized Info: The image should be gray-image, and it'll be converted to be innerly if it's not.";
    // Run reads maxval, adaptMethod, thresholdType, blockSize and C in this order after src.
    static inline const SDeclaration Declarations[] = {
        ImageInput("src"),
        DoubleNumber("maxval", "0"),
        Option("adaptMethod", FilterConvolution::AdaptiveMethodRows, cv::ADAPTIVE_THRESH_MEAN_C),
        Option("thresholdType", FilterConvolution::AdaptiveThresholdTypeRows, cv::THRESH_BINARY),
        IntNumber("blockSize", "1"),
        DoubleNumber("C", "0"),
        ImageResult("dst_adaptivethreshold")};
    int Run(CRunArguments& in, CRunResults& out);
};
