#pragma once
// Shared by the image-drawing, overlay-shape and shape-editing tests: pictures
// to draw on and compare, a registry that dispatches shape events like the
// main frame's, a shape source owning its shapes, and a running-information
// recorder.

#include "support/RunningInfoRecorder.h"
#include "controls/NotifyListeners.h"
#include "controls/OverlayShapes.h"
#include "controls/ShapeSource.h"
#include "platform/Messages.h"
#include "platform/RunningInfo.h"
#include "support/QtPrinters.h"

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

// Dispatches like the main frame: only registered sources, to the pairs keyed
// by the source or by none; each event is logged as it arrives.
class DispatchingShapeRegistry : public INotifyRegistry, public IShapeChangedListener, public IShapeRegionListener
{
public:
    struct Changed
    {
        INotifySourceShapeChanged* source;
        QWidget* view;
        int index;
        int event;
        IShape* shape;
    };
    struct Region
    {
        INotifySourceShapeRegion* source;
        QWidget* view;
        QRect rect;
        IShape* shape;
    };

    // Installs itself and registers the source for both kinds of event, with
    // itself as the listener of every source.
    explicit DispatchingShapeRegistry(IShapeSource* source = nullptr)
    {
        SetNotifyRegistry(this);
        AddShapeChangedListener(nullptr, this);
        AddShapeRegionListener(nullptr, this);
        if (source) {
            AddShapeChangedSource(source);
            AddShapeRegionSource(source);
        }
    }
    ~DispatchingShapeRegistry() override { SetNotifyRegistry(nullptr); }

    int AddShapeChangedListener(INotifySourceShapeChanged* s, IShapeChangedListener* l) override
    {
        m_changedPairs.push_back({s, l});
        return 0;
    }
    int AddShapeRegionListener(INotifySourceShapeRegion* s, IShapeRegionListener* l) override
    {
        m_regionPairs.push_back({s, l});
        return 0;
    }
    int AddMatrixViewListener(INotifySourceMatrixView*, IMatrixViewListener*) override { return 0; }
    int AddShapeChangedSource(INotifySourceShapeChanged* s) override
    {
        m_changedSources.push_back(s);
        return 0;
    }
    int AddShapeRegionSource(INotifySourceShapeRegion* s) override
    {
        m_regionSources.push_back(s);
        return 0;
    }
    int AddMatrixViewSource(INotifySourceMatrixView*) override { return 0; }
    int RemoveShapeChangedListener(IShapeChangedListener*) override { return 0; }
    int RemoveShapeRegionListener(IShapeRegionListener*) override { return 0; }
    int RemoveMatrixViewListener(IMatrixViewListener*) override { return 0; }
    int RemoveShapeChangedSource(INotifySourceShapeChanged*) override { return 0; }
    int RemoveShapeRegionSource(INotifySourceShapeRegion*) override { return 0; }
    int RemoveMatrixViewSource(INotifySourceMatrixView*) override { return 0; }

    int NotifyShapeChanged(INotifySourceShapeChanged* source, QWidget* view, int index, int event,
                           IShape* shape) override
    {
        if (std::ranges::find(m_changedSources, source) == m_changedSources.end())
            return 0;
        for (const auto& [key, listener] : m_changedPairs)
            if (!key || key == source)
                listener->OnShapeChanged(source, view, index, event, shape);
        return 0;
    }
    int NotifyShapeRegion(INotifySourceShapeRegion* source, QWidget* view, int x, int y, int width, int height,
                          IShape* shape) override
    {
        if (std::ranges::find(m_regionSources, source) == m_regionSources.end())
            return 0;
        for (const auto& [key, listener] : m_regionPairs)
            if (!key || key == source)
                listener->OnShapeRegion(source, view, x, y, width, height, shape);
        return 0;
    }
    int NotifyMatrixView(INotifySourceMatrixView*, int, LPARAM, CViewVarMatrix*) override { return 0; }

    int OnShapeChanged(INotifySourceShapeChanged* source, QWidget* view, int index, int event,
                       IShape* shape) override
    {
        changed.push_back({source, view, index, event, shape});
        return 0;
    }
    int OnShapeRegion(INotifySourceShapeRegion* source, QWidget* view, int x, int y, int width, int height,
                      IShape* shape) override
    {
        regions.push_back({source, view, QRect(x, y, width, height), shape});
        return 0;
    }

    std::vector<Changed> changed;
    std::vector<Region> regions;

private:
    std::vector<std::pair<INotifySourceShapeChanged*, IShapeChangedListener*>> m_changedPairs;
    std::vector<std::pair<INotifySourceShapeRegion*, IShapeRegionListener*>> m_regionPairs;
    std::vector<INotifySourceShapeChanged*> m_changedSources;
    std::vector<INotifySourceShapeRegion*> m_regionSources;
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

