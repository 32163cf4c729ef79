/*
 * Finds the frame the window system draws round a top-level window and fits the window, frame
 * included, into its screen's available area. Because a frame may appear only some time after the
 * window shows, CFitOnceFramed watches the window's moves and resizes and polls on a backing-off
 * timer. When the reader reports a frame, it fits once, stops both, and deletes itself.
 */
#include "app/WindowFit.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {

// The timer looks soon after the show, then ever less often, at last once a
// second: all that a window that never gets a frame costs.
constexpr int FirstLookMs = 20;
// The interval doubles: 20, 40, 80, 160, 320, 640, then 1000 ms from there on.
constexpr int LongestLookMs = 1000;

}  // namespace

// Example: frame at (100, 70), inner at (105, 100) gives left 5 and top 30; the other sides
// likewise. With no frame, all four are zero.
QMargins WindowFrame(const QWidget& window)
{
    const QRect frame = window.frameGeometry();
    const QRect inner = window.geometry();
    return QMargins(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                    frame.bottom() - inner.bottom());
}

void FitInAvailableArea(QWidget& window, bool centre, const QMargins& frame)
{
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    const QSize frameSize(frame.left() + frame.right(), frame.top() + frame.bottom());
    // The window shrinks only as far as the area minus the frame allows, so the outer size always
    // fits.
    const QSize size = window.size().boundedTo(available.size() - frameSize);
    const QSize outer = size + frameSize;
    const QPoint frameOffset(frame.left(), frame.top());
    QPoint place = centre ? available.center() - QPoint(outer.width() / 2, outer.height() / 2)
                          : window.geometry().topLeft() - frameOffset;
    // The max keeps the upper bound of the clamp at or above the lower one; the clamp then pulls
    // an overhanging left or top edge back onto the screen.
    place.setX(std::clamp(place.x(), available.left(), std::max(available.left(), available.right() + 1 - outer.width())));
    place.setY(std::clamp(place.y(), available.top(), std::max(available.top(), available.bottom() + 1 - outer.height())));
    // Placed by the window's own rectangle: the frame is the one given, not
    // the one the window system may not know yet.
    const QRect inner(place + frameOffset, size);
    if (inner != window.geometry())
        window.setGeometry(inner);
}

// Parented to the window, so it goes with the window if no frame ever comes.
CFitOnceFramed::CFitOnceFramed(QWidget& window, bool centre, FrameReader frame)
    : QObject(&window), m_window(window), m_centre(centre), m_frame(std::move(frame))
{
    window.installEventFilter(this);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        Look();
        if (!m_done) {
            m_timer.setInterval(std::min(2 * m_timer.interval(), LongestLookMs));
            m_timer.start();
        }
    });
    m_timer.start(FirstLookMs);
}

bool CFitOnceFramed::eventFilter(QObject*, QEvent* event)
{
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize)
        Look();
    return false;
}

void CFitOnceFramed::Look()
{
    if (m_done)
        return;
    const QMargins frame = m_frame(m_window);
    // No frame yet: keep waiting for the next event or tick.
    if (frame.isNull())
        return;
    m_done = true;
    m_timer.stop();
    // The filter and timer go before the fit, whose own move and resize events would otherwise
    // call Look again.
    m_window.removeEventFilter(this);
    FitInAvailableArea(m_window, m_centre, frame);
    // Deferred, since Look runs inside this object's filter or timer slot.
    deleteLater();
}
