#include "app/AppLook.h"

#include "app/AppIcon.h"
#include "controls/ColourContrast.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleFactory>

namespace {

struct SLook
{
    int id;
    QRgb window;      // windows, panes, toolbars
    QRgb base;        // lists, edits
    QRgb highlight;   // selection
    QRgb text;        // text on window and base
    QRgb button;
};

// One row a look. Office 2007's four colour styles are 215 to 218.
constexpr SLook Looks[] = {
    {205, 0xFFD4D0C8, 0xFFFFFFFF, 0xFF0A246A, 0xFF000000, 0xFFD4D0C8},  // Windows 2000
    {206, 0xFFF7F6F3, 0xFFFFFFFF, 0xFF316AC5, 0xFF000000, 0xFFECE9D8},  // Office XP
    {207, 0xFFECE9D8, 0xFFFFFFFF, 0xFF316AC5, 0xFF000000, 0xFFF4F3EE},  // Windows XP
    {208, 0xFFDDE8F6, 0xFFFFFFFF, 0xFF3169C6, 0xFF000000, 0xFFE3EFFF},  // Office 2003
    {209, 0xFFEEEDE5, 0xFFFFFFFF, 0xFF3399FF, 0xFF000000, 0xFFF5F4EE},  // Visual Studio 2005
    {210, 0xFFF0F0F0, 0xFFFFFFFF, 0xFF3399FF, 0xFF000000, 0xFFF5F5F5},  // Visual Studio 2008
    {215, 0xFFD5E4F3, 0xFFFFFFFF, 0xFF6E9ED3, 0xFF15428B, 0xFFE4EEFA},  // Office 2007 blue
    {216, 0xFF535353, 0xFF3A3A3A, 0xFFC8A24A, 0xFFF0F0F0, 0xFF646464},  // Office 2007 black
    {217, 0xFFE8E9EB, 0xFFFFFFFF, 0xFF8A9AB0, 0xFF1E1E1E, 0xFFF2F3F5},  // Office 2007 silver
    {218, 0xFFD3E2E7, 0xFFFFFFFF, 0xFF5C9DB0, 0xFF0D3A48, 0xFFE4EEF1},  // Office 2007 aqua
    {219, 0xFFF0F0F0, 0xFFFFFFFF, 0xFF3399FF, 0xFF000000, 0xFFF8F8F8},  // Windows 7
};

const SLook* FindLook(int id)
{
    for (const SLook& look : Looks) {
        if (look.id == id)
            return &look;
    }
    return nullptr;
}

QPalette LookPalette(const SLook& look)
{
    const QColor window = QColor::fromRgba(look.window);
    const QColor text = QColor::fromRgba(look.text);
    const QColor base = QColor::fromRgba(look.base);
    const QColor button = QColor::fromRgba(look.button);
    const QColor highlight = QColor::fromRgba(look.highlight);
    const bool darkBase = base.lightness() < 128;
    const bool darkWindow = window.lightness() < 128;
    // The shades the style draws frames and bevels with come from the button
    // and window colours of the look, not from the system's.
    QPalette palette(button, window);
    const QColor baseText = darkBase ? QColor(Qt::white) : QColor(Qt::black);
    auto onBoth = [&](QPalette::ColorRole role, const QColor& colour) {
        palette.setColor(QPalette::Active, role, colour);
        palette.setColor(QPalette::Inactive, role, colour);
        palette.setColor(QPalette::Disabled, role, colour);
    };
    onBoth(QPalette::Window, window);
    onBoth(QPalette::Base, base);
    onBoth(QPalette::Button, button);
    onBoth(QPalette::AlternateBase, darkBase ? base.lighter(115) : window.lighter(104));
    palette.setColor(QPalette::WindowText, ReadableColour(text, window));
    palette.setColor(QPalette::Text, baseText);
    palette.setColor(QPalette::ButtonText, ReadableColour(text, button));
    palette.setColor(QPalette::BrightText, darkWindow ? QColor(Qt::white) : QColor(Qt::black));
    onBoth(QPalette::Highlight, highlight);
    // White or black, whichever reads better on the selection.
    const QColor selected =
        ContrastRatio(Qt::white, highlight) >= ContrastRatio(Qt::black, highlight) ? QColor(Qt::white) : QColor(Qt::black);
    onBoth(QPalette::HighlightedText, selected);
    onBoth(QPalette::ToolTipBase, QColor(0xFF, 0xFF, 0xE1));
    onBoth(QPalette::ToolTipText, Qt::black);
    palette.setColor(QPalette::PlaceholderText, ReadableColour(window, base));
    onBoth(QPalette::Link, ReadableColour(QColor(0, 0, 255), base));
    onBoth(QPalette::LinkVisited, ReadableColour(QColor(128, 0, 128), base));
    // The empty document area: a shade of the window, dark in a dark look.
    onBoth(QPalette::Dark, darkWindow ? window.darker(150) : window.darker(125));

    // Disabled texts: halfway to their background, yet 3 : 1 on it.
    auto disabled = [](const QColor& colour, const QColor& background) {
        const QColor halfway = QColor::fromRgbF((colour.redF() + background.redF()) / 2,
                                                (colour.greenF() + background.greenF()) / 2,
                                                (colour.blueF() + background.blueF()) / 2);
        return ReadableColour(halfway, background, PartContrastRatio);
    };
    palette.setColor(QPalette::Disabled, QPalette::WindowText, disabled(text, window));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, disabled(text, button));
    palette.setColor(QPalette::Disabled, QPalette::Text, disabled(baseText, base));
    palette.setColor(QPalette::Disabled, QPalette::Highlight, window.darker(darkWindow ? 120 : 110));
    palette.setColor(QPalette::Disabled, QPalette::HighlightedText,
                     disabled(palette.color(QPalette::WindowText), palette.color(QPalette::Disabled, QPalette::Highlight)));
    return palette;
}

int g_nOffice2007Style = 215;

// The panes' float and close buttons: a cross and two windows in the look's
// ink on a 10 x 10 grid.
void DrawPaneButton(QPainter& p, QStyle::StandardPixmap which, const QColor& ink)
{
    p.setPen(QPen(ink, 1.3, Qt::SolidLine, Qt::SquareCap));
    p.setBrush(Qt::NoBrush);
    if (which == QStyle::SP_TitleBarCloseButton) {
        p.drawLine(QPointF(2, 2), QPointF(8, 8));
        p.drawLine(QPointF(8, 2), QPointF(2, 8));
        return;
    }
    p.drawRect(QRectF(3.5, 1.5, 5, 4));
    p.drawRect(QRectF(1.5, 4.5, 5, 4));
}

// Fusion, whose pane buttons are drawn in a fixed dark grey that vanishes in
// a dark look: they take the look's ink instead.
class CLookStyle final : public QProxyStyle
{
public:
    CLookStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

    QIcon standardIcon(StandardPixmap which, const QStyleOption* option, const QWidget* widget) const override
    {
        if (which == SP_TitleBarCloseButton || which == SP_TitleBarNormalButton)
            return LookInkIcon([which](QPainter& p, const QColor& ink) { DrawPaneButton(p, which, ink); }, 10, QColor());
        return QProxyStyle::standardIcon(which, option, widget);
    }
};

const SLook& ResolveLook(int id)
{
    const SLook* look = FindLook(id);
    return look ? *look : *FindLook(g_nOffice2007Style);
}

}  // namespace

void ApplyApplicationLook(int id)
{
    if (id >= 215 && id <= 218)
        g_nOffice2007Style = id;
    QApplication::setStyle(new CLookStyle);
    QApplication::setPalette(LookPalette(ResolveLook(id)));
}
