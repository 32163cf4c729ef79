#include "app/ListenerRegistry.h"

int CListenerRegistry::NotifyShapeChanged(INotifySourceShapeChanged* source, QWidget* view, int shapeIndex,
                                          int event, IShape* shape)
{
    return m_shapeChanged.Dispatch(source, [&](IShapeChangedListener* listener) {
        listener->OnShapeChanged(source, view, shapeIndex, event, shape);
    });
}

int CListenerRegistry::NotifyShapeRegion(INotifySourceShapeRegion* source, QWidget* view, int x, int y, int width,
                                         int height, IShape* shape)
{
    return m_shapeRegion.Dispatch(source, [&](IShapeRegionListener* listener) {
        listener->OnShapeRegion(source, view, x, y, width, height, shape);
    });
}

int CListenerRegistry::NotifyMatrixView(INotifySourceMatrixView* source, int event, LPARAM argument,
                                        CViewVarMatrix* grid)
{
    return m_matrixView.Dispatch(source, [&](IMatrixViewListener* listener) {
        listener->OnMatrixViewNotify(source, event, argument, grid);
    });
}
