/*
 * Declares the catalogue functions run in MatrixSolverFunctions.cpp. Each class has a Name, a
 * user-facing Description and a Declarations array listing parameters first and results last. Run
 * reads arguments in that array's order and appends results in it, so moving or inserting an entry
 * changes which value each read returns. The option tables in MatrixSolverOptions pair a label
 * with the integer the library expects.
 */
#pragma once
// Matrix operations that solve equations, sort, reduce a matrix to fewer
// values or rearrange its elements and channels.

#include "calls/CatalogueFunction.h"
#include "common/VariantValue.h"
#include "data/NewData.h"

// ------------------------------------------------------------ option tables

// In a namespace of their own: the other matrix operation headers have option
// tables of their own, some over the same library values.
namespace MatrixSolverOptions {
// The values match cv::REDUCE_SUM to cv::REDUCE_MIN, and the reduce Run passes the chosen value
// straight to cv::reduce.
inline constexpr SOptionRow ReduceTypeRows[] = {
    {u"REDUCE_SUM", 0}, {u"REDUCE_AVG", 1}, {u"REDUCE_MAX", 2}, {u"REDUCE_MIN", 3}};
// The values match the library's decomposition types. DECOMP_NORMAL is a flag of 16 added to a
// method; chosen on its own it equals 16 | DECOMP_LU, since LU is 0, so the normal equations are
// solved by LU.
inline constexpr SOptionRow DecompositionRows[] = {
    {u"DECOMP_LU", 0},       {u"DECOMP_SVD", 1}, {u"DECOMP_EIG", 2},
    {u"DECOMP_CHOLESKY", 3}, {u"DECOMP_QR", 4},  {u"DECOMP_NORMAL", 16}};
// Direction and order values share no bits (0 or 1 against 0 or 16), which lets the sort helper
// join them with a bitwise or.
inline constexpr SOptionRow SortDirectionRows[] = {{u"SORT_EVERY_ROW", 0}, {u"SORT_EVERY_COLUMN", 1}};
inline constexpr SOptionRow SortOrderRows[] = {{u"CV_SORT_ASCENDING", 0}, {u"CV_SORT_DESCENDING", 16}};
}  // namespace MatrixSolverOptions

// ---------------------------------------------------------------- functions

class CMatrixReduce final : public TCatalogueFunction<CMatrixReduce>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"reduce";
    static constexpr const char16_t* Description =
        u"The function #reduce reduces the matrix to a vector by treating the matrix rows/columns as a set of 1D "
        u"vectors and performing the specified operation on the vectors until a single row/column is obtained.\n"
        u"dim 0 reduces the matrix to a single row, dim 1 to a single column.";
    // There are three inputs, then one result: src, dim defaulting to 0 (one row), the reduce type
    // defaulting to REDUCE_SUM, and dst_reduce. Run rejects any dim but 0 and 1 with an error.
    static inline const SDeclaration Declarations[] = {MatrixParameter("src"), IntNumber("dim", "0"),
                                                       Option("reducetype", MatrixSolverOptions::ReduceTypeRows, 0),
                                                       MatrixResult("dst_reduce")};
    int Run(CRunArguments& in, CRunResults& out);
};

class CMatrixRepeat final : public TCatalogueFunction<CMatrixRepeat>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"repeat";
    static constexpr const char16_t* Description =
        u"The function cv::repeat duplicates the input array one or more times along each of the two axes.";
    // ny and nx both default to 2, so an untouched call doubles src in each direction.
    static inline const SDeclaration Declarations[] = {MatrixParameter("src"), IntNumber("ny", "2"),
                                                       IntNumber("nx", "2"), MatrixResult("dst_repeat")};
    int Run(CRunArguments& in, CRunResults& out);
};

class CMatrixSolve final : public TCatalogueFunction<CMatrixSolve>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"solve";
    static constexpr const char16_t* Description =
        u"The function cv::solve solves a linear system or least-squares problem (the latter is possible with SVD "
        u"or QR methods, or by specifying the flag #DECOMP_NORMAL).\n"
        u"It finds dst that minimises |src1 * dst - src2|; DECOMP_LU and DECOMP_CHOLESKY need a non-singular src1.";
    // The option named reducetype holds the decomposition method. Its default 0 is DECOMP_LU,
    // which needs a non-singular square src1, or Run returns zeros with a warning.
    static inline const SDeclaration Declarations[] = {MatrixParameter("src1"), MatrixParameter("src2"),
                                                       Option("reducetype", MatrixSolverOptions::DecompositionRows, 0),
                                                       MatrixResult("dst_solve")};
    int Run(CRunArguments& in, CRunResults& out);
};

class CMatrixSolveCubic final : public TCatalogueFunction<CMatrixSolveCubic>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"solvecubic";
    static constexpr const char16_t* Description = u"The function solveCubic finds the real roots of a cubic equation.";
    // coeffs is expected to hold three or four coefficients; the roots come back as one matrix and
    // their count is not reported.
    static inline const SDeclaration Declarations[] = {MatrixParameter("coeffs"),
                                                       MatrixResult("dst_solvecubic_roots")};
    int Run(CRunArguments& in, CRunResults& out);
};

class CMatrixSolvePoly final : public TCatalogueFunction<CMatrixSolvePoly>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"solvepoly";
    static constexpr const char16_t* Description =
        u"The function cv::solvePoly finds real and complex roots of a polynomial equation.";
    // maxiters defaults to 300 and bounds the library's iterations. The roots come as complex
    // pairs, and a single coefficient yields an empty result plus a warning.
    static inline const SDeclaration Declarations[] = {MatrixParameter("coeffs"), IntNumber("maxiters", "300"),
                                                       MatrixResult("dst_solvepoly_roots")};
    int Run(CRunArguments& in, CRunResults& out);
};

class CMatrixSort final : public TCatalogueFunction<CMatrixSort>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"sort";
    static constexpr const char16_t* Description =
        u"The function cv::sort sorts each matrix row or each matrix column in ascending or descending order.\n"
        u"It sorts the elements themselves; sortidx gives their indices instead.";
    // Both options default to 0, giving a row-wise ascending sort; the shared helper ors the two
    // values into one flag.
    static inline const SDeclaration Declarations[] = {
        MatrixParameter("src"), Option("row_column", MatrixSolverOptions::SortDirectionRows, 0),
        Option("asc_desc", MatrixSolverOptions::SortOrderRows, 0), MatrixResult("dst_sort")};
    int Run(CRunArguments& in, CRunResults& out);
};

class CMatrixSortIdx final : public TCatalogueFunction<CMatrixSortIdx>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"sortidx";
    static constexpr const char16_t* Description =
        u"The function cv::sortIdx sorts each matrix row or each matrix column in the ascending or descending "
        u"order.\nInstead of reordering the elements themselves, it stores the indices of sorted elements in the "
        u"output array.";
    // The inputs are the same as for sort and are read by the same helper, but dst_sortidx holds
    // integer indices rather than the values.
    static inline const SDeclaration Declarations[] = {
        MatrixParameter("src"), Option("row_column", MatrixSolverOptions::SortDirectionRows, 0),
        Option("asc_desc", MatrixSolverOptions::SortOrderRows, 0), MatrixResult("dst_sortidx")};
    int Run(CRunArguments& in, CRunResults& out);
};

class CMatrixSplit final : public TCatalogueFunction<CMatrixSplit>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"split";
    static constexpr const char16_t* Description =
        u"The function cv::split splits a multi-channel array into separate single-channel arrays.\n"
        u"Channels 0 to 2 are returned; further channels are not.";
    // There are exactly three result slots. Run appends one plane per slot in channel order, so a
    // source with fewer channels leaves later slots unappended.
    static inline const SDeclaration Declarations[] = {MatrixParameter("src"), MatrixResult("dst_split_channel_0"),
                                                       MatrixResult("dst_split_channel_1"),
                                                       MatrixResult("dst_split_channel_2")};
    int Run(CRunArguments& in, CRunResults& out);
};

class CMatrixSum final : public TCatalogueFunction<CMatrixSum>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"sum";
    static constexpr const char16_t* Description =
        u"The function cv::sum calculates and returns the sum of array elements, independently for each channel.";
    // The result is a Scalar holding one sum per channel.
    static inline const SDeclaration Declarations[] = {MatrixParameter("src"),
                                                       ScalarResult("dst_sum").WithFlags(0x500)};
    int Run(CRunArguments& in, CRunResults& out);
};

class CMatrixTrace final : public TCatalogueFunction<CMatrixTrace>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"trace";
    static constexpr const char16_t* Description =
        u"The function cv::trace returns the sum of the diagonal elements of the matrix mtx .";
    // The result is a Scalar; for a multi-channel src each channel's diagonal is summed
    // separately.
    static inline const SDeclaration Declarations[] = {MatrixParameter("src"),
                                                       ScalarResult("dst_trace").WithFlags(0x500)};
    int Run(CRunArguments& in, CRunResults& out);
};

class CMatrixTranspose final : public TCatalogueFunction<CMatrixTranspose>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"transpose";
    static constexpr const char16_t* Description =
        u"The function cv::transpose transposes the matrix src:\n\tdst(i, j) = src(j, i)";
    // dst has the rows and columns of src swapped, so a 2x3 src gives a 3x2 dst.
    static inline const SDeclaration Declarations[] = {MatrixParameter("src"), MatrixResult("dst_transpose")};
    int Run(CRunArguments& in, CRunResults& out);
};
