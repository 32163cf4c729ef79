/*
 * Runs the three element conversions. Each reads its arguments in declaration order, calls one
 * OpenCV routine into a fresh dst and returns it as a matrix result.
 */
#include "catalog/matrixoperation/MatrixConversions.h"

#include <opencv2/imgproc.hpp>

int CMatrixConvertScaleAbs::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat src = in.Matrix();
    const double alpha = in.Double();
    const double beta = in.Double();
    cv::Mat dst;
    cv::convertScaleAbs(src, dst, alpha, beta);
    return out.Matrix(dst);
}

int CMatrixCvtColor::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat src = in.Matrix();
    const int code = in.Choice();
    cv::Mat dst;
    // A dstCn of 0 lets cv::cvtColor take the channel count from code, for example 1 for
    // cv::COLOR_BGR2GRAY.
    cv::cvtColor(src, dst, code, 0);
    // A matrix data item also for an image source.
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
