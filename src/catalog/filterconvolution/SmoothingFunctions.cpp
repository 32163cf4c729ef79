/*
 * Runs OpenCV's smoothing filters. Each Run reads its arguments in declared order, calls the cv
 * function with a fresh destination and returns the image. Only the bilateral filter is checked
 * first. BilateralWindowSide works out the window from d and sigmaSpace, and a window that is too
 * large ends the call with an error instead of running the filter.
 */
#include "catalog/filterconvolution/SmoothingFunctions.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

int CFilterConvolutionBlur::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat src = in.Matrix();
    const cv::Size ksize = in.Size();
    const cv::Point anchor = in.Point();
    const int borderType = in.Choice();
    cv::Mat dst;
    cv::blur(src, dst, ksize, anchor, borderType);
    return out.Image(dst);
}

int CFilterConvolutionBoxFilter::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat src = in.Matrix();
    const int ddepth = in.Choice();
    const cv::Size ksize = in.Size();
    const cv::Point anchor = in.Point();
    const int borderType = in.Choice();
    const bool normalize = in.Int() != 0;
    cv::Mat dst;
    cv::boxFilter(src, dst, ddepth, ksize, anchor, normalize, borderType);
    return out.Image(dst);
}

int CFilterConvolutionMedianBlur::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat src = in.Matrix();
    const int ksize = in.Int();
    cv::Mat dst;
    cv::medianBlur(src, dst, ksize);
    return out.Image(dst);
}

int CFilterConvolutionGaussianBlur::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat src = in.Matrix();
    const cv::Size ksize = in.Size();
    const double sigmaX = in.Double();
    const double sigmaY = in.Double();
    const int borderType = in.Choice();
    cv::Mat dst;
    cv::GaussianBlur(src, dst, ksize, sigmaX, sigmaY, borderType);
    return out.Image(dst);
}

namespace {
// The side of the square window the library makes for these values: the
// diameter, or 1.5 sigmaSpace when it is not positive; at least 3.
double BilateralWindowSide(int d, double sigmaSpace)
{
    // A sigmaSpace that is zero, negative or NaN is treated as 1; NaN fails the > test, so the
    // negation catches it too.
    if (!(sigmaSpace > 0))
        sigmaSpace = 1;
    // d/2 is integer division, so d 5 gives radius 2 and side 5. With d 0 and sigmaSpace 10, the
    // radius is round(15) = 15 and the side is 31. d 1 gives radius 0, raised to 1 below, so the
    // side is 3.
    const double radius = d > 0 ? d / 2 : std::round(sigmaSpace * 1.5);
    return 2 * std::max(radius, 1.0) + 1;
}
}  // namespace

int CFilterConvolutionBilateralFilter::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat src = in.Matrix();
    const int d = in.Int();
    const double sigmaColor = in.Double();
    const double sigmaSpace = in.Double();
    const int borderType = in.Choice();
    // The library counts the window's pixels in an int: a wider window
    // overflows it and writes past its tables instead of failing.
    constexpr double widestWindow = 46340;  // floor(sqrt(INT_MAX))
    // With d 100000 the side is 100001 and the call stops here, before any image is made. An
    // infinite sigmaSpace gives an infinite side, which is rejected too.
    if (!(BilateralWindowSide(d, sigmaSpace) <= widestWindow))
        return out.Error(QStringLiteral("The filter window is too large: d (or 1.5 x sigmaSpace when d is not "
                                        "positive) must stay below 46340."));
    cv::Mat dst;
    cv::bilateralFilter(src, dst, d, sigmaColor, sigmaSpace, borderType);
    return out.Image(dst);
}
