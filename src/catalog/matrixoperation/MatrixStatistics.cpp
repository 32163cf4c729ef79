/*
 * Computes counts, means, deviations, extremes and norms of matrices, reading arguments in
 * declaration order and appending results in the same order. The min/max functions share one
 * template: it reads src and mask, lets a lambda locate the extremes, and appends the minimum, the
 * maximum and both positions. The AppendPosition overload chosen by the position type decides
 * whether a position goes out as a matrix of indices or as a point.
 */
#include "catalog/matrixoperation/MatrixStatistics.h"

#include "calls/ArgumentHelpers.h"

#include <algorithm>
#include <vector>

namespace {

// This overload is chosen when the positions are index matrices built from minMaxIdx.
int AppendPosition(CRunResults& out, const cv::Mat& index)
{
    return out.Matrix(index);
}
int AppendPosition(CRunResults& out, const cv::Point& location)
{
    return out.Point(location);
}

// Reads src and mask, finds the extremes with `locate` and appends the minimum,
// the maximum and their two positions. The library reports 0 at made-up
// positions for a matrix without elements, which has neither: src is read filled.
template <class Position, class Locate>
int AppendExtremes(CRunArguments& in, CRunResults& out, Locate locate)
{
    const cv::Mat src = in.FilledMatrix();
    const cv::Mat mask = in.Matrix();
    double minimum = 0.0;
    double maximum = 0.0;
    // Both positions are value-initialised: a Point starts at (0, 0) and a Mat starts empty until
    // the locator fills it.
    Position minPosition{};
    Position maxPosition{};
    locate(src, mask, minimum, maximum, minPosition, maxPosition);
    out.Double(minimum);
    out.Double(maximum);
    AppendPosition(out, minPosition);
    return AppendPosition(out, maxPosition);
}

}  // namespace

int CMatrixCountNonZero::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat src = in.Matrix();
    return out.Int(cv::countNonZero(src));
}

int CMatrixMean::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat src = in.Matrix();
    const cv::Mat mask = in.Matrix();
    return out.Scalar(cv::mean(src, mask));
}

int CMatrixMeanStdDev::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat src = in.Matrix();
    const cv::Mat mask = in.Matrix();
    cv::Scalar mean;
    cv::Mat stddev;
    // stddev comes back as a matrix with one value per channel, while the mean is appended first
    // as a Scalar.
    cv::meanStdDev(src, mean, stddev, mask);
    out.Scalar(mean);
    return out.Matrix(stddev);
}

int CMatrixMinMaxIndex::Run(CRunArguments& in, CRunResults& out)
{
    return AppendExtremes<cv::Mat>(in, out,
        [](const cv::Mat& src, const cv::Mat& mask, double& minimum, double& maximum, cv::Mat& minIndex,
            cv::Mat& maxIndex) {
            // One index per dimension, never fewer than the two the library writes.
            const size_t count = static_cast<size_t>(std::max(src.dims, 2));
            std::vector<int> minIndexes(count, -1);
            std::vector<int> maxIndexes(count, -1);
            cv::minMaxIdx(src, &minimum, &maximum, minIndexes.data(), maxIndexes.data(), mask);
            // Only src.dims entries are copied, so a 2-D src gives a two-element index, row first
            // and then column.
            IntArrayToMat(minIndex, minIndexes.data(), src.dims);
            IntArrayToMat(maxIndex, maxIndexes.data(), src.dims);
        });
}

int CMatrixMinMaxLoc::Run(CRunArguments& in, CRunResults& out)
{
    return AppendExtremes<cv::Point>(in, out,
        [](const cv::Mat& src, const cv::Mat& mask, double& minimum, double& maximum, cv::Point& minLocation,
            cv::Point& maxLocation) { cv::minMaxLoc(src, &minimum, &maximum, &minLocation, &maxLocation, mask); });
}

int CMatrixNorm1::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat src = in.Matrix();
    const int normType = in.Choice();
    const cv::Mat mask = in.Matrix();
    return out.Double(cv::norm(src, normType, mask));
}

int CMatrixNorm2::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat src1 = in.Matrix();
    const cv::Mat src2 = in.Matrix();
    int normType = in.Choice();
    // A nonzero checkbox adds NORM_RELATIVE, which divides the norm of src1 - src2 by the norm of
    // src2; for example, NORM_L2 with it becomes 4 | 8 = 12.
    if (in.Int() != 0)
        normType |= cv::NORM_RELATIVE;
    const cv::Mat mask = in.Matrix();
    return out.Double(cv::norm(src1, src2, normType, mask));
}

int CMatrixNormalize::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat src = in.Matrix();
    const double alpha = in.Double();
    const double beta = in.Double();
    const int normType = in.Choice();
    const cv::Mat mask = in.Matrix();
    cv::Mat dst;
    // A dtype of -1 keeps the type of src for dst. The library uses alpha and beta as range bounds
    // only for NORM_MINMAX; for other norm types alpha is the target norm.
    cv::normalize(src, dst, alpha, beta, normType, -1, mask);
    return out.Matrix(dst);
}

int CMatrixReduce::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat src = in.FilledMatrix();
    const int dim = in.Int();
    const int reduceType = in.Choice();
    cv::Mat dst;
    cv::reduce(src, dst, dim, reduceType, -1);
    return out.Matrix(dst);
}

int CMatrixSum::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat src = in.Matrix();
    return out.Scalar(cv::sum(src));
}
