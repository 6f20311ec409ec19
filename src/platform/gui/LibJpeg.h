#pragma once

#include "platform/gui/Jpeg.h"

// Decodes with libjpeg into QImage::Format_RGB32. libjpeg's warnings count as errors: a
// truncated or corrupt file would otherwise decode with grey filler instead of failing.
class LibJpeg final : public Jpeg {
public:
    QImage Decode(const std::string& path) override;
    // Decodes in the file's own colour space, so a CMYK picture, which Decode cannot turn into
    // RGB, checks as whole.
    void Check(const std::string& path) override;
};
