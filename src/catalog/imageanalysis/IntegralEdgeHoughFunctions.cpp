/*
 * Runs the integral, Canny and Hough functions: each Run reads its arguments in declaration order,
 * calls the OpenCV routine and returns the results. The Hough runs test for an empty output before
 * returning it. The two line searches then end with -1, and the circle search returns a warning
 * instead of a result.
 */
#include "catalog/imageanalysis/IntegralEdgeHoughFunctions.h"

#include "calls/ArgumentHelpers.h"

#include <opencv2/imgproc.hpp>

namespace {
// A Hough search that found nothing leaves a matrix without rows or columns.
bool FoundNothing(const cv::Mat& found)
{
    return found.rows < 1 || found.cols < 1;
}
}  // namespace

int CImageAnalysisIntegral::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat src = in.Matrix();
    cv::Mat sum, sqsum, tilted;
    // The depths of -1 let OpenCV choose the sum and squared-sum depths. Every result is one row
    // and one column larger than src, so a 640x480 image gives 641x481 sums.
    cv::integral(src, sum, sqsum, tilted, -1, -1);
    out.Matrix(sum);
    out.Matrix(sqsum);
    // The three results go out in the declared order (sum, squared sum, tilted), and only the last
    // call's code is returned.
    return out.Matrix(tilted);
}

int CImageAnalysisCanny::Run(CRunArguments& in, CRunResults& out)
{
    // The library answers an empty image with an empty map, not an error.
    const cv::Mat image = in.FilledMatrix();
    const double threshold1 = in.Double();
    const double threshold2 = in.Double();
    const int apertureSize = in.Int();
    // L2gradient arrives as a checkbox int, and any non-zero value selects the L2 gradient norm.
    const bool l2gradient = in.Int() != 0;
    cv::Mat edges;
    cv::Canny(image, edges, threshold1, threshold2, apertureSize, l2gradient);
    return out.Matrix(edges);
}

int CImageAnalysisHoughLines::Run(CRunArguments& in, CRunResults& out)
{
    // The input goes through GetGrayMat, the gray conversion the descriptions announce.
    const cv::Mat image = GetGrayMat(in.Matrix());
    const double rho = in.Double();
    const double theta = in.Double();
    const int threshold = in.Int();
    const double srn = in.Double();
    const double stn = in.Double();
    const double minTheta = in.Double();
    const double maxTheta = in.Double();
    cv::Mat lines;
    cv::HoughLines(image, lines, rho, theta, threshold, srn, stn, minTheta, maxTheta);
    // Returns -1 without writing any result, so an empty search yields no lines item.
    if (FoundNothing(lines))
        return -1;
    return out.Matrix(lines);
}

int CImageAnalysisHoughLinesP::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat image = GetGrayMat(in.Matrix());
    const double rho = in.Double();
    const double theta = in.Double();
    const int threshold = in.Int();
    const double minLineLength = in.Double();
    const double maxLineGap = in.Double();
    cv::Mat lines;
    cv::HoughLinesP(image, lines, rho, theta, threshold, minLineLength, maxLineGap);
    if (FoundNothing(lines))
        return -1;
    return out.Matrix(lines);
}

int CImageAnalysisHoughCircles::Run(CRunArguments& in, CRunResults& out)
{
    const cv::Mat image = GetGrayMat(in.Matrix());
    const int method = in.Choice();
    const double dp = in.Double();
    const double minDist = in.Double();
    const double param1 = in.Double();
    const double param2 = in.Double();
    const int minRadius = in.Int();
    const int maxRadius = in.Int();
    cv::Mat circles;
    cv::HoughCircles(image, circles, method, dp, minDist, param1, param2, minRadius, maxRadius);
    if (FoundNothing(circles))
        return out.Warning(QStringLiteral("get zero circle."));
    return out.Matrix(circles);
}
