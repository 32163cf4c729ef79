/*
 * Declares the element-wise and rearranging catalogue functions, whose Run bodies each make one
 * OpenCV call. Each class gives a Name, a Description shown as help, and Declarations listing the
 * inputs and then the one result. Run reads the inputs back in that same order, so Declarations
 * and Run must change together.
 */
#pragma once
// Matrix operations that map matrices element by element, or rearrange them,
// into one matrix of the same size.

#include "calls/CatalogueFunction.h"

// flipcode defaults to 0, the flip around the x-axis, which turns the rows 1, 2 and 3, 4 into 3, 4
// and 1, 2.
class CMatrixFlip final : public TCatalogueFunction<CMatrixFlip>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"flip";
    static constexpr const char16_t* Description =
        u"The function cv::flip flips the array in one of three different ways (row and column indices are 0-based)"
        u"\nflipcode 0 flips the array around the x-axis, a positive flipcode around the y-axis and a negative "
        u"flipcode around both axes.";
    static inline const SDeclaration Declarations[] = {
        MatrixParameter("src"), IntNumber("flipcode", "0"), MatrixResult("dst_flip")};
    int Run(CRunArguments& in, CRunResults& out);
};

// lowerb and upperb are matrices compared position by position; for src 5, 10, 15 with both bounds
// 8 and 12 everywhere, only the middle element gives 255.
class CMatrixInRange final : public TCatalogueFunction<CMatrixInRange>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"inrange";
    static constexpr const char16_t* Description =
        u"The function checks the range as follows:"
        u"\n\tdst(I) = lowerb(I) <= src(I) <= upperb(I) for a single-channel src;"
        u"\n\tfor a multi-channel src every channel of src(I) must lie within the bounds of its channel."
        u"\ndst(I) is 255 where src(I) lies within the bounds and 0 otherwise.";
    static inline const SDeclaration Declarations[] = {
        MatrixParameter("src"), MatrixParameter("lowerb"), MatrixParameter("upperb"), MatrixResult("dst_inrange")};
    int Run(CRunArguments& in, CRunResults& out);
};

// For src 1 and 100, dst holds 0 and about 4.605.
class CMatrixLog final : public TCatalogueFunction<CMatrixLog>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"log";
    static constexpr const char16_t* Description =
        u"The function cv::log calculates the natural logarithm of every element of the input array: dst(I) = "
        u"log(src(I))."
        u"\nThe output is not defined for zero, negative and special (NaN, Inf) values.";
    static inline const SDeclaration Declarations[] = {MatrixParameter("src"), MatrixResult("dst_log")};
    int Run(CRunArguments& in, CRunResults& out);
};

// The second matrix is a table indexed by the values of src: with a table whose entry k holds 255
// - k, an unsigned 8-bit src of 0, 10 becomes 255, 245.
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
    static inline const SDeclaration Declarations[] = {
        MatrixParameter("src"), MatrixParameter("lut"), MatrixResult("dst_lut")};
    int Run(CRunArguments& in, CRunResults& out);
};

// x and y must share size and type; for x 3 and y 4, dst holds 5.
class CMatrixMagnitude final : public TCatalogueFunction<CMatrixMagnitude>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"magnitude";
    static constexpr const char16_t* Description =
        u"The function cv::magnitude calculates the magnitude of 2D vectors formed from the corresponding elements "
        u"of x and y arrays :\n\tdst(I) = sqrt(x(I) ^ 2 + y(I) ^ 2 )";
    static inline const SDeclaration Declarations[] = {
        MatrixParameter("x"), MatrixParameter("y"), MatrixResult("dst_magnitude")};
    int Run(CRunArguments& in, CRunResults& out);
};

// Takes the larger value at each position, so 1, 7 against 4, 2 gives 4, 7.
class CMatrixMax final : public TCatalogueFunction<CMatrixMax>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"max";
    static constexpr const char16_t* Description = u"";
    static inline const SDeclaration Declarations[] = {
        MatrixParameter("src1"), MatrixParameter("src2"), MatrixResult("dst_max")};
    int Run(CRunArguments& in, CRunResults& out);
};

// Takes the smaller value at each position, so 1, 7 against 4, 2 gives 1, 2.
class CMatrixMin final : public TCatalogueFunction<CMatrixMin>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"min";
    static constexpr const char16_t* Description = u"";
    static inline const SDeclaration Declarations[] = {
        MatrixParameter("src1"), MatrixParameter("src2"), MatrixResult("dst_min")};
    int Run(CRunArguments& in, CRunResults& out);
};

// scale defaults to 1; with scale 0.5, 4 times 6 gives 12.
class CMatrixMultiply final : public TCatalogueFunction<CMatrixMultiply>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"multiply";
    static constexpr const char16_t* Description =
        u"The function multiply calculates the per-element product of two arrays:\n\t\tdst(I) = saturate(scale * "
        u"src1(I) * src2(I))";
    static inline const SDeclaration Declarations[] = {
        MatrixParameter("src1"), MatrixParameter("src2"), DoubleNumber("scale", "1"), MatrixResult("dst_multiply")};
    int Run(CRunArguments& in, CRunResults& out);
};
