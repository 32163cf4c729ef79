/*
 * Declares the twelve measuring functions. Each Declarations table opens with the contour matrix,
 * and Run reads the entries in the table's order, then writes its results in the same order. Every
 * contour is a point set as ContourSets lays it out, read as integer or float points by its depth.
 * Default values are written as text, and check boxes hold "1" for on and "0" for off.
 */
#pragma once
// Measures and fits of one point set: polygon approximation, length, bounding
// shapes, ellipse and line fits, hull and the point and convexity tests.

#include "calls/CatalogueFunction.h"
#include "calls/CatalogueOptions.h"

#include <opencv2/imgproc.hpp>

class CImageContourApproxPolyDP final : public TCatalogueFunction<CImageContourApproxPolyDP>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"approxpolydp";
    static constexpr const char16_t* Description =
        u"The function cv::approxPolyDP approximates a curve or a polygon with another curve/polygon with less "
        u"vertices so that the distance between them is less or equal to the specified precision. It uses the "
        u"Douglas-Peucker algorithm (see the encyclopedia article \"Ramer-Douglas-Peucker algorithm\").";
    // epsilon is the largest distance, in the points' units, allowed between the curve and its
    // approximation; a larger epsilon keeps fewer vertices. be_closed treats the last vertex as
    // joined to the first.
    static inline const SDeclaration Declarations[] = {
        MatrixParameter("contour"), DoubleNumber("epsilon", "1"), CheckBox("be_closed", "1"),
        MatrixResult("dst_approxpolydp")};
    int Run(CRunArguments& in, CRunResults& out);
};

class CImageContourArcLength final : public TCatalogueFunction<CImageContourArcLength>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"arclength";
    static constexpr const char16_t* Description = u"The function computes a curve length or a closed contour perimeter.";
    // be_closed adds the side from the last point back to the first, so a unit square measures 4
    // closed and 3 open.
    static inline const SDeclaration Declarations[] = {
        MatrixParameter("contour"), CheckBox("be_closed", "1"), DoubleResult("arclength")};
    int Run(CRunArguments& in, CRunResults& out);
};

class CImageContourBoundingRect final : public TCatalogueFunction<CImageContourBoundingRect>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"boundingrect";
    static constexpr const char16_t* Description =
        u"The function calculates and returns the minimal up-right bounding rectangle for the specified point set "
        u"or non-zero pixels of gray-scale image.";
    // For integer points the rectangle covers every point inclusively: points (0,0) and (3,2) give
    // x 0, y 0, width 4 and height 3.
    static inline const SDeclaration Declarations[] = {
        MatrixParameter("contour"), RectItemResult("dst_boundingrect")};
    int Run(CRunArguments& in, CRunResults& out);
};

class CImageContourMinAreaRect final : public TCatalogueFunction<CImageContourMinAreaRect>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"minarearect";
    static constexpr const char16_t* Description =
        u"The function calculates and returns the minimum-area bounding rectangle (possibly rotated) for a "
        u"specified point set. Close to the border of a matrix the rectangle may reach past it, so its corners "
        u"can have negative coordinates.";
    // The result is one rotated-rectangle item holding a center, a size and an angle; the angle
    // follows the library's convention.
    static inline const SDeclaration Declarations[] = {
        MatrixParameter("contour"), RotatedRectItemResult("dst_minarearect")};
    int Run(CRunArguments& in, CRunResults& out);
};

class CImageContourMinEnclosingCircle final : public TCatalogueFunction<CImageContourMinEnclosingCircle>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"minenclosingcircle";
    static constexpr const char16_t* Description =
        u"The function finds the minimal enclosing circle of a 2D point set using an iterative algorithm.";
    // Two results, the center point and then the radius, in the order Run writes them.
    static inline const SDeclaration Declarations[] = {
        MatrixParameter("contour"),
        Point2fItemResult("dst_mec_circle_center", VARIANT_TYPE_NULL),
        FloatResult("radius")};
    int Run(CRunArguments& in, CRunResults& out);
};

class CImageContourFitEllipse final : public TCatalogueFunction<CImageContourFitEllipse>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"fitellipse";
    static constexpr const char16_t* Description =
        u"The function calculates the ellipse that fits (in a least-squares sense) a set of 2D points best of all. "
        u"It returns the rotated rectangle in which the ellipse is inscribed, found with the algorithm of "
        u"Fitzgibbon and Fisher (1995). Close to the border of a matrix the ellipse may reach past it, so the "
        u"rectangle can have negative coordinates.";
    // All three ellipse fits need at least five points; the library raises an error on fewer.
    static inline const SDeclaration Declarations[] = {
        MatrixParameter("contour"), RotatedRectItemResult("dst_fitellipse")};
    int Run(CRunArguments& in, CRunResults& out);
};

class CImageContourFitEllipseAMS final : public TCatalogueFunction<CImageContourFitEllipseAMS>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"fitellipseams";
    static constexpr const char16_t* Description =
        u"The function calculates the ellipse that fits a set of 2D points. It returns the rotated rectangle in "
        u"which the ellipse is inscribed, found with Taubin's Approximate Mean Square (AMS) method.";
    // Same input and result shape as fitellipse; only the fitting method differs.
    static inline const SDeclaration Declarations[] = {
        MatrixParameter("contour"), RotatedRectItemResult("dst_fitellipseams")};
    int Run(CRunArguments& in, CRunResults& out);
};

class CImageContourFitEllipseDirect final : public TCatalogueFunction<CImageContourFitEllipseDirect>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"fitellipsedirect";
    static constexpr const char16_t* Description =
        u"The function calculates the ellipse that fits a set of 2D points. It returns the rotated rectangle in "
        u"which the ellipse is inscribed, found with the direct least-square method of Fitzgibbon, Pilu and "
        u"Fisher, which always gives an ellipse.";
    // Same input and result shape as fitellipse; this method yields an ellipse even for points
    // that lie far from one.
    static inline const SDeclaration Declarations[] = {
        MatrixParameter("contour"), RotatedRectItemResult("dst_fitellipsedirect")};
    int Run(CRunArguments& in, CRunResults& out);
};

class CImageContourFitLine final : public TCatalogueFunction<CImageContourFitLine>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"fitline";
    static constexpr const char16_t* Description =
        u"The function fitLine fits a line to a 2D or 3D point set.\n"
        u"It minimises the sum of a distance function over the distances of the points to the line, reweighting "
        u"the points in turn with the M-estimator technique (see the encyclopedia article \"M-estimator\").";
    // Keeps only the rows of the shared distance table whose library constants are listed here,
    // the six distances the line fit accepts.
    static constexpr auto DistanceRows = OptionRows(
        DistanceTypeRows, {cv::DIST_L1, cv::DIST_L2, cv::DIST_L12, cv::DIST_FAIR, cv::DIST_WELSCH, cv::DIST_HUBER});
    // A param of 0 lets the library choose the chosen distance's own constant. reps and aeps are
    // the accuracies for the line's position and angle, 0.01 each by default.
    static inline const SDeclaration Declarations[] = {
        MatrixParameter("contour"),
        Option("distancetype", DistanceRows, cv::DIST_L1),
        DoubleNumber("param", "0"),
        DoubleNumber("reps", "0.01"),
        DoubleNumber("aeps", "0.01"),
        MatrixResult("dst_fitline")};
    int Run(CRunArguments& in, CRunResults& out);
};

class CImageContourConvexHull final : public TCatalogueFunction<CImageContourConvexHull>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"convexhull";
    static constexpr const char16_t* Description =
        u"The function cv::convexHull finds the convex hull of a 2D point set using the Sklansky's algorithm "
        u"(Jack Sklansky, Finding the convex hull of a simple polygon, Pattern Recognition Letters 1(2), 1982, "
        u"79-83) that has *O(N logN)* complexity in the current implementation.";
    // be_clockwise orients the hull clockwise. be_ret_points is on by default, so the hull comes
    // back as points rather than as indices into the contour.
    static inline const SDeclaration Declarations[] = {
        MatrixParameter("contour"), CheckBox("be_clockwise", "0"), CheckBox("be_ret_points", "1"),
        MatrixResult("dst_convexhull")};
    int Run(CRunArguments& in, CRunResults& out);
};

class CImageContourPointPolygonTest final : public TCatalogueFunction<CImageContourPointPolygonTest>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"pointpolygentest";
    static constexpr const char16_t* Description =
        u"The function determines whether the point is inside a contour, outside, or lies on an edge (or "
        u"coincides with a vertex). Without be_measuredist it returns +1 inside, -1 outside and 0 on an edge; "
        u"with it, the signed distance from the point to the nearest edge, positive inside and negative outside.";
    // point defaults to the origin and is read as a float point. With be_measuredist off, only the
    // sign of the answer is computed.
    static inline const SDeclaration Declarations[] = {
        MatrixParameter("contour"), Point2fParameter("point").WithDefault("0"), CheckBox("be_measuredist", "0"),
        DoubleResult("testresult")};
    int Run(CRunArguments& in, CRunResults& out);
};

class CImageContourIsContourConvex final : public TCatalogueFunction<CImageContourIsContourConvex>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"iscontourconvex";
    static constexpr const char16_t* Description =
        u"The function tests whether the input contour is convex or not.The contour must be simple, that is, "
        u"without self-intersections.Otherwise, the function output is undefined.";
    // The library's yes or no comes back as 1 or 0 in an int result.
    static inline const SDeclaration Declarations[] = {MatrixParameter("contour"), IntResult("is_convex")};
    int Run(CRunArguments& in, CRunResults& out);
};
