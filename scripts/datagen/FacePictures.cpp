/*
 * Draws the face picture for one pane in one mood. Characters pairs each pane, counted from 1,
 * with a skin colour and a drawing function; facePicture paints the shared backdrop in image
 * pixels, then moves the origin to the face centre, squeezes x, lays a ground shadow and calls the
 * character's function. Each character function draws in that face-centred space and chooses
 * features by comparing the mood with Mood::Relieved, so any other mood gets the uneasy variant;
 * only the frog also tests Mood::Worried.
 */
#include "FacePictures.h"

#include "FaceKit.h"

#include <QPainter>

using namespace facekit;

namespace {

const QColor Ink(0x3a, 0x24, 0x10);

// The base colour passed to draw, from which it derives outlines and shading.
struct Character {
    QColor skin;
    void (*draw)(QPainter&, const QColor& skin, Mood mood);
};

QPainterPath circle(QPointF centre, qreal rx, qreal ry) {
    QPainterPath path;
    path.addEllipse(centre, rx, ry);
    return path;
}

void drawSunny(QPainter& p, const QColor& skin, Mood mood) {
    const QColor outline = skin.darker(250);
    fillShape(p, circle({0, 0}, 38, 38), skinGradient({0, 0}, 38, skin), outline, 2.4);
    if (mood == Mood::Relieved) {
        for (const qreal side : {-1.0, 1.0}) {
            p.setPen(Qt::NoPen);
            p.setBrush(Ink);
            p.drawEllipse(QPointF(13 * side, -10), 5, 8);
            p.setBrush(QColor(255, 255, 255, 230));
            p.drawEllipse(QPointF(13 * side - 1.5, -13.5), 1.8, 2.4);
            drawCheek(p, {24 * side, 8}, 7, 5);
        }
        // The mouth shape is kept to clip the tongue, so only its part inside the mouth shows.
        const QPainterPath mouth = openMouth({0, 7}, 21, 17);
        fillShape(p, mouth, QColor(0x8c, 0x1d, 0x1d), outline, 2.2);
        p.save();
        p.setClipPath(mouth);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xff, 0x7a, 0x8a));
        p.drawEllipse(QPointF(0, 25), 11, 8);
        p.restore();
    } else {
        for (const qreal side : {-1.0, 1.0}) {
            // Worried brows rise from the outer end at y −18 to the inner end at −27.
            QPainterPath brow(QPointF(22 * side, -18));
            brow.quadTo(QPointF(15 * side, -22), QPointF(7 * side, -27));
            strokePath(p, brow, Ink, 3);
            p.setPen(Qt::NoPen);
            p.setBrush(Ink);
            p.drawEllipse(QPointF(13 * side, -7), 4, 5.5);
            p.setBrush(QColor(255, 255, 255, 230));
            p.drawEllipse(QPointF(13 * side - 1, -9.5), 1.4, 1.8);
        }
        strokePath(p, wavyLine({0, 17}, 15, 2.6, 4), Ink, 3);
        drawSweatDrop(p, {26, -30}, 13);
    }
}

void drawRobot(QPainter& p, const QColor& skin, Mood mood) {
    const QColor outline = skin.darker(230);
    const QColor screen(0x14, 0x24, 0x3a);
    const bool relieved = mood == Mood::Relieved;
    const QColor glow = relieved ? QColor(0x6f, 0xf7, 0xff) : QColor(0xff, 0xb1, 0x3b);

    // The antenna's foot at y −30 lies inside the head's top at −31, and the ears at x ±35 to ±43
    // meet its sides, so drawing them first lets the head hide the joins.
    strokePath(p, segment({0, -30}, {0, -40}), outline, 3);
    const QColor bulb = relieved ? QColor(0x5d, 0xf0, 0x7a) : QColor(0xff, 0x55, 0x44);
    fillShape(p, circle({0, -43}, 5, 5), skinGradient({0, -43}, 5, bulb), outline, 1.6);

    QLinearGradient metal(QPointF(0, -10), QPointF(0, 12));
    metal.setColorAt(0, QColor(0xd6, 0xdc, 0xe4));
    metal.setColorAt(1, QColor(0x78, 0x84, 0x94));
    for (const qreal side : {-1.0, 1.0}) {
        QPainterPath ear;
        ear.addRoundedRect(QRectF(side < 0 ? -43 : 35, -10, 8, 20), 3, 3);
        fillShape(p, ear, metal, outline, 1.8);
    }

    QPainterPath head;
    head.addRoundedRect(QRectF(-35, -31, 70, 66), 14, 14);
    QLinearGradient shell(QPointF(0, -31), QPointF(0, 35));
    shell.setColorAt(0, skin.lighter(145));
    shell.setColorAt(0.5, skin);
    shell.setColorAt(1, skin.darker(125));
    fillShape(p, head, shell, outline, 2.4);

    QPainterPath visor;
    visor.addRoundedRect(QRectF(-27, -20, 54, 24), 8, 8);
    fillShape(p, visor, screen, outline, 1.6);
    QPainterPath grille;
    grille.addRoundedRect(QRectF(-18, 11, 36, 15), 5, 5);
    fillShape(p, grille, screen, outline, 1.6);

    for (const qreal side : {-1.0, 1.0}) {
        if (relieved) {
            // A wide translucent stroke under a thin solid one in the same glow colour gives each
            // happy eye a halo.
            strokePath(p, happyEye({13 * side, -6}, 7, 6),
                       QColor(glow.red(), glow.green(), glow.blue(), 90), 6.5);
            strokePath(p, happyEye({13 * side, -6}, 7, 6), glow, 3.2);
            drawCheek(p, {26 * side, 15}, 5, 3.5);
        } else {
            strokePath(p, segment({21 * side, -12}, {6 * side, -16}), glow, 2.4);
            p.setPen(Qt::NoPen);
            p.setBrush(glow);
            p.drawEllipse(QPointF(13 * side, -5), 3.6, 3.6);
        }
    }
    if (relieved) {
        strokePath(p, smile({0, 14}, 12, 4.5), glow, 2.6);
    } else {
        QPainterPath zigzag(QPointF(-13, 18.5));
        // Seven points from x −13 to 13 in steps of 26/6, alternating y 15.5 and 21.5 after the
        // start at 18.5, keep the zigzag inside the grille's 11 to 26.
        for (int i = 1; i <= 6; ++i)
            zigzag.lineTo(-13 + i * 26.0 / 6, i % 2 ? 15.5 : 21.5);
        strokePath(p, zigzag, glow, 2.2);
        drawSweatDrop(p, {33, -36}, 12);
    }
}

void drawFrog(QPainter& p, const QColor& skin, Mood mood) {
    const QColor outline = skin.darker(260);
    QPainterPath body = circle({0, 5}, 39, 29);
    // Uniting the body oval with the two eye bumps before filling gives one outline around the
    // whole silhouette.
    body = body.united(circle({-18, -22}, 15, 15)).united(circle({18, -22}, 15, 15));
    fillShape(p, body, skinGradient({0, -4}, 44, skin), outline, 2.4);

    for (const qreal side : {-1.0, 1.0}) {
        const QPointF eye(18 * side, -23);
        if (mood == Mood::Relieved) {
            drawEye(p, eye, 10.5, 10.5, QPointF(-0.3 * side, 0.1), 0.62, outline);
            drawCheek(p, {28 * side, 14}, 7, 5);
        } else {
            drawEye(p, eye, 10.5, 10.5, QPointF(0.2 * side, 0.9), 0.45, outline);
            // A heavy lid, lower at the outer corner.
            QPainterPath lid(eye + QPointF(-12 * side, 1));
            lid.lineTo(eye + QPointF(12 * side, -6));
            lid.lineTo(eye + QPointF(12 * side, -14));
            lid.lineTo(eye + QPointF(-12 * side, -14));
            lid.closeSubpath();
            // Clipped to the eye, the lid polygon covers its top; the edge runs from 1 below the
            // eye centre on the side towards the middle of the face to 6 above it on the far side.
            // The lid line and a fresh eye outline follow the restore because the lid fill covered
            // part of the first outline.
            p.save();
            p.setClipPath(circle(eye, 10.5, 10.5));
            fillShape(p, lid, skin.darker(108));
            p.restore();
            strokePath(p,
                       segment(eye + QPointF(-10.5 * side, 0.6), eye + QPointF(10.5 * side, -5.6)),
                       outline, 2);
            p.setPen(QPen(outline, 2.4, Qt::SolidLine, Qt::RoundCap));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(eye, 10.5, 10.5);
        }
        p.setPen(Qt::NoPen);
        p.setBrush(outline);
        // Two small nostrils in the outline colour, drawn for every mood.
        p.drawEllipse(QPointF(4.5 * side, -3), 1.5, 1.2);
    }
    if (mood == Mood::Relieved)
        strokePath(p, smile({0, 9}, 27, 8), outline, 3);
    else
        strokePath(p, wavyLine({0, 15}, 14, 2.4, 4), outline, 3);
    // Only Worried adds the drop, while the wavy mouth and heavy lids go with every mood other
    // than Relieved.
    if (mood == Mood::Worried)
        drawSweatDrop(p, {34, -4}, 11);
}

void drawCat(QPainter& p, const QColor& skin, Mood mood) {
    const QColor outline = skin.darker(250);
    // Ears come first so the head drawn after covers their bases.
    for (const qreal side : {-1.0, 1.0}) {
        QPainterPath ear(QPointF(-35 * side, -10));
        ear.lineTo(-30 * side, -43);
        ear.lineTo(-7 * side, -31);
        ear.closeSubpath();
        fillShape(p, ear, skinGradient({-25 * side, -30}, 20, skin), outline, 2.4);
        QPainterPath inner(QPointF(-30 * side, -17));
        inner.lineTo(-28 * side, -35);
        inner.lineTo(-15 * side, -28);
        inner.closeSubpath();
        fillShape(p, inner, QColor(0xff, 0xb3, 0xc0));
    }
    fillShape(p, circle({0, 3}, 38, 34), skinGradient({0, 3}, 38, skin), outline, 2.4);
    fillShape(p, circle({0, 17}, 17, 12), QColor(0xff, 0xf1, 0xdf));

    for (const qreal side : {-1.0, 1.0}) {
        for (int i = 0; i < 3; ++i) {
            // Three whiskers per side start 3.5 apart at x ±13 and fan out to tips 8 apart at x
            // ±40, at heights 9, 17 and 25.
            strokePath(p, segment({13 * side, 15 + i * 3.5}, {40 * side, 9 + i * 8.0}), outline,
                       1.3);
        }
        if (mood == Mood::Relieved) {
            strokePath(p, happyEye({15 * side, -5}, 8, 7), Ink, 3.2);
            drawCheek(p, {26 * side, 8}, 6, 4);
        } else {
            // The worried eyes look up and towards the middle, under brows whose inner ends sit
            // higher.
            drawEye(p, {15 * side, -5}, 8, 9, QPointF(-0.2 * side, -0.6), 0.5, outline);
            strokePath(p, segment({25 * side, -17}, {9 * side, -23}), Ink, 2.8);
        }
    }
    QPainterPath nose(QPointF(-4.5, 8));
    nose.lineTo(4.5, 8);
    nose.lineTo(0, 13);
    nose.closeSubpath();
    fillShape(p, nose, QColor(0xf0, 0x6e, 0x8c), outline, 1.4);

    if (mood == Mood::Relieved) {
        fillShape(p, openMouth({0, 17}, 8, 7), QColor(0x9a, 0x22, 0x2a), Ink, 1.8);
        QPainterPath lips(QPointF(-9, 15));
        // The lips form a w hanging from the nose's point at (0, 13) over the open mouth.
        lips.quadTo(QPointF(-4.5, 19), QPointF(0, 13));
        lips.quadTo(QPointF(4.5, 19), QPointF(9, 15));
        strokePath(p, lips, Ink, 2);
    } else {
        strokePath(p, wavyLine({0, 22}, 8, 1.6, 4), Ink, 2.2);
        drawSweatDrop(p, {28, -26}, 12);
    }
}

// Indexed by pane − 1, so the first entry belongs to pane 1.
const Character Characters[FacePaneCount] = {
    {QColor(0xff, 0xcc, 0x1a), drawSunny},
    {QColor(0x4f, 0x8f, 0xdc), drawRobot},
    {QColor(0x5c, 0xc2, 0x48), drawFrog},
    {QColor(0xff, 0x94, 0x2a), drawCat},
};

void drawBackdrop(QPainter& p, const QColor& skin, Mood mood) {
    // One backdrop for every pane, so the overlapping panes read as one strip.
    QLinearGradient sky(QPointF(0, 0), QPointF(0, FacePictureSize));
    sky.setColorAt(0, QColor(0xf6, 0xf9, 0xfd));
    sky.setColorAt(1, QColor(0xd9, 0xe4, 0xf0));
    p.fillRect(QRectF(0, 0, FacePictureSize, FacePictureSize), sky);

    // The glow fades out before the part of the pane that its neighbours cover.
    QColor tint = mood == Mood::Relieved ? skin.lighter(120) : QColor(0x8c, 0x9c, 0xb8);
    // A radius-1 gradient at the origin, stretched by the brush transform into an ellipse of radii
    // 36 across and 50 down about the picture's centre; beyond it the fully transparent last stop
    // carries on, leaving the sky untouched.
    QRadialGradient glow(QPointF(0, 0), 1);
    tint.setAlpha(mood == Mood::Relieved ? 150 : 110);
    glow.setColorAt(0, tint);
    // Both stops share the tint's colour and differ only in alpha, so the fade keeps its hue.
    tint.setAlpha(0);
    glow.setColorAt(1, tint);
    QBrush brush(glow);
    brush.setTransform(
        QTransform::fromTranslate(FacePictureSize / 2.0, FacePictureSize / 2.0).scale(36, 50));
    p.fillRect(QRectF(0, 0, FacePictureSize, FacePictureSize), brush);
}

} // namespace

QImage facePicture(int pane, Mood mood) {
    // pane counts from 1 and is expected in 1..FacePaneCount.
    const Character& character = Characters[pane - 1];
    QImage image(FacePictureSize, FacePictureSize, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The backdrop is painted before the translate and scale, so its brush transform works in
    // plain image pixels.
    drawBackdrop(p, character.skin, mood);

    // The panes stretch the picture to 123 x 102, so the face is drawn narrower to look round
    // there; the outer 19 pixels of a pane hide under its neighbours, hence the side margins.
    p.translate(FacePictureSize / 2.0, 55);
    p.scale(102.0 / 123.0, 1.0);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x40, 0x50, 0x70, 45));
    // A flat translucent oval 41 units below the face centre serves as its ground shadow.
    p.drawEllipse(QPointF(0, 41), 30, 5);
    character.draw(p, character.skin, mood);
    return image;
}
