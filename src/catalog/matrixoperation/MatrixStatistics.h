/*
 * Declares the catalogue functions that measure a matrix, collapse it to a row or column, or
 * rescale it. Each is a final class that passes itself as the template argument of
 * TCatalogueFunction and reuses its constructors. Each class carries the same static trio: Name,
 * the key it is known by; Description, the help text; and Declarations, which lists the inputs
 * first and the results after. Masks and other optional inputs may be left empty. Run takes the
 * argument list and the result list and returns an int status.
 */
#pragma once
// Measures of a matrix (counts, sums, means, deviations, extremes and norms),
// its reduction to a row or a column, and its scaling by a measure.

#include "calls/CatalogueFunction.h"
#include "calls/CatalogueOptions.h"
#include "catalog/matrixoperation/MatrixOperationOptions.h"

// Counts the elements of src that are not zero and returns the total as the integer result count;
// for example, a 2x2 matrix holding 0, 3, 0 and 7 gives 2.
class CMatrixCountNonZero final : public TCatalogueFunction<CMatrixCountNonZero>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"countnonzero";
    static constexpr const char16_t* Description = u"";
    static inline const SDeclaration Declarations[] = {MatrixParameter("src"), IntResult("count")};
    int Run(CRunArguments& in, CRunResults& out);
};

// Gives one scalar holding one mean per channel; for a single-channel 1x4 src of 2, 4, 6, 8 with
// no mask, the first component is 5.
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
        MatrixParameter("src"), OptionalMatrixParameter("mask"), ScalarItemResult("dst_mean")};
    int Run(CRunArguments& in, CRunResults& out);
};

// Both results come from the same src and mask. The deviation divides by the element count, not
// the count less one, so 2, 4, 6, 8 give a mean of 5 and a deviation of sqrt(5), about 2.236.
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
        ScalarItemResult("dst_meanstddev_mean"), MatrixResult("dst_meanstddev_stddev")};
    int Run(CRunArguments& in, CRunResults& out);
};

// Index matrices rather than points let this cover matrices with more than two dimensions.
class CMatrixMinMaxIndex final : public TCatalogueFunction<CMatrixMinMaxIndex>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"minmaxindex";
    static constexpr const char16_t* Description = u"";
    // The index results are integer matrices: one row per dimension.
    static inline const SDeclaration Declarations[] = {MatrixParameter("src"), OptionalMatrixParameter("mask"),
        DoubleResult("min"), DoubleResult("max"),
        MatrixResult("dst_minidx").WithValueType(VARIANT_TYPE_INT),
        MatrixResult("dst_maxidx").WithValueType(VARIANT_TYPE_INT)};
    int Run(CRunArguments& in, CRunResults& out);
};

// Gives the same two extreme values as minmaxindex, but their positions as points with x the
// column and y the row; for the row 4, 1, 9 the minimum is at (1, 0) and the maximum at (2, 0).
class CMatrixMinMaxLoc final : public TCatalogueFunction<CMatrixMinMaxLoc>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"minmaxloc";
    static constexpr const char16_t* Description = u"";
    static inline const SDeclaration Declarations[] = {MatrixParameter("src"), OptionalMatrixParameter("mask"),
        DoubleResult("min"), DoubleResult("max"), PointItemResult("dst_minloc"),
        PointItemResult("dst_maxloc")};
    int Run(CRunArguments& in, CRunResults& out);
};

// Measures one matrix with the norm in normtype, NORM_L2 unless changed; for src 3, -4, NORM_L1
// gives 7, NORM_L2 gives 5, NORM_L2SQR gives 25 and NORM_INF gives 4.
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
        Option("normtype", MatrixNormRows, cv::NORM_L2), OptionalMatrixParameter("mask"), DoubleResult("norm")};
    int Run(CRunArguments& in, CRunResults& out);
};

// The relative difference norm is the difference norm divided by the norm of src2, so under
// NORM_L2 src1 3, 4 against src2 0, 4 gives 3 absolute and 0.75 relative.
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
        Option("normtype", MatrixNormRows, cv::NORM_L2), CheckBox("is_relative"), OptionalMatrixParameter("mask"),
        DoubleResult("norm")};
    int Run(CRunArguments& in, CRunResults& out);
};

// With NORM_INF, NORM_L1 or NORM_L2, alpha is the norm dst should reach, so src 3, 4 with the
// defaults becomes 0.6, 0.8. With NORM_MINMAX, alpha and beta bound the value range, so 10, 20, 30
// with alpha 0 and beta 1 becomes 0, 0.5, 1.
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
        DoubleNumber("beta", "0"), Option("normtype", NormalizeTypeRows, cv::NORM_L2), OptionalMatrixParameter("mask"),
        MatrixResult("dst_normalize")};
    int Run(CRunArguments& in, CRunResults& out);
};

// With the default REDUCE_SUM, the 2x3 matrix with rows 1, 2, 3 and 4, 5, 6 reduces with dim 0 to
// the row 5, 7, 9 and with dim 1 to the column 6, 15.
class CMatrixReduce final : public TCatalogueFunction<CMatrixReduce>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"reduce";
    static constexpr const char16_t* Description =
        u"The function #reduce reduces the matrix to a vector by treating the matrix rows/columns as a set of 1D "
        u"vectors and performing the specified operation on the vectors until a single row/column is obtained.\n"
        u"dim 0 reduces the matrix to a single row, dim 1 to a single column.";
    // The library takes any dim but 0 as 1 without a word.
    static inline const SDeclaration Declarations[] = {
        MatrixParameter("src"), IntNumber("dim", "0").Between(0, 1),
        Option("reducetype", MatrixOperationOptions::ReduceTypeRows, cv::REDUCE_SUM), MatrixResult("dst_reduce")};
    int Run(CRunArguments& in, CRunResults& out);
};

// Has no mask; a single-channel src of 1, 2, 3 gives 6 in the first component and 0 in the rest.
class CMatrixSum final : public TCatalogueFunction<CMatrixSum>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"sum";
    static constexpr const char16_t* Description =
        u"The function cv::sum calculates and returns the sum of array elements, independently for each channel.";
    static inline const SDeclaration Declarations[] = {MatrixParameter("src"),
                                                       ScalarItemResult("dst_sum")};
    int Run(CRunArguments& in, CRunResults& out);
};
