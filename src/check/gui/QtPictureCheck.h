#pragma once

#include "check/PictureCheck.h"

#include <QtGlobal>

class Jpeg;

// Pictures for the content check: JPEG through the program's libjpeg loader, whose rules count
// a warning as damage, PNG through libpng, both a line at a time, every other picture type
// through Qt's image readers.
class TQtPictureCheck final : public PictureCheck {
public:
    explicit TQtPictureCheck(Jpeg& jpeg) : m_jpeg(jpeg) {}
    Q_DISABLE_COPY_MOVE(TQtPictureCheck)

    bool Claims(const std::string& path, std::string_view head) const override;
    Outcome Check(const std::string& path) override;

private:
    Jpeg& m_jpeg;
};
