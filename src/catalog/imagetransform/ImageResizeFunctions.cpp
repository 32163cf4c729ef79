/*
 * Runs the resize and Gaussian pyramid entries. Each Run reads its declared rows in order and
 * calls the matching OpenCV routine into a new matrix. It returns that matrix through
 * out.FilledImage, except buildpyramid, which returns every level through out.MatrixList.
 */
#include "catalog/imagetransform/ImageResizeFunctions.h"

#include <opencv2/imgproc.hpp>

int CImageTransformResize::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat src = in.Matrix();
    const cv::Size dsize = in.Size();
    const double fx = in.Double();
    const double fy = in.Double();
    const int interpolation = in.Choice();
    cv::Mat dst;
    // A dsize of 0 by 0 makes resize take the output size from fx and fy instead.
    cv::resize(src, dst, dsize, fx, fy, interpolation);
    return out.FilledImage(dst);
}

int CImageTransformPyrDown::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat src = in.Matrix();
    const cv::Size dstsize = in.Size();
    const int borderType = in.Choice();
    cv::Mat dst;
    cv::pyrDown(src, dst, dstsize, borderType);
    return out.FilledImage(dst);
}

int CImageTransformBuildPyramid::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat src = in.Matrix();
    const int maxlevel = in.Int();
    const int borderType = in.Choice();
    std::vector<cv::Mat> levels;
    // buildPyramid yields maxlevel + 1 images: maxlevel 2 gives the source, then a level of about
    // half its size, then one of about a quarter.
    cv::buildPyramid(src, levels, maxlevel, borderType);
    // Level 0 is the source's own header: the result item gets its own copy,
    // so that changing it never changes the user's source item.
    if (!levels.empty())
        levels.front() = levels.front().clone();
    return out.MatrixList(std::move(levels));
}

int CImageTransformPyrUp::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat src = in.Matrix();
    const cv::Size dstsize = in.Size();
    const int borderType = in.Choice();
    cv::Mat dst;
    cv::pyrUp(src, dst, dstsize, borderType);
    return out.FilledImage(dst);
}
