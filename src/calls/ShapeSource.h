#pragma once
// The owner of a list of overlay shapes and a current tool (the image document
// and the image group), and the two notification sources of the main frame's
// registry that it raises its events through.

#include <vector>

class IShape;
class ITool;
class QWidget;

// Shape-changed events.
enum EShapeChangedEvent : int {
    SHAPE_EVENT_MOVED = 1,    // a shape moved or was replaced by a drawn one
    SHAPE_EVENT_CHANGED = 2,  // a shape's geometry changed; handled like 1
    SHAPE_EVENT_REMOVED = 3,  // a shape was removed
    SHAPE_EVENT_RESET = 100,  // the whole list was reset (index -1, no shape)
};

// A source of shape-changed events; its address is its key in the registry.
class INotifySourceShapeChanged
{
public:
    // Sender is the window where it happened, or null. Answers 0.
    virtual int RaiseShapeChanged(QWidget* sender, int shapeIndex, int event, IShape* shape) = 0;

protected:
    ~INotifySourceShapeChanged() = default;
};

// A source of shape-region events (the rectangle of interest, image pixels).
class INotifySourceShapeRegion
{
public:
    virtual int RaiseShapeRegion(QWidget* sender, int x, int y, int width, int height, IShape* shape) = 0;

protected:
    ~INotifySourceShapeRegion() = default;
};

class IShapeSource : public INotifySourceShapeChanged, public INotifySourceShapeRegion
{
public:
    IShapeSource() = default;
    IShapeSource(const IShapeSource&) = delete;
    IShapeSource& operator=(const IShapeSource&) = delete;
    // Frees the list, not the shapes: the derived owner deletes them.
    virtual ~IShapeSource() = default;

    // Null when the shapes are shown but cannot be edited with the mouse.
    ITool* GetCurrentTool() const { return m_pCurrentTool; }
    // In display and index order.
    std::vector<IShape*>& GetShapes() { return m_vecShapes; }
    const std::vector<IShape*>& GetShapes() const { return m_vecShapes; }
    int GetShapeCount() const { return m_nShapeCount; }

    // Dispatched through the registry (GetNotifyRegistry()); events 1, 2 and
    // 100 then raise a region with the shape's rectangle (empty for a point).
    int RaiseShapeChanged(QWidget* sender, int shapeIndex, int event, IShape* shape) override;
    int RaiseShapeRegion(QWidget* sender, int x, int y, int width, int height, IShape* shape) override;

protected:
    std::vector<IShape*> m_vecShapes;
    ITool* m_pCurrentTool = nullptr;
    // The count given by the owner's last SetShapes; 0 after clearing.
    int m_nShapeCount = 0;
};
