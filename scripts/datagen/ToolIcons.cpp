/*
 * Paints the toolbar icons as vector art on a 16-unit grid at any square size. toolIcon scales the
 * painter, wraps it in a Canvas with the scale and a big flag, and dispatches to one draw routine
 * per icon. The routines build paths and fill them with gradient brushes, adding extra strokes and
 * details only when big is set. Several icons are built from helpers: the file icons draw a
 * document and then a badge, and the magnifier and spanner draw a text page first. smallIconList
 * and bigIconList give the fixed order of icons made at each size, and the big list leaves out the
 * Tick.
 */
#include "ToolIcons.h"

#include "FaceKit.h"

#include <QPainter>
#include <QtMath>

#include <iterator>

using namespace facekit;

namespace {

// Geometry is on a 16-unit grid with lines on half units, so the 16 px images stay sharp;
// the 48 px images add the detail that a 16 px one cannot hold.
struct Canvas {
    // The painter is already scaled by toolIcon, so every coordinate below is in grid units.
    QPainter& p;
    // This is pixels per unit: 1 at 16 px and 3 at 48 px.
    qreal scale;
    // This is set when the image is larger than 24 px, and it turns on the extra detail.
    bool big;

    // A width in pixels, as units.
    qreal px(qreal pixels) const { return pixels / scale; }
    // At 16 px the outline is 1 unit; at 48 px it is 2 / 3 unit, which is 2 pixels.
    qreal outline() const { return px(big ? 2.0 : 1.0); }
};

QPainterPath disc(QPointF centre, qreal radius) {
    QPainterPath path;
    path.addEllipse(centre, radius, radius);
    return path;
}

QRadialGradient glossy(QPointF centre, qreal radius, const QColor& light, const QColor& dark) {
    // The focal point sits up and to the left of the centre, by 0.4 and 0.5 of the radius, so the
    // bright spot reads as light from the upper left.
    QRadialGradient gradient(centre, radius, centre + QPointF(-radius * 0.4, -radius * 0.5));
    gradient.setColorAt(0, light);
    gradient.setColorAt(1, dark);
    return gradient;
}

void drawShine(const Canvas& c, QPointF centre, qreal radius) {
    // The gradient runs from the top of the disc down to its centre, fading from white at alpha
    // 150 to transparent.
    QLinearGradient shine(centre + QPointF(0, -radius), centre);
    shine.setColorAt(0, QColor(255, 255, 255, 150));
    shine.setColorAt(1, QColor(255, 255, 255, 0));
    // save and restore keep this helper's pen and brush from leaking into the caller's next
    // shapes.
    c.p.save();
    c.p.setPen(Qt::NoPen);
    c.p.setBrush(shine);
    c.p.drawEllipse(
        QRectF(centre.x() - radius * 0.7, centre.y() - radius * 0.92, radius * 1.4, radius * 0.95));
    c.p.restore();
}

void drawGlobe(const Canvas& c) {
    const QPointF centre(8, 8);
    const qreal r = 6.5;
    const QPainterPath ball = disc(centre, r);
    fillShape(c.p, ball, glossy(centre, r, QColor(0x9c, 0xdc, 0xff), QColor(0x1a, 0x66, 0xc8)));

    c.p.save();
    // The clip keeps the land and the grid lines inside the ball; the restore below removes it
    // before the shine and the outline.
    c.p.setClipPath(ball);
    QLinearGradient grass(QPointF(0, 3), QPointF(0, 14));
    grass.setColorAt(0, QColor(0x7e, 0xd8, 0x5a));
    grass.setColorAt(1, QColor(0x2e, 0x8c, 0x2a));
    const QPainterPath land = smoothClosedPath({{3.2, 4.6},
                                                {6.4, 3.0},
                                                {7.3, 5.2},
                                                {6.0, 7.2},
                                                {6.9, 9.6},
                                                {5.9, 13.2},
                                                {4.6, 10.2},
                                                {2.6, 7.6}})
                                  .united(smoothClosedPath({{9.0, 3.3},
                                                            {12.4, 3.8},
                                                            {14.2, 6.6},
                                                            {12.3, 8.2},
                                                            {12.2, 11.0},
                                                            {10.4, 13.4},
                                                            {9.4, 10.0},
                                                            {8.7, 7.6},
                                                            {9.9, 6.2}}));
    // At 16 px the land is passed an outline width of 0; at larger sizes it gets a 1-pixel coast.
    fillShape(c.p, land, grass, QColor(0x1f, 0x6a, 0x22), c.big ? c.px(1) : 0);
    // The extra lines are an equator plus one narrow and one wide ellipse, drawn only at sizes
    // where they stay legible.
    if (c.big) {
        const QColor grid(255, 255, 255, 110);
        strokePath(c.p, segment({1, 8}, {15, 8}), grid, c.px(1.2));
        QPainterPath lines;
        lines.addEllipse(centre, r * 0.45, r);
        lines.addEllipse(centre, r, r * 0.45);
        strokePath(c.p, lines, grid, c.px(1.2));
    }
    c.p.restore();
    drawShine(c, centre, r);
    // The outline is drawn last, with no brush, so it sits over the clipped land and the shine.
    fillShape(c.p, ball, Qt::NoBrush, QColor(0x15, 0x42, 0x80), c.outline());
}

void drawEnvelope(const Canvas& c) {
    const QRectF body(1.5, 3.5, 13, 9);
    QLinearGradient paper(body.topLeft(), body.bottomLeft());
    paper.setColorAt(0, QColor(0xff, 0xff, 0xfb));
    paper.setColorAt(1, QColor(0xe6, 0xdf, 0xc6));
    const QColor edge(0x86, 0x72, 0x42);
    QPainterPath shape;
    shape.addRect(body);
    fillShape(c.p, shape, paper);

    QPainterPath folds(body.bottomLeft());
    // The fold lines run from the bottom corners towards the middle and end under the flap, which
    // covers their inner ends.
    folds.lineTo(6.5, 8);
    folds.moveTo(body.bottomRight());
    folds.lineTo(9.5, 8);
    strokePath(c.p, folds, QColor(0xb8, 0xa8, 0x80), c.px(1));

    QPainterPath flap(body.topLeft());
    flap.lineTo(8, 9);
    flap.lineTo(body.topRight());
    flap.closeSubpath();
    QLinearGradient flapShade(QPointF(0, 3.5), QPointF(0, 9));
    flapShade.setColorAt(0, QColor(0xfb, 0xf6, 0xe4));
    flapShade.setColorAt(1, QColor(0xd8, 0xcd, 0xa8));
    // The flap's outline is 0.8 of the body's, so the edge around the whole envelope stays the
    // strongest line.
    fillShape(c.p, flap, flapShade, edge, c.outline() * 0.8);
    // The body outline is drawn again on top, since the flap's fill covers part of the top edge.
    fillShape(c.p, shape, Qt::NoBrush, edge, c.outline());
    if (c.big) {
        QPainterPath seal = disc({8, 8.6}, 1.3);
        fillShape(c.p, seal,
                  glossy({8, 8.6}, 1.3, QColor(0xff, 0x80, 0x70), QColor(0xb0, 0x18, 0x18)),
                  QColor(0x80, 0x10, 0x10), c.px(1));
    }
}

void drawHelp(const Canvas& c) {
    const QPointF centre(8, 8);
    const qreal r = 6.5;
    fillShape(c.p, disc(centre, r),
              glossy(centre, r, QColor(0x8c, 0xc8, 0xff), QColor(0x16, 0x56, 0xbe)));
    drawShine(c, centre, r);
    fillShape(c.p, disc(centre, r), Qt::NoBrush, QColor(0x10, 0x3a, 0x80), c.outline());

    QPainterPath hook(QPointF(5.8, 6.3));
    hook.cubicTo(QPointF(5.8, 3.6), QPointF(10.3, 3.6), QPointF(10.3, 6.1));
    hook.cubicTo(QPointF(10.3, 7.7), QPointF(8, 7.6), QPointF(8, 9.6));
    strokePath(c.p, hook, Qt::white, c.big ? 1.6 : 1.7);
    c.p.setPen(Qt::NoPen);
    c.p.setBrush(Qt::white);
    // The dot is filled without a pen, so it stays exactly 2 units across.
    c.p.drawEllipse(QPointF(8, 12), 1.0, 1.0);
}

void drawDocument(const Canvas& c) {
    // The page has its top-right corner cut from (9.5, 0.5) to (12.5, 3.5); the fold below fills
    // that cut as a triangle.
    QPainterPath page(QPointF(2.5, 0.5));
    page.lineTo(9.5, 0.5);
    page.lineTo(12.5, 3.5);
    page.lineTo(12.5, 14.5);
    page.lineTo(2.5, 14.5);
    page.closeSubpath();
    QLinearGradient paper(QPointF(2, 0), QPointF(13, 15));
    paper.setColorAt(0, Qt::white);
    paper.setColorAt(1, QColor(0xdc, 0xe4, 0xee));
    const QColor edge(0x5f, 0x6d, 0x80);
    fillShape(c.p, page, paper, edge, c.outline());

    QPainterPath fold(QPointF(9.5, 0.5));
    fold.lineTo(9.5, 3.5);
    fold.lineTo(12.5, 3.5);
    fold.closeSubpath();
    fillShape(c.p, fold, QColor(0xc4, 0xcf, 0xdc), edge, c.outline());

    QPainterPath text;
    for (const qreal y : {5.5, 7.5, 9.5, 11.5}) {
        text.moveTo(4.5, y);
        // The first line, at y 5.5, stops at x 8 like a heading; the other three run to 10.5.
        text.lineTo(y < 7 ? 8 : 10.5, y);
    }
    strokePath(c.p, text, QColor(0x9a, 0xac, 0xc4), c.px(1));
}

// A round badge in the lower right corner of a document.
void drawBadge(const Canvas& c, const QColor& light, const QColor& dark) {
    const QPointF centre(11.5, 11.5);
    // With radius 4.2 about (11.5, 11.5), the badge reaches 15.7, just inside the 16-unit grid.
    const qreal r = 4.2;
    fillShape(c.p, disc(centre, r), glossy(centre, r, light, dark), dark.darker(150), c.outline());
}

void drawAddFile(const Canvas& c) {
    drawDocument(c);
    drawBadge(c, QColor(0x8c, 0xf0, 0x7c), QColor(0x1f, 0x9a, 0x2a));
    // Two 1-unit bars crossing at the badge centre make the plus; the horizontal one spans x 9 to
    // 14 and the vertical one spans y 9 to 14.
    c.p.fillRect(QRectF(9, 11, 5, 1), Qt::white);
    c.p.fillRect(QRectF(11, 9, 1, 5), Qt::white);
}

void drawDeleteFile(const Canvas& c) {
    drawDocument(c);
    drawBadge(c, QColor(0xff, 0x8c, 0x7c), QColor(0xc8, 0x1e, 0x1e));
    QPainterPath cross(QPointF(9.8, 9.8));
    cross.lineTo(13.2, 13.2);
    cross.moveTo(13.2, 9.8);
    cross.lineTo(9.8, 13.2);
    c.p.save();
    // Flat caps end the arms exactly at their end points. The width is 3 pixels at big sizes, one
    // unit at 48 px, and 1.4 pixels at 16 px.
    c.p.setPen(QPen(Qt::white, c.px(c.big ? 3 : 1.4), Qt::SolidLine, Qt::FlatCap));
    c.p.drawPath(cross);
    c.p.restore();
}

void drawDisc(const Canvas& c) {
    const QPointF centre(8, 8);
    const qreal r = 7;
    QConicalGradient rainbow(centre, 30);
    const QColor hues[] = {QColor(0xff, 0x8a, 0x8a), QColor(0xff, 0xe0, 0x70),
                           QColor(0x8a, 0xf0, 0x8a), QColor(0x7a, 0xd8, 0xff),
                           QColor(0xb8, 0x90, 0xff), QColor(0xff, 0x8a, 0xd8)};
    const int hueCount = int(std::size(hues));
    // The loop sets hueCount + 1 stops, so the stop at 1.0 repeats the first hue and the conical
    // gradient closes without a seam at its 30-degree start.
    for (int i = 0; i <= hueCount; ++i)
        rainbow.setColorAt(qreal(i) / hueCount, hues[i % hueCount]);
    QPainterPath ring = disc(centre, r);
    ring.addEllipse(centre, 2.2, 2.2);
    // Odd-even filling turns the inner ellipse into the centre hole.
    ring.setFillRule(Qt::OddEvenFill);
    const QColor rim(0x55, 0x62, 0x75);
    fillShape(c.p, ring, rainbow);

    // A translucent white radial overlay on the same ring gives a silver sheen over the rainbow.
    QRadialGradient silver(centre, r);
    silver.setColorAt(0.3, QColor(255, 255, 255, 150));
    silver.setColorAt(0.55, QColor(255, 255, 255, 30));
    silver.setColorAt(1, QColor(255, 255, 255, 110));
    fillShape(c.p, ring, silver);
    QPainterPath hub = disc(centre, 3.3);
    hub.addEllipse(centre, 2.2, 2.2);
    hub.setFillRule(Qt::OddEvenFill);
    // The hub is a ring between radius 2.2 and 3.3; at 16 px it is passed an outline width of 0.
    fillShape(c.p, hub, QColor(0xe8, 0xee, 0xf4, 220), rim, c.big ? c.px(1) : 0);
    fillShape(c.p, ring, Qt::NoBrush, rim, c.outline());
}

void drawTick(const Canvas& c) {
    QPainterPath tick(QPointF(2.5, 8.5));
    tick.lineTo(6.2, 12.2);
    tick.lineTo(13.5, 3.5);
    // A wider dark stroke goes under the narrower gradient stroke, which leaves a dark edge around
    // the tick.
    strokePath(c.p, tick, QColor(0x17, 0x6e, 0x1c), 3.2);
    QLinearGradient green(QPointF(0, 3), QPointF(0, 13));
    green.setColorAt(0, QColor(0x8c, 0xf0, 0x6a));
    green.setColorAt(1, QColor(0x2e, 0xb8, 0x2e));
    c.p.save();
    c.p.setBrush(Qt::NoBrush);
    c.p.setPen(QPen(QBrush(green), 1.7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    c.p.drawPath(tick);
    c.p.restore();
}

void drawGear(const Canvas& c) {
    const QPointF centre(8, 8);
    constexpr int teeth = 8;
    const qreal outer = 7.2;
    const qreal root = 5.3;
    QPainterPath gear;
    for (int i = 0; i < teeth; ++i) {
        // Tooth centres sit 45 degrees apart starting at 22.5, so no tooth points straight along
        // an axis.
        const qreal mid = qDegreesToRadians(360.0 * i / teeth + 22.5);
        // Each tooth adds four points, the root at ±17 degrees and the tip at ±9 degrees about its
        // centre, so 8 teeth give one 32-point outline.
        const qreal offsets[][2] = {{-17, root}, {-9, outer}, {9, outer}, {17, root}};
        for (const auto& [degrees, radius] : offsets) {
            const qreal a = mid + qDegreesToRadians(degrees);
            const QPointF point = centre + QPointF(std::cos(a), std::sin(a)) * radius;
            // Only the first point starts the path; every later point, across all the teeth,
            // continues the same outline.
            if (gear.elementCount() == 0)
                gear.moveTo(point);
            else
                gear.lineTo(point);
        }
    }
    gear.closeSubpath();
    // With odd-even filling, this added circle becomes the axle hole.
    gear.addEllipse(centre, 2.2, 2.2);
    gear.setFillRule(Qt::OddEvenFill);
    QLinearGradient steel(QPointF(2, 1), QPointF(14, 15));
    steel.setColorAt(0, QColor(0xe4, 0xe9, 0xef));
    steel.setColorAt(1, QColor(0x74, 0x80, 0x90));
    fillShape(c.p, gear, steel, QColor(0x3e, 0x47, 0x54), c.outline());
    if (c.big)
        strokePath(c.p, disc(centre, 3.9), QColor(0x5a, 0x64, 0x72), c.px(1.5));
}

void drawWave(const Canvas& c) {
    // Bars of a sound wave, one pixel wide at 16 px, mirrored about the middle.
    const qreal heights[] = {2, 6, 10, 14, 8, 12, 6, 4};
    QLinearGradient sound(QPointF(0, 1), QPointF(0, 15));
    sound.setColorAt(0, QColor(0x3a, 0xc8, 0xff));
    sound.setColorAt(0.5, QColor(0x16, 0x5a, 0xd0));
    sound.setColorAt(1, QColor(0x3a, 0xc8, 0xff));
    for (int i = 0; i < int(std::size(heights)); ++i) {
        const qreal h = heights[i];
        // Bars sit 2 units apart and are centred on y 8. The heights are even, so their top and
        // bottom edges fall on whole units.
        const QRectF bar(0.5 + 2 * i, 8 - h / 2, 1, h);
        if (c.big) {
            QPainterPath rounded;
            // At big sizes each bar is widened by 0.17 on each side and its ends are rounded.
            rounded.addRoundedRect(bar.adjusted(-0.17, 0, 0.17, 0), 0.6, 0.6);
            fillShape(c.p, rounded, sound);
        } else {
            // At 16 px each bar is shifted half a unit right, so bar 0 covers x 1 to 2 and fills a
            // whole pixel column instead of straddling two.
            c.p.fillRect(bar.adjusted(0.5, 0, 0.5, 0), sound);
        }
    }
}

// A page of text lines, behind the check's and the repair's tools.
void drawTextPage(const Canvas& c) {
    QPainterPath page;
    page.addRect(QRectF(1.5, 0.5, 9, 12));
    fillShape(c.p, page, QColor(0xfa, 0xfa, 0xf4), QColor(0x6a, 0x6a, 0x6a), c.outline());
    // This spacing gives four lines at 16 px (y 3, 5, 7 and 9) and six at big sizes (y 3 to 10.5
    // by 1.5). Each line is 1 or 2 pixels thick.
    for (qreal y = 3; y < 11; y += c.big ? 1.5 : 2) {
        c.p.fillRect(QRectF(3, y, 4, c.px(c.big ? 2 : 1)), QColor(0x9a, 0xa4, 0xb0));
    }
}

// A magnifying glass over a page: the content check.
void drawMagnifier(const Canvas& c) {
    drawTextPage(c);
    QPainterPath handle;
    handle.moveTo(11.2, 11.2);
    handle.lineTo(15, 15);
    c.p.save();
    c.p.setPen(QPen(QColor(0x5a, 0x3a, 0x1a), 2.2, Qt::SolidLine, Qt::RoundCap));
    // The handle is drawn before the lens, so the lens covers its inner end.
    c.p.drawPath(handle);
    c.p.restore();
    const QPointF centre(9, 9);
    const qreal r = 3.6;
    // The lens colours are partly transparent, so the page lines show through it.
    fillShape(c.p, disc(centre, r),
              glossy(centre, r, QColor(0xe8, 0xf6, 0xff, 220), QColor(0x7c, 0xc0, 0xf0, 200)),
              QColor(0x2a, 0x3a, 0x54), c.px(c.big ? 3 : 1.2));
    if (c.big)
        drawShine(c, centre, r);
}

// A spanner across a page: repair into a new copy.
void drawWrench(const Canvas& c) {
    drawTextPage(c);
    // The handle runs from the lower left up to the jaw at the upper right.
    QPainterPath handle;
    handle.moveTo(5.5, 15);
    handle.lineTo(11.5, 9);
    c.p.save();
    // A wide dark stroke under a narrower light one gives the handle an edge.
    c.p.setPen(QPen(QColor(0x3a, 0x44, 0x52), 3.4, Qt::SolidLine, Qt::RoundCap));
    c.p.drawPath(handle);
    c.p.setPen(QPen(QColor(0x9c, 0xa8, 0xb6), 1.8, Qt::SolidLine, Qt::RoundCap));
    c.p.drawPath(handle);
    c.p.restore();
    // The jaw: a ring with its mouth open towards the upper right.
    const QPointF centre(12.2, 8.3);
    QPainterPath jaw = disc(centre, 3.3);
    QPainterPath mouth;
    mouth.addRect(QRectF(12.2, 3.2, 4.6, 4.2));
    // The rectangle lies right of and above the jaw centre. Clipped to radius 3.6, it covers the
    // ring's upper-right part, which is then cut away to open the mouth.
    mouth = mouth.intersected(disc(centre, 3.6));
    jaw = jaw.subtracted(disc(centre, 1.4)).subtracted(mouth);
    fillShape(c.p, jaw, glossy(centre, 3.3, QColor(0xd8, 0xe0, 0xea), QColor(0x7a, 0x88, 0x9a)),
              QColor(0x2a, 0x34, 0x44), c.px(c.big ? 2 : 1));
}

} // namespace

const QList<ToolIcon>& smallIconList() {
    // This is the 16 px set: eleven icons, including the Tick.
    static const QList<ToolIcon> list = {
        ToolIcon::Globe,      ToolIcon::Envelope,  ToolIcon::Help, ToolIcon::AddFile,
        ToolIcon::DeleteFile, ToolIcon::Disc,      ToolIcon::Tick, ToolIcon::Gear,
        ToolIcon::Wave,       ToolIcon::Magnifier, ToolIcon::Wrench,
    };
    return list;
}

const QList<ToolIcon>& bigIconList() {
    // This keeps the same order as the small list, without the Tick.
    static const QList<ToolIcon> list = {
        ToolIcon::Globe,   ToolIcon::Envelope,   ToolIcon::Help,
        ToolIcon::AddFile, ToolIcon::DeleteFile, ToolIcon::Disc,
        ToolIcon::Gear,    ToolIcon::Wave,       ToolIcon::Magnifier,
        ToolIcon::Wrench,
    };
    return list;
}

QImage toolIcon(ToolIcon icon, int size) {
    // The image uses premultiplied alpha and is filled transparent, so only the drawn shapes show.
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal scale = size / 16.0;
    p.scale(scale, scale);
    // size > 24 picks the detail level: 16 gives the plain version, while 32 and 48 give the
    // detailed one.
    const Canvas canvas{p, scale, size > 24};
    // An icon value not handled below leaves the image fully transparent.
    switch (icon) {
    case ToolIcon::Globe:
        drawGlobe(canvas);
        break;
    case ToolIcon::Envelope:
        drawEnvelope(canvas);
        break;
    case ToolIcon::Help:
        drawHelp(canvas);
        break;
    case ToolIcon::AddFile:
        drawAddFile(canvas);
        break;
    case ToolIcon::DeleteFile:
        drawDeleteFile(canvas);
        break;
    case ToolIcon::Disc:
        drawDisc(canvas);
        break;
    case ToolIcon::Tick:
        drawTick(canvas);
        break;
    case ToolIcon::Gear:
        drawGear(canvas);
        break;
    case ToolIcon::Wave:
        drawWave(canvas);
        break;
    case ToolIcon::Magnifier:
        drawMagnifier(canvas);
        break;
    case ToolIcon::Wrench:
        drawWrench(canvas);
        break;
    }
    return image;
}
