/*
 * Each Run reads its arguments in declaration order, hands them to the matching OpenCV transform
 * and appends the single result matrix.
 */
#include "catalog/matrixoperation/MatrixSpectralTransforms.h"

int CMatrixDCT::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat src = in.Matrix();
    const int flags = in.FlagSet();
    cv::Mat dst;
    cv::dct(src, dst, flags);
    return out.Matrix(dst);
}

int CMatrixDFT::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat src = in.Matrix();
    const int flags = in.FlagSet();
    // 0 treats every row as possibly nonzero; a positive count lets the library skip work on the
    // rows beyond it.
    const int nonzeroRows = in.Int();
    cv::Mat dst;
    cv::dft(src, dst, flags, nonzeroRows);
    return out.Matrix(dst);
}

int CMatrixMulSpectrums::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat a = in.Matrix();
    const cv::Mat b = in.Matrix();
    const int flags = in.FlagSet();
    const bool conjugate = in.Int() != 0;
    cv::Mat dst;
    cv::mulSpectrums(a, b, dst, flags, conjugate);
    return out.Matrix(dst);
}
