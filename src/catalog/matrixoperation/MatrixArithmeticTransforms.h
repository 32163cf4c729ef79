/*
 * Declares six catalogue functions and the option tables their flags and codes are picked from.
 * Each class has static Name, Description and Declarations, and a Run in
 * MatrixArithmeticTransforms.cpp that reads the parameters in the declared order. DctFlags and
 * DftFlags feed Flags parameters, which Run reads as a single int. ColorConversionCodes feeds an
 * Option parameter that holds one code.
 */
#pragma once
// Matrix conversions and discrete transforms: polar coordinates, scaled
// absolute values, cosine and Fourier transforms, colour spaces, channels.

#include "calls/CatalogueFunction.h"

// The values are the library's DCT_INVERSE and DCT_ROWS bits. A flags value of 5 (1 | 4) asks for
// an inverse transform of each row.
inline constexpr SOptionRow DctFlags[] = {{u"DCT_INVERSE", 1}, {u"DCT_ROWS", 4}};

// Each value is a single bit. A flags value of 3 means DFT_INVERSE with DFT_SCALE: an inverse
// transform divided by the element count.
inline constexpr SOptionRow DftFlags[] = {{u"DFT_INVERSE", 1},         {u"DFT_SCALE", 2},
                                          {u"DFT_ROWS", 4},            {u"DFT_COMPLEX_OUTPUT", 16},
                                          {u"DFT_REAL_OUTPUT", 32},    {u"DFT_COMPLEX_INPUT", 64}};

// Several codes share one value, as in the library; the list shows the first.
inline constexpr SOptionRow ColorConversionCodes[] = {
    {u"COLOR_BGR2RGB", 4},      {u"COLOR_RGB2BGR", 4},      {u"COLOR_RGBA2BGRA", 5},   {u"COLOR_BGRA2RGBA", 5},
    {u"COLOR_RGB2RGBA", 0},     {u"COLOR_BGR2BGRA", 0},     {u"COLOR_RGBA2RGB", 1},    {u"COLOR_BGRA2BGR", 1},
    {u"COLOR_RGB2BGRA", 2},     {u"COLOR_RGBA2BGR", 3},     {u"COLOR_BGRA2RGB", 3},    {u"COLOR_BGR2RGBA", 2},
    {u"COLOR_RGB2GRAY", 7},     {u"COLOR_BGR2GRAY", 6},     {u"COLOR_GRAY2RGB", 8},    {u"COLOR_GRAY2BGR", 8},
    {u"COLOR_RGBA2GRAY", 11},   {u"COLOR_BGRA2GRAY", 10},   {u"COLOR_GRAY2RGBA", 9},   {u"COLOR_GRAY2BGRA", 9},
    {u"COLOR_RGB2YCrCb", 37},   {u"COLOR_BGR2YCrCb", 36},   {u"COLOR_YCrCb2RGB", 39},  {u"COLOR_YCrCb2BGR", 38},
    {u"COLOR_RGB2HSV", 41},     {u"COLOR_BGR2HSV", 40},     {u"COLOR_HSV2RGB", 55},    {u"COLOR_HSV2BGR", 54},
    {u"COLOR_RGB2HLS", 53},     {u"COLOR_BGR2HLS", 52},     {u"COLOR_HLS2RGB", 61},    {u"COLOR_HLS2BGR", 60}};

// The results are declared magnitude first, then angle, which is the order Run passes them.
class CMatrixCartToPolar final : public TCatalogueFunction<CMatrixCartToPolar>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"carttopolar";
    static constexpr const char16_t* Description =
        u"The function cv::cartToPolar calculates either the magnitude, angle, or both for every 2D vector(x(I), "
        u"y(I)) :";
    // x and y are passed together to cv::cartToPolar. With be_angle_in_degree off, the angle
    // result is in radians.
    static inline const SDeclaration Declarations[] = {
        MatrixParameter("x"), MatrixParameter("y"), CheckBox("be_angle_in_degree"),
        MatrixResult("dst_carttopolar_magnitude"), MatrixResult("dst_carttopolar_angle")};
    int Run(CRunArguments& in, CRunResults& out);
};

class CMatrixConvertScaleAbs final : public TCatalogueFunction<CMatrixConvertScaleAbs>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"convertscaleabs";
    static constexpr const char16_t* Description =
        u"On each element of the input array, the function convertScaleAbs performs three operations "
        u"sequentially : scaling, taking an absolute value, conversion to an unsigned 8-bit type :dst = "
        u"saturate_cast<uchar>(src * alpha + beta).";
    // The defaults alpha 1 and beta 0 give a plain absolute value with 8-bit saturation: an
    // element -300 becomes 255.
    static inline const SDeclaration Declarations[] = {MatrixParameter("src"), DoubleNumber("alpha", "1"),
                                                       DoubleNumber("beta", "0"), MatrixResult("dst_conv_scale_abs")};
    int Run(CRunArguments& in, CRunResults& out);
};

class CMatrixDCT final : public TCatalogueFunction<CMatrixDCT>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"dct";
    static constexpr const char16_t* Description =
        u"The function chooses the mode of operation by looking at the flags and size of the input array:\n"
        u"If (flags & DCT_INVERSE) == 0, it performs a forward 1D or 2D transform; otherwise an inverse one.\n"
        u"If (flags & DCT_ROWS) != 0, it performs a 1D transform of each row.\n"
        u"If the array is a single column or a single row, it performs a 1D transform.\n"
        u"If none of the above holds, it performs a 2D transform.\n"
        u"Tips:The function idct is not supported, as its function is implement by the flag DCT_INVERSE";
    // flags starts at 0, the forward transform. Chosen rows add DCT_INVERSE or DCT_ROWS.
    static inline const SDeclaration Declarations[] = {MatrixParameter("src"), Flags("flags", DctFlags, 0),
                                                       MatrixResult("dst_dct")};
    int Run(CRunArguments& in, CRunResults& out);
};

// flags and nonzerorows are passed to cv::dft unchanged, so the packing of a real input follows
// the chosen DftFlags.
class CMatrixDFT final : public TCatalogueFunction<CMatrixDFT>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"dft";
    static constexpr const char16_t* Description =
        u"The function cv::dft performs forwarding the Fourier transform of a 1D vector of N elements or "
        u"forwarding the 2D Fourier transform of a M x N matrix or reversing transform respectively.\n"
        u"A forward transform of a real array gives, unless DFT_COMPLEX_OUTPUT is set, a packed CCS array of the "
        u"input's size.\n"
        u"DFT_ROWS transforms each row; a single row or column gets a 1D transform, any other array a 2D one.\n"
        u"The reverse function idft is not supportted as its function is implemented by the flag DFT_INVERSE.";
    static inline const SDeclaration Declarations[] = {MatrixParameter("src"), Flags("flags", DftFlags, 0),
                                                       IntNumber("nonzerorows", "0"), MatrixResult("dst_dft")};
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
    // code starts at 4, and the first row with that value is COLOR_BGR2RGB. So a new call swaps
    // the first and third channels.
    static inline const SDeclaration Declarations[] = {MatrixParameter("src"),
                                                       Option("code", ColorConversionCodes, 4),
                                                       MatrixResult("dst_cvtcolor")};
    int Run(CRunArguments& in, CRunResults& out);
};

class CMatrixExtractChannel final : public TCatalogueFunction<CMatrixExtractChannel>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"extractchannel";
    static constexpr const char16_t* Description = u"Extracts a single channel from src (coi is 0-based index).";
    // coi is passed to cv::extractChannel as is. For example, 2 on a three-channel matrix picks
    // the last channel.
    static inline const SDeclaration Declarations[] = {MatrixParameter("src"), IntNumber("coi", "0"),
                                                       MatrixResult("dst_extractchannel")};
    int Run(CRunArguments& in, CRunResults& out);
};
