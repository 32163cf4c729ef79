/*
 * Runs OpenCV's inpainting and non-local-means denoising, plus histogram equalization on a gray
 * image. Before each denoising call, the window sizes are checked by CheckDenoisingWindows. For
 * three-image sequences, CheckDenoisingSequence does the checking and ends in
 * CheckDenoisingWindows. An empty text from either lets the library call go ahead; any other text
 * returns through out.Error instead. Every result leaves through out.FilledImage.
 */
#include "catalog/imagetransform/ImagePhotoFunctions.h"

#include "calls/ArgumentHelpers.h"

#include <opencv2/imgproc.hpp>
#include <opencv2/photo.hpp>

#include <climits>

// Returns an empty text when both sizes are non-negative and neither sum estimate exceeds INT_MAX.
// With 3 channels, templateSize 103 gives 103*103*255*255*3 = 2,069,550,675 and passes. A
// templateSize of 104 or 105 becomes 105 and gives 2,150,701,875, over INT_MAX = 2,147,483,647.
QString ImageTransform::CheckDenoisingWindows(const char16_t* function, int templateSize, int searchSize,
                                              int channels, int temporalSize)
{
    // The library rounds each size down to an odd one. In double: any int fits.
    const auto odd = [](int size) { return static_cast<double>(size / 2 * 2 + 1); };
    // A channel count or temporal size below 1 counts as 1, so a zero factor cannot hide a large
    // window.
    const double templateSum = odd(templateSize) * odd(templateSize) * 255.0 * 255.0 * std::max(channels, 1);
    // For example, windowsize 21 with temporal size 3 gives 441 * 255 * 3 = 337,365.
    const double searchSum = odd(searchSize) * odd(searchSize) * 255.0 * std::max(temporalSize, 1);
    if (templateSize >= 0 && searchSize >= 0 && templateSum <= INT_MAX && searchSum <= INT_MAX)
        return QString();
    return QStringLiteral("%1: templatesize %2 and windowsize %3 do not fit: neither may be negative, and "
                          "larger windows overflow the library's sums.")
        .arg(QString::fromUtf16(function))
        .arg(templateSize)
        .arg(searchSize);
}

// Checks in order, and the first failure wins. Every image must be non-empty, each named src1,
// src2, ... by its 1-based position. Then temporalsize must be at least 1. Last, the windows are
// checked against the first image's channel count.
QString ImageTransform::CheckDenoisingSequence(const char16_t* function, const std::vector<cv::Mat>& sequence,
                                               int temporalSize, int templateSize, int searchSize)
{
    for (size_t i = 0; i < sequence.size(); ++i)
        if (sequence[i].empty())
            return QStringLiteral("%1: the image src%2 is empty.").arg(QString::fromUtf16(function)).arg(i + 1);
    if (temporalSize < 1)
        return QStringLiteral("%1: temporalsize %2 must be positive.")
            .arg(QString::fromUtf16(function))
            .arg(temporalSize);
    return CheckDenoisingWindows(function, templateSize, searchSize, sequence.front().channels(), temporalSize);
}

int CImageTransformInPaint::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat src = in.Matrix();
    const cv::Mat mask = in.Matrix();
    const double radius = in.Double();
    const int flags = in.Int();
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
    if (const QString error = ImageTransform::CheckDenoisingWindows(Name, templatesize, windowsize, src.channels());
        !error.isEmpty())
        return out.Error(error);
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
    if (const QString error = ImageTransform::CheckDenoisingWindows(Name, templatesize, windowsize, src.channels());
        !error.isEmpty())
        return out.Error(error);
    cv::Mat dst;
    cv::fastNlMeansDenoisingColored(src, dst, h, hcolor, templatesize, windowsize);
    return out.FilledImage(dst);
}

int CImageTransformFastNlMeansDenoisingMulti3::Run(CRunArguments& in, CRunResults& out)
{
    std::vector<cv::Mat> sequence;
    // The three matrices are read in order, so src1 in an error text refers to the first one.
    for (int i = 0; i < 3; ++i)
        sequence.push_back(in.Matrix());
    const int denoiseindex = in.Int();
    const int temporalsize = in.Int();
    const float h = in.Float();
    const int templatesize = in.Int();
    const int windowsize = in.Int();
    if (const QString error =
            ImageTransform::CheckDenoisingSequence(Name, sequence, temporalsize, templatesize, windowsize);
        !error.isEmpty())
        return out.Error(error);
    cv::Mat dst;
    // denoiseindex picks the frame to clean, and temporalsize how many frames around it feed it:
    // index 1 with size 3 uses all three.
    cv::fastNlMeansDenoisingMulti(sequence, dst, denoiseindex, temporalsize, h, templatesize, windowsize);
    return out.FilledImage(dst);
}

int CImageTransformFastNlMeansDenoisingColoredMulti3::Run(CRunArguments& in, CRunResults& out)
{
    std::vector<cv::Mat> sequence;
    for (int i = 0; i < 3; ++i)
        sequence.push_back(in.Matrix());
    const int denoiseindex = in.Int();
    const int temporalsize = in.Int();
    const float h = in.Float();
    const float hcolor = in.Float();
    const int templatesize = in.Int();
    const int windowsize = in.Int();
    if (const QString error =
            ImageTransform::CheckDenoisingSequence(Name, sequence, temporalsize, templatesize, windowsize);
        !error.isEmpty())
        return out.Error(error);
    cv::Mat dst;
    cv::fastNlMeansDenoisingColoredMulti(sequence, dst, denoiseindex, temporalsize, h, hcolor, templatesize,
                                         windowsize);
    return out.FilledImage(dst);
}

int CImageTransformEqualizeHist::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat src = in.Matrix();
    // cv::equalizeHist takes only 8-bit single-channel images, so the source passes through
    // GetGrayMat first.
    const cv::Mat gray = GetGrayMat(src);
    cv::Mat dst;
    cv::equalizeHist(gray, dst);
    return out.FilledImage(dst);
}
