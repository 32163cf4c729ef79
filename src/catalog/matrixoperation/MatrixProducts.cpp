/*
 * Runs gemm, Mahalanobis and mulTransposed: each Run reads its arguments in the order of its
 * class's Declarations, calls the library function and hands its single result to out.
 */
#include "catalog/matrixoperation/MatrixProducts.h"

int CMatrixGemm::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat src1 = in.Matrix();
    const cv::Mat src2 = in.Matrix();
    const double alpha = in.Double();
    const cv::Mat src3 = in.Matrix();
    const double beta = in.Double();
    // The ticked GEMM rows arrive as one OR-ed int, so GEMM_1_T with GEMM_3_T passes both bits at
    // once.
    const int flags = in.FlagSet();
    cv::Mat dst;
    cv::gemm(src1, src2, alpha, src3, beta, dst, flags);
    return out.Matrix(dst);
}

int CMatrixMahalanobis::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat v1 = in.Matrix();
    const cv::Mat v2 = in.Matrix();
    const cv::Mat icovar = in.Matrix();
    return out.Double(cv::Mahalanobis(v1, v2, icovar));
}

int CMatrixMulTransposed::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat src = in.Matrix();
    const bool aTa = in.Int() != 0;
    const cv::Mat delta = in.Matrix();
    const double scale = in.Double();
    cv::Mat dst;
    cv::mulTransposed(src, dst, aTa, delta, scale, -1);
    return out.Matrix(dst);
}
