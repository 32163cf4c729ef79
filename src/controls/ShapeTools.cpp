#include "controls/ShapeTools.h"

#include "controls/OverlayShapes.h"
#include "controls/ShapeGeometry.h"

#include <QPainter>

#include <algorithm>

namespace {

CToolPoint* g_pToolPoint = nullptr;
CToolRectangle* g_pToolRectangle = nullptr;

// Gives the singleton of a tool class, built on first use.
template <class Tool, class Build>
Tool* Singleton(Tool*& instance, Build build)
{
    if (!instance)
        instance = build();
    return instance;
}

template <class Tool>
void ReleaseSingleton(Tool*& instance, Tool* tool)
{
    if (instance == tool)
        instance = nullptr;
    delete tool;
}

// The outline of the rectangle (left, top, right, bottom) whose right and
// bottom lie outside it: nothing when it has no area, a line when it is one
// pixel thin. Each pixel is covered once, so a second drawing inverts it back.
void DrawOutlineRect(QPainter& painter, int left, int top, int right, int bottom)
{
    const int x1 = std::min(left, right);
    const int x2 = std::max(left, right);
    const int y1 = std::min(top, bottom);
    const int y2 = std::max(top, bottom);
    if (x1 == x2 || y1 == y2)
        return;
    if (x2 - x1 == 1 || y2 - y1 == 1)
        painter.drawLine(x1, y1, x2 - 1, y2 - 1);
    else
        painter.drawRect(x1, y1, x2 - x1 - 1, y2 - y1 - 1);  // a stroked rectangle covers one more pixel
}

} // namespace

// Black like the original pens; under the inverting operation only the
// covered pixels matter, not the colour.
ITool::ITool(int toolType, int highlightPenWidth)
    : m_nToolType(toolType),
      m_normalPen(Qt::black, 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin),
      m_highlightPen(Qt::black, highlightPenWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin)
{
}

ITool::~ITool() = default;

void ITool::PrepareOutline(QPainter& painter, bool highlighted) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setCompositionMode(QPainter::RasterOp_NotDestination);
    painter.setPen(highlighted ? m_highlightPen : m_normalPen);
    painter.setBrush(Qt::NoBrush);
}

void ITool::EraseFeedback(QPainter& painter)
{
    if (m_pShape)
        DrawShape(painter, m_pShape.get(), {0, 0}, 1.0f, 1.0f, true);
}

void ITool::DrawFeedback(QPainter& painter)
{
    if (m_pShape)
        DrawShape(painter, m_pShape.get(), {0, 0}, 1.0f, 1.0f, true);
}

// ------------------------------------------------------------------ point

CToolPoint::CToolPoint() : ITool(SHAPE_TYPE_POINT, 2)
{
    m_cursor = LoadToolCursor();
}

CToolPoint* CToolPoint::GetInstance()
{
    return Singleton(g_pToolPoint, [] { return new CToolPoint; });
}

void CToolPoint::ReleaseInstance()
{
    ReleaseSingleton(g_pToolPoint, this);
}

QCursor CToolPoint::LoadToolCursor() const
{
    return QCursor(Qt::CrossCursor);
}

void CToolPoint::DrawShape(QPainter& painter, const IShape* shape, QPoint origin, float scaleX, float scaleY,
                           bool highlighted)
{
    const auto* point = dynamic_cast<const CShapePoint*>(shape);
    if (!point)
        return;
    const int left = TruncateToInt(static_cast<float>(origin.x()) + static_cast<float>(point->x) / scaleX - 5.0f);
    const int top = TruncateToInt(static_cast<float>(origin.y()) + static_cast<float>(point->y) / scaleY - 5.0f);
    // The circle inside (left, top, left + 10, top + 10), right and bottom outside.
    DrawOutline(painter, highlighted, [&](QPainter& p) { p.drawEllipse(left, top, 9, 9); });
}

void CToolPoint::BeginShape(QPainter& painter, QPoint point)
{
    m_ptStart = m_ptEnd = point;
    m_pShape = std::make_unique<CShapePoint>(point.x(), point.y());
    DrawShape(painter, m_pShape.get(), {0, 0}, 1.0f, 1.0f, true);
}

void CToolPoint::UpdateShape(QPoint point)
{
    // The point stays where the button went down.
    m_ptEnd = point;
}

// -------------------------------------------------------------- rectangle

CToolRectangle::CToolRectangle() : ITool(SHAPE_TYPE_RECTANGLE, 3)
{
    m_cursor = LoadToolCursor();
}

CToolRectangle* CToolRectangle::GetInstance()
{
    return Singleton(g_pToolRectangle, [] { return new CToolRectangle; });
}

void CToolRectangle::ReleaseInstance()
{
    ReleaseSingleton(g_pToolRectangle, this);
}

QCursor CToolRectangle::LoadToolCursor() const
{
    return QCursor(Qt::CrossCursor);
}

void CToolRectangle::DrawShape(QPainter& painter, const IShape* shape, QPoint origin, float scaleX, float scaleY,
                               bool highlighted)
{
    const auto* rectangle = dynamic_cast<const CShapeRectangle*>(shape);
    if (!rectangle)
        return;
    const float left = static_cast<float>(TruncateToInt(static_cast<float>(origin.x())
                                                        + static_cast<float>(rectangle->x) / scaleX));
    const float top = static_cast<float>(TruncateToInt(static_cast<float>(origin.y())
                                                       + static_cast<float>(rectangle->y) / scaleY));
    const int right = TruncateToInt(left + static_cast<float>(rectangle->width) / scaleX);
    const int bottom = TruncateToInt(top + static_cast<float>(rectangle->height) / scaleY);
    DrawOutline(painter, highlighted, [&](QPainter& p) {
        DrawOutlineRect(p, static_cast<int>(left), static_cast<int>(top), right, bottom);
    });
}

void CToolRectangle::BeginShape(QPainter&, QPoint point)
{
    m_ptStart = m_ptEnd = point;
    // Nothing to draw yet: a rectangle without area draws nothing.
    m_pShape = std::make_unique<CShapeRectangle>(point.x(), point.y(), 0, 0);
}

void CToolRectangle::UpdateShape(QPoint point)
{
    m_ptEnd = point;
    if (auto* rectangle = dynamic_cast<CShapeRectangle*>(m_pShape.get())) {
        rectangle->width = m_ptEnd.x() - m_ptStart.x();
        rectangle->height = m_ptEnd.y() - m_ptStart.y();
    }
}
