/*
 * Implements the two raise methods of IShapeSource. Each forwards to the registry when
 * GetNotifyRegistry returns one. A shape change that is a move, a geometry change or a reset is
 * followed by a region event.
 */
#include "calls/ShapeSource.h"

#include "calls/NotifyListeners.h"
#include "calls/Shape.h"

int IShapeSource::RaiseShapeChanged(QWidget* sender, int shapeIndex, int event, IShape* shape)
{
    if (INotifyRegistry* registry = GetNotifyRegistry())
        registry->NotifyShapeChanged(this, sender, shapeIndex, event, shape);
    if (event == SHAPE_EVENT_MOVED || event == SHAPE_EVENT_CHANGED || event == SHAPE_EVENT_RESET) {
        int x = 0, y = 0, width = 0, height = 0;
        // A null shape, as a reset passes, leaves the region all 0; so does a point, through
        // IShape's default GetRegion.
        if (shape)
            shape->GetRegion(x, y, width, height);
        RaiseShapeRegion(sender, x, y, width, height, shape);
    }
    return 0;
}

int IShapeSource::RaiseShapeRegion(QWidget* sender, int x, int y, int width, int height, IShape* shape)
{
    if (INotifyRegistry* registry = GetNotifyRegistry())
        registry->NotifyShapeRegion(this, sender, x, y, width, height, shape);
    return 0;
}
