/*
 * Paints the opaque about-box picture with one QPainter, back to front: a vertical sky gradient, a
 * dark film strip over the left 34 pixels, three translucent sine waves, the player emblem, and
 * last a white gloss over the top 140 pixels right of the strip, which also lies over the emblem's
 * upper part.
 */
#include "AboutPicture.h"

#include "Emblem.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

QImage aboutPicture() {
    QImage image(AboutPictureWidth, AboutPictureHeight, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    QLinearGradient sky(QPointF(0, 0), QPointF(0, AboutPictureHeight));
    sky.setColorAt(0, QColor(0x0b, 0x23, 0x4f));
    sky.setColorAt(0.6, QColor(0x1f, 0x5c, 0xa8));
    sky.setColorAt(1, QColor(0x8e, 0xc5, 0xef));
    // The sky covers every pixel; the RGB32 image starts with undefined contents.
    p.fillRect(image.rect(), sky);

    // A film strip down the left edge, its frames lit one after another.
    p.fillRect(QRectF(0, 0, 34, AboutPictureHeight), QColor(0x10, 0x14, 0x1c));
    for (int y = 6; y < AboutPictureHeight; y += 16) {
        p.fillRect(QRectF(4, y, 6, 8), QColor(0xe8, 0xec, 0xf2));
        p.fillRect(QRectF(24, y, 6, 8), QColor(0xe8, 0xec, 0xf2));
    }
    for (int frame = 0; frame < 7; ++frame) {
        // Frames brighten downward: frame 0 has shade 0x30, frame 6 has 0x30 + 6 × 0x18 = 0xC0,
        // which gives the colour (64, 96, 192).
        const int shade = 0x30 + frame * 0x18;
        p.fillRect(QRectF(12, 10 + frame * 50, 10, 40), QColor(shade / 3, shade / 2, shade));
    }

    // Three sound waves across the lower half.
    for (int wave = 0; wave < 3; ++wave) {
        QPainterPath path;
        // Each later wave sits 26 pixels lower, is shifted 40 pixels in phase, and is flatter,
        // fainter and thinner: baselines 250, 276, 302, amplitudes 12, 9, 6, alpha 150, 110, 70.
        const double base = 250 + wave * 26;
        path.moveTo(34, base);
        for (int x = 34; x <= AboutPictureWidth; x += 2) {
            path.lineTo(x, base + std::sin((x + wave * 40) / 17.0) * (12 - wave * 3));
        }
        p.setPen(QPen(QColor(255, 255, 255, 150 - wave * 40), 2.5 - wave * 0.5));
        p.drawPath(path);
    }

    const QImage emblem = playerEmblem();
    // Centres the emblem in the area right of the strip: 34 + (223 − 34 − 96) / 2 = 80.5.
    p.drawImage(QPointF(34 + (AboutPictureWidth - 34 - EmblemSize) / 2.0, 96), emblem);

    // A soft light over the top, as on the emblem.
    QLinearGradient gloss(QPointF(0, 0), QPointF(0, 140));
    gloss.setColorAt(0, QColor(255, 255, 255, 60));
    gloss.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillRect(QRectF(34, 0, AboutPictureWidth - 34, 140), gloss);
    return image;
}
