/*
 * Runs the per-element arithmetic entries. Each Run reads its arguments in the order of its
 * Declarations, calls one OpenCV routine and returns the output as a matrix result. Some Runs read
 * a source with FilledMatrix rather than Matrix, so the library gets it filled. Optional matrices,
 * the masks and divide's src1, arrive as matrices that may be empty.
 */
#include "catalog/matrixoperation/MatrixElementArithmetic.h"

int CMatrixAbs::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat src = in.Matrix();
    // cv::abs returns a matrix expression, and assigning it to a Mat evaluates it. dst keeps src's
    // size and type, and -5 becomes 5.
    const cv::Mat dst = cv::abs(src);
    return out.Matrix(dst);
}

int CMatrixAbsDiff::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat src1 = in.Matrix();
    const cv::Mat src2 = in.Matrix();
    cv::Mat dst;
    cv::absdiff(src1, src2, dst);
    return out.Matrix(dst);
}

int CMatrixAdd::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat src1 = in.Matrix();
    const cv::Mat src2 = in.Matrix();
    const cv::Mat mask = in.Matrix();
    cv::Mat dst;
    // The dtype -1 keeps the sources' depth, so two CV_8U sources give CV_8U with sums saturated:
    // 200 + 100 gives 255.
    cv::add(src1, src2, dst, mask, -1);
    return out.Matrix(dst);
}

int CMatrixAddWeighted::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat src1 = in.Matrix();
    const double alpha = in.Double();
    const cv::Mat src2 = in.Matrix();
    const double beta = in.Double();
    const double gamma = in.Double();
    cv::Mat dst;
    // With the declared defaults alpha 1, beta 1 and gamma 1 the result is src1 + src2 + 1, for
    // example 10 and 20 give 31.
    cv::addWeighted(src1, alpha, src2, beta, gamma, dst, -1);
    return out.Matrix(dst);
}

int CMatrixDivide::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat src1 = in.Matrix();
    const cv::Mat src2 = in.Matrix();
    // scale is the numerator without src1 and a multiplier of src1 otherwise. With float matrices
    // and scale 2, src1 6 over src2 3 gives 4, and src2 4 alone gives 0.5.
    const double scale = in.Double();
    cv::Mat dst;
    // An item holding an empty matrix counts as no src1, like no item at all.
    if (src1.empty())
        cv::divide(scale, src2, dst, -1);
    else
        cv::divide(src1, src2, dst, scale, -1);
    return out.Matrix(dst);
}

int CMatrixExp::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat src = in.Matrix();
    cv::Mat dst;
    cv::exp(src, dst);
    return out.Matrix(dst);
}

int CMatrixLog::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat src = in.Matrix();
    cv::Mat dst;
    cv::log(src, dst);
    return out.Matrix(dst);
}

int CMatrixMax::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat src1 = in.Matrix();
    const cv::Mat src2 = in.Matrix();
    cv::Mat dst;
    // Each element of dst is the larger of the two at that position, for example 3 and 7 give 7.
    // Min below takes the smaller.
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
    // scale multiplies the product, so src1 3, src2 4 and scale 0.5 give 6.
    cv::multiply(src1, src2, dst, scale, -1);
    return out.Matrix(dst);
}

int CMatrixPow::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat src = in.FilledMatrix();
    const double power = in.Double();
    cv::Mat dst;
    // For a non-integer power cv::pow uses the absolute values of the elements, so power 0.5 turns
    // -4 into 2.
    cv::pow(src, power, dst);
    return out.Matrix(dst);
}

int CMatrixScaleAdd::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat src1 = in.FilledMatrix();
    const double alpha = in.Double();
    const cv::Mat src2 = in.Matrix();
    cv::Mat dst;
    // cv::scaleAdd needs src1 and src2 of the same size and type, and dst takes that type.
    cv::scaleAdd(src1, alpha, src2, dst);
    return out.Matrix(dst);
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
    // On 8-bit sources negative differences saturate, so 10 - 30 gives 0, not -20.
    cv::subtract(src1, src2, dst, mask, -1);
    return out.Matrix(dst);
}
