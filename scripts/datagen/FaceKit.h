#pragma once

#include <QBrush>
#include <QColor>
#include <QPainterPath>
#include <QPointF>

class QPainter;

// Drawing pieces shared by the face pictures and the face icons.
namespace facekit {

// Highlight towards the upper left, a darker rim: a lit, rounded look.
QRadialGradient skinGradient(QPointF centre, qreal radius, const QColor& base);

void fillShape(QPainter& painter, const QPainterPath& shape, const QBrush& fill);
// An outline width of 0 draws no outline.
void fillShape(QPainter& painter, const QPainterPath& shape, const QBrush& fill,
               const QColor& outline, qreal outlineWidth);
void strokePath(QPainter& painter, const QPainterPath& path, const QColor& colour, qreal width);

QPainterPath segment(QPointF from, QPointF to);
// An open curve dipping by depth below centre.
QPainterPath smile(QPointF centre, qreal halfWidth, qreal depth);
// A closed mouth: curved bottom, nearly straight top.
QPainterPath openMouth(QPointF centre, qreal halfWidth, qreal depth);
QPainterPath wavyLine(QPointF centre, qreal halfWidth, qreal amplitude, int halfWaves);
// A closed, smiling eye: an arch.
QPainterPath happyEye(QPointF centre, qreal halfWidth, qreal height);
// A closed curve through the points, smoothed.
QPainterPath smoothClosedPath(const QList<QPointF>& points);

// White of the eye, pupil and highlight; look moves the pupil, each axis in -1..1.
void drawEye(QPainter& painter, QPointF centre, qreal rx, qreal ry, QPointF look, qreal pupilRatio,
             const QColor& outline);
void drawSweatDrop(QPainter& painter, QPointF tip, qreal size);
void drawCheek(QPainter& painter, QPointF centre, qreal rx, qreal ry);

} // namespace facekit
