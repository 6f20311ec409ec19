/*
 * Draws one of 35 small 32-pixel faces chosen by index. lookFor maps the index to a Look of skin,
 * eyes, mouth, extra, accent colour and cheeks, and faceIcon paints it back to front: the part of
 * an extra that sits behind the head, the shaded head, cheeks, eyes, mouth, then the front part of
 * the extra. The head is a circle of radius 12.5 at (16, 17.5), spanning x 3.5 to 28.5 and y 5 to
 * 30, and every feature is placed by absolute coordinates around it.
 */
#include "FaceIcons.h"

#include "FaceKit.h"

#include <QPainter>

#include <iterator>

using namespace facekit;

namespace {

// Each Count ends its enum for the modulo arithmetic in lookFor, and the switches draw nothing for
// it.
enum class Eyes { Dots, Round, Happy, Wink, Shades, Count };
enum class Mouth { Smile, Grin, Surprised, Tongue, Smirk, Count };
enum class Extra { None, PartyHat, Bow, Headphones, Tuft, Cap, Count };

const QColor Skins[] = {
    QColor(0xff, 0xd2, 0x1f), QColor(0xff, 0x9a, 0x3c), QColor(0xff, 0x8f, 0xb8),
    QColor(0x6f, 0xd3, 0x5a), QColor(0x5f, 0xb8, 0xff), QColor(0xb4, 0x8c, 0xff),
    QColor(0xe0, 0xb2, 0x7a),
};
constexpr int SkinCount = int(std::size(Skins));
static_assert(SkinCount * int(Eyes::Count) == FaceIconCount,
              "every skin and eye pair appears once, so no two icons are alike");

const QColor Accents[] = {QColor(0xe8, 0x3b, 0x4c), QColor(0x2f, 0x6f, 0xd8),
                          QColor(0x2a, 0xa8, 0x6a), QColor(0x8a, 0x3f, 0xc8)};

const QPointF Centre(16, 17.5);
constexpr qreal Radius = 12.5;
const QColor Ink(0x33, 0x22, 0x14);
const QColor MouthRed(0x9a, 0x22, 0x2a);
const QColor TonguePink(0xff, 0x7a, 0x8a);

struct Look {
    QColor skin;
    Eyes eyes;
    Mouth mouth;
    Extra extra;
    QColor accent;
    bool cheeks;
};

// Spread the features so neighbouring numbers differ in more than one way.
Look lookFor(int index) {
    // The index is expected in 0..34: row = index / 7 picks the eye style 0..4 and index % 7 the
    // skin, so each skin and eye pair comes once. Index 9 gives Round eyes, skin 2, mouth (9 + 2)
    // % 5 = Grin, extra 47 % 6 = Cap, accent 28 % 4 = 0 and cheeks; index 10 moves to skin 3,
    // Surprised, Tuft, accent 3 and no cheeks.
    const int row = index / SkinCount;
    return {Skins[index % SkinCount],
            Eyes(row),
            Mouth((index + 2 * row) % int(Mouth::Count)),
            Extra((index * 5 + row * 2) % int(Extra::Count)),
            Accents[(index * 3 + row) % int(std::size(Accents))],
            index % 3 == 0};
}

// A solid ink oval with a small white glint up and to the left.
void drawDotEye(QPainter& p, QPointF at) {
    p.setPen(Qt::NoPen);
    p.setBrush(Ink);
    p.drawEllipse(at, 1.8, 2.4);
    p.setBrush(QColor(255, 255, 255, 220));
    p.drawEllipse(at + QPointF(-0.6, -0.9), 0.65, 0.65);
}

// outline is used only by the Round style, whose eyes have whites.
void drawEyes(QPainter& p, Eyes eyes, const QColor& outline) {
    const QPointF left(11, 15.5);
    const QPointF right(21, 15.5);
    switch (eyes) {
    case Eyes::Dots:
        drawDotEye(p, left);
        drawDotEye(p, right);
        break;
    case Eyes::Round:
        drawEye(p, left, 3.3, 3.7, QPointF(0.3, 0.2), 0.55, outline);
        drawEye(p, right, 3.3, 3.7, QPointF(0.3, 0.2), 0.55, outline);
        break;
    case Eyes::Happy:
        strokePath(p, happyEye(left, 2.8, 2.4), Ink, 1.5);
        strokePath(p, happyEye(right, 2.8, 2.4), Ink, 1.5);
        break;
    case Eyes::Wink:
        drawDotEye(p, left);
        // The winking eye is a downward arc, the smile shape raised by 0.5.
        strokePath(p, smile(right + QPointF(0, -0.5), 2.8, 1.2), Ink, 1.5);
        break;
    case Eyes::Shades: {
        QPainterPath lenses;
        lenses.addRoundedRect(QRectF(6.5, 12.5, 8, 6), 2.2, 2.2);
        lenses.addRoundedRect(QRectF(17.5, 12.5, 8, 6), 2.2, 2.2);
        // The bridge is drawn first so the lenses, spanning x 6.5 to 14.5 and 17.5 to 25.5, cover
        // its ends at 14 and 18.
        strokePath(p, segment({14, 14}, {18, 14}), QColor(0x20, 0x20, 0x28), 1.2);
        fillShape(p, lenses, QColor(0x20, 0x22, 0x2c), QColor(0x10, 0x10, 0x14), 0.8);
        strokePath(p, segment({8.5, 14.5}, {10.5, 13.8}), QColor(255, 255, 255, 170), 1);
        strokePath(p, segment({19.5, 14.5}, {21.5, 13.8}), QColor(255, 255, 255, 170), 1);
        break;
    }
    case Eyes::Count:
        break;
    }
}

void drawMouth(QPainter& p, Mouth mouth) {
    const QPointF at(16, 22);
    switch (mouth) {
    case Mouth::Smile:
        strokePath(p, smile(at, 6, 2.8), Ink, 1.5);
        break;
    case Mouth::Grin: {
        const QPainterPath open = openMouth(at + QPointF(0, -0.5), 6.5, 4.8);
        fillShape(p, open, MouthRed, Ink, 1.1);
        p.save();
        // Clipping to the mouth crops the tongue ellipse to the part inside it; restore removes
        // the clip before any later drawing.
        p.setClipPath(open);
        p.setPen(Qt::NoPen);
        p.setBrush(TonguePink);
        p.drawEllipse(at + QPointF(0, 4.5), 3.6, 2.6);
        p.restore();
        break;
    }
    case Mouth::Surprised: {
        QPainterPath o;
        o.addEllipse(at + QPointF(0, 1), 2.2, 2.7);
        fillShape(p, o, MouthRed, Ink, 1.1);
        break;
    }
    case Mouth::Tongue: {
        QPainterPath tongue;
        tongue.addRoundedRect(QRectF(at.x() - 2.4, at.y() + 0.8, 4.8, 4.6), 2.2, 2.2);
        fillShape(p, tongue, TonguePink, MouthRed, 0.9);
        // The lip line is stroked after the tongue so it lies across the tongue's top.
        strokePath(p, smile(at, 6, 1.8), Ink, 1.5);
        break;
    }
    case Mouth::Smirk: {
        QPainterPath smirk(at + QPointF(-4.5, 1));
        // One curve from lower left to higher right gives the lopsided mouth.
        smirk.quadTo(at + QPointF(2, 2.6), at + QPointF(5.5, -1.2));
        strokePath(p, smirk, Ink, 1.5);
        break;
    }
    case Mouth::Count:
        break;
    }
}

void drawExtraBehind(QPainter& p, Extra extra) {
    // Only the headphone band goes behind: it arcs from (4.2, 17) to (27.8, 17) over the head, and
    // the head painted next covers its lower ends.
    if (extra != Extra::Headphones)
        return;
    QPainterPath band(QPointF(4.2, 17));
    band.cubicTo(QPointF(4, -2.5), QPointF(28, -2.5), QPointF(27.8, 17));
    strokePath(p, band, QColor(0x3c, 0x40, 0x4a), 2.2);
}

void drawExtraFront(QPainter& p, Extra extra, const QColor& accent) {
    const QColor dark = accent.darker(170);
    switch (extra) {
    case Extra::None:
        break;
    case Extra::PartyHat: {
        QPainterPath hat(QPointF(10.5, 8));
        hat.lineTo(21.5, 8.5);
        hat.lineTo(17.5, 0.8);
        hat.closeSubpath();
        fillShape(p, hat, accent, dark, 1);
        strokePath(p, segment({12.6, 5.6}, {19.3, 5.9}), QColor(255, 240, 120), 1.2);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xff, 0xe0, 0x40));
        p.drawEllipse(QPointF(17.5, 1.6), 1.6, 1.6);
        break;
    }
    case Extra::Bow: {
        QPainterPath bow(QPointF(23.5, 7));
        bow.lineTo(19, 3.2);
        bow.lineTo(19, 10.8);
        bow.closeSubpath();
        bow.moveTo(23.5, 7);
        bow.lineTo(28, 3.2);
        bow.lineTo(28, 10.8);
        bow.closeSubpath();
        fillShape(p, bow, accent, dark, 1);
        QPainterPath knot;
        knot.addEllipse(QPointF(23.5, 7), 1.7, 1.7);
        fillShape(p, knot, accent.lighter(130), dark, 0.8);
        break;
    }
    case Extra::Headphones:
        // The cups span x 1.5 to 5.5 and 26.5 to 30.5, straddling the head's edges at 3.5 and
        // 28.5.
        for (const qreal x : {1.5, 26.5}) {
            QPainterPath cup;
            cup.addRoundedRect(QRectF(x, 13, 4, 9), 1.8, 1.8);
            fillShape(p, cup, accent, dark, 1);
        }
        break;
    case Extra::Tuft: {
        QPainterPath tuft(QPointF(12.5, 6));
        tuft.quadTo(QPointF(12, 1.5), QPointF(9.5, 1.5));
        tuft.moveTo(16, 5.2);
        tuft.quadTo(QPointF(15.5, 0.5), QPointF(18, 0.8));
        tuft.moveTo(19.5, 6);
        tuft.quadTo(QPointF(21, 2), QPointF(24, 2.5));
        strokePath(p, tuft, QColor(0x4a, 0x30, 0x1a), 1.5);
        break;
    }
    case Extra::Cap: {
        QPainterPath head;
        head.addEllipse(Centre, Radius, Radius);
        QPainterPath crown;
        crown.addRect(QRectF(0, 0, 32, 10.5));
        // The head circle cut off at y 10.5 gives a crown that follows the top of the head exactly
        // from y 5 down.
        fillShape(p, head.intersected(crown), accent, dark, 1);
        // The brim juts to the right from the crown's lower edge.
        QPainterPath brim(QPointF(16, 10.5));
        brim.lineTo(30.5, 10.5);
        brim.quadTo(QPointF(30, 12.6), QPointF(16, 12));
        brim.closeSubpath();
        fillShape(p, brim, accent.darker(120), dark, 1);
        p.setPen(Qt::NoPen);
        p.setBrush(accent.lighter(150));
        p.drawEllipse(QPointF(16, 5.2), 1.2, 1.2);
        break;
    }
    case Extra::Count:
        break;
    }
}

} // namespace

QImage faceIcon(int index) {
    const Look look = lookFor(index);
    QImage image(FaceIconSize, FaceIconSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    // Computed once and shared by the head outline and the Round eyes.
    const QColor outline = look.skin.darker(240);
    drawExtraBehind(p, look.extra);
    QPainterPath head;
    head.addEllipse(Centre, Radius, Radius);
    fillShape(p, head, skinGradient(Centre, Radius, look.skin), outline, 1.2);
    if (look.cheeks) {
        drawCheek(p, {8.5, 20.5}, 2.6, 1.8);
        drawCheek(p, {23.5, 20.5}, 2.6, 1.8);
    }
    drawEyes(p, look.eyes, outline);
    drawMouth(p, look.mouth);
    drawExtraFront(p, look.extra, look.accent);
    return image;
}
