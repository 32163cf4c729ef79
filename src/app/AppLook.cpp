#include "app/AppLook.h"

#include <QApplication>
#include <QPalette>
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

}  // namespace

void ApplyApplicationLook(int id)
{
    static int office2007Style = 215;
    if (id >= 215 && id <= 218)
        office2007Style = id;
    const SLook* look = FindLook(id);
    if (!look)
        look = FindLook(office2007Style);

    if (QStyle* style = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(style);
    QPalette palette;
    const QColor window = QColor::fromRgba(look->window);
    const QColor text = QColor::fromRgba(look->text);
    const QColor base = QColor::fromRgba(look->base);
    const bool darkBase = base.lightness() < 128;
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::AlternateBase, darkBase ? base.lighter(115) : window.lighter(104));
    palette.setColor(QPalette::Text, darkBase ? QColor(Qt::white) : QColor(Qt::black));
    palette.setColor(QPalette::Button, QColor::fromRgba(look->button));
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::Highlight, QColor::fromRgba(look->highlight));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::ToolTipBase, QColor(0xFF, 0xFF, 0xE1));
    palette.setColor(QPalette::ToolTipText, Qt::black);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, window.lightness() < 128 ? window.lighter(170)
                                                                                      : window.darker(160));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, palette.color(QPalette::Disabled, QPalette::WindowText));
    palette.setColor(QPalette::Disabled, QPalette::Text, palette.color(QPalette::Disabled, QPalette::WindowText));
    QApplication::setPalette(palette);
}
