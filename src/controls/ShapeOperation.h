#pragma once
// Mouse editing of the overlay shapes of one shape source, shared by the image
// view and the image chip (both derive from it): select a shape by clicking
// it, drag it, draw a new shape with the source's current tool in place of the
// selected one, and redraw a shape after a matrix grid wrote into it. Each
// change is announced through the source as shape-changed event 1.
//
// Everything is drawn inverted on the painter handed in, so the picture under
// the shapes is never repainted during editing. Qt paints widgets only inside
// their paint events: an owner keeps its picture in an image buffer (into
// which its paint event draws the matrix with DrawImageInRect), passes a
// painter on that buffer, translated like its paint event's, to these
// operations, then updates the widget. While a button is held the pressed
// widget receives the moves wherever the pointer goes, as a mouse capture.

#include <QPoint>
#include <QRect>
#include <Qt>

class CViewVarMatrix;
class IShape;
class IShapeSource;
class QPainter;
class QWidget;

// Editing modes.
enum EShapeOperationMode : int {
    SHAPE_MODE_IDLE = 0,
    SHAPE_MODE_MOVING = 1,
    SHAPE_MODE_DRAWING = 2,
};

class IShapeOperation
{
public:
    IShapeOperation() = default;

    // Points are in the owner's (logical, scrolled) coordinates. Without a
    // current tool the handlers do nothing at all.
    void OnLButtonDown(QWidget* window, QPainter& painter, Qt::KeyboardModifiers keyFlags, QPoint point);
    void OnMouseMove(QWidget* window, QPainter& painter, Qt::KeyboardModifiers keyFlags, QPoint point);
    void OnLButtonUp(QWidget* window, QPainter& painter, Qt::KeyboardModifiers keyFlags, QPoint point);
    // Moves the highlight; -1 (or any index outside the list) clears the selection.
    void SelectShape(QWidget* window, QPainter& painter, int index);
    // The grid writes its row into the shape of that index, which is redrawn.
    void UpdateShapeFromMatrix(QWidget* window, QPainter& painter, int index, const CViewVarMatrix* grid);
    // The index of the first shape hit (lower index wins), or -1.
    int HitTest(QPoint point) const;
    // The shape's position in target coordinates; (0, 0) outside the list.
    QPoint GetShapeViewPosition(int index) const;
    void DragShape(QWidget* window, QPainter& painter, int index, QPoint point);
    void MoveShapeTo(IShape* shape, QPoint point);

protected:
    // The shape of an index, null when the index lies outside the list.
    IShape* ShapeAt(int index) const;
    QPoint Origin() const { return m_rcImage.topLeft(); }

    // Written by the owner's image drawing.
    float m_fScaleX = 0.0f;
    float m_fScaleY = 0.0f;
    QRect m_rcImage{0, 0, 0, 0};
    IShapeSource* m_pShapeSource = nullptr;
    bool m_bMoved = false;
    int m_nSelectedShape = -1;
    int m_nMode = SHAPE_MODE_IDLE;
    QPoint m_ptDragOffset{0, 0};
};
