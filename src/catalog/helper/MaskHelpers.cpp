/*
 * Builds 8-bit masks: one from the pixels of an image that fall inside a colour range, with those
 * pixels repainted in a copy, and one that reverses an existing mask. HelperLowByte turns the
 * numeric settings into bytes, and HelperNonZeroMask decides which elements of a mask count as
 * set.
 */
#include "catalog/helper/MaskHelpers.h"

#include <array>

namespace {
// The low eight bits, as the mask values and colours are written.
uchar HelperLowByte(double value)
{
    // Truncates, then keeps the low byte: 300 gives 44, -1 gives 255 and 255.9 gives 255.
    return static_cast<uchar>(static_cast<int>(value) & 0xFF);
}
}  // namespace

cv::Mat HelperNonZeroMask(const cv::Mat& matrix)
{
    if (matrix.empty())
        return cv::Mat();
    cv::Mat first, wide, set;
    cv::extractChannel(matrix, first, 0);
    // 16-bit floats and the rest compare alike once widened. Truncated toward
    // 0, an element is 0 exactly when its size is below 1; NaN compares false.
    first.convertTo(wide, CV_64F);
    // Gives 255 where the first channel's magnitude is at least 1, and 0 elsewhere. So 0.5 and
    // -0.9 count as unset, while -1.2 counts as set.
    cv::compare(cv::abs(wide), 1.0, set, cv::CMP_GE);
    return set;
}

int CHelperMakeMaskFromColors::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat image = in.Matrix();
    const cv::Scalar low = in.Scalar();
    const cv::Scalar high = in.Scalar();
    const cv::Scalar color = in.Scalar();
    const int maskValue = in.Int();
    const int reverse = in.Int();
    // The colours hold four channels, compared as 8-bit values.
    if (!image.empty() && (image.depth() != CV_8U || image.channels() > 4))
        return out.Refuse(QStringLiteral("image: the colours compare 8-bit images of 1 to 4 channels, not %1 "
                                         "channel(s) of depth %2.")
                              .arg(image.channels())
                              .arg(image.depth()));
    const int channels = image.channels();
    // reverse swaps the two mask values. With maskValue 300, in-range pixels are marked 44 and the
    // rest 0; when reversed, they are marked 0 and 44.
    const uchar inside = reverse ? 0 : HelperLowByte(maskValue);
    const uchar outside = reverse ? HelperLowByte(maskValue) : 0;
    std::array<uchar, 4> paint{};
    for (int c = 0; c < 4; ++c)
        paint[static_cast<size_t>(c)] = HelperLowByte(color[c]);
    // An empty image passes the check above and gives an empty copy and a 0 by 0 mask.
    cv::Mat mask(image.rows, image.cols, CV_8UC1);
    cv::Mat result;
    image.copyTo(result);
    for (int i = 0; i < image.rows; ++i) {
        const uchar* source = image.ptr<uchar>(i);
        uchar* target = result.ptr<uchar>(i);
        uchar* marks = mask.ptr<uchar>(i);
        for (int j = 0; j < image.cols; ++j) {
            const uchar* pixel = source + static_cast<ptrdiff_t>(j) * channels;
            bool inRange = true;
            // A pixel is in range only when every channel lies within its low and high bounds,
            // inclusive; the first miss ends the test.
            for (int c = 0; c < channels && inRange; ++c)
                inRange = low[c] <= pixel[c] && pixel[c] <= high[c];
            marks[j] = inRange ? inside : outside;
            if (inRange)
                for (int c = 0; c < channels; ++c)
                    target[static_cast<ptrdiff_t>(j) * channels + c] = paint[static_cast<size_t>(c)];
        }
    }
    out.Image(result);
    return out.Matrix(mask);
}

int CHelperReverseMask::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat old = in.Matrix();
    const int value = in.Int();
    if (old.empty())
        return out.Matrix(cv::Mat());
    // Starts every element at the value's low byte, then zeroes those set in the old mask. With
    // value 255, a 0 becomes 255 and any element of magnitude 1 or more becomes 0.
    cv::Mat result(old.rows, old.cols, CV_8UC1, cv::Scalar(HelperLowByte(value)));
    result.setTo(0, HelperNonZeroMask(old));
    return out.Matrix(result);
}
