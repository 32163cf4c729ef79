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

// Makes the top-level `dialog` (modeless, of the main window) stay in front of
// the program's other windows and yet minimise by itself: a dialog transient
// for the main window takes the main window with it on window managers that
// minimise a transient's owner too (Openbox), which hides the whole program.
// On X11 the dialog becomes transient for its window group (for the root
// window, as window managers read it); elsewhere it stays as it is. Call it
// before the dialog is shown.
void MakeGroupTransient(QWidget* dialog);
