#pragma once
// The drawing tools: one singleton per shape type that draws its shapes with
// an inverting raster operation (drawing the same outline twice restores the
// picture, so editing never repaints the image) and builds a new shape while
// the mouse drags.

#include "controls/OverlayShapes.h"

#include <QCursor>
#include <QPainter>
#include <QPen>
#include <QPoint>

#include <memory>


class ITool
{
public:
    virtual ~ITool();
    ITool(const ITool&) = delete;
    ITool& operator=(const ITool&) = delete;

    // Draws a shape of the tool's type (others are ignored) inverted, outline
    // only, with the highlight pen when highlighted.
    virtual void DrawShape(QPainter& painter, const IShape* shape, QPoint origin, float scaleX, float scaleY,
                           bool highlighted) = 0;
    // Starts a new shape at the point (target coordinates).
    virtual void BeginShape(QPainter& painter, QPoint point) = 0;
    // Both draw the shape being drawn highlighted at origin (0, 0), scales 1:
    // the first of two calls erases, the second draws.
    virtual void EraseFeedback(QPainter& painter);
    virtual void UpdateShape(QPoint point) = 0;
    virtual void DrawFeedback(QPainter& painter);
    virtual QCursor LoadToolCursor() const = 0;
    // Deletes the class's singleton; the next GetInstance builds a new one.
    virtual void ReleaseInstance() = 0;

    int GetToolType() const { return m_nToolType; }
    const QCursor& GetCursor() const { return m_cursor; }
    // The shape being drawn, still in target coordinates, or null.
    IShape* GetShape() const { return m_pShape.get(); }
    // Hands the shape being drawn over to the caller.
    std::unique_ptr<IShape> TakeShape() { return std::move(m_pShape); }

protected:
    // The normal pen is 1 pixel wide, the highlight pen wider.
    ITool(int toolType, int highlightPenWidth);
    // Runs draw(painter) inverting, outline only, with the normal or the
    // highlight pen; the painter's state is kept.
    template <class Draw>
    void DrawOutline(QPainter& painter, bool highlighted, Draw draw) const
    {
        PrepareOutline(painter, highlighted);
        draw(painter);
        painter.restore();
    }

    int m_nToolType;
    QCursor m_cursor;
    QPoint m_ptStart;
    QPoint m_ptEnd;
    std::unique_ptr<IShape> m_pShape;
    QPen m_normalPen;
    QPen m_highlightPen;

private:
    // Saves the painter's state, then sets the inverting operation and the pen.
    void PrepareOutline(QPainter& painter, bool highlighted) const;
};

// Draws points as 10-pixel circles; the point stays where the button went down.
class CToolPoint final : public ITool
{
public:
    static CToolPoint* GetInstance();

    void DrawShape(QPainter& painter, const IShape* shape, QPoint origin, float scaleX, float scaleY,
                   bool highlighted) override;
    void BeginShape(QPainter& painter, QPoint point) override;
    void UpdateShape(QPoint point) override;
    QCursor LoadToolCursor() const override;
    void ReleaseInstance() override;

private:
    CToolPoint();
};

// Draws rectangles; dragging sets the size, which may be negative.
class CToolRectangle final : public ITool
{
public:
    static CToolRectangle* GetInstance();

    void DrawShape(QPainter& painter, const IShape* shape, QPoint origin, float scaleX, float scaleY,
                   bool highlighted) override;
    void BeginShape(QPainter& painter, QPoint point) override;
    void UpdateShape(QPoint point) override;
    QCursor LoadToolCursor() const override;
    void ReleaseInstance() override;

private:
    CToolRectangle();
};
