/*
 * Measures how well colours read against each other and adjusts them for it. sRGB channels are
 * linearised and weighted into relative luminance, and two luminances give a contrast ratio.
 * ReadableColour then mixes a colour towards black or white in 64 equal steps until the ratio is
 * reached.
 */
#include "controls/ColourContrast.h"

#include <algorithm>
#include <cmath>

namespace {

double Linear(double channel)
{
    // Below 0.04045 the sRGB curve is a straight line; above it the power curve applies, so 0.5
    // becomes about 0.214.
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

QColor Mix(const QColor& from, const QColor& to, double amount)
{
    auto mix = [amount](double a, double b) { return a + (b - a) * amount; };
    // The mix works on the encoded channels, and the result is opaque whatever the alpha of the
    // inputs.
    return QColor::fromRgbF(static_cast<float>(mix(from.redF(), to.redF())),
                            static_cast<float>(mix(from.greenF(), to.greenF())),
                            static_cast<float>(mix(from.blueF(), to.blueF())));
}

// The least mix towards `end` that reaches the ratio; the end itself when none does.
QColor MixUntilReadable(const QColor& wanted, const QColor& end, const QColor& background, double ratio)
{
    constexpr int Steps = 64;
    for (int step = 1; step <= Steps; ++step) {
        const QColor mixed = Mix(wanted, end, static_cast<double>(step) / Steps);
        if (ContrastRatio(mixed, background) >= ratio)
            return mixed;
    }
    return end;
}

} // namespace

double RelativeLuminance(const QColor& colour)
{
    const QColor rgb = colour.toRgb();
    return 0.2126 * Linear(rgb.redF()) + 0.7152 * Linear(rgb.greenF()) + 0.0722 * Linear(rgb.blueF());
}

double ContrastRatio(const QColor& a, const QColor& b)
{
    const double la = RelativeLuminance(a);
    const double lb = RelativeLuminance(b);
    // The 0.05 keeps the ratio finite for black: white on black gives 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor ReadableColour(const QColor& wanted, const QColor& background, double ratio)
{
    if (ContrastRatio(wanted, background) >= ratio)
        return wanted;
    // Towards the end farther from the background first: it has the more room.
    const bool darkBackground = ContrastRatio(background, Qt::white) > ContrastRatio(background, Qt::black);
    const QColor first = darkBackground ? QColor(Qt::white) : QColor(Qt::black);
    const QColor second = darkBackground ? QColor(Qt::black) : QColor(Qt::white);
    const QColor candidate = MixUntilReadable(wanted, first, background, ratio);
    if (ContrastRatio(candidate, background) >= ratio)
        return candidate;
    const QColor other = MixUntilReadable(wanted, second, background, ratio);
    // When neither end reaches the ratio, the mix with more contrast wins, and the first one wins
    // a tie.
    return ContrastRatio(other, background) > ContrastRatio(candidate, background) ? other : candidate;
}
