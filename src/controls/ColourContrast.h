#pragma once
// Contrast of colours as people read them: relative luminance and contrast
// ratio as the accessibility guidelines define them, and a colour moved just
// far enough from a background to stay readable on it. Texts need 4.5 : 1,
// disabled controls and the parts of a control that show its shape 3 : 1.

#include <QColor>

inline constexpr double TextContrastRatio = 4.5;
inline constexpr double PartContrastRatio = 3.0;

// 0 for black to 1 for white (sRGB channels linearised and weighted).
double RelativeLuminance(const QColor& colour);
// From 1 (the same luminance) to 21 (black on white), whichever is lighter.
double ContrastRatio(const QColor& a, const QColor& b);
// The colour itself when it reaches the ratio on the background; else the
// colour mixed towards black or white (whichever the background leaves room
// for) only as far as the ratio needs, so that its hue still shows.
QColor ReadableColour(const QColor& wanted, const QColor& background, double ratio = TextContrastRatio);
