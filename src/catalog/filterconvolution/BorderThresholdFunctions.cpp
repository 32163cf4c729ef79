#include "catalog/filterconvolution/BorderThresholdFunctions.h"

#include "calls/ArgumentHelpers.h"
#include "data/NewData.h"

#include <opencv2/imgproc.hpp>

int CFilterConvolutionCopyMakeBorder::Run(CRunArguments& in, CRunResults& out)
{
    // An empty source makes the library loop for ever with a reflected border
    // and fill the border with uninitialised memory with a replicated one.
    const cv::Mat src = in.FilledMatrix();
    const int top = in.Int();
    const int bottom = in.Int();
    const int left = in.Int();
    const int right = in.Int();
    const int borderType = in.Choice();
    const cv::Scalar value = in.Scalar();
    cv::Mat dst;
    cv::copyMakeBorder(src, dst, top, bottom, left, right, borderType, value);
    return out.Image(dst);
}

int CFilterConvolutionThreshold::Run(CRunArguments& in, CRunResults& out)
{
    // The library "thresholds" an empty source into an empty result.
    const CRunArguments::SItemMatrix src = in.FilledItemMatrix();
    const double thresh = in.Double();
    const double maxval = in.Double();
    const int type = in.Choice();
    cv::Mat dst;
    cv::threshold(src.matrix, dst, thresh, maxval, type);
    // The result keeps the family of its source: an image stays an image.
    return out.MatrixLike(src.item, dst, QStringLiteral("threshold_of_") + src.Name());
}

int CFilterConvolutionAdaptiveThreshold::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat src = GetGrayMat(in.Matrix());
    const double maxval = in.Double();
    const int method = in.Choice();
    const int type = in.Choice();
    const int blockSize = in.Int();
    const double c = in.Double();
    cv::Mat dst;
    cv::adaptiveThreshold(src, dst, maxval, method, type, blockSize, c);
    return out.Image(dst);
}
