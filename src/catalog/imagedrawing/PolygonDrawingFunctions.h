/*
 * Declares five catalogue entries that pass an image and integer points to OpenCV's polygon
 * routines. Each class pairs a Name and a Description with a Declarations table of parameter rows
 * and a Run(in, out) entry point. Every table opens with the image row and closes with the
 * line-type and shift rows. The three fill entries carry no thickness row. The two polyline
 * entries add a thickness row and a closed-curve check box.
 */
#pragma once
// Polygons, filled or outlined: a convex polygon, polygons cut from one point
// matrix by a list of lengths, and polygons given one matrix each in an array.

#include "calls/CatalogueFunction.h"
#include "catalog/imagedrawing/DrawingCanvas.h"

class CImageDrawingFillConvexPoly final : public TCatalogueFunction<CImageDrawingFillConvexPoly>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"fillconvexpoly";
    static constexpr const char16_t* Description =
        u"The function cv::fillConvexPoly draws a filled convex polygon.\n"
        u"It is much faster than fillpoly, and it fills any monotonic polygon, not only a convex one: a polygon "
        u"without self-intersections whose outline crosses every horizontal line at most twice (its top and "
        u"bottom edges may lie along one).";
    // The shift row counts fractional bits in each point's coordinates: with shift 2 the point
    // (10, 6) lands at (2.5, 1.5).
    static inline const SDeclaration Declarations[] = {
        ImageDrawing::ImageRow(), PointsMatrixParameter("pts", VARIANT_TYPE_INT), ImageDrawing::ColorRow(),
        ImageDrawing::LineTypeRow(), ImageDrawing::ShiftRow()};
    int Run(CRunArguments& in, CRunResults& out);
};

class CImageDrawingFillPoly final : public TCatalogueFunction<CImageDrawingFillPoly>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"fillpoly";
    static constexpr const char16_t* Description = u"";
    // npts gives the point count of each polygon, taken in turn from pts: pts of 7 points with
    // npts 3 and 4 yields a triangle followed by a quadrilateral.
    static inline const SDeclaration Declarations[] = {
        ImageDrawing::ImageRow(),    PointsMatrixParameter("pts", VARIANT_TYPE_INT),
        NumbersMatrixParameter("npts", VARIANT_TYPE_INT), ImageDrawing::ColorRow(),
        ImageDrawing::LineTypeRow(), ImageDrawing::ShiftRow()};
    int Run(CRunArguments& in, CRunResults& out);
};

class CImageDrawingFillPolyByArray final : public TCatalogueFunction<CImageDrawingFillPolyByArray>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"fillpolybyarray";
    static constexpr const char16_t* Description =
        u"Custom function: fillpoly in style of an array of matrix, and every matrix is a vector of point for a "
        u"poly.\nTips:The array of matrix can be made by helper function 'MergeIntoArray'.";
    // array_of_points holds one point matrix per polygon, so the number of polygons is the array's
    // length and no separate count list is needed.
    static inline const SDeclaration Declarations[] = {ImageDrawing::ImageRow(), ArrayParameter("array_of_points"),
                                                       ImageDrawing::ColorRow(), ImageDrawing::LineTypeRow(),
                                                       ImageDrawing::ShiftRow()};
    int Run(CRunArguments& in, CRunResults& out);
};

class CImageDrawingPolyLines final : public TCatalogueFunction<CImageDrawingPolyLines>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"polylines";
    static constexpr const char16_t* Description = u"Draws several polygonal curves.";
    // isclosed starts checked, which joins each curve's last vertex back to its first; unchecked,
    // each curve stays an open chain.
    static inline const SDeclaration Declarations[] = {
        ImageDrawing::ImageRow(),     PointsMatrixParameter("pts", VARIANT_TYPE_INT),
        NumbersMatrixParameter("npts", VARIANT_TYPE_INT), CheckBox("isclosed", "1"),
        ImageDrawing::ColorRow(),     ImageDrawing::ThicknessRow(),
        ImageDrawing::LineTypeRow(),  ImageDrawing::ShiftRow()};
    int Run(CRunArguments& in, CRunResults& out);
};

class CImageDrawingPolyLinesByArray final : public TCatalogueFunction<CImageDrawingPolyLinesByArray>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"polylinesbyarray";
    static constexpr const char16_t* Description =
        u"Custom function: Drawspolyline in style of an array of matrix, and every matrix is a vector of point "
        u"for a poly line.\n\t\tTips:The array of matrix can be made by helper function 'MergeIntoArray'.";
    // Same rows as polylines, except that the points come as one matrix per curve in
    // array_of_points and the closed flag is named is_closed.
    static inline const SDeclaration Declarations[] = {
        ImageDrawing::ImageRow(),     ArrayParameter("array_of_points"), CheckBox("is_closed", "1"),
        ImageDrawing::ColorRow(),     ImageDrawing::ThicknessRow(),      ImageDrawing::LineTypeRow(),
        ImageDrawing::ShiftRow()};
    int Run(CRunArguments& in, CRunResults& out);
};
