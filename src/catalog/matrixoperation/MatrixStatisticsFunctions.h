/*
 * Declares the measuring and normalizing catalogue functions, together with the two option tables
 * their normtype choices come from. Each table row pairs a label with the integer that is passed
 * on as the norm type. Those integers must therefore stay equal to the OpenCV NormTypes constants
 * of the same names. The Option defaults of 4 pick the NORM_L2 row of either table.
 */
#pragma once
// Matrix operations that measure a matrix (means, deviations, extremes and
// norms) or scale it by a measure.

#include "calls/CatalogueFunction.h"
#include "data/NewData.h"

// NORM_HAMMING and NORM_HAMMING2 are valid only for 8-bit unsigned input, as the assert quoted in
// the norm descriptions shows.
inline constexpr SOptionRow MatrixNormTypeRows[] = {{u"NORM_INF", 1}, {u"NORM_L1", 2}, {u"NORM_L2", 4},
    {u"NORM_L2SQR", 5}, {u"NORM_HAMMING", 6}, {u"NORM_HAMMING2", 7}};
// Leaves out NORM_L2SQR and the Hamming norms, and adds NORM_MINMAX, which scales src into the
// range between alpha and beta instead of to a norm.
inline constexpr SOptionRow MatrixNormalizeTypeRows[] = {
    {u"NORM_INF", 1}, {u"NORM_L1", 2}, {u"NORM_L2", 4}, {u"NORM_MINMAX", 32}};

// Counts only the positions where the mask is non-zero; src 1, 2, 3, 6 with mask 1, 1, 1, 0 gives
// 2.
class CMatrixMean final : public TCatalogueFunction<CMatrixMean>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"mean";
    static constexpr const char16_t* Description =
        u"The function cv::mean calculates the mean value M of array elements,independently for each channel, and "
        u"return it."
        u"\nWhen all the mask elements are 0, the function returns Scalar::all(0).";
    static inline const SDeclaration Declarations[] = {
        MatrixParameter("src"), OptionalMatrixParameter("mask"), ScalarResult("dst_mean").WithFlags(0x500)};
    int Run(CRunArguments& in, CRunResults& out);
};

// Mean and deviation are both per channel; 2, 4, 6, 8 give 5 and sqrt(5).
class CMatrixMeanStdDev final : public TCatalogueFunction<CMatrixMeanStdDev>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"meanstddev";
    static constexpr const char16_t* Description =
        u"The function cv::meanStdDev calculates the mean and the standard deviation M of array elements "
        u"independently for each channel and returns it via theoutput parameters."
        u"\nWhen all the mask elements are 0, the function returns mean = stddev = Scalar::all(0).";
    static inline const SDeclaration Declarations[] = {MatrixParameter("src"), OptionalMatrixParameter("mask"),
        ScalarResult("dst_meanstddev_mean").WithFlags(0x500), MatrixResult("dst_meanstddev_stddev")};
    int Run(CRunArguments& in, CRunResults& out);
};

// min and max come back as doubles whatever the depth of src.
class CMatrixMinMaxIndex final : public TCatalogueFunction<CMatrixMinMaxIndex>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"minmaxindex";
    static constexpr const char16_t* Description = u"";
    // The index results are integer matrices: one row per dimension.
    static inline const SDeclaration Declarations[] = {MatrixParameter("src"), OptionalMatrixParameter("mask"),
        DoubleResult("min"), DoubleResult("max"),
        Declaration("dst_minidx", 0x500, VARIANT_TYPE_INT, NewDataKindMatrix, 1, 0, 22, QString()),
        Declaration("dst_maxidx", 0x500, VARIANT_TYPE_INT, NewDataKindMatrix, 1, 0, 22, QString())};
    int Run(CRunArguments& in, CRunResults& out);
};

// In the 2x2 matrix with rows 5, 1 and 3, 9, the minimum is at (1, 0) and the maximum at (1, 1), x
// being the column.
class CMatrixMinMaxLoc final : public TCatalogueFunction<CMatrixMinMaxLoc>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"minmaxloc";
    static constexpr const char16_t* Description = u"";
    static inline const SDeclaration Declarations[] = {MatrixParameter("src"), OptionalMatrixParameter("mask"),
        DoubleResult("min"), DoubleResult("max"), PointResult("dst_minloc").WithFlags(0x500),
        PointResult("dst_maxloc").WithFlags(0x500)};
    int Run(CRunArguments& in, CRunResults& out);
};

// For src 3, -4, NORM_L1 gives 7, NORM_L2 gives 5 and NORM_INF gives 4.
class CMatrixNorm1 final : public TCatalogueFunction<CMatrixNorm1>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"norm1";
    static constexpr const char16_t* Description =
        u"This version of #norm calculates the absolute norm of src1. The type of norm to calculate is specified "
        u"using #NormTypes.\nTips:Inner assert code:{CV_Assert( normType == NORM_INF || normType == NORM_L1 "
        u"||normType == NORM_L2 || normType == NORM_L2SQR ||((normType == NORM_HAMMING || normType == NORM_HAMMING2) "
        u"&& _src.type() == CV_8U));} ";
    static inline const SDeclaration Declarations[] = {MatrixParameter("src"),
        Option("normtype", MatrixNormTypeRows, 4), OptionalMatrixParameter("mask"), DoubleResult("norm")};
    int Run(CRunArguments& in, CRunResults& out);
};

// src1 3, 4 and src2 0, 4 give 3 absolute and 0.75 relative under NORM_L2.
class CMatrixNorm2 final : public TCatalogueFunction<CMatrixNorm2>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"norm2";
    static constexpr const char16_t* Description =
        u"This version of cv::norm calculates the absolute difference norm or the relative difference norm of "
        u"arrays src1 and src2.The type of norm to calculate is specified using #NormTypes.\nTips:Inner assert "
        u"code:{CV_Assert(normType == NORM_INF || normType == NORM_L1 || normType == NORM_L2 || normType == "
        u"NORM_L2SQR || ((normType == NORM_HAMMING || normType == NORM_HAMMING2) && _src.type() == CV_8U)); } ";
    static inline const SDeclaration Declarations[] = {MatrixParameter("src1"), MatrixParameter("src2"),
        Option("normtype", MatrixNormTypeRows, 4), CheckBox("is_relative"), OptionalMatrixParameter("mask"),
        DoubleResult("norm")};
    int Run(CRunArguments& in, CRunResults& out);
};

// alpha 1 with NORM_L2 turns 3, 4 into 0.6, 0.8; NORM_MINMAX with alpha 0 and beta 1 turns 10, 20,
// 30 into 0, 0.5, 1.
class CMatrixNormalize final : public TCatalogueFunction<CMatrixNormalize>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"normalize";
    static constexpr const char16_t* Description =
        u"The function cv::normalize normalizes scale and shift the input array elements."
        u"\nWith a mask, only the elements under it are measured and changed."
        u"\nSparse matrices are measured by their non-zero elements only, and NORM_MINMAX does not apply to them.";
    static inline const SDeclaration Declarations[] = {MatrixParameter("src"), DoubleNumber("alpha", "1"),
        DoubleNumber("beta", "0"), Option("normtype", MatrixNormalizeTypeRows, 4), OptionalMatrixParameter("mask"),
        MatrixResult("dst_normalize")};
    int Run(CRunArguments& in, CRunResults& out);
};
