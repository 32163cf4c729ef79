#include "catalog/matrixoperation/MatrixBitwiseComparisons.h"

#include "data/MatrixConversions.h"

namespace {
using MaskedPairOperation = void (*)(cv::InputArray, cv::InputArray, cv::OutputArray, cv::InputArray);

// The binary bitwise operations: two operands and a mask, none without an item.
template <MaskedPairOperation Operation>
int RunMaskedPair(CRunArguments& in, CRunResults& out)
{
    const cv::Mat src1 = in.Matrix();
    const cv::Mat src2 = in.Matrix();
    const cv::Mat mask = in.Matrix();
    cv::Mat dst;
    Operation(src1, src2, dst, mask);
    return out.Matrix(dst);
}
}  // namespace

int CMatrixBitwiseAnd::Run(CRunArguments& in, CRunResults& out)
{
    return RunMaskedPair<cv::bitwise_and>(in, out);
}

int CMatrixBitwiseNot::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat src1 = in.Matrix();
    const cv::Mat mask = in.Matrix();
    cv::Mat dst;
    cv::bitwise_not(src1, dst, mask);
    return out.Matrix(dst);
}

int CMatrixBitwiseOr::Run(CRunArguments& in, CRunResults& out)
{
    return RunMaskedPair<cv::bitwise_or>(in, out);
}

int CMatrixBitwiseXor::Run(CRunArguments& in, CRunResults& out)
{
    return RunMaskedPair<cv::bitwise_xor>(in, out);
}

int CMatrixCheckRange::Run(CRunArguments& in, CRunResults& out)
{
    // The library reports an element out of range at (0, 0) of a matrix that
    // has no elements.
    const cv::Mat src = in.FilledMatrix();
    const double minval = in.Double();
    const double maxval = in.Double();
    // Quiet: an element out of range is a result, not an error. The library
    // leaves the position untouched when every element is in range.
    cv::Point position(-1, -1);
    cv::checkRange(src, true, &position, minval, maxval);
    const bool outOfRange = position.x != -1 && position.y != -1;
    out.Int(outOfRange ? 1 : 0);
    return outOfRange ? out.Point(position) : out.Empty();
}

int CMatrixCompare::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat src1 = in.Matrix();
    const cv::Mat src2 = in.Matrix();
    const int compop = in.Choice();
    cv::Mat dst;
    const bool oneByOne = src2.rows == 1 && src2.cols == 1;
    if (src2.size() != src1.size() && !oneByOne) {
        // A column of up to four values stands for a scalar; a shorter one for zero.
        double values[4] = {0.0, 0.0, 0.0, 0.0};
        MatToDouble4(src2, values[0], values[1], values[2], values[3]);
        cv::compare(src1, cv::Scalar(values[0], values[1], values[2], values[3]), dst, compop);
    } else {
        cv::compare(src1, src2, dst, compop);
    }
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
