/*
 * Small drawing helpers for the face drawings: path builders that return QPainterPath shapes in
 * the caller's coordinates, and painting routines that bracket their pen and brush changes with
 * save and restore, leaving the caller's painter state as it was. The curve builders are quadratic
 * or cubic Béziers whose control points are placed so the curve reaches a stated depth or height.
 */
#include "FaceKit.h"

#include <QPainter>
#include <QRadialGradient>

namespace facekit {

QRadialGradient skinGradient(QPointF centre, qreal radius, const QColor& base) {
    // The focal point sits up and left of the centre by 0.35 and 0.4 of the radius; for radius 38
    // that is an offset of (−13.3, −15.2).
    QRadialGradient gradient(centre, radius, centre + QPointF(-radius * 0.35, -radius * 0.4));
    gradient.setColorAt(0.0, base.lighter(140));
    gradient.setColorAt(0.6, base);
    gradient.setColorAt(1.0, base.darker(122));
    return gradient;
}

void fillShape(QPainter& painter, const QPainterPath& shape, const QBrush& fill) {
    fillShape(painter, shape, fill, Qt::transparent, 0);
}

void fillShape(QPainter& painter, const QPainterPath& shape, const QBrush& fill,
               const QColor& outline, qreal outlineWidth) {
    painter.save();
    painter.setBrush(fill);
    // Any width of 0 or below drops the pen; the three-argument overload relies on this.
    if (outlineWidth > 0)
        painter.setPen(QPen(outline, outlineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    else
        painter.setPen(Qt::NoPen);
    painter.drawPath(shape);
    painter.restore();
}

void strokePath(QPainter& painter, const QPainterPath& path, const QColor& colour, qreal width) {
    painter.save();
    // NoBrush keeps open paths such as smiles from being filled along an implied closing line.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(path);
    painter.restore();
}

QPainterPath segment(QPointF from, QPointF to) {
    QPainterPath path(from);
    path.lineTo(to);
    return path;
}

QPainterPath smile(QPointF centre, qreal halfWidth, qreal depth) {
    QPainterPath path(centre + QPointF(-halfWidth, 0));
    // At its middle a quadratic lies half way to its control point, so a control 2 × depth down
    // puts the lowest point exactly depth below centre.
    path.quadTo(centre + QPointF(0, 2 * depth), centre + QPointF(halfWidth, 0));
    return path;
}

QPainterPath openMouth(QPointF centre, qreal halfWidth, qreal depth) {
    QPainterPath path = smile(centre, halfWidth, depth);
    // The return curve's control at depth/4 makes the top edge sag by depth/8; for depth 4.8 the
    // top dips 0.6 and the bottom 4.8.
    path.quadTo(centre + QPointF(0, depth * 0.25), centre + QPointF(-halfWidth, 0));
    path.closeSubpath();
    return path;
}

QPainterPath wavyLine(QPointF centre, qreal halfWidth, qreal amplitude, int halfWaves) {
    // halfWaves should be at least 1. Each half wave is step wide with its control 2 × amplitude
    // off the line, so it peaks at amplitude, the first one upward; halfWidth 15 with 4 half waves
    // gives steps of 7.5.
    const qreal step = 2 * halfWidth / halfWaves;
    QPointF at = centre + QPointF(-halfWidth, 0);
    QPainterPath path(at);
    for (int i = 0; i < halfWaves; ++i) {
        const qreal bulge = (i % 2 == 0 ? -2 : 2) * amplitude;
        path.quadTo(at + QPointF(step / 2, bulge), at + QPointF(step, 0));
        at += QPointF(step, 0);
    }
    return path;
}

QPainterPath happyEye(QPointF centre, qreal halfWidth, qreal height) {
    QPainterPath path(centre + QPointF(-halfWidth, height / 2));
    // Ends at height/2 below centre with the control 1.5 × height above, so the apex lands
    // height/2 above centre and the arch is height tall.
    path.quadTo(centre + QPointF(0, -height * 1.5), centre + QPointF(halfWidth, height / 2));
    return path;
}

QPainterPath smoothClosedPath(const QList<QPointF>& points) {
    // Catmull-Rom through every point, as cubic Béziers.
    const qsizetype n = points.size();
    // Needs at least one point. Indices wrap, so the n segments pass every point and the last
    // returns to points[0]; each control point lies a sixth of the neighbour-to-neighbour span
    // from its end.
    QPainterPath path(points[0]);
    for (qsizetype i = 0; i < n; ++i) {
        const QPointF p0 = points[(i + n - 1) % n];
        const QPointF p1 = points[i];
        const QPointF p2 = points[(i + 1) % n];
        const QPointF p3 = points[(i + 2) % n];
        path.cubicTo(p1 + (p2 - p0) / 6, p2 - (p3 - p1) / 6, p2);
    }
    path.closeSubpath();
    return path;
}

void drawEye(QPainter& painter, QPointF centre, qreal rx, qreal ry, QPointF look, qreal pupilRatio,
             const QColor& outline) {
    // The pupil travels 80 % of the slack between its radius and the eye's, so look within −1..1
    // keeps it inside; rx 3.3, ry 3.7, ratio 0.55 give a pupil of 1.815, and look (0.3, 0.2) moves
    // it by about (0.36, 0.30).
    const qreal pupil = qMin(rx, ry) * pupilRatio;
    QPainterPath white;
    white.addEllipse(centre, rx, ry);
    fillShape(painter, white, QColor(255, 255, 255), outline, qMax(0.8, rx * 0.12));

    const QPointF pupilCentre =
        centre + QPointF(look.x() * (rx - pupil) * 0.8, look.y() * (ry - pupil) * 0.8);
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x2a, 0x1c, 0x12));
    painter.drawEllipse(pupilCentre, pupil, pupil);
    painter.setBrush(QColor(255, 255, 255, 235));
    painter.drawEllipse(pupilCentre + QPointF(-pupil * 0.35, -pupil * 0.4), pupil * 0.32,
                        pupil * 0.32);
    painter.restore();
}

void drawSweatDrop(QPainter& painter, QPointF tip, qreal size) {
    // Three cubics run from the tip down one side, round the bottom and back up; the bottom lies
    // about 1.04 × size below the tip.
    QPainterPath drop(tip);
    drop.cubicTo(tip + QPointF(size * 0.15, size * 0.35), tip + QPointF(size * 0.55, size * 0.6),
                 tip + QPointF(size * 0.45, size * 0.85));
    drop.cubicTo(tip + QPointF(size * 0.35, size * 1.1), tip + QPointF(-size * 0.35, size * 1.1),
                 tip + QPointF(-size * 0.45, size * 0.85));
    drop.cubicTo(tip + QPointF(-size * 0.55, size * 0.6), tip + QPointF(-size * 0.15, size * 0.35),
                 tip);
    QLinearGradient water(tip, tip + QPointF(0, size));
    water.setColorAt(0.0, QColor(0xd8, 0xf2, 0xff));
    water.setColorAt(1.0, QColor(0x5a, 0xb4, 0xf0));
    fillShape(painter, drop, water, QColor(0x2a, 0x78, 0xc0), qMax(0.8, size * 0.09));
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 220));
    painter.drawEllipse(tip + QPointF(-size * 0.18, size * 0.62), size * 0.1, size * 0.16);
    painter.restore();
}

void drawCheek(QPainter& painter, QPointF centre, qreal rx, qreal ry) {
    QRadialGradient blush(centre, qMax(rx, ry));
    blush.setColorAt(0.0, QColor(255, 110, 130, 150));
    blush.setColorAt(1.0, QColor(255, 110, 130, 0));
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(blush);
    painter.drawEllipse(centre, rx, ry);
    painter.restore();
}

} // namespace facekit
