/*
 * Runs three calib3d calls: fisheye projection of 3D points, a fundamental matrix from point
 * pairs, and the epipolar lines of points. Each Run reads its rows in table order and appends its
 * results in order.
 */
#include "catalog/projectionstereo/ProjectionEpipolarFunctions.h"

#include <opencv2/calib3d.hpp>

int CImageProjectionAndStereoProjectPoints::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat objectPoints = in.Matrix();
    const cv::Mat rvec = in.Matrix();
    const cv::Mat tvec = in.Matrix();
    const cv::Mat cameraMatrix = in.Matrix();
    const cv::Mat distCoeffs = in.Matrix();
    const double alpha = in.Double();
    cv::Mat imagePoints, jacobian;
    // For N points, the fisheye Jacobian has 2N rows and 15 columns.
    cv::fisheye::projectPoints(objectPoints, imagePoints, rvec, tvec, cameraMatrix, distCoeffs, alpha, jacobian);
    out.Matrix(imagePoints);
    return out.Matrix(jacobian);
}

int CImageProjectionAndStereoFindFundamentalMat::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat points1 = in.Matrix();
    const cv::Mat points2 = in.Matrix();
    const int method = in.Choice();
    const double threshold = in.Double();
    const double confidence = in.Double();
    cv::Mat mask;
    // mask gets one entry per pair. For FM_7POINT the result may stack up to three 3 x 3
    // solutions.
    const cv::Mat fundamental = cv::findFundamentalMat(points1, points2, mask, method, threshold, confidence);
    // The library returns an empty matrix when it finds none.
    if (fundamental.empty())
        return out.Refuse(QStringLiteral("found no fundamental matrix: points1 and points2 need at least 7 point "
                                         "pairs for FM_7POINT and 8 for the other methods, in a general position."));
    out.Matrix(fundamental);
    return out.Matrix(mask);
}

int CImageProjectionAndStereoComputeCorrespondEpilines::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat points = in.Matrix();
    // For example, entry "1" becomes 2, so the points lie in the second image and the lines are
    // found in the first.
    const int whichImage = in.Choice() + 1;
    const cv::Mat fundamental = in.Matrix();
    cv::Mat lines;
    // Gives one line (a, b, c) per point, scaled so that a² + b² = 1.
    cv::computeCorrespondEpilines(points, whichImage, fundamental, lines);
    return out.Matrix(lines);
}
