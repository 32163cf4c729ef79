#pragma once
// Shared by the image-drawing, overlay-shape and shape-editing tests: pictures
// to draw on and compare, a registry that dispatches shape events like the
// main frame's, a shape source owning its shapes, and a running-information
// recorder.

#include "calls/NotifyListeners.h"
#include "calls/ShapeSource.h"
#include "controls/OverlayShapes.h"
#include "platform/Messages.h"
#include "platform/RunningInfo.h"
#include "support/FakeNotifyRegistry.h"
#include "support/QtPrinters.h"
#include "support/RunningInfoRecorder.h"

#include <QImage>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>

#include <algorithm>
#include <memory>
#include <vector>

// An opaque picture of one colour, as a widget's backing store holds it.
inline QImage Canvas(int width, int height, QRgb colour = qRgb(200, 120, 40))
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// The bounding box of the pixels that differ between two pictures of one size.
inline QRect ChangedArea(const QImage& before, const QImage& after)
{
    QRect area;
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x)
            if (before.pixel(x, y) != after.pixel(x, y))
                area |= QRect(x, y, 1, 1);
    return area;
}

// The registry with a log of what reaches the listeners of every source, and
// the source of the test (if any) registered for both kinds of event.
class DispatchingShapeRegistry : public CFakeNotifyRegistry, public CShapeEventLog
{
public:
    explicit DispatchingShapeRegistry(IShapeSource* source = nullptr)
    {
        AddShapeChangedListener(nullptr, this);
        AddShapeRegionListener(nullptr, this);
        if (source) {
            AddShapeChangedSource(source);
            AddShapeRegionSource(source);
        }
    }
};

// A shape source owning its shapes, as the image document does.
class OwningShapeSource : public IShapeSource
{
public:
    ~OwningShapeSource() override
    {
        for (IShape* shape : m_vecShapes)
            delete shape;
    }
    void Add(IShape* shape) { m_vecShapes.push_back(shape); }
    void SetTool(ITool* tool) { m_pCurrentTool = tool; }
};

