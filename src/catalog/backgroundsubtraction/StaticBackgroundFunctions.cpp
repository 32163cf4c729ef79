#include "catalog/backgroundsubtraction/StaticBackgroundFunctions.h"

#include <opencv2/imgproc.hpp>

#include <cmath>
#include <cstdlib>
#include <type_traits>

namespace {

// Where the mask's first channel marks the foreground: any non-zero value,
// fractions included. (A byte conversion would take a 16- or 32-bit element by
// its low byte, so that 256 marked nothing, and cut 0.5 to nothing.)
cv::Mat StaticBackgroundForeground(const cv::Mat& mask)
{
    cv::Mat plane = mask;
    if (mask.channels() > 1)
        cv::extractChannel(mask, plane, 0);
    if (plane.depth() == CV_16F)
        plane.convertTo(plane, CV_32F);  // the comparison takes no half floats
    return plane != 0;
}

// The mean of the two values of the three that lie closest together; ties go
// to the pair (1, 2), then to (2, 3). Bytes are averaged as integers (their
// sum halved and cut), floating-point values as they are.
template <class T>
T StaticBackgroundPairMean(T x1, T x2, T x3)
{
    using Wide = std::conditional_t<std::is_integral_v<T>, int, T>;
    const Wide a = x1, b = x2, c = x3;
    const Wide d12 = std::abs(a - b), d23 = std::abs(b - c), d31 = std::abs(c - a);
    if (d12 <= d23 && d12 <= d31)
        return static_cast<T>((a + b) / 2);
    if (d23 <= d31 && d23 <= d12)
        return static_cast<T>((b + c) / 2);
    return static_cast<T>((c + a) / 2);
}

// Channels 0 to 2 of every element of `background` (src1's size and type)
// become the pair means of the three HSV images.
template <class T>
void StaticBackgroundChoosePairs(const cv::Mat& hsv1, const cv::Mat& hsv2, const cv::Mat& hsv3, cv::Mat& background)
{
    const int channels = background.channels();
    for (int r = 0; r < background.rows; ++r) {
        const T* x1 = hsv1.ptr<T>(r);
        const T* x2 = hsv2.ptr<T>(r);
        const T* x3 = hsv3.ptr<T>(r);
        T* out = background.ptr<T>(r);
        for (int c = 0; c < background.cols; ++c)
            for (int k = 0; k < 3; ++k)
                out[c * channels + k] = StaticBackgroundPairMean(x1[c * 3 + k], x2[c * 3 + k], x3[c * 3 + k]);
    }
}

}  // namespace

int CImageBackgroundSubtractionGetStaticBGImage::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat src1 = in.FilledMatrix();
    const cv::Mat src2 = in.Matrix();
    const cv::Mat mask = in.Matrix();
    if (src2.size != src1.size || src2.type() != src1.type())
        return out.Refuse(QStringLiteral("The src1 and src2 should be same size and same type!"));
    if (mask.size != src1.size)
        return out.Refuse(QStringLiteral("The mask should be as same as src1!"));
    cv::Mat background = src1.clone();
    src2.copyTo(background, StaticBackgroundForeground(mask));
    return out.Matrix(background);
}

int CImageBackgroundSubtractionGetStaticBGImage3::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat src1 = in.FilledMatrix();
    const cv::Mat src2 = in.Matrix();
    const cv::Mat src3 = in.Matrix();
    if (src2.size != src1.size || src2.type() != src1.type())
        return out.Refuse(QStringLiteral("The src1 and src2 and src2 should be same size and same type!"));
    // Of another type its HSV values would stand on another scale than src1's.
    if (src3.size != src1.size || src3.type() != src1.type())
        return out.Refuse(QStringLiteral("The src3 should be as same size and same type as src1!"));
    // The library takes 8-bit and float colour images and refuses the others.
    cv::Mat hsv1, hsv2, hsv3;
    cv::cvtColor(src1, hsv1, cv::COLOR_BGR2HSV);
    cv::cvtColor(src2, hsv2, cv::COLOR_BGR2HSV);
    cv::cvtColor(src3, hsv3, cv::COLOR_BGR2HSV);
    // Float images keep their fractions: their saturation and value lie in 0..1.
    cv::Mat background = src1.clone();
    if (background.depth() == CV_8U)
        StaticBackgroundChoosePairs<uchar>(hsv1, hsv2, hsv3, background);
    else
        StaticBackgroundChoosePairs<float>(hsv1, hsv2, hsv3, background);
    cv::cvtColor(background, background, cv::COLOR_HSV2BGR);
    return out.Matrix(background);
}
