/*
 * Declares seven catalogue entries, each wrapping one OpenCV drawing call. Each pairs a Name and a
 * Description with a Declarations table of parameter rows and a Run(in, out) entry point. Every
 * table opens with the image row. All but the rotated ellipse and the text close with the
 * line-type and shift rows. Only line tightens its thickness row, with AtLeast(1).
 */
#pragma once
// One shape or one text drawn from typed values: circle, ellipse, ellipse in
// a rotated rectangle, line, rectangle, rotated rectangle and text.

#include "calls/CatalogueFunction.h"
#include "catalog/imagedrawing/DrawingCanvas.h"

#include <opencv2/imgproc.hpp>

class CImageDrawingCircle final : public TCatalogueFunction<CImageDrawingCircle>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"circle";
    static constexpr const char16_t* Description =
        u"The function cv::circle draws a simple or filled circle with a given center and radius.";
    // radius starts at 100 pixels; with a shift above 0, center and radius are read as fixed-point
    // values, so shift 1 turns radius 100 into 50.
    static inline const SDeclaration Declarations[] = {
        ImageDrawing::ImageRow(),     PointParameter("center", VARIANT_TYPE_INT), IntNumber("radius", "100"),
        ImageDrawing::ColorRow(),     ImageDrawing::ThicknessRow(),               ImageDrawing::LineTypeRow(),
        ImageDrawing::ShiftRow()};
    int Run(CRunArguments& in, CRunResults& out);
};

class CImageDrawingEllipse final : public TCatalogueFunction<CImageDrawingEllipse>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"ellipse";
    static constexpr const char16_t* Description =
        u"The function cv::ellipse with more parameters draws an ellipse outline, a filled ellipse, an elliptic "
        u"arc, or a filled ellipse sector.\n"
        u"The outline is computed from the ellipse's parametric form as a chain of short segments (the points "
        u"that ellipse2Poly gives); draw those points with polylines or fillpoly for a finer control. size holds "
        u"the two half-axes; angle turns the ellipse, in degrees, and startAngle and endAngle, also in degrees, "
        u"are measured from the turned axis. startAngle 0 and endAngle 360 draw the whole ellipse; when "
        u"startAngle is greater than endAngle the two are swapped.";
    // An arc from startAngle 90 to endAngle 180 draws a quarter of the outline; a negative
    // thickness turns the same range into a filled sector.
    static inline const SDeclaration Declarations[] = {
        ImageDrawing::ImageRow(),         PointParameter("center", VARIANT_TYPE_INT),
        SizeParameter("size", VARIANT_TYPE_INT), DoubleNumber("angle", "0"),
        DoubleNumber("startAngle", "0"),  DoubleNumber("endAngle", "360"),
        ImageDrawing::ColorRow(),         ImageDrawing::ThicknessRow(),
        ImageDrawing::LineTypeRow(),      ImageDrawing::ShiftRow()};
    int Run(CRunArguments& in, CRunResults& out);
};

// An ellipse given by the box it fits in, rather than by center, half-axes and arc angles.
class CImageDrawingEllipseRotated final : public TCatalogueFunction<CImageDrawingEllipseRotated>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"ellipserotated";
    static constexpr const char16_t* Description = u"The function draws an ellipse inscribed in the rotated rectangle.";
    // rotated_rect gives the full box sides, and the ellipse's half-axes are half of them; there
    // is no shift row, because cv::ellipse's RotatedRect form takes none.
    static inline const SDeclaration Declarations[] = {ImageDrawing::ImageRow(), RotatedRectParameter("rotated_rect"),
                                                       ImageDrawing::ColorRow(), ImageDrawing::ThicknessRow(),
                                                       ImageDrawing::LineTypeRow()};
    int Run(CRunArguments& in, CRunResults& out);
};

class CImageDrawingLine final : public TCatalogueFunction<CImageDrawingLine>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"line";
    static constexpr const char16_t* Description =
        u"The function line draws the line segment between pt1 and pt2 points in the image.\n"
        u"The segment is clipped at the image's borders. A thin line with integer coordinates is drawn with the "
        u"Bresenham algorithm, 8-connected (LINE_8) or 4-connected (LINE_4); a thick line ends in rounded caps. "
        u"LINE_AA draws an antialiased line, smoothed by Gaussian filtering.";
    // A line has nothing to fill: the library refuses a thickness below 1
    // with a text that names no parameter.
    static inline const SDeclaration Declarations[] = {
        ImageDrawing::ImageRow(), PointParameter("pt1", VARIANT_TYPE_INT), PointParameter("pt2", VARIANT_TYPE_INT),
        ImageDrawing::ColorRow(), ImageDrawing::ThicknessRow().AtLeast(1),   ImageDrawing::LineTypeRow(),
        ImageDrawing::ShiftRow()};
    int Run(CRunArguments& in, CRunResults& out);
};

class CImageDrawingRectangle final : public TCatalogueFunction<CImageDrawingRectangle>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"rectangle";
    static constexpr const char16_t* Description =
        u"The function cv::rectangle draws a rectangle outline or a filled rectangle.";
    // cv::rectangle with a Rect draws from its top-left corner to one pixel short of its
    // bottom-right: rect (10, 10, 5, 5) covers columns and rows 10 to 14. A negative thickness
    // fills it.
    static inline const SDeclaration Declarations[] = {
        ImageDrawing::ImageRow(),     RectParameter("rect", VARIANT_TYPE_INT), ImageDrawing::ColorRow(),
        ImageDrawing::ThicknessRow(), ImageDrawing::LineTypeRow(),             ImageDrawing::ShiftRow()};
    int Run(CRunArguments& in, CRunResults& out);
};

// Drawn from the box's four corners rather than by a single library call, so the same corners
// serve both filling and outlining.
class CImageDrawingRotatedRectangle final : public TCatalogueFunction<CImageDrawingRotatedRectangle>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"rotatedrectangle";
    static constexpr const char16_t* Description = u"Custom Function: The function draws a rotated rectangle.";
    // The thickness row carries no AtLeast(1) bound, unlike line's, because Run fills the shape
    // when the value is negative.
    static inline const SDeclaration Declarations[] = {
        ImageDrawing::ImageRow(),     RotatedRectParameter("rect", VARIANT_TYPE_INT), ImageDrawing::ColorRow(),
        ImageDrawing::ThicknessRow(), ImageDrawing::LineTypeRow(),                    ImageDrawing::ShiftRow()};
    int Run(CRunArguments& in, CRunResults& out);
};

// Text drawn in one of the Hershey vector fonts picked by fontface.
class CImageDrawingPutText final : public TCatalogueFunction<CImageDrawingPutText>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"puttext";
    static constexpr const char16_t* Description = u"";
    // One row is chosen: FONT_ITALIC alone is the italic simplex face.
    static constexpr SOptionRow FontFaceRows[] = {
        {u"FONT_HERSHEY_SIMPLEX", cv::FONT_HERSHEY_SIMPLEX}, {u"FONT_HERSHEY_PLAIN", cv::FONT_HERSHEY_PLAIN},
        {u"FONT_HERSHEY_DUPLEX", cv::FONT_HERSHEY_DUPLEX}, {u"FONT_HERSHEY_COMPLEX", cv::FONT_HERSHEY_COMPLEX},
        {u"FONT_HERSHEY_TRIPLEX", cv::FONT_HERSHEY_TRIPLEX},
        {u"FONT_HERSHEY_COMPLEX_SMALL", cv::FONT_HERSHEY_COMPLEX_SMALL},
        {u"FONT_HERSHEY_SCRIPT_SIMPLEX", cv::FONT_HERSHEY_SCRIPT_SIMPLEX},
        {u"FONT_HERSHEY_SCRIPT_COMPLEX", cv::FONT_HERSHEY_SCRIPT_COMPLEX}, {u"FONT_ITALIC", cv::FONT_ITALIC}};
    // The rows follow cv::putText's arguments, with no shift row because that call takes none.
    // fontscale multiplies the chosen face's base size, so the default 20 draws glyphs twenty
    // times that size. origin names the bottom-left corner of the text. is_bottom_left_origin
    // starts unchecked, which keeps the usual top-left image origin.
    static inline const SDeclaration Declarations[] = {
        ImageDrawing::ImageRow(),
        TextParameter("text"),
        PointParameter("origin", VARIANT_TYPE_INT),
        Option("fontface", FontFaceRows, cv::FONT_HERSHEY_SIMPLEX),
        DoubleNumber("fontscale", "20"),
        ImageDrawing::ColorRow(),
        ImageDrawing::ThicknessRow(),
        ImageDrawing::LineTypeRow(),
        CheckBox("is_bottom_left_origin")};
    int Run(CRunArguments& in, CRunResults& out);
};
