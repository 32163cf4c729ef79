/*
 * Declares three catalogue functions that map each element of a matrix to a new value. One scales,
 * shifts and takes the absolute value, saturated to 8 bits. One converts colour spaces with a code
 * picked from an option list, and one looks values up in a 256-entry table. Each lists the
 * arguments in the order its Run reads them, then one matrix result.
 */
#pragma once
// Conversions of the element values of a matrix: scaled absolute values,
// colour spaces and look-up tables.

#include "calls/CatalogueFunction.h"
#include "catalog/matrixoperation/MatrixOperationOptions.h"

#include <opencv2/imgproc.hpp>

class CMatrixConvertScaleAbs final : public TCatalogueFunction<CMatrixConvertScaleAbs>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"convertscaleabs";
    static constexpr const char16_t* Description =
        u"On each element of the input array, the function convertScaleAbs performs three operations "
        u"sequentially : scaling, taking an absolute value, conversion to an unsigned 8-bit type :dst = "
        u"saturate_cast<uchar>(src * alpha + beta).";
    // With the defaults alpha 1 and beta 0 only the absolute value and saturation act: -3.7
    // becomes 4 and 300 becomes 255.
    static inline const SDeclaration Declarations[] = {MatrixParameter("src"), DoubleNumber("alpha", "1"),
                                                       DoubleNumber("beta", "0"), MatrixResult("dst_conv_scale_abs")};
    int Run(CRunArguments& in, CRunResults& out);
};

class CMatrixCvtColor final : public TCatalogueFunction<CMatrixCvtColor>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"cvtcolor";
    static constexpr const char16_t* Description =
        u"The function converts an input image from one color space to another.\n"
        u"Conversions from or to RGB name the channel order explicitly (RGB or BGR); the library's usual order "
        u"is BGR.\n"
        u"Channel values range over 0 to 255 for CV_8U, 0 to 65535 for CV_16U and 0 to 1 for CV_32F images; "
        u"non-linear conversions need input in the proper range to give correct results.\n"
        u"Conversions of 8-bit images lose some information.";
    // The code choice lists MatrixOperationOptions::ColorConversionRows and starts at
    // cv::COLOR_BGR2RGB, which swaps the first and third channels of a 3-channel image.
    static inline const SDeclaration Declarations[] = {
        MatrixParameter("src"), Option("code", MatrixOperationOptions::ColorConversionRows, cv::COLOR_BGR2RGB),
        MatrixResult("dst_cvtcolor")};
    int Run(CRunArguments& in, CRunResults& out);
};

class CMatrixLUT final : public TCatalogueFunction<CMatrixLUT>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"lut";
    static constexpr const char16_t* Description =
        u"The function LUT fills the output array with values from the look-up table."
        u"\nThe indices of the entries are taken from the 8-bit input array: dst(I) = lut(src(I) + d), d being 0 "
        u"for CV_8U and 128 for CV_8S."
        u"\nThe table has 256 elements and either one channel or as many channels as src.";
    // lut is a plain matrix parameter. A 1x256 CV_8U row whose entry v holds 255 - v turns each
    // 8-bit value v of src into 255 - v, inverting the image.
    static inline const SDeclaration Declarations[] = {
        MatrixParameter("src"), MatrixParameter("lut"), MatrixResult("dst_lut")};
    int Run(CRunArguments& in, CRunResults& out);
};
