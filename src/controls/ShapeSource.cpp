/*
 * Passes the shape notifications of a shape source on to its notify registry, when there is one;
 * both raisers answer 0. A moved, changed or reset shape is followed by a region notification
 * carrying a rectangle shape's bounds, or an empty region for any other shape.
 */
#include "controls/ShapeSource.h"

#include "controls/NotifyListeners.h"
#include "controls/OverlayShapes.h"

int IShapeSource::RaiseShapeChanged(QWidget* sender, int shapeIndex, int event, IShape* shape)
{
    if (INotifyRegistry* registry = GetNotifyRegistry())
        registry->NotifyShapeChanged(this, sender, shapeIndex, event, shape);
    if (event == SHAPE_EVENT_MOVED || event == SHAPE_EVENT_CHANGED || event == SHAPE_EVENT_RESET) {
        if (const auto* rectangle = dynamic_cast<const CShapeRectangle*>(shape))
            RaiseShapeRegion(sender, rectangle->x, rectangle->y, rectangle->width, rectangle->height, shape);
        else
            RaiseShapeRegion(sender, 0, 0, 0, 0, shape);
    }
    return 0;
}

int IShapeSource::RaiseShapeRegion(QWidget* sender, int x, int y, int width, int height, IShape* shape)
{
    if (INotifyRegistry* registry = GetNotifyRegistry())
        registry->NotifyShapeRegion(this, sender, x, y, width, height, shape);
    return 0;
}
