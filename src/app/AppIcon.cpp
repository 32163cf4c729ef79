/*
 * Draws the application's pictures with QPainter on a fixed square grid that is scaled to each
 * requested size. DrawnIcon runs a plain drawing function once for each listed size, draws each
 * result into a transparent pixmap and gathers the pixmaps into one QIcon; ApplicationIcon uses it
 * for the magnifying glass picture. LookInkIcon instead wraps a drawing callback in a QIconEngine
 * that draws on demand. That engine picks its ink from the application palette each time it
 * paints, and passes disabled pixmaps through the style's disabled-icon generation.
 */
#include "app/AppIcon.h"

#include "controls/ColourContrast.h"

#include <QApplication>
#include <QIconEngine>
#include <QStyle>
#include <QStyleOption>

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// A magnifying glass over a few coloured pixels on a rounded tile, drawn on a
// 64 x 64 grid and scaled.
void DrawApplicationIcon(QPainter& p)
{
    QLinearGradient tile(0, 0, 0, 64);
    tile.setColorAt(0.0, QColor(52, 110, 170));
    tile.setColorAt(1.0, QColor(24, 60, 110));
    p.setPen(Qt::NoPen);
    p.setBrush(tile);
    p.drawRoundedRect(QRectF(2, 2, 60, 60), 12, 12);

    const QPointF centre(27, 27);
    const qreal radius = 17;
    QPainterPath lens;
    lens.addEllipse(centre, radius, radius);
    // The save and restore limit the lens clip to the glass contents, so the rim and the handle
    // drawn afterwards are not cut by it.
    p.save();
    p.setClipPath(lens);
    p.fillRect(QRectF(8, 8, 40, 40), QColor(235, 242, 250));
    // Pixels seen through the lens, in the three colour channels.
    const QColor channels[] = {QColor(220, 60, 60), QColor(60, 170, 80), QColor(60, 110, 220)};
    const qreal cell = 8;
    // A checkerboard: only cells whose row plus column is even are filled, and the colour cycles
    // along the diagonals. For example, row 1, column 3 gives a sum of 4 and index 2 % 3 = 2,
    // which is the blue cell. The 40-pixel block from 7 to 47 is clipped to the circle of radius
    // 17 around (27, 27).
    for (int row = 0; row < 5; ++row)
        for (int column = 0; column < 5; ++column)
            if ((row + column) % 2 == 0)
                p.fillRect(QRectF(7 + column * cell, 7 + row * cell, cell, cell), channels[(row + column) / 2 % 3]);
    p.restore();

    QPen rim(QColor(245, 245, 245), 4.5);
    p.setPen(rim);
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(centre, radius, radius);
    QPen handle(QColor(250, 200, 60), 8.0);
    handle.setCapStyle(Qt::RoundCap);
    p.setPen(handle);
    p.drawLine(QPointF(41, 41), QPointF(54, 54));
}

} // namespace

QIcon DrawnIcon(void (*draw)(QPainter&), qreal grid, std::initializer_list<int> sizes)
{
    QIcon icon;
    for (int size : sizes) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        // The scale maps the grid onto the pixmap; for example, a 16-pixel icon on the 64 grid is
        // drawn at a scale of 0.25.
        painter.scale(size / grid, size / grid);
        draw(painter);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

namespace {

// Thin lines lose some of their ink to smoothing at their edges: a little
// more than the 3 : 1 a control's parts need.
constexpr double IconInkRatio = PartContrastRatio + 0.5;

class CLookInkIconEngine final : public QIconEngine
{
public:
    CLookInkIconEngine(std::function<void(QPainter&, const QColor&)> draw, qreal grid, const QColor& ink)
        : m_draw(std::move(draw))
        , m_grid(grid)
        , m_ink(ink)
    {
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override
    {
        QPixmap pixmap(size);
        pixmap.fill(Qt::transparent);
        // An empty size returns the transparent pixmap before any painter is opened on it.
        if (size.isEmpty())
            return pixmap;
        const QPalette palette = QApplication::palette();
        {
            QPainter painter(&pixmap);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.scale(size.width() / m_grid, size.height() / m_grid);
            // An invalid ink means the palette's window text. Either colour is then adjusted
            // against the window colour with IconInkRatio before the callback draws with it.
            const QColor wanted = m_ink.isValid() ? m_ink : palette.color(QPalette::WindowText);
            m_draw(painter, ReadableColour(wanted, palette.color(QPalette::Window), IconInkRatio));
        }
        // Only the disabled mode is changed here; the style derives the greyed pixmap from the
        // normal one under the current palette.
        if (mode == QIcon::Disabled) {
            QStyleOption option;
            option.palette = palette;
            return QApplication::style()->generatedIconPixmap(QIcon::Disabled, pixmap, &option);
        }
        return pixmap;
    }

    // Drawn no larger than its grid, as a picture of that size would be.
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        // For example, an icon on a 10 grid that is asked for 16 x 16 reports 10 x 10, while a
        // request for 8 x 8 stays at 8 x 8.
        const int grid = qRound(m_grid);
        return size.boundedTo(QSize(grid, grid));
    }

    // The copy shares the same drawing callback, grid and ink, so it still picks its ink at paint
    // time.
    QIconEngine* clone() const override { return new CLookInkIconEngine(m_draw, m_grid, m_ink); }

private:
    std::function<void(QPainter&, const QColor&)> m_draw;
    qreal m_grid;
    QColor m_ink;
};

} // namespace

QIcon LookInkIcon(std::function<void(QPainter&, const QColor& ink)> draw, qreal grid, const QColor& ink)
{
    return QIcon(new CLookInkIconEngine(std::move(draw), grid, ink));
}

QIcon ApplicationIcon()
{
    return DrawnIcon(DrawApplicationIcon, 64, {16, 24, 32, 48, 64, 128, 256});
}
