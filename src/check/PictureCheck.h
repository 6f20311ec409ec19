#pragma once

#include <optional>
#include <string>
#include <string_view>

// Decodes pictures for the content check: the program's JPEG loader and the image readers of
// the GUI library, which the core does not link.
class PictureCheck {
public:
    struct Outcome {
        // The picture format's name, as "JPEG" or "PNG".
        std::string Format;
        // Why the picture does not decode; nothing for a whole picture.
        std::optional<std::string> Damage;
    };

    virtual ~PictureCheck() = default;
    // Whether the file is a picture of a type this check decodes, by its name or by its first
    // bytes (head).
    virtual bool Claims(const std::string& path, std::string_view head) const = 0;
    // Decodes the whole picture. Called on the check's worker thread.
    virtual Outcome Check(const std::string& path) = 0;
};
