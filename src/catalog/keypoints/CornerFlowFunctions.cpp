/*
 * Runs the corner and optical-flow functions. Each Run reads its values in the order of its
 * declarations, hands them to the library and writes the resulting point matrices. Where the
 * library works in place, the user's own point item is refined.
 */
#include "catalog/keypoints/CornerFlowFunctions.h"

#include "calls/ArgumentHelpers.h"
#include "catalog/keypoints/KeypointMatrices.h"

#include <opencv2/imgproc.hpp>
#include <opencv2/video/tracking.hpp>

#include <vector>

int CImageKeypointsGoodFeaturesToTrack::Run(CRunArguments& in, CRunResults& out)
{
    // The image is converted to gray before any other value is read, and the size check below uses
    // this converted image.
    const cv::Mat image = GetGrayMat(in.Matrix());
    const int maxCorners = in.Int();
    const double qualityLevel = in.Double();
    const double minDistance = in.Double();
    const cv::Mat mask = in.Matrix();
    const int blockSize = in.Int();
    const int gradientSize = in.Int();
    const bool useHarris = in.Int() != 0;
    const double k = in.Double();
    // blocksize is checked against the image before the library sees it, and any problem text
    // becomes the refusal.
    if (const QString problem = KeypointMatrices::LargerThanImageProblem(blockSize, image, QStringLiteral("blocksize"));
        !problem.isEmpty())
        return out.Refuse(problem);
    std::vector<cv::Point2f> corners;
    // The ten-argument form is the one that takes the gradient size.
    cv::goodFeaturesToTrack(image, corners, maxCorners, qualityLevel, minDistance, mask, blockSize, gradientSize,
                            useHarris, k);
    cv::Mat points;
    Points2fToMat(points, corners);
    return out.Matrix(points);
}

int CImageKeypointsCornerSubPix::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat image = GetGrayMat(in.Matrix());
    const CRunArguments::SItemMatrix corners = in.ItemMatrix();
    const cv::Size winSize = in.Size();
    const cv::Size zeroZone = in.Size();
    const int type = in.Choice();
    const int maxCount = in.Int();
    const double epsilon = in.Double();
    // A corner at NaN sends the library's window reads far outside the image.
    if (corners.matrix.depth() == CV_32F && !cv::checkRange(corners.matrix))
        return out.Refuse(QStringLiteral("corners holds a coordinate that is not a finite number."));
    // Assigning a cv::Mat shares its buffer, so the library's refinement writes into the corners
    // item's own data.
    cv::Mat refined = corners.matrix;
    cv::cornerSubPix(image, refined, winSize, zeroZone, cv::TermCriteria(type, maxCount, epsilon));
    // The library refines the user's item in place: its owners hear of it.
    out.MarkChanged(corners.item);
    return out.Matrix(refined);
}

int CImageKeypointsCalcOpticalFlowPyrLK::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat previous = in.Matrix();
    const cv::Mat next = in.Matrix();
    const cv::Mat previousPoints = in.Matrix();
    const CRunArguments::SItemMatrix nextPoints = in.ItemMatrix();
    const cv::Size winSize = in.Size();
    const int maxLevel = in.Int();
    const int type = in.Choice();
    const int maxCount = in.Int();
    const double epsilon = in.Double();
    const int flags = in.FlagSet();
    const double minEigThreshold = in.Double();
    // tracked shares the next_points item's buffer, so with the initial-flow flag the library
    // starts from these positions.
    cv::Mat tracked = nextPoints.matrix;
    cv::Mat status, error;
    cv::calcOpticalFlowPyrLK(previous, next, previousPoints, tracked, status, error, winSize, maxLevel,
                             cv::TermCriteria(type, maxCount, epsilon), flags, minEigThreshold);
    // Status and error are written first and the tracked points last, under the next_points item's
    // name, so that item receives the new positions.
    out.Matrix(status);
    out.Matrix(error);
    return out.Matrix(tracked, nextPoints.Name());
}
