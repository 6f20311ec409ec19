#include "check/FormatFaults.h"

#include "check/FileBytes.h"
#include "check/FlacFrames.h"
#include "check/OggPages.h"

#include <cstring>
#include <limits>

std::optional<TCheckError> FindFormatFault(TFileBytes& file) {
    unsigned char magic[4];
    if (!file.Read(0, magic, sizeof magic)) {
        return std::nullopt;
    }
    if (std::memcmp(magic, "OggS", 4) == 0) {
        return FindOggFault(file);
    }
    if (std::memcmp(magic, "fLaC", 4) == 0) {
        return FindFlacFault(file);
    }
    return std::nullopt;
}

std::optional<TCheckError> EarlierError(const std::optional<TCheckError>& a,
                                        const std::optional<TCheckError>& b) {
    if (!a || !b) {
        return a ? a : b;
    }
    const auto place = [](const TCheckError& error) {
        return error.Byte < 0 ? std::numeric_limits<std::int64_t>::max() : error.Byte;
    };
    return place(*b) < place(*a) ? b : a;
}
