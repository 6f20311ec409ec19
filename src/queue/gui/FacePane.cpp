#include "queue/gui/FacePane.h"

#include <QPainter>
#include <QPixmap>

TFacePane::TFacePane(QWidget* parent) : QWidget(parent) {}

void TFacePane::Draw(const QPixmap& picture) {
    if (picture.isNull()) {
        return;
    }
    if (m_bitmap.isNull()) {
        m_bitmap = QImage(BitmapWidth, BitmapHeight, QImage::Format_RGB32);
    }
    QPainter painter(&m_bitmap);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(QRect(0, 0, BitmapWidth, BitmapHeight), picture);
    painter.end();
    update();
}

void TFacePane::paintEvent(QPaintEvent*) {
    if (m_bitmap.isNull()) {
        return;
    }
    QPainter painter(this);
    painter.drawImage(0, 0, m_bitmap);
}
