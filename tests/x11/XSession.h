#pragma once
// The X server and window manager of the tests whose faults show only on a
// real display: a program of these tests starts its own Xvfb (on a free
// display) and Openbox on it before main() makes the QApplication, runs its
// windows there on the xcb platform, and stops both at its end. The screen's
// size comes from IMAGISCOPIA_X_SCREEN ("1366x768", the default).
//
// What the window manager did is read from the X server through a connection
// of the session's own: X window ids are those of QWidget::winId().

#include <QRect>
#include <QSize>
#include <QString>

#include <cstdint>
#include <vector>

class XSession
{
public:
    // The one session, started on first use (before main()).
    static XSession& Get();

    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    // Empty when the server and the window manager are up; else what failed.
    const QString& Problem() const { return m_problem; }
    QSize ScreenSize() const { return m_screen; }

    // Stops the window manager or lets it go on: a window manager on a loaded
    // machine takes its time.
    void PauseWindowManager(bool pause) const;

    // The window manager's clients from the bottom of the stack to its top.
    std::vector<std::uint32_t> ClientStacking() const;
    // The client the window manager has given the focus; 0 for none.
    std::uint32_t ActiveWindow() const;
    // The window's frame on the screen, title bar and borders included; empty
    // until the window manager has framed the window.
    QRect FrameRect(std::uint32_t window) const;
    // The ICCCM state the window manager gives the window: 1 normal, 3
    // minimised, 0 none yet (or withdrawn).
    int WmState(std::uint32_t window) const;

private:
    XSession();
    ~XSession();

    std::uint32_t Atom(const char* name) const;
    std::vector<std::uint32_t> Cardinals(std::uint32_t window, std::uint32_t property, std::uint32_t type) const;

    QString m_problem;
    QSize m_screen;
    int m_serverPid = 0;
    int m_managerPid = 0;
    QString m_managerHome;
    struct xcb_connection_t* m_connection = nullptr;
    std::uint32_t m_root = 0;
};
