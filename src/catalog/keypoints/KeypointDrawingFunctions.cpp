/*
 * Draws keypoints and matches with OpenCV onto a copy of the given output image. Each Run reads
 * its inputs in declaration order, turns the keypoint and match matrices into OpenCV lists through
 * KeypointMatrices, refuses inputs that cv::drawKeypoints or cv::drawMatches would mishandle, and
 * returns the drawn picture as an image result. The local helpers share the DRAW_OVER_OUTIMG
 * handling: drawing over needs an output given up front, and for matches one large enough for both
 * images side by side.
 */
#include "catalog/keypoints/KeypointDrawingFunctions.h"

#include "catalog/keypoints/KeypointMatrices.h"

#include <opencv2/features2d.hpp>

#include <algorithm>
#include <vector>

namespace KeypointDrawing {
namespace {

// The integer from the flag set is cast straight to the library's flag enum, so its bits pass
// through unchanged.
cv::DrawMatchesFlags DrawFlags(int flags)
{
    return static_cast<cv::DrawMatchesFlags>(flags);
}

// True when the DRAW_OVER_OUTIMG bit is set, whatever other bits are present.
bool DrawsOver(int flags)
{
    return (flags & static_cast<int>(cv::DrawMatchesFlags::DRAW_OVER_OUTIMG)) != 0;
}

// Drawing over "out_image" needs a picture that holds both images side by side.
QString TooSmallToDrawOver(int flags, const cv::Mat& output, const cv::Mat& image1, const cv::Mat& image2)
{
    // Example: a 640 x 480 image beside a 320 x 240 one needs 960 x 480; an empty output is 0 x 0
    // and so fails whenever either image has pixels.
    const cv::Size needed(image1.cols + image2.cols, std::max(image1.rows, image2.rows));
    // Without the draw-over bit no size is required, so the empty text comes back at once.
    if (!DrawsOver(flags) || (output.cols >= needed.width && output.rows >= needed.height))
        return QString();
    return QStringLiteral("CV_DRAW_OVER_OUTIMG draws over out_image, which must be at least %1 x %2 to hold both "
                          "images; it is %3 x %4.")
        .arg(needed.width)
        .arg(needed.height)
        .arg(output.cols)
        .arg(output.rows);
}

// Reads the two keypoint matrices; false after refusing the run.
bool ReadBothKeyPoints(const cv::Mat& keypoints1, const cv::Mat& keypoints2, std::vector<cv::KeyPoint>& list1,
                       std::vector<cv::KeyPoint>& list2, CRunResults& out)
{
    // keypoints2 is read only when keypoints1 was fine, so the refusal names the first bad matrix.
    QString problem = KeypointMatrices::ReadKeyPoints(keypoints1, QStringLiteral("keypoints1"), list1);
    if (problem.isEmpty())
        problem = KeypointMatrices::ReadKeyPoints(keypoints2, QStringLiteral("keypoints2"), list2);
    if (problem.isEmpty())
        return true;
    // The refusal is recorded here, so callers only return -1.
    out.Refuse(problem);
    return false;
}

}  // namespace
}  // namespace KeypointDrawing

// Reads the image, the output copy, the keypoints, the color and the flags, then draws; with
// draw-over set, an empty out_image is refused before drawing.
int CImageKeypointsDrawKeypoints::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat image = in.Matrix();
    // Drawn over a copy of "out_image": the item stays as it was.
    cv::Mat output = in.MatrixCopy();
    std::vector<cv::KeyPoint> keypoints;
    if (const QString problem = KeypointMatrices::ReadKeyPoints(in.Matrix(), QStringLiteral("keypoints"), keypoints);
        !problem.isEmpty())
        return out.Refuse(problem);
    const cv::Scalar color = in.Scalar();
    const int flags = in.FlagSet();
    // Only draw-over needs out_image; otherwise drawKeypoints builds the output from the image.
    if (KeypointDrawing::DrawsOver(flags) && output.empty())
        return out.Refuse(QStringLiteral("CV_DRAW_OVER_OUTIMG draws over out_image, which is not given."));
    cv::drawKeypoints(image, keypoints, output, color, KeypointDrawing::DrawFlags(flags));
    return out.Image(output);
}

// Draws one match list between two images; the matches are read and checked first, then the
// keypoints, the mask length and the draw-over size.
int CImageKeypointsDrawMatches::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat image1 = in.Matrix();
    const cv::Mat image2 = in.Matrix();
    // Drawn over a copy of "out_image": the item stays as it was.
    cv::Mat output = in.MatrixCopy();
    const cv::Mat keypoints1 = in.Matrix();
    const cv::Mat keypoints2 = in.Matrix();
    const cv::Mat matchMatrix = in.Matrix();
    const cv::Scalar matchColor = in.Scalar();
    const cv::Scalar singlePointColor = in.Scalar();
    // An empty mask matrix gives an empty flag list, which the check below lets through and the
    // library reads as drawing every match.
    const std::vector<char> mask = KeypointMatrices::ColumnFlags(in.Matrix());
    const int flags = in.FlagSet();
    std::vector<cv::DMatch> matches;
    if (const QString problem = KeypointMatrices::ReadMatches(matchMatrix, QStringLiteral("matches1to2"), matches);
        !problem.isEmpty())
        return out.Refuse(problem);
    // cv::error throws a cv::Exception rather than refusing, so Run leaves by exception when
    // keypoints1 has fewer rows than there are matches.
    if (static_cast<size_t>(keypoints1.rows) < matches.size())
        cv::error(cv::Error::StsBadArg, "The keypoints1 should not be less than matches!",
                  "CImageKeypointsDrawMatches::FunctionExcute", __FILE__, __LINE__);
    std::vector<cv::KeyPoint> list1, list2;
    if (!KeypointDrawing::ReadBothKeyPoints(keypoints1, keypoints2, list1, list2, out))
        return -1;
    // Example: 12 matches with a 10-row mask are refused; a 12-row or empty mask passes.
    if (!mask.empty() && mask.size() != matches.size())
        return out.Refuse(QStringLiteral("matches_mask has %1 rows, and it needs one per match (%2).")
                              .arg(mask.size())
                              .arg(matches.size()));
    // Checked last, after every read has succeeded, using the output copy and both images.
    if (const QString problem = KeypointDrawing::TooSmallToDrawOver(flags, output, image1, image2); !problem.isEmpty())
        return out.Refuse(problem);
    cv::drawMatches(image1, list1, image2, list2, matches, output, matchColor, singlePointColor, mask,
                    KeypointDrawing::DrawFlags(flags));
    return out.Image(output);
}

// The array form: several match lists, each with its own optional mask, drawn between the same two
// images.
int CImageKeypointsDrawArrayMatches::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat image1 = in.Matrix();
    const cv::Mat image2 = in.Matrix();
    // Drawn over a copy of "out_image": the item stays as it was.
    cv::Mat output = in.MatrixCopy();
    const cv::Mat keypoints1 = in.Matrix();
    const cv::Mat keypoints2 = in.Matrix();
    // Matrices reads a list of matrices; an empty list gives no match lists.
    const std::vector<cv::Mat> matchMatrices = in.Matrices();
    const cv::Scalar matchColor = in.Scalar();
    const cv::Scalar singlePointColor = in.Scalar();
    const std::vector<cv::Mat> maskMatrices = in.Matrices();
    const int flags = in.FlagSet();
    std::vector<cv::KeyPoint> list1, list2;
    if (!KeypointDrawing::ReadBothKeyPoints(keypoints1, keypoints2, list1, list2, out))
        return -1;
    // One list per matrix, sized up front so each ReadMatches fills its own slot.
    std::vector<std::vector<cv::DMatch>> matches(matchMatrices.size());
    for (size_t i = 0; i < matchMatrices.size(); ++i) {
        // The refusal names the failing entry by its index, as in array_matches1to2[2].
        const QString name = QStringLiteral("array_matches1to2[%1]").arg(i);
        QString problem = KeypointMatrices::ReadMatches(matchMatrices[i], name, matches[i]);
        // The library draws these matches without looking at their indexes.
        if (problem.isEmpty())
            problem = KeypointMatrices::MatchIndexProblem(matches[i], list1.size(), list2.size(), name);
        if (!problem.isEmpty())
            return out.Refuse(problem);
    }
    // An empty mask list passes both checks below; otherwise there must be one mask per match list
    // and one row per match.
    std::vector<std::vector<char>> masks;
    for (const cv::Mat& matrix : maskMatrices)
        masks.push_back(KeypointMatrices::ColumnFlags(matrix));
    if (!masks.empty() && masks.size() != matches.size())
        return out.Refuse(QStringLiteral("array_matches_mask has %1 matrices, and it needs one per matrix of "
                                         "array_matches1to2 (%2).")
                              .arg(masks.size())
                              .arg(matches.size()));
    // Nor does it look at the length of each mask: a short one is read past its end.
    for (size_t i = 0; i < masks.size(); ++i)
        if (masks[i].size() != matches[i].size())
            return out.Refuse(QStringLiteral("array_matches_mask[%1] has %2 rows, and it needs one per match of "
                                             "array_matches1to2[%1] (%3).")
                                  .arg(i)
                                  .arg(masks[i].size())
                                  .arg(matches[i].size()));
    if (const QString problem = KeypointDrawing::TooSmallToDrawOver(flags, output, image1, image2); !problem.isEmpty())
        return out.Refuse(problem);
    // The vector-of-vectors overload draws every list onto the same output.
    cv::drawMatches(image1, list1, image2, list2, matches, output, matchColor, singlePointColor, masks,
                    KeypointDrawing::DrawFlags(flags));
    return out.Image(output);
}
