#pragma once
// The main window's fit into the screen, the window manager's frame included.

#include <QMargins>
#include <QObject>
#include <QTimer>

#include <functional>

class QWidget;

// The frame the window system reports round the top-level `window`; zero
// margins while it reports none.
QMargins WindowFrame(const QWidget& window);

// Fits the shown window, with `frame` round it, into the screen's available
// area (without panels and task bars): smaller where the area has less room,
// moved inside it; centred there when asked.
void FitInAvailableArea(QWidget& window, bool centre, const QMargins& frame);

// Under X11 the window manager puts its frame round the window only after the
// window shows, so a fit made at once counts no title bar and can leave it
// above the screen. The manager may frame the window where it stands, and a
// loaded machine's one may take seconds: no event of the window says when the
// frame is known. This fits the window again, once, as soon as `frame` reports
// one, looking at each move or resize of the window and on a timer that runs
// ever less often while there is none (with no window manager there never is).
class CFitOnceFramed final : public QObject
{
public:
    using FrameReader = std::function<QMargins(const QWidget&)>;

    CFitOnceFramed(QWidget& window, bool centre, FrameReader frame = WindowFrame);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Look();

    QWidget& m_window;
    const bool m_centre;
    const FrameReader m_frame;
    QTimer m_timer;
    bool m_done = false;
};
