#pragma once

#include <QImage>
#include <string>

// JPEG decoding through libjpeg. A file that cannot be opened raises AppError
// "Cannot open file "<path>". <reason>"; a damaged or non-JPEG file raises "JPEG error #<n>"
// with libjpeg's message number, and the file's full path on the next line.
class Jpeg {
public:
    virtual ~Jpeg() = default;
    virtual QImage Decode(const std::string& path) = 0;
    // Decodes the whole picture a line at a time and keeps none of it, so a picture of any
    // size needs little memory. Fails as Decode does, but a damaged file raises libjpeg's
    // message in its words ("Premature end of JPEG file") in place of its number.
    virtual void Check(const std::string& path) = 0;
};
