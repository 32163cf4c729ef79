#pragma once
// Keypoints, matches and masks as the group's functions take them from matrix
// items: the checks that keep a mis-shaped or damaged matrix from reaching
// the library, and the readers of per-row flag columns. The matching
// functions read their keypoints, descriptors and masks the same way.
//
// Each check returns an empty text when the matrix is fit, else the text a
// body refuses the run with (it names the declaration).

#include <QString>
#include <opencv2/core.hpp>

#include <vector>

namespace KeypointMatrices {

// A keypoint matrix (one keypoint per row: x, y, size, angle, response,
// octave, class_id) as keypoints. A matrix without rows holds none; one with
// rows needs the seven columns (further ones are ignored), and its x, y,
// size, angle and response must be finite: the library sorts and indexes by
// them.
QString ReadKeyPoints(const cv::Mat& matrix, const QString& name, std::vector<cv::KeyPoint>& keypoints);

// A match matrix (one match per row: queryIdx, trainIdx, imgIdx, distance)
// as matches. A matrix without rows holds none; one with rows needs the four
// columns.
QString ReadMatches(const cv::Mat& matrix, const QString& name, std::vector<cv::DMatch>& matches);

// Every match's queryIdx and trainIdx lie within the two keypoint lists.
QString MatchIndexProblem(const std::vector<cv::DMatch>& matches, size_t keypoints1, size_t keypoints2,
                          const QString& name);

// A detection mask: empty (the whole image) or 8-bit one-channel of the
// image's size; the library reads any other mask past its end or as bytes.
QString ImageMaskProblem(const cv::Mat& mask, const cv::Mat& image, const QString& name);

// Column 0 of every row as a flag: set when the element is not zero, whatever
// its type (256 and 0.5 are set). An empty matrix gives no flags.
std::vector<char> ColumnFlags(const cv::Mat& matrix);

// The keypoints as the group's keypoint matrix (N x 7 CV_32F).
cv::Mat KeyPointMatrix(const std::vector<cv::KeyPoint>& keypoints);

// A window side (a block, a blur's sigma) larger than the image's larger side:
// the library then works on for minutes, or hours, on nothing but border.
QString LargerThanImageProblem(double side, const cv::Mat& image, const QString& name);

// The text of a function whose algorithm this build of the library lacks.
QString MissingAlgorithmText(const QString& algorithm);

}  // namespace KeypointMatrices
