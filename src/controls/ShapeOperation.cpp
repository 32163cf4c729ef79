/*
 * Mouse editing of overlay shapes for IShapeOperation: selecting and moving the shape under the
 * cursor, drawing a new one with the current tool, and refreshing one from a grid row. Shapes come
 * from the shape source and hold image coordinates. Mouse points are target coordinates, converted
 * through Origin() and the m_fScale factors. A left press chooses moving or drawing mode, moves
 * update the shape or the tool's feedback, and the release raises SHAPE_EVENT_MOVED and returns to
 * idle. Outlines are drawn in pairs around each change, the first drawing erasing the old look.
 */
#include "controls/ShapeOperation.h"

#include "calls/ShapeSource.h"
#include "controls/OverlayShapes.h"
#include "controls/ShapeTools.h"
#include "controls/ViewVarMatrix.h"

namespace {

// Without a source there is no tool, so every mouse handler returns at once.
ITool* CurrentTool(const IShapeSource* source)
{
    return source ? source->GetCurrentTool() : nullptr;
}

// Writes a grid row into the shape; false when the grid has no such row.
bool ReadRowIntoShape(const CViewVarMatrix& grid, int row, IShape& shape)
{
    // The type is set before the grid is asked, so the row is read for the shape's own kind. A
    // non-zero answer means no such row and leaves the shape untouched.
    CMatrixRowShape values;
    values.type = shape.GetShapeType();
    if (grid.GetRowShape(row, values) != 0)
        return false;
    shape.SetPosition({values.x, values.y});
    if (auto* rectangle = dynamic_cast<CShapeRectangle*>(&shape)) {
        rectangle->width = values.width;
        rectangle->height = values.height;
    }
    return true;
}

} // namespace

IShape* IShapeOperation::ShapeAt(int index) const
{
    // A negative index, such as -1 for no selection, or an index past the list gives null; list
    // entries may themselves be null.
    if (!m_pShapeSource || index < 0)
        return nullptr;
    const std::vector<IShape*>& shapes = m_pShapeSource->GetShapes();
    return index < static_cast<int>(shapes.size()) ? shapes[static_cast<size_t>(index)] : nullptr;
}

int IShapeOperation::HitTest(QPoint point) const
{
    if (!m_pShapeSource)
        return -1;
    // The cursor is converted once to image pixels. The first shape in list order that is hit
    // wins, so on overlap the earlier shape is chosen.
    const QPoint imagePoint = ViewPointToImage(point, Origin(), m_fScaleX, m_fScaleY);
    const std::vector<IShape*>& shapes = m_pShapeSource->GetShapes();
    for (size_t i = 0; i < shapes.size(); ++i) {
        if (shapes[i] && shapes[i]->HitTest(imagePoint))
            return static_cast<int>(i);
    }
    return -1;
}

QPoint IShapeOperation::GetShapeViewPosition(int index) const
{
    const IShape* shape = ShapeAt(index);
    return shape ? ImagePointToView(shape->GetPosition(), Origin(), m_fScaleX, m_fScaleY) : QPoint(0, 0);
}

void IShapeOperation::MoveShapeTo(IShape* shape, QPoint point)
{
    if (shape)
        shape->SetPosition(ViewPointToImage(point, Origin(), m_fScaleX, m_fScaleY));
}

void IShapeOperation::DragShape(QWidget*, QPainter& painter, int index, QPoint point)
{
    IShape* shape = ShapeAt(index);
    if (!CurrentTool(m_pShapeSource) || !shape)
        return;
    // The highlighted outline is drawn at the old place to erase it, the shape is moved so that
    // m_ptDragOffset keeps the grab point, and then it is drawn at the new place. m_bMoved tells
    // OnLButtonUp that a change event is due.
    shape->Draw(painter, Origin(), m_fScaleX, m_fScaleY, true);
    MoveShapeTo(shape, point - m_ptDragOffset);
    shape->Draw(painter, Origin(), m_fScaleX, m_fScaleY, true);
    m_bMoved = true;
}

void IShapeOperation::SelectShape(QWidget*, QPainter& painter, int index)
{
    // Reselecting the same index draws nothing.
    if (index == m_nSelectedShape)
        return;
    // Each outline is drawn twice: once to erase the old look, once for the new.
    if (IShape* old = ShapeAt(m_nSelectedShape)) {
        old->Draw(painter, Origin(), m_fScaleX, m_fScaleY, true);
        old->Draw(painter, Origin(), m_fScaleX, m_fScaleY, false);
    }
    if (IShape* chosen = ShapeAt(index)) {
        chosen->Draw(painter, Origin(), m_fScaleX, m_fScaleY, false);
        chosen->Draw(painter, Origin(), m_fScaleX, m_fScaleY, true);
    }
    m_nSelectedShape = index;
}

void IShapeOperation::UpdateShapeFromMatrix(QWidget*, QPainter& painter, int index, const CViewVarMatrix* grid)
{
    IShape* shape = ShapeAt(index);
    if (!shape || !grid)
        return;
    // The shape keeps its current highlight through the refresh; if the row read fails, it is
    // redrawn unchanged.
    const bool highlighted = index == m_nSelectedShape;
    shape->Draw(painter, Origin(), m_fScaleX, m_fScaleY, highlighted);
    ReadRowIntoShape(*grid, index, *shape);
    shape->Draw(painter, Origin(), m_fScaleX, m_fScaleY, highlighted);
}

void IShapeOperation::OnLButtonDown(QWidget* window, QPainter& painter, Qt::KeyboardModifiers, QPoint point)
{
    ITool* tool = CurrentTool(m_pShapeSource);
    // Presses outside the drawn image area, m_rcImage, are ignored.
    if (!tool || !m_rcImage.contains(point))
        return;
    const int hit = HitTest(point);
    if (hit >= 0) {
        SelectShape(window, painter, hit);
        m_nMode = SHAPE_MODE_MOVING;
        if (!m_bMoved) {
            // Example: a shape shown at (50, 40) and grabbed at (55, 48) keeps the offset (5, 8),
            // so it stays under the same spot of the cursor while dragged.
            m_ptDragOffset = point - GetShapeViewPosition(m_nSelectedShape);
        } else {
            // An earlier drag whose release never came: the shape jumps to the point.
            m_ptDragOffset = QPoint(0, 0);
            DragShape(window, painter, m_nSelectedShape, point);
        }
        return;
    }
    // A press on an empty part of the image starts a new shape with the tool.
    m_nMode = SHAPE_MODE_DRAWING;
    tool->BeginShape(painter, point);
}

void IShapeOperation::OnMouseMove(QWidget* window, QPainter& painter, Qt::KeyboardModifiers, QPoint point)
{
    ITool* tool = CurrentTool(m_pShapeSource);
    if (!tool)
        return;
    if (m_nMode == SHAPE_MODE_MOVING) {
        DragShape(window, painter, m_nSelectedShape, point);
    } else if (m_nMode == SHAPE_MODE_DRAWING) {
        tool->EraseFeedback(painter);
        tool->UpdateShape(point);
        tool->DrawFeedback(painter);
    }
}

void IShapeOperation::OnLButtonUp(QWidget* window, QPainter& painter, Qt::KeyboardModifiers, QPoint)
{
    ITool* tool = CurrentTool(m_pShapeSource);
    if (!tool)
        return;
    if (m_nMode == SHAPE_MODE_MOVING) {
        if (m_bMoved) {
            // The list may have shrunk under the drag: no shape, no event.
            if (IShape* shape = ShapeAt(m_nSelectedShape))
                m_pShapeSource->RaiseShapeChanged(window, m_nSelectedShape, SHAPE_EVENT_MOVED, shape);
            m_bMoved = false;
        }
    } else if (m_nMode == SHAPE_MODE_DRAWING) {
        tool->EraseFeedback(painter);
        // The tool hands over ownership of the drawn shape.
        std::unique_ptr<IShape> drawn = tool->TakeShape();
        std::vector<IShape*>& shapes = m_pShapeSource->GetShapes();
        // A tool only replaces shapes, never adds one; an invalid shape is dropped.
        if (drawn && drawn->IsValid() && !shapes.empty()) {
            // Validity was checked in view coordinates, before this mapping into image pixels.
            drawn->MapViewToImage(Origin(), m_fScaleX, m_fScaleY);
            // A selection the list no longer holds counts as none.
            const bool wasSelected = ShapeAt(m_nSelectedShape) != nullptr;
            // The drawn shape replaces the selected one, or the first one when nothing is
            // selected.
            if (!wasSelected)
                m_nSelectedShape = 0;
            const auto index = static_cast<size_t>(m_nSelectedShape);
            if (IShape* old = shapes[index]) {
                // The old outline is drawn again with its former highlight to erase it, and then
                // the shape is deleted, because the list owns its entries.
                old->Draw(painter, Origin(), m_fScaleX, m_fScaleY, wasSelected);
                delete old;
            }
            // The list takes ownership. The new shape is drawn highlighted and reported with
            // SHAPE_EVENT_MOVED, like a move.
            shapes[index] = drawn.release();
            shapes[index]->Draw(painter, Origin(), m_fScaleX, m_fScaleY, true);
            m_pShapeSource->RaiseShapeChanged(window, m_nSelectedShape, SHAPE_EVENT_MOVED, shapes[index]);
        }
    }
    // Every release that reaches this point ends the gesture, whatever mode it was in.
    m_nMode = SHAPE_MODE_IDLE;
}
