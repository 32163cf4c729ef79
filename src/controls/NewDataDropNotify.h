#pragma once
// The drop part of the windows that accept dragged data items: the data chips
// and the matrix grid. It holds the drop state and the window's drop target;
// its operations decide what a dragged tree node does on the window.

#include "controls/DragDrop.h"
#include "controls/OleDropTarget.h"

class CFunctionTreeNode;
class ICtrlGroupParameter;
class INewData;
class QMimeData;
class QPoint;
class QWidget;

class INewDataDropNotify
{
public:
    // No owner group, drops enabled, drop option 1, not disabled, effect link, no redirect.
    INewDataDropNotify() = default;
    virtual ~INewDataDropNotify() = default;

    INewDataDropNotify(const INewDataDropNotify&) = delete;
    INewDataDropNotify& operator=(const INewDataDropNotify&) = delete;

    // Drop: the effect performed. The base forwards to the redirect handler
    // and answers DROPEFFECT_NONE without one (nothing dropped), which is all
    // the matrix grid does; a chip answers for itself when not redirected.
    virtual DROPEFFECT OnDrop(const QMimeData* data, DROPEFFECT defaultEffect, DROPEFFECT allowedEffects,
                              const QPoint& point);
    // Drag enter and drag over: the effect a drop would perform. The base
    // forwards like OnDrop.
    virtual DROPEFFECT OnDragOver(const QMimeData* data, Qt::KeyboardModifiers keyState, const QPoint& point);
    // Whether the item fits the window.
    virtual bool AcceptsData(INewData* item) = 0;
    // A data-item, image or video node whose item AcceptsData accepts; every
    // other node kind (a group of items among them) is refused.
    virtual bool AcceptsPayload(const CFunctionTreeNode& node);
    // Registers the window's drop target (the implementer passes its window
    // to RegisterDropTargetOn) → 0.
    virtual int RegisterDropTarget() = 0;
    // The drag left the window (or was dropped elsewhere); the base forwards like OnDrop.
    virtual void OnDragLeave();
    // A drag ended on the window without a drop it took (`data` is null when
    // Qt told only that it was let go there). The base forwards like OnDrop.
    virtual void OnDropRefused(const QMimeData* data);

    // State setters answer the previous value.
    int EnableDrop(int enabled);
    int SetDropOption(int option);
    int GetDropOption() const { return m_nDropOption; }
    int SetDisabled(int disabled);
    // DROPEFFECT_LINK: the group refers to the dropped item; DROPEFFECT_COPY:
    // it copies the item's content into its own item.
    int SetDropEffect(int effect);
    int GetDropEffect() const { return m_nDropEffect; }
    bool IsDropEnabled() const { return m_nDropEnabled != 0; }
    bool IsDisabled() const { return m_nDisabled != 0; }
    // Every drag callback of a forwarding part then goes to the handler (not owned) → 0.
    int SetDropRedirect(INewDataDropNotify* handler);
    INewDataDropNotify* GetDropRedirect() const { return m_pRedirect; }
    void SetOwnerGroup(ICtrlGroupParameter* group) { m_pOwnerGroup = group; }
    ICtrlGroupParameter* GetOwnerGroup() const { return m_pOwnerGroup; }
    COleDropTargetEx& GetDropTarget() { return m_dropTarget; }

protected:
    // Once per window: drag enter and drag over go to OnDragOver, the drop to
    // OnDrop, drag leave to OnDragLeave, a refused drop to OnDropRefused. Answers 0.
    int RegisterDropTargetOn(QWidget* window);
    // The chip's answer to a drag: the drop effect when drops are enabled, the
    // part is not disabled and the payload names a node that AcceptsPayload
    // accepts; otherwise none. The point and the key state do not matter.
    DROPEFFECT GetPayloadDropEffect(const QMimeData* data);
    // The item of a dragged data-item, image or video node; null for any
    // other node and for a payload that names no registered node.
    static INewData* GetPayloadItem(const QMimeData* data);

    ICtrlGroupParameter* m_pOwnerGroup = nullptr;
    int m_nDropEnabled = 1;
    int m_nDropOption = 1;
    int m_nDisabled = 0;
    int m_nDropEffect = static_cast<int>(DROPEFFECT_LINK);
    COleDropTargetEx m_dropTarget;
    INewDataDropNotify* m_pRedirect = nullptr;

private:
    // Set while a call is forwarded, so a redirect loop ends with no effect.
    bool m_bForwarding = false;
};
