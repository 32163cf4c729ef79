/*
 * Runs OpenCV's inpainting and non-local-means denoising, plus histogram equalization on a gray
 * image. Each denoising Run first hands its window sizes and channel count to
 * CheckDenoisingWindows, adding the temporal size for sequences. An empty text lets the library
 * call go ahead; any other text goes back through out.Refuse. The sequence entries read their
 * three images through in.FilledMatrix. Every result leaves through out.FilledImage.
 */
#include "catalog/imagetransform/ImageRestorationFunctions.h"

#include "calls/ArgumentHelpers.h"

#include <opencv2/imgproc.hpp>
#include <opencv2/photo.hpp>

#include <climits>

// Empty when both estimates stay within INT_MAX. With one frame, windowsize 2901 gives
// 2901*2901*255 = 2,146,029,255 and passes. A windowsize of 2902 becomes 2903 and gives
// 2,148,989,295, over INT_MAX = 2,147,483,647.
QString ImageTransform::CheckDenoisingWindows(int templateSize, int searchSize, int channels, int temporalSize)
{
    // The library rounds each size down to an odd one. In double: any int fits.
    const auto odd = [](int size) { return static_cast<double>(size / 2 * 2 + 1); };
    // A channel count or temporal size below 1 counts as 1, so a zero factor cannot hide a large
    // window.
    const double templateSum = odd(templateSize) * odd(templateSize) * 255.0 * 255.0 * std::max(channels, 1);
    const double searchSum = odd(searchSize) * odd(searchSize) * 255.0 * std::max(temporalSize, 1);
    if (templateSum <= INT_MAX && searchSum <= INT_MAX)
        return QString();
    return QStringLiteral("templatesize %1 and windowsize %2 do not fit: larger windows overflow the library's "
                          "sums.")
        .arg(templateSize)
        .arg(searchSize);
}

int CImageTransformInPaint::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat src = in.Matrix();
    const cv::Mat mask = in.Matrix();
    const double radius = in.Double();
    // flags comes from a choice row and selects the inpainting method passed to cv::inpaint.
    const int flags = in.Choice();
    cv::Mat dst;
    cv::inpaint(src, mask, dst, radius, flags);
    return out.FilledImage(dst);
}

int CImageTransformFastNlMeansDenoising::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat src = in.Matrix();
    const float h = in.Float();
    const int templatesize = in.Int();
    const int windowsize = in.Int();
    // Single-image calls pass no temporal size to the check.
    if (const QString error = ImageTransform::CheckDenoisingWindows(templatesize, windowsize, src.channels());
        !error.isEmpty())
        return out.Refuse(error);
    cv::Mat dst;
    cv::fastNlMeansDenoising(src, dst, h, templatesize, windowsize);
    return out.FilledImage(dst);
}

int CImageTransformFastNlMeansDenoisingColored::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat src = in.Matrix();
    const float h = in.Float();
    const float hcolor = in.Float();
    const int templatesize = in.Int();
    const int windowsize = in.Int();
    if (const QString error = ImageTransform::CheckDenoisingWindows(templatesize, windowsize, src.channels());
        !error.isEmpty())
        return out.Refuse(error);
    cv::Mat dst;
    cv::fastNlMeansDenoisingColored(src, dst, h, hcolor, templatesize, windowsize);
    return out.FilledImage(dst);
}

int CImageTransformFastNlMeansDenoisingMulti3::Run(CRunArguments& in, CRunResults& out)
{
    // The library hangs on an empty image of the sequence.
    std::vector<cv::Mat> sequence;
    for (int i = 0; i < 3; ++i)
        sequence.push_back(in.FilledMatrix());
    const int denoiseindex = in.Int();
    const int temporalsize = in.Int();
    const float h = in.Float();
    const int templatesize = in.Int();
    const int windowsize = in.Int();
    if (const QString error =
            ImageTransform::CheckDenoisingWindows(templatesize, windowsize, sequence.front().channels(), temporalsize);
        !error.isEmpty())
        return out.Refuse(error);
    cv::Mat dst;
    // denoiseindex picks the frame to clean, and temporalsize how many frames around it feed it:
    // index 1 with size 3 uses all three.
    cv::fastNlMeansDenoisingMulti(sequence, dst, denoiseindex, temporalsize, h, templatesize, windowsize);
    return out.FilledImage(dst);
}

int CImageTransformFastNlMeansDenoisingColoredMulti3::Run(CRunArguments& in, CRunResults& out)
{
    // The library hangs on an empty image of the sequence.
    std::vector<cv::Mat> sequence;
    for (int i = 0; i < 3; ++i)
        sequence.push_back(in.FilledMatrix());
    const int denoiseindex = in.Int();
    const int temporalsize = in.Int();
    const float h = in.Float();
    const float hcolor = in.Float();
    const int templatesize = in.Int();
    const int windowsize = in.Int();
    if (const QString error =
            ImageTransform::CheckDenoisingWindows(templatesize, windowsize, sequence.front().channels(), temporalsize);
        !error.isEmpty())
        return out.Refuse(error);
    cv::Mat dst;
    cv::fastNlMeansDenoisingColoredMulti(sequence, dst, denoiseindex, temporalsize, h, hcolor, templatesize,
                                         windowsize);
    return out.FilledImage(dst);
}

int CImageTransformEqualizeHist::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat src = in.Matrix();
    const cv::Mat gray = GetGrayMat(src);
    cv::Mat dst;
    // cv::equalizeHist accepts only 8-bit single-channel input, so the source passes through
    // GetGrayMat first.
    cv::equalizeHist(gray, dst);
    return out.FilledImage(dst);
}
