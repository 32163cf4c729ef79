/*
 * Wraps mean shift and CAMSHIFT. Each Run reads a back projection, a window item and a termination
 * criterion, lets the library move the window in place, and returns it under the window item's own
 * name.
 */
#include "catalog/tracking/MeanShiftFunctions.h"

#include "calls/ArgumentHelpers.h"
#include "data/NewData.h"

#include <opencv2/video/tracking.hpp>

int CImageTrackingMeanShift::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat probability = in.Matrix();
    // The moved window comes back under the window item's name.
    CRunArguments::SItemRect window = in.ItemRect();
    const int termType = in.Choice();
    const int termMax = in.Int();
    const double termEpsilon = in.Double();
    // meanShift moves window.rect in place and returns the number of iterations it took.
    const int iterations = cv::meanShift(probability, window.rect, cv::TermCriteria(termType, termMax, termEpsilon));
    out.Int(iterations);
    return out.Rect(window.rect, window.Name());
}

int CImageTrackingCamShift::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat probability = in.Matrix();
    CRunArguments::SItemRect window = in.ItemRect();
    const int termType = in.Choice();
    const int termMax = in.Int();
    const double termEpsilon = in.Double();
    // CamShift also moves and resizes window.rect; the box it returns is the rotated fit.
    const cv::RotatedRect box =
        cv::CamShift(probability, window.rect, cv::TermCriteria(termType, termMax, termEpsilon));
    out.RotatedRect(box);
    return out.Rect(window.rect, window.Name());
}
