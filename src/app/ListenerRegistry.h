#pragma once
// The main frame's registry of shape-changed, shape-region and matrix-view
// listeners and sources. UI thread only: nothing is locked.
//
// Changes during a dispatch. Listeners often react to an event by changing
// the registry: a group resets and unregisters, a document closes and
// removes itself as a source, a hook registers new groups, a listener is
// destroyed by another listener's reaction, or a listener raises another
// event. The rule, per kind:
// - A dispatch walks the pairs as they were when it began. Pairs added
//   during it are not called for that event (a dispatch that begins later,
//   nested or not, calls them).
// - Before each call the pair must still be registered: a pair removed since
//   the dispatch began (its listener unregistered, perhaps from its
//   destructor, or its source removed) is skipped, so a removed or destroyed
//   listener is never called. A pair removed and added again counts as new.
// - The source must still be registered too: once it is removed the rest of
//   the event is dropped, so no listener is handed a source that may be gone.
// - A nested dispatch (raised from a listener) runs to its end, under the
//   same rule, before the outer one goes on.
//
// A null listener is refused: it would be called. A null source is never a
// source, since null is the key of the pairs that hear every source: adding
// it changes nothing and its events are dropped.

#include "calls/NotifyListeners.h"

#include <algorithm>
#include <cstdint>
#include <vector>

// The pairs and the sources of one kind of event. Each operation answers 0,
// the registry's answer.
template <class Source, class Listener>
class TNotifyPairList
{
public:
    int AddListener(Source* source, Listener* listener)
    {
        if (listener)
            m_pairs.push_back({++m_nLastPairId, source, listener});
        return 0;
    }
    int AddSource(Source* source)
    {
        if (source)
            m_sources.push_back(source);
        return 0;
    }
    int RemoveListener(Listener* listener)
    {
        std::erase_if(m_pairs, [listener](const SPair& pair) { return pair.listener == listener; });
        return 0;
    }
    int RemoveSource(Source* source)
    {
        if (source) {
            std::erase_if(m_pairs, [source](const SPair& pair) { return pair.source == source; });
            std::erase(m_sources, source);
        }
        return 0;
    }

    // Calls call(listener) for each pair keyed by the source or by none;
    // what the listeners answer is not looked at.
    template <class Call>
    int Dispatch(Source* source, Call call)
    {
        if (!HasSource(source))
            return 0;
        const std::vector<SPair> pairs = m_pairs;
        for (const SPair& pair : pairs) {
            if (pair.source && pair.source != source)
                continue;
            if (!HasSource(source))
                break;
            if (HasPair(pair.id))
                call(pair.listener);
        }
        return 0;
    }

private:
    struct SPair {
        std::uint64_t id;
        Source* source;
        Listener* listener;
    };

    bool HasSource(Source* source) const { return std::ranges::find(m_sources, source) != m_sources.end(); }
    // Ids grow with insertion and removal keeps the order, so the list stays sorted by id.
    bool HasPair(std::uint64_t id) const
    {
        const auto it = std::ranges::lower_bound(m_pairs, id, {}, &SPair::id);
        return it != m_pairs.end() && it->id == id;
    }

    std::vector<SPair> m_pairs;
    std::vector<Source*> m_sources;
    std::uint64_t m_nLastPairId = 0;
};

class CListenerRegistry : public INotifyRegistry
{
public:
    int AddShapeChangedListener(INotifySourceShapeChanged* source, IShapeChangedListener* listener) override
    {
        return m_shapeChanged.AddListener(source, listener);
    }
    int AddShapeRegionListener(INotifySourceShapeRegion* source, IShapeRegionListener* listener) override
    {
        return m_shapeRegion.AddListener(source, listener);
    }
    int AddMatrixViewListener(INotifySourceMatrixView* source, IMatrixViewListener* listener) override
    {
        return m_matrixView.AddListener(source, listener);
    }
    int AddShapeChangedSource(INotifySourceShapeChanged* source) override { return m_shapeChanged.AddSource(source); }
    int AddShapeRegionSource(INotifySourceShapeRegion* source) override { return m_shapeRegion.AddSource(source); }
    int AddMatrixViewSource(INotifySourceMatrixView* source) override { return m_matrixView.AddSource(source); }

    int RemoveShapeChangedListener(IShapeChangedListener* l) override { return m_shapeChanged.RemoveListener(l); }
    int RemoveShapeRegionListener(IShapeRegionListener* l) override { return m_shapeRegion.RemoveListener(l); }
    int RemoveMatrixViewListener(IMatrixViewListener* l) override { return m_matrixView.RemoveListener(l); }
    int RemoveShapeChangedSource(INotifySourceShapeChanged* s) override { return m_shapeChanged.RemoveSource(s); }
    int RemoveShapeRegionSource(INotifySourceShapeRegion* s) override { return m_shapeRegion.RemoveSource(s); }
    int RemoveMatrixViewSource(INotifySourceMatrixView* s) override { return m_matrixView.RemoveSource(s); }

    int NotifyShapeChanged(INotifySourceShapeChanged* source, QWidget* view, int shapeIndex, int event,
                           IShape* shape) override;
    int NotifyShapeRegion(INotifySourceShapeRegion* source, QWidget* view, int x, int y, int width, int height,
                          IShape* shape) override;
    int NotifyMatrixView(INotifySourceMatrixView* source, int event, LPARAM argument, CViewVarMatrix* grid) override;

private:
    TNotifyPairList<INotifySourceShapeChanged, IShapeChangedListener> m_shapeChanged;
    TNotifyPairList<INotifySourceShapeRegion, IShapeRegionListener> m_shapeRegion;
    TNotifyPairList<INotifySourceMatrixView, IMatrixViewListener> m_matrixView;
};
