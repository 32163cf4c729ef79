#include "controls/OleDropTarget.h"

#include "controls/EscapeWatch.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>

namespace {

const char* const DropTargetProperty = "imagiscopiaDropTarget";

constexpr DROPEFFECT PlainEffects = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;

// One effect in the order move, copy, link; a value with none of them unchanged.
DROPEFFECT ReduceToOneEffect(DROPEFFECT effect)
{
    if (effect & DROPEFFECT_MOVE)
        return DROPEFFECT_MOVE;
    if (effect & DROPEFFECT_COPY)
        return DROPEFFECT_COPY;
    if (effect & DROPEFFECT_LINK)
        return DROPEFFECT_LINK;
    return effect;
}

} // namespace

COleDropTargetEx::COleDropTargetEx(QObject* parent) : QObject(parent)
{
    m_scrollTimer.setSingleShot(false);
    connect(&m_scrollTimer, &QTimer::timeout, this, &COleDropTargetEx::OnScrollTimer);
}

COleDropTargetEx::~COleDropTargetEx()
{
    Revoke();
}

bool COleDropTargetEx::Register(QWidget* window)
{
    if (!window || m_window || FromWindow(window))
        return false;
    m_window = window;
    // A scroll area's drag events arrive at its viewport.
    auto* area = qobject_cast<QAbstractScrollArea*>(window);
    m_eventWidget = area ? area->viewport() : window;
    m_eventWidget->setAcceptDrops(true);
    m_eventWidget->installEventFilter(this);
    window->setProperty(DropTargetProperty, QVariant::fromValue(static_cast<QObject*>(this)));
    return true;
}

void COleDropTargetEx::Revoke()
{
    StopScrolling();
    ClearDragState();
    if (m_eventWidget) {
        m_eventWidget->removeEventFilter(this);
        m_eventWidget->setAcceptDrops(false);
    }
    if (m_window)
        m_window->setProperty(DropTargetProperty, QVariant());
    m_window = nullptr;
    m_eventWidget = nullptr;
}

COleDropTargetEx* COleDropTargetEx::FromWindow(QWidget* window)
{
    if (!window)
        return nullptr;
    // The property is cleared before its target dies, so it never dangles.
    return qobject_cast<COleDropTargetEx*>(window->property(DropTargetProperty).value<QObject*>());
}

void COleDropTargetEx::SetDragScrollCallback(int scrollMode, DragScrollCallback callback)
{
    m_scrollMode = scrollMode;
    m_dragScroll = std::move(callback);
}

DROPEFFECT COleDropTargetEx::FilterDropEffect(DROPEFFECT effect, DROPEFFECT allowedEffects,
                                              DROPEFFECT preferredEffect)
{
    const DROPEFFECT scroll = effect & DROPEFFECT_SCROLL;
    DROPEFFECT result = effect & ~DROPEFFECT_SCROLL;
    if (result == DROPEFFECT_NONE)
        return effect;
    result &= allowedEffects;
    if (result & preferredEffect)
        result &= preferredEffect;
    if (result == DROPEFFECT_NONE) {
        result = preferredEffect & allowedEffects;
        if (result == DROPEFFECT_NONE)
            result = allowedEffects;
    }
    return ReduceToOneEffect(result) | scroll;
}

DROPEFFECT COleDropTargetEx::FilterDropEffect(DROPEFFECT effect) const
{
    return FilterDropEffect(effect, m_allowed, m_preferred);
}

bool COleDropTargetEx::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_eventWidget || !m_window)
        return QObject::eventFilter(watched, event);

    switch (event->type()) {
    case QEvent::DragEnter: {
        auto* enter = static_cast<QDragEnterEvent*>(event);
        const QPoint point = enter->position().toPoint();
        StopScrolling();
        const DROPEFFECT effect =
            OnDragEnter(enter->mimeData(), enter->modifiers(), point, FromDropActions(enter->possibleActions()));
        AnswerDragEvent(enter, effect);
        // A window that scrolls, or that tells of refused drops, must keep
        // hearing the drag wherever it enters: Qt sends the moves, the leave
        // and the drop only to a window that took the enter.
        if ((m_scrollMode & 0xFFFF) || m_dropRefused)
            enter->accept();
        return true;
    }
    case QEvent::DragMove: {
        auto* move = static_cast<QDragMoveEvent*>(event);
        const QPoint point = move->position().toPoint();
        m_allowed = FromDropActions(move->possibleActions());
        if (!m_entered && m_scrollCode == NoScrollCode) {
            // A move without an accepted enter (Qt sends one right after the enter).
            OnDragEnter(move->mimeData(), move->modifiers(), point, m_allowed);
        }
        DROPEFFECT effect = OnDragScroll(move->mimeData(), move->modifiers(), point);
        if (!(effect & DROPEFFECT_SCROLL))
            effect = OnDragOver(move->mimeData(), move->modifiers(), point);
        m_lastEffect = effect;
        AnswerDragEvent(move, effect);
        return true;
    }
    case QEvent::DragLeave:
        StopScrolling();
        if (m_entered)
            OnDragLeaveEvent();
        ClearDragState();
        event->accept();
        return true;
    case QEvent::Drop:
        OnDrop(static_cast<QDropEvent*>(event));
        return true;
    default:
        return QObject::eventFilter(watched, event);
    }
}

DROPEFFECT COleDropTargetEx::OnDragEnter(const QMimeData* data, Qt::KeyboardModifiers keyState,
                                         const QPoint& point, DROPEFFECT allowed)
{
    ClearDragState();
    m_allowed = allowed;
    m_preferred = GetGlobalDataDWord(data, PreferredDropEffectFormat);
    DROPEFFECT effect = m_dragEnter ? m_dragEnter(m_window, data, keyState, point) : DROPEFFECT_NONE;
    effect = FilterDropEffect(effect);
    m_entered = true;
    m_lastEffect = effect;
    WatchForEscape(m_dropRefused != nullptr);
    return effect;
}

DROPEFFECT COleDropTargetEx::OnDragOver(const QMimeData* data, Qt::KeyboardModifiers keyState, const QPoint& point)
{
    const DROPEFFECT effect = m_dragOver ? m_dragOver(m_window, data, keyState, point) : DROPEFFECT_NONE;
    return FilterDropEffect(effect);
}

void COleDropTargetEx::OnDragLeave()
{
    if (m_dragLeave)
        m_dragLeave(m_window);
    ClearDragState();
}

void COleDropTargetEx::OnDragLeaveEvent()
{
    // Qt sends no drop where the last move was refused: a drag let go there
    // ends with this leave, the cursor still on the window. A drag that passes
    // over leaves with the cursor elsewhere, also on a window of this program
    // that came under it there (the refusal's tooltip).
    bool letGoHere = false;
    if (m_dropRefused && !m_escaped && (m_lastEffect & PlainEffects) == DROPEFFECT_NONE && m_eventWidget) {
        const QPoint cursor = QCursor::pos();
        letGoHere = QApplication::topLevelAt(cursor) == m_eventWidget->window() &&
                    m_eventWidget->rect().contains(m_eventWidget->mapFromGlobal(cursor));
    }
    if (letGoHere)
        RefuseDrop(nullptr);
    OnDragLeave();
}

void COleDropTargetEx::RefuseDrop(const QMimeData* data)
{
    if (m_dropRefused)
        m_dropRefused(m_window, data);
}

void COleDropTargetEx::WatchForEscape(bool watch)
{
    m_escaped = false;
    if (watch == (m_escapeWatch != nullptr))
        return;
    if (watch) {
        // Installed after the drag's own filter, so it sees the key first.
        m_escapeWatch = std::make_unique<CEscapeWatch>(m_escaped);
        m_escapeWatch->Install();
    } else {
        m_escapeWatch.reset();
    }
}

void COleDropTargetEx::OnDrop(QDropEvent* event)
{
    StopScrolling();
    const QMimeData* data = event->mimeData();
    const QPoint point = event->position().toPoint();
    const DROPEFFECT allowed = FromDropActions(event->possibleActions());

    // No drop where the last drag over offered none (Qt itself would not send one).
    if (!m_entered || (m_lastEffect & PlainEffects) == DROPEFFECT_NONE) {
        if (m_entered) {
            RefuseDrop(data);
            OnDragLeave();
        }
        ClearDragState();
        event->setDropAction(Qt::IgnoreAction);
        event->ignore();
        return;
    }
    m_allowed = allowed;
    // Asked again at the drop, so a payload that went stale meanwhile is refused.
    const DROPEFFECT defaultEffect = OnDragOver(data, event->modifiers(), point);
    DROPEFFECT performed = DROPEFFECT_NOT_HANDLED;
    if ((defaultEffect & PlainEffects) != DROPEFFECT_NONE && m_dropEx)
        performed = m_dropEx(m_window, data, defaultEffect, allowed, point);

    if (performed == DROPEFFECT_NOT_HANDLED || (performed & PlainEffects) == DROPEFFECT_NONE) {
        RefuseDrop(data);
        OnDragLeave();
        event->setDropAction(Qt::IgnoreAction);
        event->ignore();
        return;
    }
    // Qt can only report an effect the source allows, and replaces any other
    // by its default one, possibly a move that makes the source delete what
    // it dragged. An effect outside the allowed ones (the link of a chip on a
    // copy-or-move drag) is reported as copy, or as none when copy is not
    // allowed either: the source then keeps what it dragged.
    DROPEFFECT reported = ReduceToOneEffect(performed & PlainEffects & allowed);
    if (reported == DROPEFFECT_NONE)
        reported = allowed & DROPEFFECT_COPY;
    if (reported == DROPEFFECT_NONE) {
        event->ignore();
    } else {
        event->setDropAction(static_cast<Qt::DropAction>(reported));
        event->accept();
    }
    ClearDragState();
}

DROPEFFECT COleDropTargetEx::OnDragScroll(const QMimeData* data, Qt::KeyboardModifiers keyState,
                                          const QPoint& point)
{
    if ((m_scrollMode & 0xFFFF) == 0)
        return DROPEFFECT_NONE;
    return AutoScroll(data, keyState, point);
}

DROPEFFECT COleDropTargetEx::AutoScroll(const QMimeData* data, Qt::KeyboardModifiers keyState,
                                        const QPoint& point)
{
    const int vertical = VerticalScrollStep(point);
    m_scrollPoint = point;
    if (vertical == 0) {
        if (m_scrollCode != NoScrollCode) {
            // Back from the edge: the drag enters again.
            StopScrolling();
            OnDragEnter(data, keyState, point, m_allowed);
        }
        return DROPEFFECT_NONE;
    }
    const int code = (vertical & 0xFF) << 8;
    if (code != m_scrollCode)
        m_scrollTimer.start(DragScrollDelayMs);
    // Scrolling starts: the drag leaves, so nothing can be dropped meanwhile.
    if (m_scrollCode == NoScrollCode && m_entered)
        OnDragLeave();
    m_scrollCode = code;
    return DROPEFFECT_SCROLL;
}

int COleDropTargetEx::VerticalScrollStep(const QPoint& point) const
{
    auto* area = qobject_cast<QAbstractScrollArea*>(m_window.data());
    if (!area || !m_eventWidget || area->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff)
        return 0;
    const QScrollBar* bar = area->verticalScrollBar();
    if (!bar || !bar->isEnabled() || bar->maximum() <= bar->minimum())
        return 0;
    const int height = m_eventWidget->height();
    if (point.x() < 0 || point.x() >= m_eventWidget->width() || point.y() < 0 || point.y() >= height)
        return 0;
    if (point.y() < DragScrollInset)
        return bar->value() > bar->minimum() ? -1 : 0;
    if (point.y() >= height - DragScrollInset)
        return bar->value() < bar->maximum() ? 1 : 0;
    return 0;
}

void COleDropTargetEx::OnScrollTimer()
{
    const int vertical = VerticalScrollStep(m_scrollPoint);
    // At the end of the range: wait for the next move, which enters again.
    if (vertical == 0 || ((vertical & 0xFF) << 8) != m_scrollCode) {
        m_scrollTimer.stop();
        return;
    }
    if (m_dragScroll)
        m_dragScroll(m_window, vertical, 0);
    m_scrollTimer.start(DragScrollIntervalMs);
}

void COleDropTargetEx::StopScrolling()
{
    m_scrollTimer.stop();
    m_scrollCode = NoScrollCode;
}

void COleDropTargetEx::ClearDragState()
{
    WatchForEscape(false);
    m_entered = false;
    m_preferred = DROPEFFECT_NONE;
    m_allowed = DROPEFFECT_NONE;
    m_lastEffect = DROPEFFECT_NONE;
}

void COleDropTargetEx::AnswerDragEvent(QDragMoveEvent* event, DROPEFFECT effect)
{
    const DROPEFFECT plain = effect & PlainEffects;
    if (plain == DROPEFFECT_NONE) {
        event->setDropAction(Qt::IgnoreAction);
        event->ignore();
        return;
    }
    event->setDropAction(static_cast<Qt::DropAction>(plain));
    event->accept();
}
