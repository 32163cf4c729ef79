#include "app/AppIcon.h"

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
    p.save();
    p.setClipPath(lens);
    p.fillRect(QRectF(8, 8, 40, 40), QColor(235, 242, 250));
    // Pixels seen through the lens, in the three colour channels.
    const QColor channels[] = {QColor(220, 60, 60), QColor(60, 170, 80), QColor(60, 110, 220)};
    const qreal cell = 8;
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
        painter.scale(size / grid, size / grid);
        draw(painter);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

QIcon ApplicationIcon()
{
    return DrawnIcon(DrawApplicationIcon, 64, {16, 24, 32, 48, 64, 128, 256});
}
