/*
 * Compares the sizes that a file's RIFF chunk headers (WAV, AVI) or ISO top-level box headers
 * (MP4, MOV) declare with the file's real size. It gives the first shortfall in bytes.
 * FindTruncation reads the first 12 bytes to choose the walk. RiffShortfall follows RIFF chunks
 * one after another and, for a WAV, goes into the first chunk to find its data chunk. BoxShortfall
 * follows top-level boxes, including 64-bit sizes. Each walk stops without a finding at a header
 * it cannot read, a size that is unknown or impossible, or its loop cap, so a damaged file costs
 * bounded work.
 */
#include "check/DeclaredSize.h"

#include "check/ByteOrder.h"
#include "check/FileBytes.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

bool Tag(const unsigned char* p, const char* tag) {
    return std::memcmp(p, tag, 4) == 0;
}

// For example, a declaration of 1,008 bytes against 900 present gives {"bytes", 1008, 900}; equal
// or smaller declarations give nothing.
std::optional<TTruncation> Short(std::int64_t declared, std::int64_t present) {
    if (declared <= present) {
        return std::nullopt;
    }
    return TTruncation{"bytes", declared, present};
}

// A chunk size of 0 or all ones is a writer's "not known", not a size.
bool KnownChunkSize(std::uint32_t size) {
    return size != 0 && size != 0xFFFFFFFFu;
}

// The WAV data chunk inside the first RIFF chunk.
std::optional<TTruncation> WaveDataShortfall(TFileBytes& file, std::int64_t riffEnd) {
    // Skips the RIFF tag, its size and the form type ("WAVE"), 4 bytes each.
    std::int64_t offset = 12;
    unsigned char header[8];
    // Subchunks are read only while their headers lie inside both the RIFF chunk and the file.
    while (offset + 8 <= std::min(riffEnd, file.Size()) && file.Read(offset, header, 8)) {
        const std::uint32_t size = Le32(header + 4);
        const std::int64_t end = offset + 8 + size;
        if (Tag(header, "data")) {
            // A data chunk of unknown size cannot be measured, so it ends the search without a
            // finding.
            return KnownChunkSize(size) ? Short(end, file.Size()) : std::nullopt;
        }
        // Chunks are padded to an even length, so an odd size skips one extra byte.
        offset = end + (size & 1);
    }
    return std::nullopt;
}

// RIFF files: a WAV has one RIFF chunk, an AVI one per part ("AVI ", then "AVIX" ones).
std::optional<TTruncation> RiffShortfall(TFileBytes& file, bool wave) {
    std::int64_t offset = 0;
    unsigned char header[12];
    // 4096 caps the chunks walked.
    for (int chunks = 0; chunks < 4096 && offset + 8 <= file.Size(); ++chunks) {
        if (!file.Read(offset, header, 8) || !Tag(header, "RIFF")) {
            break;
        }
        const std::uint32_t size = Le32(header + 4);
        if (!KnownChunkSize(size)) {
            break;
        }
        const std::int64_t end = offset + 8 + size;
        // The end counts the 8-byte header: a chunk of size 1000 at offset 0 ends at 1008.
        if (auto shortfall = Short(end, file.Size())) {
            return shortfall;
        }
        // Only the first RIFF chunk of a WAV holds its data chunk.
        if (wave && offset == 0) {
            if (auto shortfall = WaveDataShortfall(file, end)) {
                return shortfall;
            }
        }
        offset = end + (size & 1);
    }
    return std::nullopt;
}

// A box type outside printable ASCII means the walk has left real box headers.
bool PrintableTag(const unsigned char* p) {
    for (int i = 0; i < 4; ++i) {
        if (p[i] < 0x20 || p[i] > 0x7E) {
            return false;
        }
    }
    return true;
}

// MP4 and MOV: every top-level box must end inside the file.
std::optional<TTruncation> BoxShortfall(TFileBytes& file) {
    std::int64_t offset = 0;
    unsigned char header[16];
    for (int boxes = 0; boxes < 100000 && offset + 8 <= file.Size(); ++boxes) {
        if (!file.Read(offset, header, 8) || !PrintableTag(header + 4)) {
            break;
        }
        std::uint64_t size = Be32(header);
        std::int64_t headerSize = 8;
        // Size 1 means a 64-bit big-endian size follows the type, making the header 16 bytes.
        if (size == 1) {
            if (!file.Read(offset + 8, header + 8, 8)) {
                break;
            }
            size = static_cast<std::uint64_t>(Be32(header + 8)) << 32 | Be32(header + 12);
            headerSize = 16;
        } else if (size == 0) {
            break; // the box runs to the end of the file
        }
        // A size below its own header would not move the walk forward, and the upper bound keeps
        // offset + size from overflowing.
        if (size < static_cast<std::uint64_t>(headerSize) ||
            size > static_cast<std::uint64_t>(INT64_MAX - offset)) {
            break;
        }
        const std::int64_t end = offset + static_cast<std::int64_t>(size);
        if (auto shortfall = Short(end, file.Size())) {
            return shortfall;
        }
        offset = end;
    }
    return std::nullopt;
}

} // namespace

bool IsoFirstBox(const unsigned char* type) {
    static const char* const types[] = {"ftyp", "moov", "mdat", "free", "skip", "wide",
                                        "pnot", "uuid", "styp", "moof", "sidx", "pdin"};
    for (const char* known : types) {
        if (Tag(type, known)) {
            return true;
        }
    }
    return false;
}

std::optional<TTruncation> FindTruncation(TFileBytes& file) {
    unsigned char head[12];
    // A file shorter than 12 bytes is not judged.
    if (!file.Read(0, head, sizeof head)) {
        return std::nullopt;
    }
    if (Tag(head, "RIFF") && (Tag(head + 8, "WAVE") || Tag(head + 8, "AVI "))) {
        return RiffShortfall(file, Tag(head + 8, "WAVE"));
    }
    // The first 4 bytes are the box size, so the type starts at byte 4.
    if (IsoFirstBox(head + 4)) {
        return BoxShortfall(file);
    }
    return std::nullopt;
}
