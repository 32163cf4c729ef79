/*
 * Implements the point and rectangle overlay shapes: conversion between target and image
 * coordinates, hit tests in 64-bit arithmetic, drawing handed to each shape's tool, and the reader
 * that turns a shape into a grid row. MapViewToImage brings a shape drawn in target pixels into
 * image pixels. RegisterShapeRowReader gives ReadShapeRow to SetShapeRowReader, so grids can read
 * either kind of shape.
 */
#include "controls/OverlayShapes.h"

#include "controls/CtrlGroupMatrix.h"
#include "controls/ShapeGeometry.h"
#include "controls/ShapeTools.h"
#include "controls/ViewVarMatrix.h"

#include <cstdlib>

// Example: point (110, 60), origin (10, 20), scales 2.0 and 0.5 give ((110-10)*2, (60-20)*0.5) =
// (200, 20).
QPoint ViewPointToImage(QPoint point, QPoint origin, float scaleX, float scaleY)
{
    return {TruncateToInt(static_cast<float>(point.x() - origin.x()) * scaleX),
            TruncateToInt(static_cast<float>(point.y() - origin.y()) * scaleY)};
}

// Inverse of ViewPointToImage: (200, 20) with the same origin and scales gives (200/2+10,
// 20/0.5+20) = (110, 60). Truncation can lose a fraction on the round trip. A scale of 0 makes the
// quotient non-finite, which TruncateToInt turns into 0.
QPoint ImagePointToView(QPoint point, QPoint origin, float scaleX, float scaleY)
{
    return {TruncateToInt(static_cast<float>(point.x()) / scaleX + static_cast<float>(origin.x())),
            TruncateToInt(static_cast<float>(point.y()) / scaleY + static_cast<float>(origin.y()))};
}

namespace {

void DrawWithTool(const IShape* shape, QPainter& painter, QPoint origin, float scaleX, float scaleY,
                  bool highlighted)
{
    // A shape whose GetTool returns null draws nothing.
    if (ITool* tool = shape->GetTool())
        tool->DrawShape(painter, shape, origin, scaleX, scaleY, highlighted);
}

} // namespace

// ------------------------------------------------------------------ point

void CShapePoint::Draw(QPainter& painter, QPoint origin, float scaleX, float scaleY, bool highlighted)
{
    DrawWithTool(this, painter, origin, scaleX, scaleY, highlighted);
}

// Example: a point at (100, 100) is hit at (105, 95) but not at (106, 100).
bool CShapePoint::HitTest(QPoint point) const
{
    // In 64 bits: shapes come from user matrices and may hold any int.
    return std::llabs(static_cast<long long>(x) - point.x()) <= 5
           && std::llabs(static_cast<long long>(y) - point.y()) <= 5;
}

ITool* CShapePoint::GetTool() const
{
    return CToolPoint::GetInstance();
}

void CShapePoint::SetPosition(QPoint point)
{
    x = point.x();
    y = point.y();
}

void CShapePoint::MapViewToImage(QPoint origin, float scaleX, float scaleY)
{
    SetPosition(ViewPointToImage({x, y}, origin, scaleX, scaleY));
}

bool CShapePoint::IsValid() const
{
    // A point on row or column 0, or at negative coordinates, is invalid, so OnLButtonUp drops
    // such a drawn point.
    return x > 0 && y > 0;
}

// -------------------------------------------------------------- rectangle

void CShapeRectangle::Draw(QPainter& painter, QPoint origin, float scaleX, float scaleY, bool highlighted)
{
    DrawWithTool(this, painter, origin, scaleX, scaleY, highlighted);
}

void CShapeRectangle::GetRegion(int& rx, int& ry, int& rwidth, int& rheight) const
{
    rx = x;
    ry = y;
    rwidth = width;
    rheight = height;
}

bool CShapeRectangle::HitTest(QPoint point) const
{
    const long long px = point.x();
    const long long py = point.y();
    // Example: x = 10 and width = 20 hit px from 10 to 30 inclusive. The widened sums keep x +
    // width from overflowing int.
    return x <= px && px <= static_cast<long long>(x) + width && y <= py && py <= static_cast<long long>(y) + height;
}

ITool* CShapeRectangle::GetTool() const
{
    return CToolRectangle::GetInstance();
}

void CShapeRectangle::SetPosition(QPoint point)
{
    x = point.x();
    y = point.y();
}

void CShapeRectangle::MapViewToImage(QPoint origin, float scaleX, float scaleY)
{
    // Only the corner is shifted by the origin; width and height are lengths, so they are only
    // scaled.
    const QPoint corner = ViewPointToImage({x, y}, origin, scaleX, scaleY);
    x = corner.x();
    y = corner.y();
    // Example: a view width of -40 at scale 0.5 becomes -20, so x moves left by 20 and width
    // becomes 20.
    width = TruncateToInt(static_cast<float>(width) * scaleX);
    height = TruncateToInt(static_cast<float>(height) * scaleY);
    // Drawn right to left or bottom to top: the corner is the other end.
    if (width < 0) {
        x += width;
        width = -width;
    }
    if (height < 0) {
        y += height;
        height = -height;
    }
}

bool CShapeRectangle::IsValid() const
{
    // A negative size passes this check; MapViewToImage is what makes it positive.
    return width != 0 && height != 0;
}

// ------------------------------------------------------- grid row reader

namespace {

bool ReadShapeRow(const IShape* shape, CMatrixRowShape& row)
{
    // The rectangle case is tried first. Points give a zero width and height. Any other shape
    // gives false and leaves the row unchanged.
    if (const auto* rectangle = dynamic_cast<const CShapeRectangle*>(shape)) {
        row = {SHAPE_TYPE_RECTANGLE, rectangle->x, rectangle->y, rectangle->width, rectangle->height};
        return true;
    }
    if (const auto* point = dynamic_cast<const CShapePoint*>(shape)) {
        row = {SHAPE_TYPE_POINT, point->x, point->y, 0, 0};
        return true;
    }
    return false;
}

} // namespace

void RegisterShapeRowReader()
{
    SetShapeRowReader(&ReadShapeRow);
}
