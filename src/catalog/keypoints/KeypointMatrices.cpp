/*
 * Implements the keypoint-matrix readers and checks. Both readers clear their output first, accept
 * a matrix without rows as holding nothing, and refuse one with too few columns. They then convert
 * through MatToKeyPoints or MatToDMatches. Each check returns an empty QString when the input is
 * fit and a refusal text naming the declaration otherwise, so callers test isEmpty().
 */
#include "catalog/keypoints/KeypointMatrices.h"

#include "calls/ArgumentHelpers.h"
#include "data/MatrixConversions.h"

#include <algorithm>
#include <cmath>

namespace KeypointMatrices {

namespace {
// x, y, size, angle, response, octave and class_id; any columns past these are not read.
constexpr int KeyPointColumns = 7;
constexpr int MatchColumns = 4;
}  // namespace

QString ReadKeyPoints(const cv::Mat& matrix, const QString& name, std::vector<cv::KeyPoint>& keypoints)
{
    // Cleared before any check, so a refused read never leaves earlier elements behind.
    keypoints.clear();
    // A row-less matrix passes whatever its column count: a 0 x 3 matrix is accepted as no
    // keypoints.
    if (matrix.rows < 1)
        return QString();
    if (matrix.dims > 2 || matrix.cols < KeyPointColumns)
        return QStringLiteral("%1 is not a keypoint matrix: it has %2 columns, and a keypoint needs 7 (x, y, size, "
                              "angle, response, octave, class_id).")
            .arg(name)
            .arg(matrix.cols);
    MatToKeyPoints(matrix, keypoints);
    for (size_t i = 0; i < keypoints.size(); ++i) {
        const cv::KeyPoint& k = keypoints[i];
        // Octave and class_id are integers in the keypoint, so only the five floats are tested.
        // The first bad row empties the list and is named by its zero-based index, for example
        // "keypoints, row 2: …".
        if (!std::isfinite(k.pt.x) || !std::isfinite(k.pt.y) || !std::isfinite(k.size) || !std::isfinite(k.angle)
            || !std::isfinite(k.response)) {
            keypoints.clear();
            return QStringLiteral("%1, row %2: x, y, size, angle and response must be finite numbers.")
                .arg(name)
                .arg(i);
        }
    }
    return QString();
}

QString ReadMatches(const cv::Mat& matrix, const QString& name, std::vector<cv::DMatch>& matches)
{
    matches.clear();
    if (matrix.rows < 1)
        return QString();
    if (matrix.dims > 2 || matrix.cols < MatchColumns)
        return QStringLiteral("%1 is not a match matrix: it has %2 columns, and a match needs 4 (queryIdx, "
                              "trainIdx, imgIdx, distance).")
            .arg(name)
            .arg(matrix.cols);
    // The indices are not checked here; callers that need them inside the keypoint lists call
    // MatchIndexProblem.
    MatToDMatches(matrix, matches);
    return QString();
}

QString MatchIndexProblem(const std::vector<cv::DMatch>& matches, size_t keypoints1, size_t keypoints2,
                          const QString& name)
{
    for (size_t i = 0; i < matches.size(); ++i) {
        const cv::DMatch& m = matches[i];
        // The negative test comes first, so the cast to size_t never turns a negative index into a
        // huge one. With 5 keypoints, queryIdx 5 or -1 is refused and 4 passes.
        if (m.queryIdx < 0 || static_cast<size_t>(m.queryIdx) >= keypoints1)
            return QStringLiteral("%1, match %2: queryIdx %3 is not a row of keypoints1 (%4 keypoints).")
                .arg(name)
                .arg(i)
                .arg(m.queryIdx)
                .arg(keypoints1);
        if (m.trainIdx < 0 || static_cast<size_t>(m.trainIdx) >= keypoints2)
            return QStringLiteral("%1, match %2: trainIdx %3 is not a row of keypoints2 (%4 keypoints).")
                .arg(name)
                .arg(i)
                .arg(m.trainIdx)
                .arg(keypoints2);
    }
    return QString();
}

QString ImageMaskProblem(const cv::Mat& mask, const cv::Mat& image, const QString& name)
{
    // cv::Mat::size compares every dimension, so a mask of the image's size in transposed shape
    // fails; an empty mask always passes.
    if (mask.empty() || (mask.type() == CV_8UC1 && mask.size == image.size))
        return QString();
    return QStringLiteral("%1 must be an 8-bit one-channel matrix of the image's size (%2 x %3); it is %4 x %5 %6.")
        .arg(name)
        .arg(image.cols)
        .arg(image.rows)
        .arg(mask.cols)
        .arg(mask.rows)
        .arg(MatrixTypeText(mask));
}

std::vector<char> ColumnFlags(const cv::Mat& matrix)
{
    std::vector<char> flags;
    // A matrix with more than two dimensions, or with no rows or columns, gives no flags.
    if (matrix.dims > 2 || matrix.cols < 1 || matrix.rows < 1)
        return flags;
    flags.reserve(static_cast<size_t>(matrix.rows));
    for (int row = 0; row < matrix.rows; ++row) {
        double value = 0.0;
        // Channel 0 is read as a double, so a 0.5 in a float matrix and a 256 in an int matrix
        // both count as set.
        GetMatElementAsDouble(matrix, value, row, 0, 0);
        flags.push_back(value != 0.0 ? 1 : 0);
    }
    return flags;
}

cv::Mat KeyPointMatrix(const std::vector<cv::KeyPoint>& keypoints)
{
    cv::Mat matrix;
    KeyPointsToMat(matrix, keypoints);
    return matrix;
}

QString LargerThanImageProblem(double side, const cv::Mat& image, const QString& name)
{
    const int larger = std::max(image.rows, image.cols);
    // An empty image is never refused. For a 640 x 480 image the larger side is 640, so 640 passes
    // and 641 is refused.
    if (image.empty() || side <= larger)
        return QString();
    return QStringLiteral("%1 %2 is larger than the image (%3 x %4).").arg(name).arg(side).arg(image.cols).arg(image.rows);
}

QString MissingAlgorithmText(const QString& algorithm)
{
    return QStringLiteral("%1 is not available: this build of OpenCV has no xfeatures2d module.").arg(algorithm);
}

}  // namespace KeypointMatrices
