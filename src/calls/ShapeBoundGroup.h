#pragma once
// What a function that shows shapes on an image asks of the groups of its
// forms: the data-item groups above this layer implement it, so that the
// catalogue groups reach them without knowing their classes.

class IShapeSource;
class INotifySourceMatrixView;
class INotifySourceShapeRegion;

class IShapeBoundGroup
{
public:
    virtual ~IShapeBoundGroup() = default;

    // Draws the shapes of the source (an image document) over the image the
    // group shows, or stops with null. A group that shows its image in a
    // nested group passes the source to the one shown, and null to all of
    // them; a group that shows no image does nothing.
    virtual void SetShapeSource(IShapeSource*) {}
    // The group as the source of the shape regions selected in its grid, and
    // of the events of its grid; null when it is not one.
    virtual INotifySourceShapeRegion* ShapeRegionSource() { return nullptr; }
    virtual INotifySourceMatrixView* MatrixViewSource() { return nullptr; }
};
