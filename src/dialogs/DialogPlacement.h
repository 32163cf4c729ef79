#pragma once
// Where a dialog opens so that it leaves in sight what the person works with
// while it is open: the workspace tree items are dragged from, the picture a
// sample is drawn on. Screen coordinates; a window's frame is included in its
// size.

#include <QRect>
#include <QSize>

class QWidget;

// The room of `available` beside `keep`, `gap` pixels from it, on the side
// (left or right) with more of it; `available` when `keep` is empty or lies
// outside it.
QRect RoomBeside(const QRect& available, const QRect& keep, int gap);

// A place in `available` for a window of `size` that leaves `keep` whole in
// sight: beside it (right, left, below or above, the side with the most room
// that holds the window), level with its top or left edge as far as
// `available` allows. Where no side holds the window, the place inside
// `available` that covers least of `keep`.
QRect PlaceClearOf(const QRect& available, const QRect& keep, const QSize& size, int gap);

// Makes every dialog and message box of the program, whatever opens it, open
// above all the program's other windows and minimise by itself. On X11 a
// dialog of a main window (or of no window) becomes transient for its window
// group as it shows: the window manager keeps it in front of every window of
// the group, and Openbox, which minimises a transient's owner chain with it,
// leaves the main window. Left transient for the main window, a dialog would
// open below any group dialog (the function-call dialog). A dialog of another
// dialog stays with that one. The application installs it once, before its
// first window.
void KeepDialogsInFront();
