/*
 * Runs each catalogue function by reading its arguments from `in` one after another, in the order
 * of its class's declarations, passing them to the matching OpenCV call and appending results to
 * `out` in declaration order. One helper serves both sort and sortidx. The solvers add a warning
 * next to their matrix where the library's result alone says nothing. The registration function at
 * the end adds each operation class to the catalogue registrar.
 */
#include "catalog/matrixoperation/MatrixSolverFunctions.h"

#include "catalog/matrixoperation/MatrixOperationFunctions.h"
#include "catalog/matrixoperation/MatrixSolverElementFunctions.h"

#include <algorithm>
#include <vector>

// ---------------------------------------------------------------- functions

int CMatrixReduce::Run(CRunArguments& in, CRunResults& out)
{
    // The three reads must keep this order: src first, then dim, then the reduce type chosen from
    // ReduceTypeRows.
    const cv::Mat src = in.FilledMatrix();
    const int dim = in.Int();
    const int reduceType = in.Int();
    // The library takes any dim but 0 as 1 without a word.
    if (dim != 0 && dim != 1)
        return out.Error(QStringLiteral("dim must be 0 (reduce to a single row) or 1 (to a single column)."));
    cv::Mat dst;
    // A dtype of -1 asks for the type of src.
    cv::reduce(src, dst, dim, reduceType, -1);
    return out.Matrix(dst);
}

int CMatrixRepeat::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat src = in.FilledMatrix();
    const int ny = in.Int();
    const int nx = in.Int();
    cv::Mat dst;
    // This makes ny copies down and nx across: a 2x3 src with the defaults 2 and 2 becomes 4x6.
    cv::repeat(src, ny, nx, dst);
    return out.Matrix(dst);
}

int CMatrixSolve::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat src1 = in.FilledMatrix();
    const cv::Mat src2 = in.Matrix();
    const int method = in.Int();
    cv::Mat dst;
    // method is a DecompositionRows value; with DECOMP_SVD or DECOMP_QR a singular or non-square
    // src1 still yields a least-squares dst and true.
    const bool solved = cv::solve(src1, src2, dst, method);
    if (solved)
        return out.Matrix(dst);
    // The library says only false and leaves dst undefined: zeros and a word,
    // so that nothing passes for the solution.
    dst.setTo(cv::Scalar::all(0));
    // The zero matrix is appended before the warning, so the result slot is filled on both paths.
    out.Matrix(dst);
    return out.Warning(QStringLiteral(
        "The system has no unique solution (src1 is singular, or not positive definite for DECOMP_CHOLESKY): "
        "dst_solve holds zeros. DECOMP_SVD or DECOMP_QR give a least-squares solution."));
}

int CMatrixSolveCubic::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat coeffs = in.FilledMatrix();
    cv::Mat roots;
    // The count of real roots that the library returns is dropped; only the roots matrix is
    // appended.
    cv::solveCubic(coeffs, roots);
    return out.Matrix(roots);
}

int CMatrixSolvePoly::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat coeffs = in.FilledMatrix();
    const int maxIters = in.Int();
    cv::Mat roots;
    cv::solvePoly(coeffs, roots, maxIters);
    // The matrix is appended before the check, so the result slot exists even when it is empty.
    out.Matrix(roots);
    // A single coefficient gives an empty roots matrix, which says nothing by itself.
    if (roots.empty())
        return out.Warning(QStringLiteral("The polynomial is a constant: it has no roots."));
    return 0;
}

namespace {
// sort and sortidx: the direction and the order joined into the library's flags.
int SortWith(CRunArguments& in, CRunResults& out, void (*sort)(cv::InputArray, cv::OutputArray, int))
{
    // Both values come from the option tables. Direction is 0 or 1 and order is 0 or 16, so their
    // bits never overlap; a column-wise descending sort passes 1 | 16 = 17.
    const cv::Mat src = in.FilledMatrix();
    const int direction = in.Int();
    const int order = in.Int();
    cv::Mat dst;
    sort(src, dst, direction | order);
    return out.Matrix(dst);
}
}  // namespace

int CMatrixSort::Run(CRunArguments& in, CRunResults& out)
{
    // cv::sort reorders the values themselves, while sortidx passes cv::sortIdx, which writes
    // integer indices instead.
    return SortWith(in, out, cv::sort);
}

int CMatrixSortIdx::Run(CRunArguments& in, CRunResults& out)
{
    return SortWith(in, out, cv::sortIdx);
}

int CMatrixSplit::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat src = in.FilledMatrix();
    std::vector<cv::Mat> planes;
    cv::split(src, planes);
    // Three result declarations: further channels are not returned.
    const size_t count = std::min<size_t>(planes.size(), 3);
    // Planes are appended in channel order, so a one-channel src fills only dst_split_channel_0.
    for (size_t i = 0; i < count; ++i)
        out.Matrix(planes[i]);
    return 0;
}

int CMatrixSum::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat src = in.Matrix();
    // Each channel is summed separately; unused entries of the Scalar stay 0 for sources with
    // fewer than four channels.
    return out.Scalar(cv::sum(src));
}

int CMatrixTrace::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat src = in.Matrix();
    // trace sums src(i, i) for i below the smaller of rows and cols, so a non-square matrix is
    // accepted.
    return out.Scalar(cv::trace(src));
}

int CMatrixTranspose::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat src = in.FilledMatrix();
    cv::Mat dst;
    cv::transpose(src, dst);
    return out.Matrix(dst);
}

// ------------------------------------------------------------- registration

void RegisterMatrixOperations48To70(CCatalogueRegistrar& registrar)
{
    // Three classes are added with a name string passed alongside; the rest are added by type
    // alone.
    registrar.Add<CMatrixPerspectiveTransform>(QStringLiteral("perspectivetransform"));
    registrar.Add<CMatrixPhase>();
    registrar.Add<CMatrixPolarToCart>(QStringLiteral("polartocart"));
    registrar.Add<CMatrixPow>();
    registrar.Add<CMatrixRandu>();
    registrar.Add<CMatrixRandn>();
    registrar.Add<CMatrixRandShuffle>();
    registrar.Add<CMatrixReduce>();
    registrar.Add<CMatrixRepeat>();
    registrar.Add<CMatrixScaleAdd>();
    registrar.Add<CMatrixSetIdentity>();
    registrar.Add<CMatrixSolve>();
    registrar.Add<CMatrixSolveCubic>();
    registrar.Add<CMatrixSolvePoly>();
    registrar.Add<CMatrixSort>();
    registrar.Add<CMatrixSortIdx>();
    registrar.Add<CMatrixSplit>();
    registrar.Add<CMatrixSqrt>();
    registrar.Add<CMatrixSubtract>();
    registrar.Add<CMatrixSum>();
    registrar.Add<CMatrixTrace>();
    registrar.Add<CMatrixTransform>(QStringLiteral("transform"));
    registrar.Add<CMatrixTranspose>();
}
