#pragma once
// The application's icon (the main window's icon and the About box's picture)
// and the way the app's small pictures are drawn.

#include <QIcon>

#include <initializer_list>

class QPainter;

// An icon drawn by `draw` on a grid x grid canvas, rendered at each size so
// every size stays sharp.
QIcon DrawnIcon(void (*draw)(QPainter&), qreal grid, std::initializer_list<int> sizes);

// Drawn at 16 to 256 pixels.
QIcon ApplicationIcon();
