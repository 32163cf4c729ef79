#pragma once
// Many shapes in one run, one per matrix row: circles, line segments,
// rectangles, and points marked by small circles.

#include "calls/CatalogueFunction.h"
#include "catalog/imagedrawing/DrawingCanvas.h"

class CImageDrawingCircles final : public TCatalogueFunction<CImageDrawingCircles>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"circles";
    static constexpr const char16_t* Description =
        u"Custom function: Draw circles in image, every row of the circles mat is a circle data(col0:x, col1:y, "
        u"col2:radius) .";
    static inline const SDeclaration Declarations[] = {
        ImageDrawing::ImageRow(),     MatrixParameter("mat_circles"), ImageDrawing::ColorRow(),
        ImageDrawing::ThicknessRow(), ImageDrawing::LineTypeRow(),    ImageDrawing::ShiftRow()};
    int Run(CRunArguments& in, CRunResults& out);
};

class CImageDrawingLines final : public TCatalogueFunction<CImageDrawingLines>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"lines";
    static constexpr const char16_t* Description =
        u"Custom function:Draw lines in a images, every row of the mat is a point(col0:pt1.x, col1:pt1.y; "
        u"col0:pt2.x, col1:pt2.y alternately.) or a line's 2 points(col0:pt1.x, col1:pt1.y, col2:pt2.x, col3:pt2.y .)";
    // Lines have nothing to fill: the library refuses a thickness below 1
    // with a text that names no parameter.
    static inline const SDeclaration Declarations[] = {
        ImageDrawing::ImageRow(),                  MatrixParameter("mat_lines"), ImageDrawing::ColorRow(),
        ImageDrawing::ThicknessRow().AtLeast(1),   ImageDrawing::LineTypeRow(),  ImageDrawing::ShiftRow()};
    int Run(CRunArguments& in, CRunResults& out);
};

class CImageDrawingRectangles final : public TCatalogueFunction<CImageDrawingRectangles>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"rectangles";
    static constexpr const char16_t* Description =
        u"Custom function: Draw rectangles in a image, every row of the rects mat is a rectangle data(col0:left, "
        u"col1:top, col2:width, col3:height) .";
    static inline const SDeclaration Declarations[] = {
        ImageDrawing::ImageRow(),     MatrixParameter("rects"),    ImageDrawing::ColorRow(),
        ImageDrawing::ThicknessRow(), ImageDrawing::LineTypeRow(), ImageDrawing::ShiftRow()};
    int Run(CRunArguments& in, CRunResults& out);
};

class CImageDrawingPoints final : public TCatalogueFunction<CImageDrawingPoints>
{
public:
    using TCatalogueFunction::TCatalogueFunction;
    static constexpr const char16_t* Name = u"points";
    static constexpr const char16_t* Description = u"Custom fucntion: To draw points in a image.";
    // Saved, but not applied back: the drawn image comes back unnamed. Its
    // colour is a scalar of doubles, unlike the group's other colours.
    static inline const SDeclaration Declarations[] = {
        ImageDrawing::ImageRow().WithoutApply(),
        MatrixParameter("conners"),
        IntNumber("radius", "5"),
        ScalarParameter("color", VARIANT_TYPE_INT),
        ImageDrawing::ThicknessRow(),
        ImageDrawing::LineTypeRow()};
    int Run(CRunArguments& in, CRunResults& out);
};
