// The JPEG loader either decodes a picture or raises AppError; it never crashes.

#include "FuzzFile.h"
#include "platform/AppError.h"
#include "platform/gui/LibJpeg.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = WriteFuzzFile("picture.jpg", data, size);
    try {
        const QImage image = LibJpeg().Decode(path);
        if (image.isNull()) {
            FuzzFailure("a decoded picture is empty");
        }
    } catch (const AppError&) {
    }
    return 0;
}
