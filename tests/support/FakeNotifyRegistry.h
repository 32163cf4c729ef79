/*
 * Keeps one set of lists per event family (shape changed, shape region, matrix view): the
 * registered sources, and the source and listener pairs, where a null source stands for every
 * source. Each Notify call first logs the event, then asks ListenersOf whom it reaches and calls
 * them in registration order. The Hears and Has queries and the public vectors let tests read the
 * state directly. CShapeEventLog stores what reaches it in the registry's own record types, so
 * tests can set the two logs side by side.
 */
#pragma once
// The main frame's listener registry as the tests use it: it installs itself
// for its lifetime, keeps the registrations, records every event raised
// through it, and passes an event on as the frame does: only from a source
// registered for it, to the listeners registered for that source or for any
// source, in the order they registered. Header only: the tests that use it
// link the controls layer, which declares the registry.

#include "calls/NotifyListeners.h"
#include "calls/ShapeSource.h"

#include <QRect>

#include <algorithm>
#include <utility>
#include <vector>

class CFakeNotifyRegistry : public INotifyRegistry
{
public:
    // Registrations in the order they were made; a pair added twice stays twice.
    template <class Source, class Listener>
    using Pairs = std::vector<std::pair<Source*, Listener*>>;

    // One logged call, holding its arguments as they were passed.
    struct SShapeChange
    {
        INotifySourceShapeChanged* source;
        QWidget* view;
        int index;
        int event;
        IShape* shape;
    };
    struct SShapeRegion
    {
        INotifySourceShapeRegion* source;
        QWidget* view;
        QRect rect;
        IShape* shape;
    };
    struct SMatrixView
    {
        INotifySourceMatrixView* source;
        int event;
        LPARAM argument;
        CViewVarMatrix* grid;
    };

    CFakeNotifyRegistry() { SetNotifyRegistry(this); }
    // Leaves no registry installed, rather than one that was installed before.
    ~CFakeNotifyRegistry() override { SetNotifyRegistry(nullptr); }
    CFakeNotifyRegistry(const CFakeNotifyRegistry&) = delete;
    CFakeNotifyRegistry& operator=(const CFakeNotifyRegistry&) = delete;

    int AddShapeChangedListener(INotifySourceShapeChanged* source, IShapeChangedListener* listener) override
    {
        // Duplicates are not checked, so a pair registered twice is told twice per event until a
        // removal drops both.
        shapeChanged.emplace_back(source, listener);
        return 0;
    }
    int AddShapeRegionListener(INotifySourceShapeRegion* source, IShapeRegionListener* listener) override
    {
        shapeRegion.emplace_back(source, listener);
        return 0;
    }
    int AddMatrixViewListener(INotifySourceMatrixView* source, IMatrixViewListener* listener) override
    {
        matrixView.emplace_back(source, listener);
        return 0;
    }
    // Add does not check for duplicates, but DropSource erases every copy, so one removal ends a
    // source added twice.
    int AddShapeChangedSource(INotifySourceShapeChanged* source) override { return Add(shapeChangedSources, source); }
    int AddShapeRegionSource(INotifySourceShapeRegion* source) override { return Add(shapeRegionSources, source); }
    int AddMatrixViewSource(INotifySourceMatrixView* source) override { return Add(matrixViewSources, source); }

    // Drop removes every pair of the listener, whatever its source.
    int RemoveShapeChangedListener(IShapeChangedListener* listener) override { return Drop(shapeChanged, listener); }
    int RemoveShapeRegionListener(IShapeRegionListener* listener) override { return Drop(shapeRegion, listener); }
    int RemoveMatrixViewListener(IMatrixViewListener* listener) override { return Drop(matrixView, listener); }
    // A source leaves with the listeners registered for it.
    int RemoveShapeChangedSource(INotifySourceShapeChanged* source) override
    {
        // Only shape-region and matrix-view removals are logged; this one is not.
        return DropSource(shapeChangedSources, shapeChanged, source);
    }
    int RemoveShapeRegionSource(INotifySourceShapeRegion* source) override
    {
        removedShapeRegionSources.push_back(source);
        return DropSource(shapeRegionSources, shapeRegion, source);
    }
    int RemoveMatrixViewSource(INotifySourceMatrixView* source) override
    {
        removedMatrixViewSources.push_back(source);
        return DropSource(matrixViewSources, matrixView, source);
    }

    int NotifyShapeChanged(INotifySourceShapeChanged* source, QWidget* view, int index, int event,
                           IShape* shape) override
    {
        // The event is logged before the source check, so an event from an unregistered source is
        // recorded but reaches nobody.
        raisedShapeChanges.push_back({source, view, index, event, shape});
        for (IShapeChangedListener* listener : ListenersOf(shapeChangedSources, shapeChanged, source))
            listener->OnShapeChanged(source, view, index, event, shape);
        return 0;
    }
    int NotifyShapeRegion(INotifySourceShapeRegion* source, QWidget* view, int x, int y, int width, int height,
                          IShape* shape) override
    {
        raisedShapeRegions.push_back({source, view, QRect(x, y, width, height), shape});
        for (IShapeRegionListener* listener : ListenersOf(shapeRegionSources, shapeRegion, source))
            listener->OnShapeRegion(source, view, x, y, width, height, shape);
        return 0;
    }
    int NotifyMatrixView(INotifySourceMatrixView* source, int event, LPARAM argument, CViewVarMatrix* grid) override
    {
        raisedMatrixViews.push_back({source, event, argument, grid});
        for (IMatrixViewListener* listener : ListenersOf(matrixViewSources, matrixView, source))
            listener->OnMatrixViewNotify(source, event, argument, grid);
        return 0;
    }

    // Whether the listener is registered for the source (null: for any source).
    bool HearsShapeChanged(INotifySourceShapeChanged* source, IShapeChangedListener* listener) const
    {
        // This matches the exact pair. A listener registered with a null source answers true only
        // for null, not for a particular source, even though it hears that source's events.
        return Contains(shapeChanged, std::make_pair(source, listener));
    }
    bool HearsShapeRegion(INotifySourceShapeRegion* source, IShapeRegionListener* listener) const
    {
        return Contains(shapeRegion, std::make_pair(source, listener));
    }
    bool HearsMatrixView(INotifySourceMatrixView* source, IMatrixViewListener* listener) const
    {
        return Contains(matrixView, std::make_pair(source, listener));
    }
    bool HasShapeChangedSource(INotifySourceShapeChanged* source) const
    {
        return Contains(shapeChangedSources, source);
    }
    bool HasShapeRegionSource(INotifySourceShapeRegion* source) const { return Contains(shapeRegionSources, source); }
    bool HasMatrixViewSource(INotifySourceMatrixView* source) const { return Contains(matrixViewSources, source); }
    // The listeners of the registrations, in order, whatever their sources.
    template <class Source, class Listener>
    static std::vector<Listener*> ListenersIn(const Pairs<Source, Listener>& pairs)
    {
        std::vector<Listener*> listeners;
        for (const auto& pair : pairs)
            listeners.push_back(pair.second);
        return listeners;
    }
    // No registration of any kind.
    bool Empty() const
    {
        // Only registrations count; the logs of raised events and of removed sources are ignored.
        return shapeChanged.empty() && shapeRegion.empty() && matrixView.empty() && shapeChangedSources.empty()
               && shapeRegionSources.empty() && matrixViewSources.empty();
    }

    Pairs<INotifySourceShapeChanged, IShapeChangedListener> shapeChanged;
    Pairs<INotifySourceShapeRegion, IShapeRegionListener> shapeRegion;
    Pairs<INotifySourceMatrixView, IMatrixViewListener> matrixView;
    std::vector<INotifySourceShapeChanged*> shapeChangedSources;
    std::vector<INotifySourceShapeRegion*> shapeRegionSources;
    std::vector<INotifySourceMatrixView*> matrixViewSources;
    // Every removal of a source, in order.
    std::vector<INotifySourceShapeRegion*> removedShapeRegionSources;
    std::vector<INotifySourceMatrixView*> removedMatrixViewSources;
    // Every event raised through the registry, passed on or not.
    std::vector<SShapeChange> raisedShapeChanges;
    std::vector<SShapeRegion> raisedShapeRegions;
    std::vector<SMatrixView> raisedMatrixViews;

private:
    template <class T, class V>
    static bool Contains(const std::vector<T>& list, const V& value)
    {
        return std::find(list.begin(), list.end(), value) != list.end();
    }
    template <class Source>
    static int Add(std::vector<Source*>& sources, Source* source)
    {
        sources.push_back(source);
        return 0;
    }
    template <class Source, class Listener>
    static int Drop(Pairs<Source, Listener>& pairs, Listener* listener)
    {
        // std::erase_if, from C++20, removes every matching pair in one pass.
        std::erase_if(pairs, [listener](const auto& pair) { return pair.second == listener; });
        return 0;
    }
    template <class Source, class Listener>
    static int DropSource(std::vector<Source*>& sources, Pairs<Source, Listener>& pairs, Source* source)
    {
        std::erase(sources, source);
        // Pairs keyed by null stay, because they belong to no single source.
        std::erase_if(pairs, [source](const auto& pair) { return pair.first == source; });
        return 0;
    }
    // The listeners an event of the source reaches, copied: a listener may
    // change the registrations while it is told.
    template <class Source, class Listener>
    static std::vector<Listener*> ListenersOf(const std::vector<Source*>& sources, const Pairs<Source, Listener>& pairs,
                                              Source* source)
    {
        std::vector<Listener*> listeners;
        // An unregistered source reaches no one, not even listeners registered for any source.
        if (!Contains(sources, source))
            return listeners;
        // A listener registered both with null and with the source is called twice, once for each
        // pair, in registration order.
        for (const auto& [key, listener] : pairs)
            if (!key || key == source)
                listeners.push_back(listener);
        return listeners;
    }
};

// A listener of every source of shape events that logs what reaches it.
class CShapeEventLog : public IShapeChangedListener, public IShapeRegionListener
{
public:
    // Only logs, and always answers 0.
    int OnShapeChanged(INotifySourceShapeChanged* source, QWidget* view, int index, int event, IShape* shape) override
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

    std::vector<CFakeNotifyRegistry::SShapeChange> changed;
    std::vector<CFakeNotifyRegistry::SShapeRegion> regions;
};
