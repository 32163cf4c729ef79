#pragma once
// The application's icon (the main window's icon and the About box's picture)
// and the way the app's small pictures are drawn.

#include <QColor>
#include <QIcon>

#include <functional>
#include <initializer_list>

class QPainter;

// An icon drawn by `draw` on a grid x grid canvas, rendered at each size so
// every size stays sharp.
QIcon DrawnIcon(void (*draw)(QPainter&), qreal grid, std::initializer_list<int> sizes);

// An icon whose lines lie on the window: `draw` gets a grid x grid canvas and
// an ink, the wanted one moved as far as the look's window colour needs for
// it to show (3 : 1). The ink is chosen each time the icon is drawn, so the
// icon follows a change of look. An invalid ink is the look's window text.
QIcon LookInkIcon(std::function<void(QPainter&, const QColor& ink)> draw, qreal grid, const QColor& ink);

// Drawn at 16 to 256 pixels.
QIcon ApplicationIcon();
