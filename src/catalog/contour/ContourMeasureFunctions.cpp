/*
 * Runs twelve measurements on a single point set. Each body first reads the set with ReadPointSet,
 * which ends the run on a non-finite float coordinate before any library call. It then reads the
 * remaining declarations in table order and hands the points to the library routine through
 * CContourPointSet::Apply. One generic lambda therefore serves both integer and float points.
 */
#include "catalog/contour/ContourMeasureFunctions.h"

#include "catalog/contour/ContourSets.h"

#include <opencv2/imgproc.hpp>

// Every body hands the library the points as they were given: integer points
// from an integer matrix, float points from a floating one (CContourPointSet).

int CImageContourApproxPolyDP::Run(CRunArguments& in, CRunResults& out)
{
    const CContourPointSet contour = ReadPointSet(in, out);
    const double epsilon = in.Double();
    // The check box arrives as an int, and any nonzero value counts as closed.
    const bool closed = in.Int() != 0;
    cv::Mat approx;
    // approx is captured by reference and filled inside the lambda, so the same output matrix
    // serves both point types.
    contour.Apply([&](const auto& points) { cv::approxPolyDP(points, approx, epsilon, closed); });
    return out.Matrix(approx);
}

int CImageContourArcLength::Run(CRunArguments& in, CRunResults& out)
{
    const CContourPointSet contour = ReadPointSet(in, out);
    const bool closed = in.Int() != 0;
    // A closed square with corners (0,0), (10,0), (10,10) and (0,10) measures 40; open, it
    // measures 30, as the last side is left out.
    return out.Double(contour.Apply([&](const auto& points) { return cv::arcLength(points, closed); }));
}

int CImageContourBoundingRect::Run(CRunArguments& in, CRunResults& out)
{
    const CContourPointSet contour = ReadPointSet(in, out);
    return out.Rect(contour.Apply([](const auto& points) { return cv::boundingRect(points); }));
}

int CImageContourMinAreaRect::Run(CRunArguments& in, CRunResults& out)
{
    const CContourPointSet contour = ReadPointSet(in, out);
    return out.RotatedRect(contour.Apply([](const auto& points) { return cv::minAreaRect(points); }));
}

int CImageContourMinEnclosingCircle::Run(CRunArguments& in, CRunResults& out)
{
    const CContourPointSet contour = ReadPointSet(in, out);
    // Both start at zero and the library fills them. The center is written before the radius
    // because the results are declared in that order.
    cv::Point2f center(0, 0);
    float radius = 0;
    contour.Apply([&](const auto& points) { cv::minEnclosingCircle(points, center, radius); });
    out.Point2f(center);
    return out.Float(radius);
}

int CImageContourFitEllipse::Run(CRunArguments& in, CRunResults& out)
{
    const CContourPointSet contour = ReadPointSet(in, out);
    return out.RotatedRect(contour.Apply([](const auto& points) { return cv::fitEllipse(points); }));
}

int CImageContourFitEllipseAMS::Run(CRunArguments& in, CRunResults& out)
{
    const CContourPointSet contour = ReadPointSet(in, out);
    return out.RotatedRect(contour.Apply([](const auto& points) { return cv::fitEllipseAMS(points); }));
}

int CImageContourFitEllipseDirect::Run(CRunArguments& in, CRunResults& out)
{
    const CContourPointSet contour = ReadPointSet(in, out);
    return out.RotatedRect(contour.Apply([](const auto& points) { return cv::fitEllipseDirect(points); }));
}

int CImageContourFitLine::Run(CRunArguments& in, CRunResults& out)
{
    const CContourPointSet contour = ReadPointSet(in, out);
    // Read after the contour in declaration order: distance, then param, reps and aeps.
    const int distanceType = in.Choice();
    const double param = in.Double();
    const double reps = in.Double();
    const double aeps = in.Double();
    cv::Mat line;
    // For 2D points the library writes four floats into line: the direction vx, vy, then a point
    // x0, y0 on the line.
    contour.Apply([&](const auto& points) { cv::fitLine(points, line, distanceType, param, reps, aeps); });
    return out.Matrix(line);
}

int CImageContourConvexHull::Run(CRunArguments& in, CRunResults& out)
{
    const CContourPointSet contour = ReadPointSet(in, out);
    const bool clockwise = in.Int() != 0;
    // With returnPoints off, the hull holds indices into the input set instead of the points
    // themselves.
    const bool returnPoints = in.Int() != 0;
    cv::Mat hull;
    contour.Apply([&](const auto& points) { cv::convexHull(points, hull, clockwise, returnPoints); });
    return out.Matrix(hull);
}

int CImageContourPointPolygonTest::Run(CRunArguments& in, CRunResults& out)
{
    const CContourPointSet contour = ReadPointSet(in, out);
    const cv::Point2f point = in.Point2f();
    const bool measureDist = in.Int() != 0;
    // For the square from (0,0) to (10,10), the point (5,5) gives +1, or 5 when measuring
    // distance; (15,5) gives -1, or -5.
    return out.Double(contour.Apply([&](const auto& points) { return cv::pointPolygonTest(points, point, measureDist); }));
}

int CImageContourIsContourConvex::Run(CRunArguments& in, CRunResults& out)
{
    const CContourPointSet contour = ReadPointSet(in, out);
    // The library's bool becomes 1 or 0 for the int result.
    return out.Int(contour.Apply([](const auto& points) { return cv::isContourConvex(points); }) ? 1 : 0);
}
