/*
 * Runs the six conversion and transform functions. Each reads its parameters in declaration order,
 * calls one library function, and returns the status of its last result call. cartToPolar passes
 * two results, magnitude before angle.
 */
#include "catalog/matrixoperation/MatrixArithmeticTransforms.h"

#include <opencv2/imgproc.hpp>

int CMatrixCartToPolar::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat x = in.Matrix();
    const cv::Mat y = in.Matrix();
    const bool inDegrees = in.Int() != 0;
    cv::Mat magnitude, angle;
    // The checkbox value becomes inDegrees; when it is unchecked, angles are in radians.
    cv::cartToPolar(x, y, magnitude, angle, inDegrees);
    out.Matrix(magnitude);
    return out.Matrix(angle);
}

int CMatrixConvertScaleAbs::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat src = in.Matrix();
    const double alpha = in.Double();
    const double beta = in.Double();
    cv::Mat dst;
    cv::convertScaleAbs(src, dst, alpha, beta);
    return out.Matrix(dst);
}

int CMatrixDCT::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat src = in.Matrix();
    const int flags = in.Int();
    cv::Mat dst;
    cv::dct(src, dst, flags);
    return out.Matrix(dst);
}

int CMatrixDFT::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat src = in.Matrix();
    const int flags = in.Int();
    const int nonzeroRows = in.Int();
    cv::Mat dst;
    // A nonzeroRows of 0 treats every row as possibly nonzero.
    cv::dft(src, dst, flags, nonzeroRows);
    return out.Matrix(dst);
}

int CMatrixCvtColor::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat src = in.Matrix();
    const int code = in.Int();
    cv::Mat dst;
    // dstCn 0 takes the channel count from code, for example 3 for COLOR_BGR2RGB.
    cv::cvtColor(src, dst, code, 0);
    // A matrix data item also for an image source.
    return out.Matrix(dst);
}

int CMatrixExtractChannel::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat src = in.Matrix();
    const int coi = in.Int();
    cv::Mat dst;
    // coi 0 takes the first channel.
    cv::extractChannel(src, dst, coi);
    return out.Matrix(dst);
}
