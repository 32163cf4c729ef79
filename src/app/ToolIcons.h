#pragma once
// Small icons of the frame's commands that the widget style does not offer,
// drawn rather than loaded so that the program needs no image files.

#include <QIcon>

// The icon of a command id (save all, about, the image tools and fit modes);
// an empty icon for another id.
QIcon MakeToolIcon(int command);
