/*
 * Draws the 16 x 16 icons of a few commands with QPainter instead of loading image files.
 * MakeToolIcon passes DrawIcon to LookInkIcon with size 16 and the fixed Ink, and DrawIcon picks
 * the picture by command id. Lines that lie on the window use the `ink` it is given, while lines
 * on a Paper fill keep the fixed Ink, so they stay readable whatever ink arrives. An id the switch
 * does not list draws nothing.
 */
#include "app/ToolIcons.h"

#include "app/AppIcon.h"
#include "app/MainFrame.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// Lines on the paper keep this ink; lines on the window take the look's (LookInkIcon).
const QColor Ink(0x20, 0x40, 0x80);
// The light fill behind the lines that keep the fixed Ink.
const QColor Paper(0xF4, 0xF7, 0xFC);

// A disk inside `box`: a filled rounded body, then a Paper label 56% of the width wide, inset 22%
// on each side, over the top 40% of the height. For a 9 wide box at x 5.5 the label spans about
// 7.48 to 12.52.
void DrawDisk(QPainter& p, QRectF box, const QColor& ink)
{
    p.setPen(QPen(ink, 1));
    p.setBrush(QColor(0x4A, 0x7E, 0xC8));
    p.drawRoundedRect(box, 1.5, 1.5);
    p.setBrush(Paper);
    p.drawRect(QRectF(box.left() + box.width() * 0.22, box.top() + 0.5, box.width() * 0.56, box.height() * 0.4));
}

// `ink` draws the lines that lie on the window.
void DrawIcon(QPainter& p, int command, const QColor& ink)
{
    switch (command) {
    case ID_SAVE_ALL:
        // The back disk is drawn first so that the front one, 4 units lower and to the left,
        // covers it.
        DrawDisk(p, QRectF(5.5, 1.5, 9, 9), ink);
        DrawDisk(p, QRectF(1.5, 5.5, 9, 9), ink);
        break;
    case ID_APP_ABOUT: {
        p.setPen(QPen(ink, 1));
        p.setBrush(QColor(0x3B, 0x78, 0xD8));
        p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
        // A round-capped white pen makes the dot and the stem of the letter on the blue disc.
        p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
        p.drawPoint(QPointF(8, 4.8));
        p.drawLine(QPointF(8, 7.5), QPointF(8, 11.5));
        break;
    }
    case ID_VIEW_CUSTOMIZE: {
        // The framework's customize button: a bar over a small arrow.
        p.setPen(QPen(ink, 1));
        p.drawLine(QPointF(4.5, 5.5), QPointF(11.5, 5.5));
        // The arrow is filled with ink and has no outline, so its tip stays sharp.
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        p.drawPolygon(QPolygonF({QPointF(4.5, 8), QPointF(11.5, 8), QPointF(8, 11.5)}));
        break;
    }
    case ID_SELECT_RECTANGLE_TOOL:
        // Half-unit coordinates put the one-unit pen on pixel centres.
        p.setPen(QPen(ink, 1, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(2.5, 3.5, 11, 9));
        break;
    case ID_SELECT_POINT_TOOL:
        // On pixel centres, so that the lines keep their whole ink.
        p.setPen(QPen(ink, 1));
        p.drawLine(QPointF(8.5, 2), QPointF(8.5, 14));
        p.drawLine(QPointF(2, 8.5), QPointF(14, 8.5));
        p.setBrush(QColor(0xD0, 0x30, 0x30));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(8, 8), 2.2, 2.2);
        break;
    case ID_FIT_MODE_STRETCH: {
        p.setPen(QPen(ink, 1));
        p.setBrush(Paper);
        p.drawRect(QRectF(1.5, 1.5, 13, 13));
        // The double arrow lies on Paper, so it uses the fixed Ink rather than `ink`.
        p.setPen(QPen(Ink, 1.2));
        p.drawLine(QPointF(4, 8), QPointF(12, 8));
        p.drawLine(QPointF(4, 8), QPointF(6, 6));
        p.drawLine(QPointF(4, 8), QPointF(6, 10));
        p.drawLine(QPointF(12, 8), QPointF(10, 6));
        p.drawLine(QPointF(12, 8), QPointF(10, 10));
        break;
    }
    case ID_FIT_MODE_KEEP_ASPECT:
        p.setPen(QPen(ink, 1));
        p.setBrush(Paper);
        p.drawRect(QRectF(1.5, 1.5, 13, 13));
        p.setBrush(QColor(0x6A, 0xA8, 0x4F));
        p.drawRect(QRectF(1.5, 4.5, 13, 7));
        break;
    case ID_FIT_MODE_ORIGINAL: {
        p.setPen(QPen(ink, 1));
        p.setBrush(Paper);
        p.drawRect(QRectF(0.5, 2.5, 15, 11));
        p.setPen(QPen(Ink, 1));
        QFont font = p.font();
        font.setPixelSize(8);
        font.setBold(true);
        p.setFont(font);
        // Bold text with an 8 pixel font, centred in the Paper frame and drawn in the fixed Ink.
        p.drawText(QRectF(0, 2, 16, 12), Qt::AlignCenter, QStringLiteral("1:1"));
        break;
    }
    default:
        break;
    }
}

}  // namespace

QIcon MakeToolIcon(int command)
{
    return LookInkIcon([command](QPainter& p, const QColor& ink) { DrawIcon(p, command, ink); }, 16, Ink);
}
