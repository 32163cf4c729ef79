#pragma once
// The rows and readers the detection functions share: a detector and an image
// given in the inputs form, the detector of an item, and the refusal of a run
// on a detector another run is using.

#include "calls/CatalogueFunction.h"

#include <type_traits>
#include <vector>

namespace ObjectDetectionRows {

// The detector input (kind 80) of the sub-kind, default "0".
inline SDeclaration DetectorInput(int subKind)
{
    return ObjectDetectorParameter(QStringLiteral("detector"), subKind).AsInput().WithDefault(QStringLiteral("0"));
}
// The image input: an image item in the inputs form, default "0".
inline SDeclaration ImageIn()
{
    return ImageParameter(QStringLiteral("image")).AsInput().WithDefault(QStringLiteral("0"));
}

// The cascade detections' scale factor: a factor of 1 or less (or NaN)
// never grows the searched window, and the library would search for ever.
inline SDeclaration ScaleFactor()
{
    return DoubleNumber(QStringLiteral("scale_factor"), QStringLiteral("1.1")).Above(1.0);
}
// The smallest or largest object a cascade detection looks for; 0 x 0 leaves
// it to the library, and a negative side is no size.
inline SDeclaration ObjectSize(const QString& name)
{
    return SizeParameter(name).AtLeast(0);
}

}  // namespace ObjectDetectionRows

// Why a run does not use a detector another run is using: neither OpenCV
// detector can serve two threads at once.
inline QString DetectorInUseText(const QString& name)
{
    return QStringLiteral("the detector \"%1\" is in use by another run; run again when that one has ended.")
        .arg(name);
}

// The values as an N x 1 matrix of the element type (int CV_32S, float
// CV_32F, double CV_64F), one row per value; N may be 0. Returns N, or 0 for
// another element type, which leaves the matrix untouched.
template <class T>
int ConvertVectorToMat(cv::Mat& matrix, const std::vector<T>& values)
{
    if constexpr (std::is_same_v<T, int> || std::is_same_v<T, float> || std::is_same_v<T, double>) {
        const int n = static_cast<int>(values.size());
        matrix = cv::Mat(n, 1, cv::traits::Type<T>::value);
        for (int i = 0; i < n; ++i)
            matrix.at<T>(i, 0) = values[static_cast<size_t>(i)];
        return n;
    } else {
        return 0;
    }
}
