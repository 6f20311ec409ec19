#include "check/GifBlocks.h"

#include "check/CheckResult.h"
#include "check/FileBytes.h"

#include <array>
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

// The variable-length LZW codes of an image's data, as the GIF89a specification defines them:
// each code is a string of pixels already in the table, or the one about to be added; the
// first after a clear code is a single pixel.
class LzwCodes final {
public:
    explicit LzwCodes(int minimumSize)
        : m_minimum(minimumSize), m_clear(1 << minimumSize), m_end(m_clear + 1) {
        Clear();
    }

    // Takes the next byte of the data; false once a code is invalid. Bytes after the end code
    // are ignored.
    bool Add(unsigned char byte) {
        if (m_ended) {
            return true;
        }
        m_bits |= static_cast<std::uint32_t>(byte) << m_count;
        m_count += 8;
        while (!m_ended && m_count >= m_width) {
            const int code = static_cast<int>(m_bits & ((1u << m_width) - 1));
            m_bits >>= m_width;
            m_count -= m_width;
            if (!Take(code)) {
                return false;
            }
        }
        return true;
    }

    // The pixels that the codes so far stand for.
    std::int64_t Pixels() const { return m_pixels; }

private:
    static constexpr int TableSize = 4096;
    static constexpr int LongestCode = 12;

    void Clear() {
        for (int code = 0; code < m_clear; ++code) {
            m_length[code] = 1;
        }
        m_width = m_minimum + 1;
        m_next = m_end + 1;
        m_hasPrevious = false;
    }

    bool Take(int code) {
        if (code == m_clear) {
            Clear();
            return true;
        }
        if (code == m_end) {
            m_ended = true;
            return true;
        }
        if (!m_hasPrevious) {
            m_hasPrevious = true;
            m_previous = code;
            m_pixels += 1;
            return code < m_clear;
        }
        if (code > m_next) {
            return false;
        }
        const int added = m_length[m_previous] + 1;
        m_pixels += code == m_next ? added : m_length[code];
        m_previous = code;
        if (m_next < TableSize) {
            m_length[m_next] = added;
            ++m_next;
            if (m_next == (1 << m_width) && m_width < LongestCode) {
                ++m_width;
            }
        }
        return true;
    }

    const int m_minimum;
    const int m_clear;
    const int m_end;
    int m_width = 0;
    int m_next = 0;
    bool m_hasPrevious = false;
    int m_previous = 0;
    bool m_ended = false;
    std::int64_t m_pixels = 0;
    std::array<int, TableSize> m_length{};
    std::uint32_t m_bits = 0;
    int m_count = 0;
};

// Steps over an image's data sub-blocks from offset, its LZW codes checked on the way; the
// offset after its empty block, none when the file ends inside it, and in badCode the byte of
// the sub-block whose code is invalid. wholeEnd becomes the offset after each whole sub-block.
std::optional<std::int64_t> SkipImageData(TFileBytes& file, std::int64_t offset, LzwCodes& codes,
                                          std::optional<std::int64_t>& badCode,
                                          std::int64_t& wholeEnd) {
    unsigned char block[256];
    while (file.Read(offset, block, 1)) {
        const std::size_t size = block[0];
        if (size == 0) {
            return offset + 1;
        }
        if (!file.Read(offset + 1, block, size)) {
            return std::nullopt;
        }
        for (std::size_t i = 0; i < size && !badCode; ++i) {
            if (!codes.Add(block[i])) {
                badCode = offset;
            }
        }
        offset += 1 + static_cast<std::int64_t>(size);
        wholeEnd = offset;
    }
    return std::nullopt;
}

std::string Cut(std::int64_t offset) {
    return "file ends early: the block at byte " + GroupedNumber(offset) + " is cut short";
}

// An image at blockStart: its descriptor, local colour table, LZW code size and data, whose
// codes must be valid and fill its width and height. next becomes the offset after its data,
// or none when the file ends inside them; wholeData the offset after its last whole data
// sub-block, when there is one.
std::optional<std::string> ImageDamage(TFileBytes& file, std::int64_t blockStart,
                                       std::optional<std::int64_t>& next, std::int64_t& wholeData) {
    unsigned char block[10];
    if (!file.Read(blockStart, block, 10)) {
        return Cut(blockStart);
    }
    const std::int64_t codeSize = blockStart + 10 + ColourTableSize(block[9]);
    unsigned char minimumSize = 0;
    if (!file.Read(codeSize, &minimumSize, 1)) {
        return Cut(blockStart);
    }
    const std::string image = "the image at byte " + GroupedNumber(blockStart);
    if (minimumSize < 1 || minimumSize > 11) {
        return image + " has an LZW code size of " + std::to_string(minimumSize);
    }
    LzwCodes codes(minimumSize);
    std::optional<std::int64_t> badCode;
    next = SkipImageData(file, codeSize + 1, codes, badCode, wholeData);
    if (badCode) {
        return image + " holds an invalid LZW code in the data at byte " + GroupedNumber(*badCode);
    }
    // Its data are the pixels of its width and height, row by row.
    const std::int64_t pixels = std::int64_t{block[5] | block[6] << 8} * (block[7] | block[8] << 8);
    if (next && codes.Pixels() < pixels) {
        return image + " ends after " + GroupedNumber(codes.Pixels()) + " of its " +
               GroupedNumber(pixels) + " pixels";
    }
    return std::nullopt;
}

} // namespace

TGifWalk WalkGif(TFileBytes& file) {
    TGifWalk walk;
    unsigned char header[13];
    if (!file.Read(0, header, sizeof header) ||
        (std::memcmp(header, "GIF87a", 6) != 0 && std::memcmp(header, "GIF89a", 6) != 0)) {
        walk.Damage = "not a GIF file: no GIF87a or GIF89a header";
        return walk;
    }
    std::int64_t offset = 13 + ColourTableSize(header[10]);
    walk.WholeEnd = offset;
    unsigned char type = 0;
    while (file.Read(offset, &type, 1)) {
        const std::int64_t blockStart = offset;
        std::optional<std::int64_t> next;
        if (type == Trailer) {
            return walk;
        }
        if (type == ExtensionIntroducer) {
            next = SkipSubBlocks(file, offset + 2);
        } else if (type == ImageSeparator) {
            std::int64_t wholeData = 0;
            walk.Damage = ImageDamage(file, offset, next, wholeData);
            if (walk.Damage && *walk.Damage != Cut(blockStart)) {
                return walk;
            }
            walk.CutImageWholeData = next ? 0 : wholeData;
        } else {
            walk.Damage = "no GIF block where one should start, at byte " + GroupedNumber(offset);
            return walk;
        }
        if (!next) {
            walk.Damage = Cut(blockStart);
            walk.EndsEarly = true;
            return walk;
        }
        offset = *next;
        walk.WholeEnd = offset;
        walk.Images += type == ImageSeparator ? 1 : 0;
    }
    walk.Damage = "file ends early: no trailer after byte " + GroupedNumber(offset);
    walk.EndsEarly = true;
    return walk;
}

std::optional<std::string> GifDamage(TFileBytes& file) {
    return WalkGif(file).Damage;
}
