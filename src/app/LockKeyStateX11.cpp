// The lock keys' states on X11, from the X keyboard extension. Xlib's macros
// (None, Bool, Status, KeyPress, ...) collide with Qt's names: this file stays
// out of the unity batches and includes X11 after every Qt header.

#include "app/LockKeyIndicators.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <X11/XKBlib.h>

#include <array>

namespace {

// The indicators' names in the server's keymap, in the order caps, num, scroll.
constexpr std::array<const char*, 3> X11IndicatorNames = {"Caps Lock", "Num Lock", "Scroll Lock"};

// Its own connection, so that nothing here reads or selects events on the
// toolkit's. The server tells every indicator change as an event; a read
// takes what has arrived without waiting, so a slow link never stalls the
// poll. Only a keymap change costs round trips.
class CX11LockKeyStateReader final : public ILockKeyStateReader
{
public:
    // Null when the display cannot be opened or has no keyboard extension.
    static std::unique_ptr<ILockKeyStateReader> Open(const char* displayName)
    {
        int eventBase = 0;
        int errorBase = 0;
        int major = XkbMajorVersion;
        int minor = XkbMinorVersion;
        int reason = 0;
        Display* display = XkbOpenDisplay(displayName, &eventBase, &errorBase, &major, &minor, &reason);
        if (!display)
            return nullptr;
        if (reason != XkbOD_Success) {
            XCloseDisplay(display);
            return nullptr;
        }
        constexpr unsigned long events = XkbIndicatorStateNotifyMask | XkbIndicatorMapNotifyMask |
                                         XkbNewKeyboardNotifyMask;
        XkbSelectEvents(display, XkbUseCoreKbd, events, events);
        return std::unique_ptr<ILockKeyStateReader>(new CX11LockKeyStateReader(display, eventBase));
    }

    ~CX11LockKeyStateReader() override { XCloseDisplay(m_display); }

    bool ReadLockKeys(SLockKeyStates& states) override
    {
        while (XPending(m_display) > 0) {
            XkbEvent event;
            XNextEvent(m_display, &event.core);
            if (event.type != m_nEventBase + XkbEventCode)
                continue;
            if (event.any.xkb_type == XkbIndicatorStateNotify)
                m_nState = event.indicators.state;
            else
                m_bKeymapChanged = true;
        }
        if (m_bKeymapChanged && !ReadKeymap())
            return false;
        states.capsLock = IsLit(0);
        states.numLock = IsLit(1);
        states.scrollLock = IsLit(2);
        return true;
    }

private:
    CX11LockKeyStateReader(Display* display, int eventBase) : m_display(display), m_nEventBase(eventBase) {}

    // Where the three indicators are in the keymap, and their states now.
    bool ReadKeymap()
    {
        for (std::size_t i = 0; i < X11IndicatorNames.size(); ++i) {
            m_indices[i] = -1;
            // Only if it exists: a name no keymap uses is no indicator.
            const Atom name = XInternAtom(m_display, X11IndicatorNames[i], True);
            int index = -1;
            if (name != 0 && XkbGetNamedIndicator(m_display, name, &index, nullptr, nullptr, nullptr) &&
                index >= 0 && index < XkbNumIndicators)
                m_indices[i] = index;
        }
        unsigned int state = 0;
        if (XkbGetIndicatorState(m_display, XkbUseCoreKbd, &state) != Success)
            return false;
        m_nState = state;
        m_bKeymapChanged = false;
        return true;
    }

    bool IsLit(std::size_t key) const
    {
        return m_indices[key] >= 0 && (m_nState & (1u << m_indices[key])) != 0;
    }

    Display* m_display;
    int m_nEventBase;
    std::array<int, 3> m_indices = {-1, -1, -1};
    unsigned int m_nState = 0;
    bool m_bKeymapChanged = true;
};

}  // namespace

std::unique_ptr<ILockKeyStateReader> MakeDisplayLockKeyStateReader()
{
    // Wayland and the offscreen platform do not tell the keys' states.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    // The toolkit's server, which need not be $DISPLAY (-display).
    const char* name = nullptr;
    if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>())
        if (Display* display = x11->display())
            name = DisplayString(display);
    return CX11LockKeyStateReader::Open(name);
}
