#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QRect>

// Dialog units as Windows derives them from the dialog font: a quarter of the
// average letter width across, an eighth of the font height down. Edges are
// rounded rather than sizes, so neighbouring controls keep their spacing.
class CDialogUnits
{
public:
    explicit CDialogUnits(const QFont& font)
    {
        const QFontMetricsF metrics(font);
        m_x = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 52.0 / 4.0;
        m_y = metrics.height() / 8.0;
    }
    QRect Rect(int x, int y, int width, int height) const
    {
        const int left = qRound(x * m_x);
        const int top = qRound(y * m_y);
        return QRect(left, top, qRound((x + width) * m_x) - left, qRound((y + height) * m_y) - top);
    }

private:
    double m_x = 1.5;
    double m_y = 1.625;
};
