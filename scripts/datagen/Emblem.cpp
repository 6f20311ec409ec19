/*
 * Paints the 96-pixel emblem as stacked layers around the centre (48, 48): a faint shadow circle
 * shifted down 1.5, a chrome rim of radius 45, a blue face of radius 39 lit from the upper left, a
 * white play triangle over its own offset shadow, and a gloss. Later layers cover earlier ones, so
 * the order of the calls sets the look.
 */
#include "Emblem.h"

#include "FaceKit.h"

#include <QPainter>

using namespace facekit;

QImage playerEmblem() {
    QImage image(EmblemSize, EmblemSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(EmblemSize / 2.0, EmblemSize / 2.0);

    QPainterPath shadow;
    shadow.addEllipse(centre + QPointF(0, 1.5), 46, 46);
    fillShape(p, shadow, QColor(0, 0, 0, 50));

    QLinearGradient chrome(QPointF(0, 2), QPointF(0, 94));
    chrome.setColorAt(0, QColor(0xf4, 0xf7, 0xfb));
    chrome.setColorAt(0.5, QColor(0x9a, 0xa8, 0xba));
    chrome.setColorAt(1, QColor(0x4a, 0x58, 0x6c));
    QPainterPath rim;
    rim.addEllipse(centre, 45, 45);
    fillShape(p, rim, chrome, QColor(0x2c, 0x36, 0x46), 1.2);

    QRadialGradient deep(centre, 39, centre + QPointF(-10, -14));
    deep.setColorAt(0, QColor(0x6c, 0xd4, 0xff));
    deep.setColorAt(0.55, QColor(0x1c, 0x7c, 0xe0));
    deep.setColorAt(1, QColor(0x0a, 0x2c, 0x78));
    QPainterPath face;
    face.addEllipse(centre, 39, 39);
    fillShape(p, face, deep, QColor(0x0c, 0x24, 0x50), 1.2);

    // Soft shadow under the triangle, then the triangle itself.
    QPainterPath play(QPointF(38, 28));
    play.lineTo(70, 48);
    play.lineTo(38, 68);
    play.closeSubpath();
    // save and restore confine the shadow's (1.5, 2.5) offset; its 6-wide outline in the fill
    // colour spreads it a little beyond the triangle's own 4-wide white rounding.
    p.save();
    p.translate(1.5, 2.5);
    fillShape(p, play, QColor(0, 0x18, 0x48, 90), QColor(0, 0x18, 0x48, 90), 6);
    p.restore();
    QLinearGradient white(QPointF(0, 28), QPointF(0, 68));
    white.setColorAt(0, Qt::white);
    white.setColorAt(1, QColor(0xdc, 0xea, 0xf8));
    fillShape(p, play, white, Qt::white, 4);

    QLinearGradient gloss(QPointF(0, 10), QPointF(0, 50));
    gloss.setColorAt(0, QColor(255, 255, 255, 170));
    gloss.setColorAt(1, QColor(255, 255, 255, 0));
    QPainterPath highlight;
    highlight.addEllipse(QRectF(centre.x() - 30, 12, 60, 38));
    // Intersecting with the face keeps the gloss off the rim.
    fillShape(p, highlight.intersected(face), gloss);
    return image;
}
