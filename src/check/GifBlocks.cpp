#include "check/GifBlocks.h"

#include "check/CheckResult.h"
#include "check/FileBytes.h"

#include <cstring>

namespace {

constexpr unsigned char ExtensionIntroducer = 0x21;
constexpr unsigned char ImageSeparator = 0x2C;
constexpr unsigned char Trailer = 0x3B;

// A colour table's bytes, when the packed field says there is one.
std::int64_t ColourTableSize(unsigned char packed) {
    return (packed & 0x80) ? 3 * (std::int64_t{2} << (packed & 0x07)) : 0;
}

// Steps over a chain of data sub-blocks from offset; the offset after its empty block, or none
// when the file ends inside it.
std::optional<std::int64_t> SkipSubBlocks(TFileBytes& file, std::int64_t offset) {
    unsigned char size = 0;
    while (file.Read(offset, &size, 1)) {
        offset += 1 + size;
        if (size == 0) {
            return offset;
        }
    }
    return std::nullopt;
}

std::string Cut(std::int64_t offset) {
    return "file ends early: the block at byte " + GroupedNumber(offset) + " is cut short";
}

} // namespace

std::optional<std::string> GifDamage(TFileBytes& file) {
    unsigned char header[13];
    if (!file.Read(0, header, sizeof header) ||
        (std::memcmp(header, "GIF87a", 6) != 0 && std::memcmp(header, "GIF89a", 6) != 0)) {
        return "not a GIF file: no GIF87a or GIF89a header";
    }
    std::int64_t offset = 13 + ColourTableSize(header[10]);
    unsigned char block[10];
    while (file.Read(offset, block, 1)) {
        const std::int64_t blockStart = offset;
        std::optional<std::int64_t> next;
        if (block[0] == Trailer) {
            return std::nullopt;
        }
        if (block[0] == ExtensionIntroducer) {
            next = SkipSubBlocks(file, offset + 2);
        } else if (block[0] == ImageSeparator) {
            if (!file.Read(offset, block, 10)) {
                return Cut(blockStart);
            }
            // The descriptor, its local colour table and the LZW code size, then the data.
            next = SkipSubBlocks(file, offset + 10 + ColourTableSize(block[9]) + 1);
        } else {
            return "no GIF block where one should start, at byte " + GroupedNumber(offset);
        }
        if (!next) {
            return Cut(blockStart);
        }
        offset = *next;
    }
    return "file ends early: no trailer after byte " + GroupedNumber(offset);
}
