/*
 * Tests TFacePane. Draw stretches any non-null pixmap over a 123x102 bitmap, whatever the
 * picture's size or shape; a null pixmap leaves the last bitmap in place; and the widget paints
 * that bitmap. Quarters makes a four-colour picture, so spots in the stretched bitmap can be
 * matched to the quarters they came from.
 */
#include "queue/gui/FacePane.h"

#include <QPainter>
#include <QPixmap>
#include <gtest/gtest.h>

namespace {

QPixmap Filled(QSize size, const QColor& color) {
    QPixmap pixmap(size);
    pixmap.fill(color);
    return pixmap;
}

// A picture of four coloured quarters: red, green on top; blue, yellow below.
QPixmap Quarters(int width, int height) {
    // Painting on an RGB32 image and converting it gives a pixmap with exact, opaque quarter
    // colours.
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(0, 0, width / 2, height / 2, Qt::red);
    // The right and bottom quarters take width - width / 2, so odd sizes are fully covered; for
    // width 5 the left quarter is 2 pixels wide and the right one 3.
    painter.fillRect(width / 2, 0, width - width / 2, height / 2, Qt::green);
    painter.fillRect(0, height / 2, width / 2, height - height / 2, Qt::blue);
    painter.fillRect(width / 2, height / 2, width - width / 2, height - height / 2, Qt::yellow);
    painter.end();
    return QPixmap::fromImage(image);
}

TEST(FacePane, HasNoBitmapUntilAPictureIsDrawn) {
    TFacePane pane(nullptr);
    EXPECT_TRUE(pane.Bitmap().isNull());
    pane.Draw(QPixmap());
    EXPECT_TRUE(pane.Bitmap().isNull());
    pane.Draw(Filled({105, 105}, Qt::red));
    // A 105x105 square still becomes 123x102, so the picture's proportions are not kept.
    EXPECT_EQ(pane.Bitmap().size(), QSize(123, 102));
}

TEST(FacePane, StretchesEveryPictureOverTheWholeBitmap) {
    for (const QSize size : {QSize(10, 10), QSize(105, 105), QSize(400, 60)}) {
        SCOPED_TRACE(size.width());
        TFacePane pane(nullptr);
        pane.Draw(Quarters(size.width(), size.height()));
        const QImage& bitmap = pane.Bitmap();
        ASSERT_EQ(bitmap.size(), QSize(123, 102));
        // The inner spots lie at least ten pixels from the middle lines (61.5 and 51), so the test
        // does not depend on how pixels at the quarter borders come out.
        struct Spot {
            QPoint at;
            QColor color;
        };
        // Corners, and points well inside each quarter near the middle.
        const Spot spots[] = {
            {{0, 0}, Qt::red},        {{122, 0}, Qt::green},  {{0, 101}, Qt::blue},
            {{122, 101}, Qt::yellow}, {{50, 40}, Qt::red},    {{73, 40}, Qt::green},
            {{50, 62}, Qt::blue},     {{73, 62}, Qt::yellow},
        };
        for (const Spot& spot : spots) {
            EXPECT_EQ(bitmap.pixelColor(spot.at), spot.color) << spot.at.x() << "," << spot.at.y();
        }
    }
}

TEST(FacePane, ADrawReplacesWhatWasShownAndAnEmptyPictureKeepsIt) {
    TFacePane pane(nullptr);
    pane.Draw(Quarters(20, 20));
    pane.Draw(Filled({30, 30}, Qt::cyan));
    // The bitmap is copied here so it can be compared after the null Draw.
    const QImage cyan = pane.Bitmap();
    EXPECT_EQ(cyan.pixelColor(0, 0), QColor(Qt::cyan));
    EXPECT_EQ(cyan.pixelColor(122, 101), QColor(Qt::cyan));
    pane.Draw(QPixmap());
    EXPECT_EQ(pane.Bitmap(), cyan);
    // Back to the first picture, and to a changed copy of it.
    QPixmap quarters = Quarters(20, 20);
    pane.Draw(quarters);
    EXPECT_EQ(pane.Bitmap().pixelColor(0, 0), QColor(Qt::red));
    // The same QPixmap object, refilled, must show its new content, so a Draw of a pixmap that was
    // drawn before is not skipped.
    quarters.fill(Qt::magenta);
    pane.Draw(quarters);
    EXPECT_EQ(pane.Bitmap().pixelColor(0, 0), QColor(Qt::magenta));
}

TEST(FacePane, ShowsItsBitmap) {
    TFacePane pane(nullptr);
    // The widget is sized to match the bitmap, so the grabbed pixels line up with the bitmap's;
    // (118, 97) lies inside the yellow bottom-right quarter.
    pane.resize(123, 102);
    pane.Draw(Quarters(10, 10));
    const QImage shown = pane.grab().toImage();
    EXPECT_EQ(shown.pixelColor(5, 5), QColor(Qt::red));
    EXPECT_EQ(shown.pixelColor(118, 97), QColor(Qt::yellow));
}

} // namespace
