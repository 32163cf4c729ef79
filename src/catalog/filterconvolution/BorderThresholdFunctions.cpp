#include "catalog/filterconvolution/BorderThresholdFunctions.h"

#include "calls/ArgumentHelpers.h"
#include "data/NewData.h"

#include <opencv2/imgproc.hpp>

namespace {
// The failure of a run whose source holds no data, where the library would
// hand back an empty result, garbage or never return instead of refusing it.
int EmptySourceError(CRunResults& out)
{
    return out.Error(QStringLiteral("The source holds no data: give a matrix or image with at least one element."));
}
}  // namespace

int CFilterConvolutionCopyMakeBorder::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat src = in.Matrix();
    const int top = in.Int();
    const int bottom = in.Int();
    const int left = in.Int();
    const int right = in.Int();
    const int borderType = in.Choice();
    const cv::Scalar value = in.Scalar();
    // An empty source makes the library loop for ever with a reflected border
    // and fill the border with uninitialised memory with a replicated one.
    if (src.empty())
        return EmptySourceError(out);
    cv::Mat dst;
    cv::copyMakeBorder(src, dst, top, bottom, left, right, borderType, value);
    return out.Image(dst);
}

int CFilterConvolutionThreshold::Run(CRunArguments& in, CRunResults& out)
{
    const CRunArguments::SItemMatrix src = in.ItemMatrix();
    const double thresh = in.Double();
    const double maxval = in.Double();
    const int type = in.Choice();
    // The library "thresholds" an empty source into an empty result.
    if (src.matrix.empty())
        return EmptySourceError(out);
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
