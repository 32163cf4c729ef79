#pragma once
// Drop target of a window: turns Qt's drag events into the callbacks the
// window registered, reduces every answer to one effect the drag source
// allows, and scrolls a scrollable window while a drag rests near its top or
// bottom edge. It never reads the payload; the callbacks do.

#include "controls/DragDrop.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

class CEscapeWatch;
class QDragMoveEvent;
class QDropEvent;
class QMimeData;

class COleDropTargetEx : public QObject
{
    Q_OBJECT
public:
    // Drag enter and drag over: the effect the window would perform at the
    // point (window coordinates; viewport coordinates for a scroll area).
    using DragEnterCallback = std::function<DROPEFFECT(QWidget* window, const QMimeData* data,
                                                       Qt::KeyboardModifiers keyState, const QPoint& point)>;
    using DragOverCallback = DragEnterCallback;
    // Drop: the effect performed, or DROPEFFECT_NOT_HANDLED.
    using DropExCallback = std::function<DROPEFFECT(QWidget* window, const QMimeData* data, DROPEFFECT defaultEffect,
                                                    DROPEFFECT allowedEffects, const QPoint& point)>;
    using DragLeaveCallback = std::function<void(QWidget* window)>;
    // A drag that ended on the window without a drop it took: a drop it
    // refused (the payload), or a drag let go on it after it refused the last
    // move, of which Qt tells only a leave (no payload). Not for a drag that
    // passed over it or was cancelled with Escape.
    using DropRefusedCallback = std::function<void(QWidget* window, const QMimeData* data)>;
    // Steps are -1, 0 or +1.
    using DragScrollCallback = std::function<void(QWidget* window, int verticalStep, int horizontalStep)>;

    // Scroll modes: the low 16 bits choose the own scrolling (2: vertical,
    // near the top and bottom edges of a scroll area's viewport); 0x10000
    // also bypasses any scrolling of the window itself.
    static constexpr int DragScrollNone = 0;
    static constexpr int DragScrollVertical = 2;
    static constexpr int DragScrollOwnOnly = 0x10000;
    // Depth of the edge zones, wait before the first step and between steps.
    static constexpr int DragScrollInset = 11;
    static constexpr int DragScrollDelayMs = 50;
    static constexpr int DragScrollIntervalMs = 50;

    explicit COleDropTargetEx(QObject* parent = nullptr);
    ~COleDropTargetEx() override;

    // Starts taking the drag events of the window (of its viewport for a
    // scroll area). False for a null window, a target already registered or
    // a window that already has a drop target.
    bool Register(QWidget* window);
    // Stops taking drag events; nothing when not registered.
    void Revoke();
    QWidget* GetWindow() const { return m_window; }
    // The target registered on the window, or null.
    static COleDropTargetEx* FromWindow(QWidget* window);

    void SetDragEnterCallback(DragEnterCallback callback) { m_dragEnter = std::move(callback); }
    void SetDragOverCallback(DragOverCallback callback) { m_dragOver = std::move(callback); }
    void SetDropExCallback(DropExCallback callback) { m_dropEx = std::move(callback); }
    void SetDragLeaveCallback(DragLeaveCallback callback) { m_dragLeave = std::move(callback); }
    // With this callback the window takes every drag enter (its drag-over
    // answers still refuse), so that Qt keeps telling it the drag's moves and
    // its end.
    void SetDropRefusedCallback(DropRefusedCallback callback) { m_dropRefused = std::move(callback); }
    void SetDragScrollCallback(int scrollMode, DragScrollCallback callback);

    // Reduces an answered effect to one the source allows:
    // 1. the scroll bit is kept aside; an effect of 0 comes back as it came;
    // 2. intersect with the allowed effects;
    // 3. if that meets the preferred effect, keep only that part;
    // 4. if nothing is left, take preferred AND allowed, else all allowed;
    // 5. one effect in the order move, copy, link (none of these: unchanged);
    // 6. the scroll bit is put back.
    static DROPEFFECT FilterDropEffect(DROPEFFECT effect, DROPEFFECT allowedEffects, DROPEFFECT preferredEffect);
    // The same with the current drag's allowed and preferred effects.
    DROPEFFECT FilterDropEffect(DROPEFFECT effect) const;

    // State of the current drag, for the window and for tests.
    bool IsDragEntered() const { return m_entered; }
    bool IsScrolling() const { return m_scrollCode != NoScrollCode; }
    DROPEFFECT GetAllowedEffects() const { return m_allowed; }
    DROPEFFECT GetPreferredEffect() const { return m_preferred; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static constexpr int NoScrollCode = 0xFFFF;

    DROPEFFECT OnDragEnter(const QMimeData* data, Qt::KeyboardModifiers keyState, const QPoint& point,
                           DROPEFFECT allowed);
    DROPEFFECT OnDragOver(const QMimeData* data, Qt::KeyboardModifiers keyState, const QPoint& point);
    void OnDragLeave();
    void OnDrop(QDropEvent* event);
    // The drag leaves the window: let go on it (the cursor still on it, no
    // Escape) after a refused move, it is a refused drop.
    void OnDragLeaveEvent();
    void RefuseDrop(const QMimeData* data);
    // Escape during a drag over the window cancels it: watched at the
    // application, ahead of the drag's own filter.
    void WatchForEscape(bool watch);
    DROPEFFECT OnDragScroll(const QMimeData* data, Qt::KeyboardModifiers keyState, const QPoint& point);
    DROPEFFECT AutoScroll(const QMimeData* data, Qt::KeyboardModifiers keyState, const QPoint& point);
    int VerticalScrollStep(const QPoint& point) const;
    void OnScrollTimer();
    void StopScrolling();
    void ClearDragState();
    // Accepts the event with the effect, or refuses it when there is none.
    static void AnswerDragEvent(QDragMoveEvent* event, DROPEFFECT effect);

    QPointer<QWidget> m_window;
    QPointer<QWidget> m_eventWidget;
    int m_scrollMode = DragScrollNone;
    DragEnterCallback m_dragEnter;
    DragOverCallback m_dragOver;
    DropExCallback m_dropEx;
    DragLeaveCallback m_dragLeave;
    DropRefusedCallback m_dropRefused;
    DragScrollCallback m_dragScroll;

    // Per drag.
    bool m_entered = false;
    DROPEFFECT m_preferred = DROPEFFECT_NONE;
    DROPEFFECT m_allowed = DROPEFFECT_NONE;
    DROPEFFECT m_lastEffect = DROPEFFECT_NONE;
    std::unique_ptr<CEscapeWatch> m_escapeWatch;
    bool m_escaped = false;

    // Scrolling: the current step code, the point it was computed at and the
    // timer that steps while the drag rests in an edge zone.
    int m_scrollCode = NoScrollCode;
    QPoint m_scrollPoint;
    QTimer m_scrollTimer;
};
