/*
 * Runs the element and vector operations: each Run reads its arguments in the order of its class's
 * Declarations, calls the library function and passes the result to out. Functions with only plain
 * parameters write into a new dst. randu, randn, randShuffle and setIdentity instead write into
 * the item matrix and return it under that item's name.
 */
#include "catalog/matrixoperation/MatrixSolverElementFunctions.h"

#include "catalog/matrixoperation/MatrixSolverFunctions.h"

int CMatrixPerspectiveTransform::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat src = in.FilledMatrix();
    const cv::Mat m = in.Matrix();
    cv::Mat dst;
    cv::perspectiveTransform(src, dst, m);
    return out.Matrix(dst);
}

int CMatrixPhase::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat x = in.FilledMatrix();
    const cv::Mat y = in.Matrix();
    // Any nonzero check-box value counts as ticked.
    const bool inDegrees = in.Int() != 0;
    cv::Mat dst;
    cv::phase(x, y, dst, inDegrees);
    return out.Matrix(dst);
}

int CMatrixPolarToCart::Run(CRunArguments& in, CRunResults& out)
{
    // An empty magnitude is the library's "every magnitude is 1".
    const cv::Mat magnitude = in.Matrix();
    const cv::Mat angle = in.FilledMatrix();
    const bool inDegrees = in.Int() != 0;
    cv::Mat x, y;
    cv::polarToCart(magnitude, angle, x, y, inDegrees);
    // x goes out before y, matching the order of the result rows dst_plartocart_x and
    // dst_plartocart_y.
    out.Matrix(x);
    return out.Matrix(y);
}

int CMatrixPow::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat src = in.FilledMatrix();
    const double power = in.Double();
    cv::Mat dst;
    cv::pow(src, power, dst);
    return out.Matrix(dst);
}

// The in/out functions change the run's copy of the user's item in place and
// return it under the item's name; the user's item changes only when the
// result is applied to it.

namespace {
// randu and randn: the copy filled from two parameter matrices.
int FillCopy(CRunArguments& in, CRunResults& out, void (*fill)(cv::InputOutputArray, cv::InputArray, cv::InputArray))
{
    const CRunArguments::SItemMatrix src = in.FilledItemMatrix();
    const cv::Mat first = in.Matrix();
    const cv::Mat second = in.Matrix();
    // cv::Mat assignment copies only the header, so the fill writes into the buffer of src.matrix
    // itself and no new matrix is allocated.
    cv::Mat filled = src.matrix;
    fill(filled, first, second);
    return out.Matrix(filled, src.Name());
}
}  // namespace

int CMatrixRandu::Run(CRunArguments& in, CRunResults& out)
{
    return FillCopy(in, out, cv::randu);
}

int CMatrixRandn::Run(CRunArguments& in, CRunResults& out)
{
    return FillCopy(in, out, cv::randn);
}

int CMatrixRandShuffle::Run(CRunArguments& in, CRunResults& out)
{
    const CRunArguments::SItemMatrix src = in.FilledItemMatrix();
    const double iterFactor = in.Double();
    cv::Mat shuffled = src.matrix;
    cv::randShuffle(shuffled, iterFactor);
    return out.Matrix(shuffled, src.Name());
}

int CMatrixScaleAdd::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat src1 = in.FilledMatrix();
    const double alpha = in.Double();
    const cv::Mat src2 = in.Matrix();
    cv::Mat dst;
    // With alpha 2, an element of src1 equal to 3 and of src2 equal to 1 becomes 7.
    cv::scaleAdd(src1, alpha, src2, dst);
    return out.Matrix(dst);
}

int CMatrixSetIdentity::Run(CRunArguments& in, CRunResults& out)
{
    const CRunArguments::SItemMatrix mtx = in.FilledItemMatrix();
    const cv::Scalar s = in.Scalar();
    // setIdentity keeps the size and type of mtx: a 2x3 matrix with s = 5 becomes rows (5, 0, 0)
    // and (0, 5, 0).
    cv::Mat identity = mtx.matrix;
    cv::setIdentity(identity, s);
    return out.Matrix(identity, mtx.Name());
}

int CMatrixSqrt::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat src = in.FilledMatrix();
    cv::Mat dst;
    cv::sqrt(src, dst);
    return out.Matrix(dst);
}

int CMatrixSubtract::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat src1 = in.FilledMatrix();
    const cv::Mat src2 = in.Matrix();
    const cv::Mat mask = in.Matrix();
    cv::Mat dst;
    // With two 8-bit inputs and -1 the result stays 8-bit, so 3 - 5 saturates to 0.
    cv::subtract(src1, src2, dst, mask, -1);
    return out.Matrix(dst);
}

int CMatrixTransform::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat src = in.FilledMatrix();
    const cv::Mat mtx = in.Matrix();
    cv::Mat dst;
    // A 2-channel point (1, 1) with mtx rows (1, 0, 5) and (0, 1, -2) takes the added 1 and
    // becomes (6, -1).
    cv::transform(src, dst, mtx);
    return out.Matrix(dst);
}
