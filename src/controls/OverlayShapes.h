#pragma once
// Overlay shapes: points and rectangles shown on an image and edited with the
// mouse. Shapes hold image pixel coordinates; a window converts with the
// origin (top-left corner of the drawn image) and the scales (image pixels per
// target pixel) of its last image drawing.

#include "calls/Shape.h"

#include <QPoint>

// Target to image: the difference in integers, times the scale, truncated.
QPoint ViewPointToImage(QPoint point, QPoint origin, float scaleX, float scaleY);
// Image to target: divided by the scale, plus the origin, truncated.
QPoint ImagePointToView(QPoint point, QPoint origin, float scaleX, float scaleY);

class CShapePoint : public IShape
{
public:
    CShapePoint(int px = 0, int py = 0) : IShape(SHAPE_TYPE_POINT), x(px), y(py) {}

    void Draw(QPainter& painter, QPoint origin, float scaleX, float scaleY, bool highlighted) override;

    // Within 5 image pixels on both axes.
    bool HitTest(QPoint point) const override;
    QPoint GetPosition() const override { return {x, y}; }
    ITool* GetTool() const override;
    void SetPosition(QPoint point) override;
    void MapViewToImage(QPoint origin, float scaleX, float scaleY) override;
    // x > 0 and y > 0.
    bool IsValid() const override;

    int x;
    int y;
};

class CShapeRectangle : public IShape
{
public:
    CShapeRectangle(int px = 0, int py = 0, int w = 0, int h = 0)
        : IShape(SHAPE_TYPE_RECTANGLE), x(px), y(py), width(w), height(h)
    {
    }

    void Draw(QPainter& painter, QPoint origin, float scaleX, float scaleY, bool highlighted) override;
    // Edges inside: x <= p.x <= x + width, likewise y.
    bool HitTest(QPoint point) const override;
    QPoint GetPosition() const override { return {x, y}; }
    ITool* GetTool() const override;
    void SetPosition(QPoint point) override;
    // A negative size (drawn right to left or bottom to top) becomes positive
    // with the corner moved accordingly.
    void MapViewToImage(QPoint origin, float scaleX, float scaleY) override;
    // Width and height not 0.
    bool IsValid() const override;
    void GetRegion(int& rx, int& ry, int& rwidth, int& rheight) const override;

    int x;
    int y;
    int width;
    int height;
};

// Installs the reader through which the matrix grids and the composed groups
// turn a shape into a grid row (SetShapeRowReader). The application calls it
// once at start-up.
void RegisterShapeRowReader();
