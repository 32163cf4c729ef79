/*
 * Runs the matrix product, inversion and spectrum functions. Each Run pulls its inputs in
 * declaration order, makes one OpenCV call and returns the status of its last write to out. Invert
 * alone inspects what the library returns. It turns a failed or singular inversion into a warning
 * after the matrix has already been written.
 */
#include "catalog/matrixoperation/MatrixStatisticsProductFunctions.h"

#include <cfloat>

int CMatrixGemm::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat src1 = in.Matrix();
    const cv::Mat src2 = in.Matrix();
    const double alpha = in.Double();
    const cv::Mat src3 = in.Matrix();
    const double beta = in.Double();
    const int flags = in.Int();
    cv::Mat dst;
    cv::gemm(src1, src2, alpha, src3, beta, dst, flags);
    return out.Matrix(dst);
}

int CMatrixInvert::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat src = in.Matrix();
    const int method = in.Int();
    cv::Mat dst;
    const double outcome = cv::invert(src, dst, method);
    // dst is written before any check, so the caller receives it even when a warning follows.
    out.Matrix(dst);
    // LU and Cholesky give 0 for a matrix they cannot invert; SVD gives the
    // inverse condition number, below the depth's precision for a singular one.
    if (method == cv::DECOMP_SVD) {
        // A float matrix whose inverse condition number comes out as 1e-9, below FLT_EPSILON of
        // about 1.19e-7, draws the warning, while 0.01 returns 0; double input is held to
        // DBL_EPSILON, about 2.2e-16.
        const double precision = src.depth() == CV_32F ? FLT_EPSILON : DBL_EPSILON;
        if (outcome < precision)
            return out.Warning(QStringLiteral("The matrix src is singular: dst_invert holds its pseudo-inverse."));
        return 0;
    }
    if (outcome != 0)
        return 0;
    // LU and Cholesky both return 0 on failure, so only the method tells the two messages apart.
    if (method == cv::DECOMP_CHOLESKY) {
        return out.Warning(QStringLiteral("The matrix src is not symmetric positive definite: DECOMP_CHOLESKY cannot "
                                          "invert it, and dst_invert holds zeros."));
    }
    return out.Warning(QStringLiteral("The matrix src is singular: it has no inverse, and dst_invert holds zeros."));
}

int CMatrixMahalanobis::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat v1 = in.Matrix();
    const cv::Mat v2 = in.Matrix();
    const cv::Mat icovar = in.Matrix();
    return out.Double(cv::Mahalanobis(v1, v2, icovar));
}

int CMatrixMulSpectrums::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat a = in.Matrix();
    const cv::Mat b = in.Matrix();
    const int flags = in.Int();
    const bool conjugate = in.Int() != 0;
    cv::Mat dst;
    cv::mulSpectrums(a, b, dst, flags, conjugate);
    return out.Matrix(dst);
}

int CMatrixMulTransposed::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat src = in.Matrix();
    // Any non-zero value selects src^T * src, so a 3x2 src gives a 2x2 dst, while 0 gives src *
    // src^T, which is 3x3.
    const bool aTa = in.Int() != 0;
    const cv::Mat delta = in.Matrix();
    const double scale = in.Double();
    cv::Mat dst;
    // The -1 output type makes dst follow the depth of src.
    cv::mulTransposed(src, dst, aTa, delta, scale, -1);
    return out.Matrix(dst);
}
