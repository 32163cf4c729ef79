/*
 * Wraps OpenCV's morphology operations and kernel generators. Erode and dilate share
 * RunMorphologyFilter, which takes the cv function as a pointer of the signature both share, so
 * their reads and their output stay in step. The other functions read their own arguments in
 * declared order and call the library directly. The filters return one image result; the
 * generators return matrices, and getDerivKernels returns two.
 */
#include "catalog/filterconvolution/MorphologyKernelFunctions.h"

#include <opencv2/imgproc.hpp>

namespace {
using MorphologyFilter = void (*)(cv::InputArray, cv::OutputArray, cv::InputArray, cv::Point, int, int,
                                  const cv::Scalar&);

// Erosion and dilation read the same values in the same order.
int RunMorphologyFilter(CRunArguments& in, CRunResults& out, MorphologyFilter filter)
{
    const cv::Mat src = in.Matrix();
    const cv::Mat kernel = in.Matrix();
    const cv::Point anchor = in.Point();
    const int iterations = in.Int();
    const int borderType = in.Choice();
    const cv::Scalar borderValue = in.Scalar();
    cv::Mat dst;
    filter(src, dst, kernel, anchor, iterations, borderType, borderValue);
    return out.Image(dst);
}
}  // namespace

int CFilterConvolutionErode::Run(CRunArguments& in, CRunResults& out)
{
    return RunMorphologyFilter(in, out, cv::erode);
}

int CFilterConvolutionDilate::Run(CRunArguments& in, CRunResults& out)
{
    return RunMorphologyFilter(in, out, cv::dilate);
}

int CFilterConvolutionMorphologyEx::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat src = in.Matrix();
    const int op = in.Choice();
    const cv::Mat kernel = in.Matrix();
    const cv::Point anchor = in.Point();
    const int iterations = in.Int();
    const int borderType = in.Choice();
    const cv::Scalar borderValue = in.Scalar();
    cv::Mat dst;
    cv::morphologyEx(src, dst, op, kernel, anchor, iterations, borderType, borderValue);
    return out.Image(dst);
}

int CFilterConvolutionGetStructuringElement::Run(CRunArguments& in, CRunResults& out)
{
    const int shape = in.Choice();
    const cv::Size ksize = in.Size();
    const cv::Point anchor = in.Point();
    // The element is reported through out.Matrix rather than out.Image, matching its MatrixResult
    // row.
    const cv::Mat element = cv::getStructuringElement(shape, ksize, anchor);
    return out.Matrix(element);
}

int CFilterConvolutionGetDerivKernels::Run(CRunArguments& in, CRunResults& out)
{
    const int dx = in.Int();
    const int dy = in.Int();
    const int ksize = in.Int();
    // The checkbox arrives as an int, and any non-zero value turns normalisation on.
    const bool normalize = in.Int() != 0;
    const int ktype = in.Choice();
    cv::Mat kx, ky;
    cv::getDerivKernels(kx, ky, dx, dy, ksize, normalize, ktype);
    // kx is reported before ky, matching the order of the two result rows. Only the second call's
    // status is returned.
    out.Matrix(kx);
    return out.Matrix(ky);
}

int CFilterConvolutionGetGaussianKernel::Run(CRunArguments& in, CRunResults& out)
{
    const int ksize = in.Int();
    const double sigma = in.Double();
    const int ktype = in.Choice();
    const cv::Mat kernel = cv::getGaussianKernel(ksize, sigma, ktype);
    return out.Matrix(kernel);
}
