/*
 * Runs the element-wise catalogue functions. Each Run reads its inputs in the order they are
 * declared, hands them to the OpenCV call of the same kind, writes the single result matrix and
 * returns what out.Matrix returns.
 */
#include "catalog/matrixoperation/MatrixStatisticsElementFunctions.h"

int CMatrixFlip::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat src = in.Matrix();
    // Any int is passed on and only its sign matters, so 5 flips like 1 and -3 flips like -1.
    const int flipCode = in.Int();
    cv::Mat dst;
    cv::flip(src, dst, flipCode);
    return out.Matrix(dst);
}

int CMatrixInRange::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat src = in.Matrix();
    const cv::Mat lowerb = in.Matrix();
    const cv::Mat upperb = in.Matrix();
    cv::Mat dst;
    cv::inRange(src, lowerb, upperb, dst);
    return out.Matrix(dst);
}

int CMatrixLog::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat src = in.Matrix();
    cv::Mat dst;
    cv::log(src, dst);
    return out.Matrix(dst);
}

int CMatrixLUT::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat src = in.Matrix();
    const cv::Mat lut = in.Matrix();
    cv::Mat dst;
    cv::LUT(src, lut, dst);
    return out.Matrix(dst);
}

int CMatrixMagnitude::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat x = in.Matrix();
    const cv::Mat y = in.Matrix();
    cv::Mat dst;
    cv::magnitude(x, y, dst);
    return out.Matrix(dst);
}

int CMatrixMax::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat src1 = in.Matrix();
    const cv::Mat src2 = in.Matrix();
    cv::Mat dst;
    cv::max(src1, src2, dst);
    return out.Matrix(dst);
}

int CMatrixMin::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat src1 = in.Matrix();
    const cv::Mat src2 = in.Matrix();
    cv::Mat dst;
    cv::min(src1, src2, dst);
    return out.Matrix(dst);
}

int CMatrixMultiply::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat src1 = in.Matrix();
    const cv::Mat src2 = in.Matrix();
    const double scale = in.Double();
    cv::Mat dst;
    // The -1 output type keeps the depth of the inputs, so 8-bit products saturate: 20 times 20
    // with scale 1 gives 255, not 400.
    cv::multiply(src1, src2, dst, scale, -1);
    return out.Matrix(dst);
}
