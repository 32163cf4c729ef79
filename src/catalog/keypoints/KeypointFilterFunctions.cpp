/*
 * Runs the keypoint filters. Each Run first reads the keypoint matrix through ReadGivenKeyPoints,
 * then reads its own parameters in declaration order. It applies one cv::KeyPointsFilter routine
 * to the vector and returns the survivors as a new keypoint matrix. A malformed keypoint matrix
 * refuses the run and returns -1 before any other argument is read. The pixel-mask filter also
 * checks the mask's type and drops out-of-mask keypoints itself before calling the library.
 */
#include "catalog/keypoints/KeypointFilterFunctions.h"

#include "calls/ArgumentHelpers.h"
#include "catalog/keypoints/KeypointMatrices.h"

#include <opencv2/features2d.hpp>

#include <algorithm>
#include <vector>

namespace KeypointFilters {
namespace {

// The keypoints of the "keypoints" matrix; false after refusing the run.
bool ReadGivenKeyPoints(CRunArguments& in, CRunResults& out, std::vector<cv::KeyPoint>& keypoints)
{
    // An empty matrix yields an empty vector and an empty problem text, so a run on no keypoints
    // goes on and returns an empty matrix.
    const QString problem = KeypointMatrices::ReadKeyPoints(in.Matrix(), QStringLiteral("keypoints"), keypoints);
    if (problem.isEmpty())
        return true;
    out.Refuse(problem);
    return false;
}

// Whether the mask pixel the library looks up for the keypoint (its position
// rounded half up, then truncated) lies in the mask.
bool LooksUpInside(const cv::KeyPoint& keypoint, const cv::Mat& mask)
{
    // Rounding half up then truncating toward zero: x = -1.4 gives -0.9, read as column 0 and
    // kept; x = -1.6 gives -1.1 and is dropped. With 640 columns, x = 639.4 gives 639.9 (column
    // 639, kept) and x = 639.6 gives 640.1 (dropped).
    const float x = keypoint.pt.x + 0.5f;
    const float y = keypoint.pt.y + 0.5f;
    return x > -1.0f && y > -1.0f && x < static_cast<float>(mask.cols) && y < static_cast<float>(mask.rows);
}

}  // namespace
}  // namespace KeypointFilters

int CImageKeypointsKeyPointsFilterByImageBorder::Run(CRunArguments& in, CRunResults& out)
{
    std::vector<cv::KeyPoint> keypoints;
    if (!KeypointFilters::ReadGivenKeyPoints(in, out, keypoints))
        return -1;
    const cv::Size imageSize = in.Size();
    const int borderSize = in.Int();
    // With a border of 0 the library leaves the list unchanged; with a positive border, an image
    // no larger than twice the border on either side loses every keypoint.
    cv::KeyPointsFilter::runByImageBorder(keypoints, imageSize, borderSize);
    return out.Matrix(KeypointMatrices::KeyPointMatrix(keypoints));
}

int CImageKeypointsKeyPointsFilterByKeyPointSize::Run(CRunArguments& in, CRunResults& out)
{
    std::vector<cv::KeyPoint> keypoints;
    if (!KeypointFilters::ReadGivenKeyPoints(in, out, keypoints))
        return -1;
    const float minSize = in.Float();
    const float maxSize = in.Float();
    // Keypoints whose size lies outside the range from minSize to maxSize, both ends included, are
    // removed.
    cv::KeyPointsFilter::runByKeypointSize(keypoints, minSize, maxSize);
    return out.Matrix(KeypointMatrices::KeyPointMatrix(keypoints));
}

int CImageKeypointsKeyPointsFilterByPixelsMask::Run(CRunArguments& in, CRunResults& out)
{
    std::vector<cv::KeyPoint> keypoints;
    if (!KeypointFilters::ReadGivenKeyPoints(in, out, keypoints))
        return -1;
    // An empty mask passes both checks below, and the library then keeps every keypoint.
    const cv::Mat mask = in.Matrix();
    // The library reads the mask as bytes at every keypoint, unchecked: any
    // other type is misread, and a keypoint outside the mask is read past it.
    if (!mask.empty() && (mask.type() != CV_8UC1 || mask.dims > 2))
        return out.Refuse(QStringLiteral("mask must be an 8-bit one-channel matrix; it is %1.")
                              .arg(MatrixTypeText(mask)));
    // Removing keypoints that fall outside the mask first means the library's lookup only reaches
    // pixels inside it.
    if (!mask.empty())
        keypoints.erase(std::remove_if(keypoints.begin(), keypoints.end(),
                                       [&mask](const cv::KeyPoint& k) { return !KeypointFilters::LooksUpInside(k, mask); }),
                        keypoints.end());
    // Of the keypoints left, those whose mask byte is zero are removed.
    cv::KeyPointsFilter::runByPixelsMask(keypoints, mask);
    return out.Matrix(KeypointMatrices::KeyPointMatrix(keypoints));
}

int CImageKeypointsKeyPointsRemoveDuplicated::Run(CRunArguments& in, CRunResults& out)
{
    std::vector<cv::KeyPoint> keypoints;
    if (!KeypointFilters::ReadGivenKeyPoints(in, out, keypoints))
        return -1;
    cv::KeyPointsFilter::removeDuplicated(keypoints);
    return out.Matrix(KeypointMatrices::KeyPointMatrix(keypoints));
}

int CImageKeypointsKeyPointsRemoveDuplicatedSorted::Run(CRunArguments& in, CRunResults& out)
{
    std::vector<cv::KeyPoint> keypoints;
    if (!KeypointFilters::ReadGivenKeyPoints(in, out, keypoints))
        return -1;
    cv::KeyPointsFilter::removeDuplicatedSorted(keypoints);
    return out.Matrix(KeypointMatrices::KeyPointMatrix(keypoints));
}

int CImageKeypointsKeyPointsRetainBest::Run(CRunArguments& in, CRunResults& out)
{
    std::vector<cv::KeyPoint> keypoints;
    if (!KeypointFilters::ReadGivenKeyPoints(in, out, keypoints))
        return -1;
    const int count = in.Int();
    // A negative count leaves the list unchanged; 0 empties it.
    cv::KeyPointsFilter::retainBest(keypoints, count);
    return out.Matrix(KeypointMatrices::KeyPointMatrix(keypoints));
}
