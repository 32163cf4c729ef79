/*
 * Computes where a dialog opens so that a rectangle the person works with stays visible, and on
 * X11 makes dialogs transient for their root window as they show. PlaceClearOf builds one
 * candidate on each of the four sides of keep, aligned through ClampIntoRange, and takes the
 * fitting one with the most room; if none fits, it clamps each candidate into the screen and keeps
 * the one overlapping keep least. KeepDialogsInFront installs a single application-wide event
 * filter whose Show handling calls MakeGroupTransient.
 */
#include "dialogs/DialogPlacement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <array>
#include <map>

#if IMAGISCOPIA_HAVE_XCB
#include <xcb/xcb.h>

#include <cstdlib>
#endif

namespace {

// The position along one axis that keeps [position, position + extent) inside
// [low, high], preferring `wanted`; `low` when the extent does not fit.
int ClampIntoRange(int wanted, int extent, int low, int high)
{
    // For example, wanted 900, extent 300 and range 0 to 1023 give min(900, 724) = 724.
    return std::max(low, std::min(wanted, high + 1 - extent));
}

qint64 CoveredArea(const QRect& rect)
{
    // Computed in 64 bits so the product of two large sides cannot overflow an int.
    return rect.isEmpty() ? 0 : qint64(rect.width()) * rect.height();
}

} // namespace

QRect RoomBeside(const QRect& available, const QRect& keep, int gap)
{
    if (keep.isEmpty() || !keep.intersects(available))
        return available;
    QRect right = available;
    // For example, available 0 to 1919, keep 600 to 999 and gap 10 give a right room of width 910
    // and a left room of width 590, so the right one is chosen; ties go right.
    right.setLeft(keep.right() + 1 + gap);
    QRect left = available;
    left.setRight(keep.left() - 1 - gap);
    return right.width() >= left.width() ? right : left;
}

QRect PlaceClearOf(const QRect& available, const QRect& keep, const QSize& size, int gap)
{
    const int x = ClampIntoRange(keep.left(), size.width(), available.left(), available.right());
    const int y = ClampIntoRange(keep.top(), size.height(), available.top(), available.bottom());
    struct SSide
    {
        QRect place;
        int room;
    };
    // Room is measured from keep's edge to the screen edge without the gap, and a strict
    // comparison keeps the earlier side on ties: right, left, below, above.
    const std::array<SSide, 4> sides = {{
        {QRect(QPoint(keep.right() + 1 + gap, y), size), available.right() - keep.right()},
        {QRect(QPoint(keep.left() - gap - size.width(), y), size), keep.left() - available.left()},
        {QRect(QPoint(x, keep.bottom() + 1 + gap), size), available.bottom() - keep.bottom()},
        {QRect(QPoint(x, keep.top() - gap - size.height()), size), keep.top() - available.top()},
    }};
    const SSide* best = nullptr;
    for (const SSide& side : sides) {
        // contains requires the whole window inside the available area.
        if (available.contains(side.place) && (!best || side.room > best->room))
            best = &side;
    }
    if (best)
        return best->place;
    // No side holds it: each side's place moved inside the screen, the one
    // that covers least of what is to stay in sight.
    QRect least;
    qint64 leastCovered = 0;
    for (const SSide& side : sides) {
        const QRect place(QPoint(ClampIntoRange(side.place.left(), size.width(), available.left(), available.right()),
                                 ClampIntoRange(side.place.top(), size.height(), available.top(), available.bottom())),
                          size);
        const qint64 covered = CoveredArea(place.intersected(keep));
        if (least.isNull() || covered < leastCovered) {
            least = place;
            leastCovered = covered;
        }
    }
    return least;
}

namespace {

void MakeGroupTransient(QWidget* dialog)
{
#if IMAGISCOPIA_HAVE_XCB
    // Off X11 there is no native interface or connection, and nothing changes.
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return;
    const auto window = static_cast<xcb_window_t>(dialog->winId());
    // The tree query tells which root the dialog's window belongs to; its reply is allocated by
    // xcb and freed with free.
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr);
    if (!tree)
        return;
    const xcb_window_t root = tree->root;
    std::free(tree);
    // One stand-in window per root, alive as long as the program.
    static std::map<xcb_window_t, QWindow*> roots;
    QWindow*& stand = roots[root];
    if (!stand)
        stand = QWindow::fromWinId(WId(root));
    if (QWindow* handle = dialog->windowHandle(); handle && stand)
        handle->setTransientParent(stand);
#else
    Q_UNUSED(dialog);
#endif
}

class CDialogsInFront final : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The show that the program asks for comes before the window maps,
        // while the window manager can still take the new owner.
        if (event->type() != QEvent::Show || event->spontaneous() || !watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        if (widget->windowType() != Qt::Dialog)
            return false;
        const QWindow* handle = widget->windowHandle();
        const QWindow* owner = handle ? handle->transientParent() : nullptr;
        // Only dialogs with no owner, or owned by a top-level window, are changed; a dialog of
        // another dialog keeps its owner.
        if (!owner || owner->type() == Qt::Window)
            MakeGroupTransient(widget);
        // Returning false lets the show go on normally.
        return false;
    }
};

}  // namespace

void KeepDialogsInFront()
{
    // A QPointer, so repeated calls install at most one live filter, and a call made before the
    // application object exists does nothing.
    static QPointer<CDialogsInFront> watch;
    if (!watch && qApp) {
        watch = new CDialogsInFront(qApp);
        qApp->installEventFilter(watch);
    }
}
