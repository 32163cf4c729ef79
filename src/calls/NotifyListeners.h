#pragma once
// Listeners of the three notifications that image views, matrix grids and
// control groups exchange through the main frame without knowing each other:
// a shape drawn on an image changed, the region of interest changed, a matrix
// grid was clicked or edited. The frame sits above this layer, so it installs
// itself as the registry the groups reach through GetNotifyRegistry().

#include "platform/Messages.h"

class QWidget;
class IShape;
class INotifySourceShapeChanged;
class INotifySourceShapeRegion;
class INotifySourceMatrixView;
class CViewVarMatrix;

// Common base of the listeners; declares no operation.
class INotifyListener
{
public:
    virtual ~INotifyListener() = default;
};

// Shape events: 1 a shape was moved or drawn, 2 drawn, 3 deleted, 100 the
// whole list was reset (index -1, no shape). The answer is not used.
class IShapeChangedListener : public INotifyListener
{
public:
    virtual int OnShapeChanged(INotifySourceShapeChanged* source, QWidget* view, int shapeIndex, int event,
                               IShape* shape) = 0;
};

// The rectangle of interest on an image, in image pixels.
class IShapeRegionListener : public INotifyListener
{
public:
    virtual int OnShapeRegion(INotifySourceShapeRegion* source, QWidget* view, int x, int y, int width, int height,
                              IShape* shape) = 0;
};

// Grid events: 1 a row header clicked (row), 3 a drag selection ended (a
// pointer to the selected rectangle), 4 a cell changed (row in the high word,
// column in the low word, with the grid), 5 a cell double-clicked.
class IMatrixViewListener : public INotifyListener
{
public:
    virtual int OnMatrixViewNotify(INotifySourceMatrixView* source, int event, LPARAM argument,
                                   CViewVarMatrix* grid) = 0;
};

// The main frame's registry. A pair with a null source hears every registered
// source. Members are compared by identity and not owned: each removes itself
// before it is destroyed. Every operation answers 0.
class INotifyRegistry
{
public:
    virtual ~INotifyRegistry() = default;

    virtual int AddShapeChangedListener(INotifySourceShapeChanged* source, IShapeChangedListener* listener) = 0;
    virtual int AddShapeRegionListener(INotifySourceShapeRegion* source, IShapeRegionListener* listener) = 0;
    virtual int AddMatrixViewListener(INotifySourceMatrixView* source, IMatrixViewListener* listener) = 0;
    virtual int AddShapeChangedSource(INotifySourceShapeChanged* source) = 0;
    virtual int AddShapeRegionSource(INotifySourceShapeRegion* source) = 0;
    virtual int AddMatrixViewSource(INotifySourceMatrixView* source) = 0;

    // Remove every pair with that listener, whatever its source.
    virtual int RemoveShapeChangedListener(IShapeChangedListener* listener) = 0;
    virtual int RemoveShapeRegionListener(IShapeRegionListener* listener) = 0;
    virtual int RemoveMatrixViewListener(IMatrixViewListener* listener) = 0;
    // Remove the pairs keyed by the source, then the source itself.
    virtual int RemoveShapeChangedSource(INotifySourceShapeChanged* source) = 0;
    virtual int RemoveShapeRegionSource(INotifySourceShapeRegion* source) = 0;
    virtual int RemoveMatrixViewSource(INotifySourceMatrixView* source) = 0;

    // Dispatch to the pairs keyed by the source or by none; unregistered sources are ignored.
    virtual int NotifyShapeChanged(INotifySourceShapeChanged* source, QWidget* view, int shapeIndex, int event,
                                   IShape* shape) = 0;
    virtual int NotifyShapeRegion(INotifySourceShapeRegion* source, QWidget* view, int x, int y, int width,
                                  int height, IShape* shape) = 0;
    virtual int NotifyMatrixView(INotifySourceMatrixView* source, int event, LPARAM argument,
                                 CViewVarMatrix* grid) = 0;
};

// Installs the registry (not owned); null detaches it. Without one, groups
// register nowhere and hear nothing.
void SetNotifyRegistry(INotifyRegistry* registry);
INotifyRegistry* GetNotifyRegistry();
