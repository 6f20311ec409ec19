/*
 * Paints the three result row icons as vector art on a 16-unit grid. resultIcon makes a
 * transparent square image, scales the painter to it and hands it to one draw routine per enum
 * value. resultIconList gives the fixed order in which the values are written. Each draw routine
 * sets its own pen and brush before each shape, since strokeRound leaves a round-capped pen and no
 * brush on the painter.
 */
#include "ResultIcons.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// The brush is cleared so an open path such as the tick is only stroked, and the area between its
// ends is never filled.
void strokeRound(QPainter& p, const QPainterPath& path, const QColor& colour, qreal width) {
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
}

QPainterPath tickPath(QPointF start, QPointF bend, QPointF end) {
    QPainterPath tick(start);
    tick.lineTo(bend);
    tick.lineTo(end);
    return tick;
}

// A green shield with a white tick: checked twice.
void drawVerified(QPainter& p) {
    QPainterPath shield(QPointF(8, 0.8));
    shield.lineTo(14.2, 3);
    shield.cubicTo(QPointF(14.2, 9.5), QPointF(11.5, 13), QPointF(8, 15.2));
    shield.cubicTo(QPointF(4.5, 13), QPointF(1.8, 9.5), QPointF(1.8, 3));
    shield.closeSubpath();
    QLinearGradient green(QPointF(0, 1), QPointF(0, 15));
    green.setColorAt(0, QColor(0x7c, 0xe0, 0x6a));
    green.setColorAt(1, QColor(0x1f, 0x8f, 0x2a));
    p.setPen(QPen(QColor(0x13, 0x5c, 0x1a), 1));
    p.setBrush(green);
    p.drawPath(shield);
    // The tick is stroked last so it lies on top of the filled shield.
    strokeRound(p, tickPath({4.6, 8}, {7.2, 10.6}, {11.6, 5}), Qt::white, 2);
}

// An amber triangle with an exclamation mark over a half-filled bar: kept, with losses.
void drawSalvaged(QPainter& p) {
    QPainterPath triangle(QPointF(8, 1));
    triangle.lineTo(15.2, 14.5);
    triangle.lineTo(0.8, 14.5);
    triangle.closeSubpath();
    QLinearGradient amber(QPointF(0, 1), QPointF(0, 15));
    amber.setColorAt(0, QColor(0xff, 0xe0, 0x6a));
    amber.setColorAt(1, QColor(0xf0, 0x9a, 0x10));
    p.setPen(QPen(QColor(0x9a, 0x5a, 0x00), 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(amber);
    p.drawPath(triangle);
    QPainterPath bar(QPointF(8, 5.5));
    bar.lineTo(8, 9.8);
    strokeRound(p, bar, QColor(0x40, 0x24, 0x00), 2);
    // The dot needs no outline, so the pen left by strokeRound is dropped before filling it.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x40, 0x24, 0x00));
    p.drawEllipse(QPointF(8, 12.4), 1.1, 1.1);
}

// A red disc with a white cross.
void drawFailed(QPainter& p) {
    QRadialGradient red(QPointF(6, 5), 9);
    red.setColorAt(0, QColor(0xff, 0x8a, 0x7a));
    red.setColorAt(1, QColor(0xc0, 0x18, 0x18));
    p.setPen(QPen(QColor(0x80, 0x10, 0x10), 1));
    p.setBrush(red);
    p.drawEllipse(QPointF(8, 8), 6.8, 6.8);
    QPainterPath cross(QPointF(5.2, 5.2));
    cross.lineTo(10.8, 10.8);
    // moveTo starts a second subpath, so one stroke draws both arms without joining them.
    cross.moveTo(10.8, 5.2);
    cross.lineTo(5.2, 10.8);
    strokeRound(p, cross, Qt::white, 2.2);
}

} // namespace

const QList<ResultIcon>& resultIconList() {
    static const QList<ResultIcon> icons{ResultIcon::Verified, ResultIcon::Salvaged,
                                         ResultIcon::Failed};
    return icons;
}

QImage resultIcon(ResultIcon icon, int size) {
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // For size 32 the factor is 2, so the shield point at (8, 0.8) lands at (16, 1.6) in pixels.
    p.scale(size / 16.0, size / 16.0);
    // A value outside the three cases draws nothing and leaves the image fully transparent.
    switch (icon) {
    case ResultIcon::Verified:
        drawVerified(p);
        break;
    case ResultIcon::Salvaged:
        drawSalvaged(p);
        break;
    case ResultIcon::Failed:
        drawFailed(p);
        break;
    }
    return image;
}
