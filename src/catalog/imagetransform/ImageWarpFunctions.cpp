#include "catalog/imagetransform/ImageWarpFunctions.h"

#include <opencv2/imgproc.hpp>

namespace {

// The library's inverse-map flag, added to the interpolation when asked for.
int WarpFlags(int interpolation, int inverseMap)
{
    return inverseMap != 0 ? (interpolation | cv::WARP_INVERSE_MAP) : interpolation;
}

// The two warps read the same values in the same order and differ only in the
// library call: (src, dst, M, dsize, flags, border, borderValue).
template <class Warp>
int RunWarp(CRunArguments& in, CRunResults& out, Warp warp)
{
    const cv::Mat src = in.Matrix();
    const cv::Mat M = in.Matrix();
    const cv::Size dsize = in.Size();
    const int interpolation = in.Choice();
    const int inverseMap = in.Int();
    const int border = in.Choice();
    const cv::Scalar borderValue = in.Scalar();
    cv::Mat dst;
    warp(src, dst, M, dsize, WarpFlags(interpolation, inverseMap), border, borderValue);
    return out.FilledImage(dst);
}

}  // namespace

int CImageTransformWarpAffine::Run(CRunArguments& in, CRunResults& out)
{
    return RunWarp(in, out, [](auto&&... arguments) { cv::warpAffine(arguments...); });
}

int CImageTransformGetAffineTransform::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat srcPoints = in.Matrix();
    const cv::Mat dstPoints = in.Matrix();
    return out.Matrix(cv::getAffineTransform(srcPoints, dstPoints));
}

int CImageTransformGetRotationMatrix2D::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Point2f center = in.Point2f();
    const double angle = in.Double();
    const double scale = in.Double();
    return out.Matrix(cv::getRotationMatrix2D(center, angle, scale));
}

int CImageTransformInvertAffineTransform::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat M = in.Matrix();
    cv::Mat iM;
    cv::invertAffineTransform(M, iM);
    return out.Matrix(iM);
}

int CImageTransformWarpPerspective::Run(CRunArguments& in, CRunResults& out)
{
    return RunWarp(in, out, [](auto&&... arguments) { cv::warpPerspective(arguments...); });
}

int CImageTransformGetPerspectiveTransform::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat srcPoints = in.Matrix();
    const cv::Mat dstPoints = in.Matrix();
    const int solveMethod = in.Choice();
    return out.Matrix(cv::getPerspectiveTransform(srcPoints, dstPoints, solveMethod));
}

int CImageTransformLogPolar::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat src = in.Matrix();
    const cv::Point2f center = in.Point2f();
    const double M = in.Double();
    const int interpolation = in.Choice();
    const int warpmode = in.FlagSet();
    // Without WARP_FILL_OUTLIERS the library leaves the pixels it maps from
    // outside the source unwritten: they start black rather than as whatever
    // memory held.
    cv::Mat dst = cv::Mat::zeros(src.size(), src.type());
    cv::logPolar(src, dst, center, M, interpolation | warpmode);
    return out.FilledImage(dst);
}

int CImageTransformRemap::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat src = in.Matrix();
    const cv::Mat map1 = in.Matrix();
    const cv::Mat map2 = in.Matrix();
    const int interpolation = in.Choice();
    const int borderType = in.Choice();
    const cv::Scalar borderValue = in.Scalar();
    cv::Mat dst;
    cv::remap(src, dst, map1, map2, interpolation, borderType, borderValue);
    return out.FilledImage(dst);
}
