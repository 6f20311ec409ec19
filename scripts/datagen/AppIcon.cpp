/*
 * Produces the same icon two ways from one set of constants on a 256-unit grid: appIconSvg formats
 * them into an SVG document, and appIcon paints them with QPainter scaled to the requested pixel
 * size. Both draw, in order, the outlined gradient tile, a white play triangle whose wide
 * round-joined stroke rounds its corners, a green circle with a white rim, and a white tick
 * stroked as an open line, so a changed constant changes both outputs together.
 */
#include "AppIcon.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// Everything on a 256-unit grid.
constexpr qreal Grid = 256;
const QRectF Tile(16, 16, 224, 224);
constexpr qreal TileRadius = 48;
const QColor TileTop(0x3a, 0xa0, 0xf0);
const QColor TileBottom(0x0a, 0x3a, 0x8c);
const QColor TileOutline(0x0c, 0x24, 0x50);
constexpr qreal TileOutlineWidth = 4;
const QList<QPointF> Play{{80, 60}, {168, 116}, {80, 172}};
constexpr qreal PlayRounding = 10;
const QPointF BadgeCentre(184, 184);
constexpr qreal BadgeRadius = 46;
const QColor Badge(0x2f, 0xb1, 0x4b);
constexpr qreal BadgeOutlineWidth = 8;
const QList<QPointF> Tick{{161, 186}, {178, 203}, {208, 167}};
constexpr qreal TickWidth = 14;

// Turns points into SVG path data, a move to the first point and lines to the rest: {80, 60},
// {168, 116}, {80, 172} becomes "M80 60 L168 116 L80 172".
QString points(const QList<QPointF>& list) {
    QStringList parts;
    for (const QPointF& p : list)
        parts << QStringLiteral("%1 %2").arg(p.x()).arg(p.y());
    return QStringLiteral("M") + parts.join(QStringLiteral(" L"));
}

// The QPainterPath counterpart of points; the list must hold at least one point because first() is
// read.
QPainterPath polyline(const QList<QPointF>& list) {
    QPainterPath path(list.first());
    for (qsizetype i = 1; i < list.size(); ++i)
        path.lineTo(list[i]);
    return path;
}

} // namespace

QByteArray appIconSvg() {
    // Placeholders are filled in ascending order and each arg replaces every copy of its marker,
    // so %1 sets width, height and viewBox at once, and the two-string arg fills %5 and %6 with
    // the tile colours as #rrggbb; the gradient runs in user space from Tile.y() 16 to
    // Tile.bottom() 240, like the painted one.
    const QString svg =
        QStringLiteral(
            "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%1\" "
            "viewBox=\"0 0 %1 %1\">\n"
            "  <defs>\n"
            "    <linearGradient id=\"tile\" x1=\"0\" y1=\"%3\" x2=\"0\" y2=\"%4\" "
            "gradientUnits=\"userSpaceOnUse\">\n"
            "      <stop offset=\"0\" stop-color=\"%5\"/>\n"
            "      <stop offset=\"1\" stop-color=\"%6\"/>\n"
            "    </linearGradient>\n"
            "  </defs>\n"
            "  <rect x=\"%2\" y=\"%3\" width=\"%7\" height=\"%8\" rx=\"%9\" fill=\"url(#tile)\" "
            "stroke=\"%10\" stroke-width=\"%11\"/>\n")
            .arg(Grid)
            .arg(Tile.x())
            .arg(Tile.y())
            .arg(Tile.bottom())
            .arg(TileTop.name(), TileBottom.name())
            .arg(Tile.width())
            .arg(Tile.height())
            .arg(TileRadius)
            .arg(TileOutline.name())
            .arg(TileOutlineWidth) +
        QStringLiteral("  <path d=\"%1 Z\" fill=\"#ffffff\" stroke=\"#ffffff\" stroke-width=\"%2\" "
                       "stroke-linejoin=\"round\"/>\n")
            .arg(points(Play))
            .arg(PlayRounding) +
        QStringLiteral("  <circle cx=\"%1\" cy=\"%2\" r=\"%3\" fill=\"%4\" stroke=\"#ffffff\" "
                       "stroke-width=\"%5\"/>\n")
            .arg(BadgeCentre.x())
            .arg(BadgeCentre.y())
            .arg(BadgeRadius)
            .arg(Badge.name())
            .arg(BadgeOutlineWidth) +
        QStringLiteral("  <path d=\"%1\" fill=\"none\" stroke=\"#ffffff\" stroke-width=\"%2\" "
                       "stroke-linecap=\"round\" stroke-linejoin=\"round\"/>\n"
                       "</svg>\n")
            .arg(points(Tick))
            .arg(TickWidth);
    return svg.toUtf8();
}

QImage appIcon(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // Corners outside the rounded tile stay fully transparent.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Maps grid units to pixels, pen widths included: for size 48 the factor is 0.1875 and the
    // tile spans pixels 3 to 45.
    p.scale(size / Grid, size / Grid);

    QLinearGradient tile(QPointF(0, Tile.top()), QPointF(0, Tile.bottom()));
    tile.setColorAt(0, TileTop);
    tile.setColorAt(1, TileBottom);
    p.setBrush(tile);
    p.setPen(QPen(TileOutline, TileOutlineWidth));
    p.drawRoundedRect(Tile, TileRadius, TileRadius);

    QPainterPath play = polyline(Play);
    play.closeSubpath();
    p.setBrush(Qt::white);
    p.setPen(QPen(Qt::white, PlayRounding, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(play);

    p.setBrush(Badge);
    p.setPen(QPen(Qt::white, BadgeOutlineWidth));
    p.drawEllipse(BadgeCentre, BadgeRadius, BadgeRadius);

    // Clearing the badge brush keeps the open tick from being filled green along its closing line.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::white, TickWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(polyline(Tick));
    return image;
}
