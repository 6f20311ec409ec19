#include "widgets/ImageList.h"

#include <QPixmap>

TImageList::TImageList(const std::string& folder, int count) {
    for (int index = 0; index < count; ++index) {
        const QPixmap picture(QString::fromLocal8Bit(folder + std::to_string(index) + ".png"));
        m_icons.push_back(picture.isNull() ? QIcon() : QIcon(picture));
    }
}

QIcon TImageList::Icon(int index) const {
    return index >= 0 && index < static_cast<int>(m_icons.size()) ? m_icons[index] : QIcon();
}
