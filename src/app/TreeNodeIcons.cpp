/*
 * Draws the tree's node icons in code: each TREE_ICON_ index maps to a function that paints on a
 * 16 x 16 grid. Render scales that grid onto a transparent pixmap of the requested size, and
 * GetTreeNodeIcon adds a 16 and a 32 pixel copy to one QIcon, so the icon stays sharp at both
 * sizes. Icons are made on first request and kept in a cache for the rest of the run. Folder,
 * picture, gear and film helpers are shared between several pictures.
 */
#include "app/TreeNodeIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QtMath>

#include <map>

namespace {

// Every picture is drawn on a 16 x 16 grid and scaled, so both sizes stay sharp.
using DrawPictureFunction = void (*)(QPainter&);

// The outline is the fill colour darkened to 150%, one unit wide, with round joins so that corners
// look soft when scaled.
QPen Outline(const QColor& colour)
{
    QPen pen(colour.darker(150), 1.0);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

// The back with its tab gets a darker shade and is drawn first. The rounded front then covers its
// lower part, leaving only the tab and the top edge showing.
void DrawFolder(QPainter& p, const QColor& colour)
{
    QPainterPath back;
    back.moveTo(1.5, 3.5);
    back.lineTo(6.0, 3.5);
    back.lineTo(7.5, 5.0);
    back.lineTo(14.5, 5.0);
    back.lineTo(14.5, 13.5);
    back.lineTo(1.5, 13.5);
    back.closeSubpath();
    p.setPen(Outline(colour));
    p.setBrush(colour.darker(112));
    p.drawPath(back);
    p.setBrush(colour);
    p.drawRoundedRect(QRectF(1.5, 6.5, 13.0, 7.0), 1.0, 1.0);
}

// Every point is a fraction of `frame`, so the same landscape fits any frame. For the 13 x 11
// frame at (1.5, 2.5), the sun's radius is 2.34 and its centre is at about (10.86, 5.8). The hills
// run from the bottom left corner over two peaks to the bottom right corner.
void DrawPicture(QPainter& p, const QRectF& frame)
{
    p.setPen(Outline(QColor(70, 130, 180)));
    p.setBrush(QColor(200, 228, 250));
    p.drawRoundedRect(frame, 1.0, 1.0);
    QPainterPath hills;
    hills.moveTo(frame.left() + 0.5, frame.bottom() - 0.5);
    hills.lineTo(frame.left() + frame.width() * 0.38, frame.top() + frame.height() * 0.45);
    hills.lineTo(frame.left() + frame.width() * 0.6, frame.top() + frame.height() * 0.7);
    hills.lineTo(frame.left() + frame.width() * 0.75, frame.top() + frame.height() * 0.55);
    hills.lineTo(frame.right() - 0.5, frame.bottom() - 0.5);
    hills.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(76, 160, 80));
    p.drawPath(hills);
    p.setBrush(QColor(250, 200, 40));
    const qreal sun = frame.width() * 0.18;
    p.drawEllipse(QPointF(frame.right() - frame.width() * 0.28, frame.top() + frame.height() * 0.3), sun, sun);
}

// A stem with two branches joins a dark root box to two coloured child boxes. The lines are drawn
// first so that the boxes cover their ends.
void DrawRoot(QPainter& p)
{
    const QColor colour(90, 100, 130);
    p.setPen(QPen(colour, 1.2));
    p.drawLine(QPointF(4.5, 5.5), QPointF(4.5, 12.0));
    p.drawLine(QPointF(4.5, 8.0), QPointF(9.0, 8.0));
    p.drawLine(QPointF(4.5, 12.0), QPointF(9.0, 12.0));
    p.setPen(Outline(colour));
    p.setBrush(colour);
    p.drawRoundedRect(QRectF(2.0, 1.5, 5.0, 4.5), 1.0, 1.0);
    p.setBrush(QColor(120, 170, 230));
    p.drawRoundedRect(QRectF(9.0, 6.0, 5.5, 4.0), 1.0, 1.0);
    p.setBrush(QColor(240, 180, 60));
    p.drawRoundedRect(QRectF(9.0, 10.5, 5.5, 4.0), 1.0, 1.0);
}

// A cylinder: the body path runs down the left side, along a lower half arc and up the right side.
// The top ellipse and two half arcs then mark the stacked discs.
void DrawDataZone(QPainter& p)
{
    const QColor colour(47, 111, 191);
    p.setPen(Outline(colour));
    p.setBrush(colour.lighter(125));
    QPainterPath body;
    body.moveTo(2.5, 3.5);
    body.lineTo(2.5, 12.5);
    // QPainterPath::arcTo takes angles in degrees.
    body.arcTo(QRectF(2.5, 10.5, 11.0, 4.0), 180, 180);
    body.lineTo(13.5, 3.5);
    body.closeSubpath();
    p.drawPath(body);
    p.setBrush(colour.lighter(150));
    p.drawEllipse(QRectF(2.5, 1.5, 11.0, 4.0));
    p.setBrush(Qt::NoBrush);
    // QPainter::drawArc takes angles in sixteenths of a degree, hence 180 * 16.
    p.drawArc(QRectF(2.5, 5.5, 11.0, 4.0), 180 * 16, 180 * 16);
    p.drawArc(QRectF(2.5, 8.5, 11.0, 4.0), 180 * 16, 180 * 16);
}

// A light back sheet, with a picture in front of it that overlaps its lower left.
void DrawImageZone(QPainter& p)
{
    p.setPen(Outline(QColor(70, 130, 180)));
    p.setBrush(QColor(235, 242, 250));
    p.drawRoundedRect(QRectF(4.5, 1.5, 10.0, 8.0), 1.0, 1.0);
    DrawPicture(p, QRectF(1.5, 5.5, 10.0, 9.0));
}

// The loop walks 2 * teeth = 16 angles, 22.5 degrees apart. Even steps put a tooth at the full
// radius and odd steps a gap at 72% of it. Each step adds two points about 0.151 radians either
// side of its angle, which gives the teeth flat tops.
void DrawGear(QPainter& p, const QPointF& centre, qreal radius, const QColor& colour)
{
    QPainterPath gear;
    const int teeth = 8;
    for (int i = 0; i < teeth * 2; ++i) {
        const qreal angle = i * M_PI / teeth;
        const qreal r = (i % 2 == 0) ? radius : radius * 0.72;
        const qreal a0 = angle - M_PI / (teeth * 2.6);
        const qreal a1 = angle + M_PI / (teeth * 2.6);
        const QPointF p0(centre.x() + r * qCos(a0), centre.y() + r * qSin(a0));
        const QPointF p1(centre.x() + r * qCos(a1), centre.y() + r * qSin(a1));
        // The first point starts the outline; every later point joins it.
        if (i == 0)
            gear.moveTo(p0);
        else
            gear.lineTo(p0);
        gear.lineTo(p1);
    }
    gear.closeSubpath();
    gear.addEllipse(centre, radius * 0.3, radius * 0.3);
    // With the odd-even rule, the inner ellipse cuts a hole in the gear instead of being filled.
    gear.setFillRule(Qt::OddEvenFill);
    p.setPen(Outline(colour));
    p.setBrush(colour);
    p.drawPath(gear);
}

void DrawMethodZone(QPainter& p)
{
    DrawGear(p, QPointF(8.0, 8.0), 6.8, QColor(224, 138, 30));
}

void DrawDataType(QPainter& p)
{
    const QColor colour(0, 139, 139);
    QPainterPath tag;
    tag.moveTo(1.5, 8.0);
    tag.lineTo(5.5, 3.5);
    tag.lineTo(14.5, 3.5);
    tag.lineTo(14.5, 12.5);
    tag.lineTo(5.5, 12.5);
    tag.closeSubpath();
    p.setPen(Outline(colour));
    p.setBrush(colour.lighter(120));
    p.drawPath(tag);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(5.6, 8.0), 1.2, 1.2);
    p.setPen(QPen(Qt::white, 1.0));
    p.drawLine(QPointF(8.5, 6.5), QPointF(12.5, 6.5));
    p.drawLine(QPointF(8.5, 9.5), QPointF(11.5, 9.5));
}

// Three faces of a cube: a lighter top, the colour itself on the left and a darker right face,
// which gives a lit look.
void DrawDataItem(QPainter& p)
{
    const QColor colour(52, 120, 210);
    const QPointF top[] = {{8.0, 1.5}, {14.0, 4.5}, {8.0, 7.5}, {2.0, 4.5}};
    const QPointF left[] = {{2.0, 4.5}, {8.0, 7.5}, {8.0, 14.5}, {2.0, 11.5}};
    const QPointF right[] = {{8.0, 7.5}, {14.0, 4.5}, {14.0, 11.5}, {8.0, 14.5}};
    p.setPen(Outline(colour));
    p.setBrush(colour.lighter(150));
    p.drawPolygon(top, 4);
    p.setBrush(colour);
    p.drawPolygon(left, 4);
    p.setBrush(colour.darker(115));
    p.drawPolygon(right, 4);
}

void DrawImage(QPainter& p)
{
    DrawPicture(p, QRectF(1.5, 2.5, 13.0, 11.0));
}

void DrawFunctionGroup(QPainter& p)
{
    DrawFolder(p, QColor(240, 160, 60));
    DrawGear(p, QPointF(10.5, 10.0), 3.3, QColor(150, 80, 10));
}

void DrawFunction(QPainter& p)
{
    const QColor colour(232, 120, 30);
    p.setPen(Outline(colour));
    p.setBrush(colour);
    p.drawEllipse(QRectF(1.5, 1.5, 13.0, 13.0));
    const QPointF play[] = {{6.3, 4.6}, {11.6, 8.0}, {6.3, 11.4}};
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    // The triangle has no outline, so it reads as a white mark on the orange disc.
    p.drawPolygon(play, 3);
}

void DrawFilm(QPainter& p, const QRectF& strip, const QColor& colour)
{
    p.setPen(Outline(colour));
    p.setBrush(colour);
    p.drawRoundedRect(strip, 1.0, 1.0);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    // Sprocket holes run every 3 units along the top and bottom while a hole fits before the right
    // edge. For a strip from 1.5 to 14.5 they start at 3, 6, 9 and 12, which is four per row.
    for (qreal x = strip.left() + 1.5; x + 1.5 < strip.right(); x += 3.0) {
        p.drawRect(QRectF(x, strip.top() + 1.0, 1.5, 1.3));
        p.drawRect(QRectF(x, strip.bottom() - 2.3, 1.5, 1.3));
    }
}

void DrawVideoZone(QPainter& p)
{
    const QColor colour(120, 70, 170);
    DrawFilm(p, QRectF(1.5, 3.0, 13.0, 10.0), colour);
    // DrawFilm leaves the pen at NoPen, so these two frames are filled without an outline.
    p.setBrush(colour.lighter(170));
    p.drawRect(QRectF(3.0, 5.5, 4.5, 5.0));
    p.drawRect(QRectF(8.5, 5.5, 4.5, 5.0));
}

void DrawVideo(QPainter& p)
{
    const QColor colour(120, 70, 170);
    DrawFilm(p, QRectF(1.5, 2.0, 13.0, 12.0), colour);
    const QPointF play[] = {{6.2, 5.2}, {10.8, 8.0}, {6.2, 10.8}};
    // This triangle also has no outline, since the pen is still NoPen after DrawFilm.
    p.setBrush(Qt::white);
    p.drawPolygon(play, 3);
}

void DrawDataGroup(QPainter& p)
{
    DrawFolder(p, QColor(246, 200, 80));
}

QPixmap Render(DrawPictureFunction draw, int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // Scaling by size / 16 maps the 16 unit grid onto the whole pixmap: a factor of 1 at 16 pixels
    // and 2 at 32.
    painter.scale(size / 16.0, size / 16.0);
    draw(painter);
    return pixmap;
}

} // namespace

QIcon GetTreeNodeIcon(int index)
{
    // Built once, on the first call.
    static const std::map<int, DrawPictureFunction> pictures = {
        {TREE_ICON_ROOT, DrawRoot},
        {TREE_ICON_DATA_ZONE, DrawDataZone},
        {TREE_ICON_IMAGE_ZONE, DrawImageZone},
        {TREE_ICON_METHOD_ZONE, DrawMethodZone},
        {TREE_ICON_DATA_TYPE, DrawDataType},
        {TREE_ICON_DATA_ITEM, DrawDataItem},
        {TREE_ICON_IMAGE, DrawImage},
        {TREE_ICON_FUNCTION_GROUP, DrawFunctionGroup},
        {TREE_ICON_FUNCTION, DrawFunction},
        {TREE_ICON_VIDEO_ZONE, DrawVideoZone},
        {TREE_ICON_VIDEO, DrawVideo},
        {TREE_ICON_DATA_GROUP, DrawDataGroup},
    };
    // Drawn once per run; the tree asks for the same few icons over and over.
    // Never destroyed: pixmaps must not outlive the application object.
    static auto* const cache = new std::map<int, QIcon>;
    if (const auto cached = cache->find(index); cached != cache->end())
        return cached->second;
    const auto picture = pictures.find(index);
    // An unknown index gives an empty icon, which is not cached.
    if (picture == pictures.end())
        return QIcon();
    QIcon icon;
    // Both sizes go into one icon, so that Qt can choose the better fit for the size it is asked
    // for.
    icon.addPixmap(Render(picture->second, 16));
    icon.addPixmap(Render(picture->second, 32));
    cache->emplace(index, icon);
    return icon;
}
