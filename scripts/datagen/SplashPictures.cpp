/*
 * Renders an edition's splash picture at SplashWidth by SplashHeight. splashPicture picks a
 * palette by style, then paints the background, the emblem, the title text and a border in that
 * order, each later layer covering the earlier ones. The Film style gets a film-frame emblem and
 * its own palette; every other style gets the disc emblem and the other palette. All helpers draw
 * into one shared painter, and the disc emblem, which translates and rotates it, saves and
 * restores its state so the title is drawn unrotated.
 */
#include "SplashPictures.h"

#include "FaceKit.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QtMath>

using namespace facekit;

namespace {

struct Palette {
    QColor top, bottom, accent, glow;
};

Palette paletteOf(SplashStyle style) {
    // Any style other than Film falls through to the second palette.
    if (style == SplashStyle::Film)
        return {QColor(0x0e, 0x4a, 0x3c), QColor(0x04, 0x1c, 0x18), QColor(0xff, 0xb3, 0x3c),
                QColor(0x5c, 0xe0, 0xb0)};
    return {QColor(0x1b, 0x2f, 0x6b), QColor(0x07, 0x0c, 0x26), QColor(0xff, 0x8a, 0x3d),
            QColor(0x6c, 0xb8, 0xff)};
}

void drawBackground(QPainter& p, const Palette& colours) {
    QLinearGradient sky(QPointF(0, 0), QPointF(0, SplashHeight));
    sky.setColorAt(0, colours.top);
    sky.setColorAt(1, colours.bottom);
    p.fillRect(QRect(0, 0, SplashWidth, SplashHeight), sky);

    // Soft light behind the emblem.
    QRadialGradient light(QPointF(120, 130), 150);
    QColor glow = colours.glow;
    // The glow fades from alpha 90 at its centre to fully transparent at radius 150, so this
    // fillRect only tints the area around the emblem.
    glow.setAlpha(90);
    light.setColorAt(0, glow);
    glow.setAlpha(0);
    light.setColorAt(1, glow);
    p.fillRect(QRect(0, 0, SplashWidth, SplashHeight), light);

    // Thin sweeping arcs, like a scan across the picture.
    for (int i = 0; i < 5; ++i) {
        // Each arc starts 40 px left of the picture and ends 40 px past its right edge, so the
        // curves run off both sides. The five arcs step down 14 px at their start and grow more
        // opaque, with alpha 28, 34, 40, 46 and 52.
        QPainterPath arc(QPointF(-40, 200 + i * 14));
        arc.cubicTo(QPointF(160, 120 + i * 10), QPointF(320, 300 - i * 8),
                    QPointF(SplashWidth + 40, 150 + i * 12));
        QColor line = colours.glow;
        line.setAlpha(28 + i * 6);
        strokePath(p, arc, line, 1.4);
    }
}

// A media disc with a repair plaster across it.
void drawDiscEmblem(QPainter& p, QPointF c, const Palette& colours) {
    QPainterPath shadow;
    // The shadow is 2 px larger in radius than the disc and offset by (3, 5), so it shows below
    // and to the right.
    shadow.addEllipse(c + QPointF(3, 5), 72, 72);
    fillShape(p, shadow, QColor(0, 0, 0, 90));

    QRadialGradient silver(c, 72, c + QPointF(-24, -30));
    silver.setColorAt(0, QColor(0xff, 0xff, 0xff));
    silver.setColorAt(0.45, QColor(0xb8, 0xc6, 0xda));
    silver.setColorAt(1, QColor(0x5a, 0x68, 0x84));
    QPainterPath disc;
    disc.addEllipse(c, 70, 70);
    QPainterPath hole;
    hole.addEllipse(c, 12, 12);
    // Subtracting the hole leaves the centre unpainted, so the background shows through it.
    fillShape(p, disc.subtracted(hole), silver, QColor(0x22, 0x2c, 0x44), 2);

    // Rainbow sheen on the data side.
    for (int ring = 0; ring < 6; ++ring) {
        QPainterPath band;
        // Ring radii run from 24 to 64 in steps of 8, all inside the disc's radius of 70, with
        // hues stepping 25 degrees from 200.
        band.addEllipse(c, 24 + ring * 8, 24 + ring * 8);
        strokePath(p, band, QColor::fromHsv(200 + ring * 25, 120, 255, 70), 3);
    }
    strokePath(p, hole, QColor(0x22, 0x2c, 0x44), 2);

    // The plaster, tilted across the disc.
    p.save();
    p.translate(c);
    // The rotation turns about the emblem centre because the painter was translated there first;
    // the restore below undoes both before the title is drawn.
    p.rotate(-35);
    QPainterPath strip;
    strip.addRoundedRect(QRectF(-82, -17, 164, 34), 16, 16);
    QLinearGradient tan(QPointF(0, -17), QPointF(0, 17));
    tan.setColorAt(0, colours.accent.lighter(125));
    tan.setColorAt(1, colours.accent.darker(115));
    fillShape(p, strip, tan, colours.accent.darker(160), 1.6);
    QPainterPath pad;
    pad.addRoundedRect(QRectF(-24, -13, 48, 26), 5, 5);
    fillShape(p, pad, QColor(0xff, 0xf4, 0xe4), colours.accent.darker(140), 1.2);
    // Five columns (x from −18 to 18 by 9) and three rows (y at −6, 0 and 6) give fifteen dots on
    // the pad.
    for (int x = -18; x <= 18; x += 9)
        for (int y = -6; y <= 6; y += 6) {
            QPainterPath dot;
            dot.addEllipse(QPointF(x, y), 1.4, 1.4);
            fillShape(p, dot, colours.accent.darker(130));
        }
    p.restore();
}

// A film frame with a stitched seam across a tear.
void drawFilmEmblem(QPainter& p, QPointF c, const Palette& colours) {
    const QRectF frame(c.x() - 66, c.y() - 56, 132, 112);
    QPainterPath shadow;
    shadow.addRoundedRect(frame.translated(3, 5), 10, 10);
    fillShape(p, shadow, QColor(0, 0, 0, 90));

    QPainterPath strip;
    strip.addRoundedRect(frame, 10, 10);
    fillShape(p, strip, QColor(0x1a, 0x1e, 0x22), QColor(0x05, 0x06, 0x08), 2);
    for (int i = 0; i < 6; ++i) {
        for (const qreal x : {frame.left() + 9, frame.right() - 21}) {
            QPainterPath hole;
            // Six rows 17.5 apart, starting 8 below the frame top, put the last hole's bottom at
            // 105.5, inside the 112-high frame.
            hole.addRoundedRect(QRectF(x, frame.top() + 8 + i * 17.5, 12, 10), 2, 2);
            fillShape(p, hole, QColor(0xe8, 0xe4, 0xd8));
        }
    }
    // With the 132 by 112 frame, the picture is 72 by 92, leaving 30 px on each side for the
    // sprocket holes.
    const QRectF picture(frame.left() + 30, frame.top() + 10, frame.width() - 60,
                         frame.height() - 20);
    QLinearGradient scene(picture.topLeft(), picture.bottomLeft());
    scene.setColorAt(0, colours.glow.lighter(130));
    scene.setColorAt(0.6, colours.glow.darker(120));
    scene.setColorAt(1, colours.top);
    QPainterPath view;
    view.addRect(picture);
    fillShape(p, view, scene);
    QPainterPath sun;
    sun.addEllipse(picture.center() + QPointF(14, -20), 11, 11);
    fillShape(p, sun, colours.accent);
    QPainterPath hills(picture.bottomLeft());
    hills.quadTo(picture.center() + QPointF(-10, 0), picture.center() + QPointF(8, 22));
    hills.quadTo(picture.bottomRight() + QPointF(-10, -40), picture.bottomRight());
    hills.closeSubpath();
    fillShape(p, hills, colours.bottom.lighter(160));

    // The tear, closed by stitches.
    QPainterPath tear(QPointF(picture.left(), picture.center().y() + 4));
    const int zigs = 6;
    // Six segments cross the picture; odd steps go 6 above the centre line and even steps 6 below
    // it, giving the zigzag.
    for (int i = 1; i <= zigs; ++i)
        tear.lineTo(picture.left() + picture.width() * i / zigs,
                    picture.center().y() + ((i % 2) ? -6 : 6));
    strokePath(p, tear, QColor(0x10, 0x10, 0x10), 2.2);
    for (int i = 0; i < 7; ++i) {
        // Seven stitches are spread over the picture width less 5 on each side; with a width of 72
        // the step is 62 / 6, about 10.3.
        const qreal x = picture.left() + 5 + i * (picture.width() - 10) / 6;
        strokePath(p,
                   segment(QPointF(x - 4, picture.center().y() - 10),
                           QPointF(x + 4, picture.center().y() + 10)),
                   colours.accent.lighter(120), 2.4);
    }
}

void drawTitle(QPainter& p, const SplashBrand& brand, const Palette& colours) {
    // The text column starts at x 230, right of the emblem, and is 230 wide in the 480-wide
    // picture.
    const QRectF area(230, 60, SplashWidth - 250, 160);

    QFont brandFont(QStringLiteral("DejaVu Sans"));
    brandFont.setPixelSize(40);
    brandFont.setBold(true);
    p.setFont(brandFont);
    p.setPen(QColor(0, 0, 0, 110));
    // Drawing the same text first, 2 px down and right in translucent black, gives it a drop
    // shadow.
    p.drawText(area.translated(2, 2), Qt::AlignLeft | Qt::AlignTop, brand.brandName);
    p.setPen(Qt::white);
    p.drawText(area, Qt::AlignLeft | Qt::AlignTop, brand.brandName);

    QFont titleFont(QStringLiteral("DejaVu Sans"));
    titleFont.setPixelSize(22);
    p.setFont(titleFont);
    p.setPen(colours.accent);
    // The title starts 52 px below the brand name and wraps within the column.
    p.drawText(area.adjusted(0, 52, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
               brand.productTitle);

    strokePath(p, segment(QPointF(area.left(), 150), QPointF(area.right(), 150)),
               QColor(255, 255, 255, 90), 1);
    QFont smallFont(QStringLiteral("DejaVu Sans"));
    smallFont.setPixelSize(12);
    p.setFont(smallFont);
    p.setPen(QColor(0xd8, 0xe0, 0xf0));
    p.drawText(QRectF(area.left(), 158, area.width(), 20), Qt::AlignLeft | Qt::AlignTop,
               brand.companyName);
    // This line is right-aligned, with 16 px kept from the right edge and its box 28 px above the
    // bottom.
    p.drawText(QRectF(0, SplashHeight - 28, SplashWidth - 16, 20), Qt::AlignRight | Qt::AlignTop,
               QStringLiteral("Starting…"));
}

} // namespace

QImage splashPicture(const SplashBrand& brand) {
    // The image is not filled first because drawBackground covers every pixel.
    QImage image(SplashWidth, SplashHeight, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const Palette colours = paletteOf(brand.style);
    drawBackground(p, colours);
    const QPointF emblemCentre(120, 136);
    if (brand.style == SplashStyle::Film)
        drawFilmEmblem(p, emblemCentre, colours);
    else
        drawDiscEmblem(p, emblemCentre, colours);
    drawTitle(p, brand, colours);

    QPainterPath border;
    // Half-pixel offsets put the 1 px line on pixel centres, so it stays sharp along all four
    // edges.
    border.addRect(QRectF(0.5, 0.5, SplashWidth - 1, SplashHeight - 1));
    strokePath(p, border, colours.glow.darker(150), 1);
    return image;
}
