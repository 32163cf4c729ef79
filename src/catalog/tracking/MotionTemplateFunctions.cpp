/*
 * Runs the motion-template chain one step per function. UpdateMotionHistory makes a silhouette
 * from two frames and stamps it into a history matrix. CalcMotionGradient and SegmentMotion read
 * that history, and CalcGlobalOrientation combines the gradient's orientation and mask with it.
 * Only the history carries over between runs, when the user passes dst_mhi back as mhi.
 */
#include "catalog/tracking/MotionTemplateFunctions.h"

#include "calls/ArgumentHelpers.h"
#include "data/MatrixConversions.h"

#include <opencv2/imgproc.hpp>
#include <opencv2/optflow/motempl.hpp>

#include <vector>

int CImageTrackingUpdateMotionHistory::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat pre = GetGrayMat(in.Matrix());
    const cv::Mat next = GetGrayMat(in.Matrix());
    const int diffThreshold = in.Int();
    // The given history stays as it is: the run updates a copy.
    cv::Mat history = in.MatrixCopy();
    const double timestamp = in.Double();
    const double duration = in.Double();
    // Moving pixels are 1, all others 0.
    cv::Mat silhouette;
    // With diff_threshold 30, a pixel going from 100 to 140 differs by 40 and becomes 1, while one
    // going from 100 to 120 differs by 20 and becomes 0.
    cv::absdiff(pre, next, silhouette);
    cv::threshold(silhouette, silhouette, static_cast<double>(diffThreshold), 1.0, cv::THRESH_BINARY);
    // An empty or differently sized history is replaced by float zeros of the frames' size, so a
    // first run needs no history.
    if (history.size() != silhouette.size())
        history = cv::Mat::zeros(silhouette.size(), CV_32FC1);
    // Marked pixels get timestamp, and unmarked ones stamped before timestamp minus duration are
    // cleared.
    cv::motempl::updateMotionHistory(silhouette, history, timestamp, duration);
    return out.Matrix(history);
}

int CImageTrackingCalcMotionGradient::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat history = in.Matrix();
    const double delta1 = in.Double();
    const double delta2 = in.Double();
    const int apertureSize = in.Int();
    cv::Mat mask, orientation;
    cv::motempl::calcMotionGradient(history, mask, orientation, delta1, delta2, apertureSize);
    out.Matrix(mask);
    return out.Matrix(orientation);
}

int CImageTrackingSegmentMotion::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat history = in.Matrix();
    const double timestamp = in.Double();
    const double segThreshold = in.Double();
    cv::Mat segments;
    std::vector<cv::Rect> bounds;
    cv::motempl::segmentMotion(history, segments, bounds, timestamp, segThreshold);
    cv::Mat rows;
    // Turns the rectangles into the matrix the description promises, one row each.
    RectsToMat(rows, bounds, 0);
    out.Matrix(segments);
    return out.Matrix(rows);
}

int CImageTrackingCalcGlobalOrientation::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat orientation = in.Matrix();
    const cv::Mat mask = in.Matrix();
    const cv::Mat history = in.Matrix();
    const double timestamp = in.Double();
    const double duration = in.Double();
    return out.Double(cv::motempl::calcGlobalOrientation(orientation, mask, history, timestamp, duration));
}
