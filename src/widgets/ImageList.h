#pragma once

#include <QIcon>
#include <string>
#include <vector>

// A numbered list of icons, loaded from folder + n + ".png"; a missing file gives an empty icon.
class TImageList final {
public:
    TImageList(const std::string& folder, int count);
    QIcon Icon(int index) const;

private:
    std::vector<QIcon> m_icons;
};
