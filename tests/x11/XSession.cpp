/*
 * Starts a private Xvfb server and an Openbox window manager for the test process, then reads what
 * the window manager did over its own xcb connection. The constructor runs once, through Get(),
 * from a namespace-scope reference made before main(). It takes the screen size from the
 * environment, spawns Xvfb and reads its display number from a pipe, connects, spawns Openbox with
 * a temporary config home, and waits until Openbox announces itself and redirects the root. Only
 * then does it set DISPLAY and QT_QPA_PLATFORM for the QApplication. Any failure stops the
 * constructor early and leaves a message in m_problem.
 */
#include "x11/XSession.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

// After every Qt header.
#include <xcb/xcb.h>

namespace {

// One deadline, computed before Xvfb starts, covers the waits for both the server and the window
// manager, so together they get 20 s.
constexpr auto StartLimit = std::chrono::seconds(20);

// Starts `argv` with `keepFd` left open in it (-1: none) and its output
// dropped; it dies with this process, also when a test crashes.
int Spawn(const std::vector<std::string>& argv, int keepFd, const std::vector<std::string>& environment)
{
    const pid_t pid = fork();
    // In the parent, a failed fork (-1) becomes 0, which callers treat as "not started".
    if (pid != 0)
        return pid < 0 ? 0 : pid;
    // The child gets SIGKILL when the parent thread dies, so no Xvfb or Openbox outlives a crashed
    // test.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    const int null = open("/dev/null", O_RDWR);
    dup2(null, STDIN_FILENO);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    // putenv keeps the pointer rather than a copy; the child's copy of `environment` lives until
    // execvp builds the new image.
    for (const std::string& entry : environment)
        putenv(const_cast<char*>(entry.c_str()));
    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    // Closes every inherited descriptor from 3 to 1023 except keepFd, so Xvfb keeps only the pipe
    // end it reports on.
    for (int fd = 3; fd < 1024; ++fd)
        if (fd != keepFd)
            close(fd);
    execvp(args[0], args.data());
    // 127 is seen only through waitpid; for Openbox the wait loop below notices the exit.
    _exit(127);
}

// Sends SIGTERM and polls up to 200 times 10 ms (2 s), then sends SIGKILL and reaps; pid becomes
// 0, so a second call does nothing.
void Stop(int& pid)
{
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    for (int i = 0; i < 200 && waitpid(pid, nullptr, WNOHANG) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (waitpid(pid, nullptr, WNOHANG) == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    pid = 0;
}

QSize ScreenFromEnvironment()
{
    const QString text = qEnvironmentVariable("IMAGISCOPIA_X_SCREEN", QStringLiteral("1366x768"));
    static const QRegularExpression size(QStringLiteral("^(\\d{3,4})x(\\d{3,4})$"));
    const QRegularExpressionMatch match = size.match(text);
    // "1920x1080" gives QSize(1920, 1080); "80x60" or "1920x1080x24" gives an invalid QSize, which
    // the constructor reports.
    return match.hasMatch() ? QSize(match.captured(1).toInt(), match.captured(2).toInt()) : QSize();
}

// Started before main(): the QApplication there takes the session's display.
const XSession& StartedBeforeMain = XSession::Get();

}  // namespace

XSession& XSession::Get()
{
    // A function-local static: built on the first call and destroyed at exit, after main()
    // returns.
    static XSession session;
    return session;
}

XSession::XSession() : m_screen(ScreenFromEnvironment())
{
    if (!m_screen.isValid()) {
        m_problem = QStringLiteral("IMAGISCOPIA_X_SCREEN is not WIDTHxHEIGHT");
        return;
    }
    // The server writes the display it found free to the pipe once it listens.
    int ready[2];
    if (pipe2(ready, O_CLOEXEC) != 0) {
        m_problem = QStringLiteral("no pipe for Xvfb");
        return;
    }
    // Both ends are close-on-exec; only the write end is cleared so that it survives Xvfb's exec.
    fcntl(ready[1], F_SETFD, 0);
    const std::string screen = std::to_string(m_screen.width()) + 'x' + std::to_string(m_screen.height()) + "x24";
    m_serverPid = Spawn({"Xvfb", "-displayfd", std::to_string(ready[1]), "-screen", "0", screen, "-nolisten", "tcp"},
                        ready[1], {});
    // With the parent's write end closed, an Xvfb that exits gives POLLHUP at once instead of a
    // wait until the deadline.
    close(ready[1]);
    std::string number;
    pollfd wait{ready[0], POLLIN, 0};
    const auto deadline = std::chrono::steady_clock::now() + StartLimit;
    // Each 100 ms poll timeout leaves revents empty and appends nothing; if Xvfb writes "1\n", the
    // display becomes ":1".
    while (number.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline &&
           poll(&wait, 1, 100) >= 0) {
        char buffer[16];
        const ssize_t got = (wait.revents & (POLLIN | POLLHUP)) ? read(ready[0], buffer, sizeof buffer) : 0;
        if (got < 0 || (got == 0 && (wait.revents & POLLHUP)))
            break;
        number.append(buffer, static_cast<size_t>(got));
    }
    close(ready[0]);
    // m_serverPid is 0 when the fork failed.
    if (m_serverPid == 0 || number.find('\n') == std::string::npos) {
        m_problem = QStringLiteral("Xvfb did not start (is the xvfb package installed?)");
        Stop(m_serverPid);
        return;
    }
    const std::string display = ':' + number.substr(0, number.find('\n'));

    m_connection = xcb_connect(display.c_str(), nullptr);
    if (xcb_connection_has_error(m_connection)) {
        m_problem = QStringLiteral("cannot connect to Xvfb at %1").arg(QString::fromStdString(display));
        return;
    }
    // The root of the first screen, where the window manager publishes its EWMH properties.
    m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;

    // A fresh window manager: no settings of the person running the tests.
    QTemporaryDir home;
    // Auto-removal would delete the folder when `home` leaves the constructor's scope; the
    // destructor removes it instead.
    home.setAutoRemove(false);
    m_managerHome = home.path();
    const std::string base = m_managerHome.toStdString();
    m_managerPid = Spawn({"openbox", "--sm-disable"}, -1,
                         {"DISPLAY=" + display, "XDG_CONFIG_HOME=" + base, "XDG_CACHE_HOME=" + base,
                          "XDG_DATA_HOME=" + base});
    const std::uint32_t check = Atom("_NET_SUPPORTING_WM_CHECK");
    // Openbox sets _NET_SUPPORTING_WM_CHECK on the root when it starts; the loop gives up at the
    // deadline or once waitpid reports Openbox gone.
    while (m_managerPid != 0 && Cardinals(m_root, check, XCB_ATOM_WINDOW).empty()) {
        if (std::chrono::steady_clock::now() > deadline || waitpid(m_managerPid, nullptr, WNOHANG) != 0) {
            m_problem = QStringLiteral("Openbox did not start (is the openbox package installed?)");
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // It has announced itself; it manages windows once it redirects the root's.
    const auto redirecting = [this] {
        xcb_get_window_attributes_reply_t* root =
            xcb_get_window_attributes_reply(m_connection, xcb_get_window_attributes(m_connection, m_root), nullptr);
        // all_event_masks is the union of every client's mask on the root, and only one client can
        // hold SubstructureRedirect.
        const bool redirects = root && (root->all_event_masks & XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT);
        std::free(root);
        return redirects;
    };
    while (m_managerPid != 0 && !redirecting() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (m_managerPid == 0 || !redirecting()) {
        m_problem = QStringLiteral("cannot start Openbox");
        return;
    }
    // Reached only on full success, so after a failure DISPLAY is left as it was and the tests see
    // Problem().
    setenv("DISPLAY", display.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
}

XSession::~XSession()
{
    if (m_connection)
        xcb_disconnect(m_connection);
    // The window manager is stopped before the server it is a client of.
    Stop(m_managerPid);
    Stop(m_serverPid);
    if (!m_managerHome.isEmpty())
        QDir(m_managerHome).removeRecursively();
}

std::uint32_t XSession::Atom(const char* name) const
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const std::uint32_t atom = reply ? reply->atom : std::uint32_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

std::vector<std::uint32_t> XSession::Cardinals(std::uint32_t window, std::uint32_t property, std::uint32_t type) const
{
    std::vector<std::uint32_t> values;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, window, property, type, 0, 4096), nullptr);
    // An absent property, another type or a format other than 32 gives an empty vector.
    if (reply && reply->type == type && reply->format == 32) {
        const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
        // The value length is in bytes, so 16 bytes of _NET_FRAME_EXTENTS give 4 values.
        values.assign(data, data + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    return values;
}

void XSession::PauseWindowManager(bool pause) const
{
    // SIGSTOP freezes Openbox so it handles no events until SIGCONT.
    if (m_managerPid > 0)
        kill(m_managerPid, pause ? SIGSTOP : SIGCONT);
}

std::vector<std::uint32_t> XSession::ClientStacking() const
{
    return m_connection ? Cardinals(m_root, Atom("_NET_CLIENT_LIST_STACKING"), XCB_ATOM_WINDOW)
                        : std::vector<std::uint32_t>{};
}

std::uint32_t XSession::ActiveWindow() const
{
    const std::vector<std::uint32_t> active =
        m_connection ? Cardinals(m_root, Atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW) : std::vector<std::uint32_t>{};
    return active.empty() ? 0 : active.front();
}

QRect XSession::FrameRect(std::uint32_t window) const
{
    if (!m_connection)
        return QRect();
    const std::vector<std::uint32_t> extents = Cardinals(window, Atom("_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL);
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr);
    xcb_translate_coordinates_reply_t* place = xcb_translate_coordinates_reply(
        m_connection, xcb_translate_coordinates(m_connection, window, m_root, 0, 0), nullptr);
    QRect frame;
    if (extents.size() == 4 && geometry && place) {
        // _NET_FRAME_EXTENTS: left, right, top, bottom.
        frame = QRect(place->dst_x, place->dst_y, geometry->width, geometry->height)
                    .marginsAdded(QMargins(int(extents[0]), int(extents[2]), int(extents[1]), int(extents[3])));
    }
    std::free(geometry);
    std::free(place);
    return frame;
}

int XSession::WmState(std::uint32_t window) const
{
    if (!m_connection)
        return 0;
    const std::uint32_t state = Atom("WM_STATE");
    // The WM_STATE property has the WM_STATE atom as its type; its first value is the state.
    const std::vector<std::uint32_t> values = Cardinals(window, state, state);
    return values.empty() ? 0 : int(values.front());
}
