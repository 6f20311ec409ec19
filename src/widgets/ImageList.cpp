/*
 * Loads count icons, named folder + 0.png, 1.png and so on, once, and returns them by index; a
 * missing file or an out-of-range index gives an empty QIcon.
 */
#include "widgets/ImageList.h"

#include "platform/BytePaths.h"

#include <QPixmap>

TImageList::TImageList(const std::string& folder, int count) {
    for (int index = 0; index < count; ++index) {
        const QPixmap picture(TextOfBytes(folder + std::to_string(index) + ".png"));
        m_icons.push_back(picture.isNull() ? QIcon() : QIcon(picture));
    }
}

QIcon TImageList::Icon(int index) const {
    return index >= 0 && index < static_cast<int>(m_icons.size()) ? m_icons[index] : QIcon();
}
