/*
 * Runs four OpenCV linear filters for the catalogue. Each Run pulls its arguments from in one at a
 * time, in the same order as its header's declaration rows. It then calls the matching cv function
 * with a fresh destination matrix and returns whatever out.Image reports for that result. None of
 * the four checks the values before the call.
 */
#include "catalog/filterconvolution/LinearFilterFunctions.h"

#include <opencv2/imgproc.hpp>

int CFilterConvolutionSobel::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat src = in.Matrix();
    const int ddepth = in.Choice();
    const int dx = in.Int();
    const int dy = in.Int();
    const int ksize = in.Int();
    const double scale = in.Double();
    const double delta = in.Double();
    const int borderType = in.Choice();
    cv::Mat dst;
    // dx and dy are read in that order, so the first Int row is the x derivative order and the
    // second the y order.
    cv::Sobel(src, dst, ddepth, dx, dy, ksize, scale, delta, borderType);
    return out.Image(dst);
}

int CFilterConvolutionLaplacian::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat src = in.Matrix();
    const int ddepth = in.Choice();
    const int ksize = in.Int();
    const double scale = in.Double();
    const double delta = in.Double();
    const int borderType = in.Choice();
    cv::Mat dst;
    cv::Laplacian(src, dst, ddepth, ksize, scale, delta, borderType);
    return out.Image(dst);
}

int CFilterConvolutionFilter2D::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat src = in.Matrix();
    const int ddepth = in.Choice();
    // The kernel is the second Matrix read, after src, with ddepth read between them.
    const cv::Mat kernel = in.Matrix();
    const cv::Point anchor = in.Point();
    const double delta = in.Double();
    const int borderType = in.Choice();
    cv::Mat dst;
    cv::filter2D(src, dst, ddepth, kernel, anchor, delta, borderType);
    return out.Image(dst);
}

int CFilterConvolutionSepFilter2D::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat src = in.Matrix();
    const int ddepth = in.Choice();
    const cv::Mat kernelX = in.Matrix();
    const cv::Mat kernelY = in.Matrix();
    const cv::Point anchor = in.Point();
    const double delta = in.Double();
    const int borderType = in.Choice();
    cv::Mat dst;
    cv::sepFilter2D(src, dst, ddepth, kernelX, kernelY, anchor, delta, borderType);
    return out.Image(dst);
}
