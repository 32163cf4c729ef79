#pragma once
// An overlay shape as the layers without widgets see it: a point or a
// rectangle shown on an image, in image pixel coordinates. The kinds that are
// drawn and edited with the mouse (OverlayShapes.h) live with the widgets.

#include <QPoint>

class ITool;
class QPainter;

// Shape types, also the types of the tools that draw them.
enum EShapeType : int {
    SHAPE_TYPE_RECTANGLE = 1,
    SHAPE_TYPE_POINT = 2,
};

class IShape
{
public:
    virtual ~IShape() = default;

    // Drawn by the tool of its type (inverting: drawing twice erases).
    virtual void Draw(QPainter& painter, QPoint origin, float scaleX, float scaleY, bool highlighted) = 0;
    // The point is in image coordinates.
    virtual bool HitTest(QPoint point) const = 0;
    // The point itself, or a rectangle's top-left corner.
    virtual QPoint GetPosition() const = 0;
    // The tool singleton of the shape's type.
    virtual ITool* GetTool() const = 0;
    // Moves the shape; a rectangle keeps its size.
    virtual void SetPosition(QPoint point) = 0;
    // Converts a shape held in target coordinates into image coordinates.
    virtual void MapViewToImage(QPoint origin, float scaleX, float scaleY) = 0;
    virtual bool IsValid() const = 0;
    // The region of interest the shape stands for, in image pixels: a
    // rectangle's own (as held, not normalised); all 0 for any other shape.
    virtual void GetRegion(int& x, int& y, int& width, int& height) const
    {
        x = y = width = height = 0;
    }

    int GetShapeType() const { return m_nShapeType; }

protected:
    explicit IShape(int type) : m_nShapeType(type) {}
    IShape(const IShape&) = default;
    IShape& operator=(const IShape&) = default;

private:
    int m_nShapeType;
};
