/*
 * Walks an Ogg file from byte 0, one page after another, and returns its first fault with the byte
 * where it lies. Each page is read whole, then checked for the capture pattern and version zero,
 * for its CRC and for a gap in its stream's page sequence. The map streams, keyed by serial
 * number, carries each logical stream's last sequence number and whether it has ended from page to
 * page. Pages must follow one another with nothing between them, and any stream still open at the
 * end of the file makes it cut.
 */
#include "check/OggPages.h"

#include "check/ByteOrder.h"
#include "check/FileBytes.h"
#include "check/FormatCrc.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

// The fixed header, up to and including the segment count at byte 26.
constexpr std::size_t HeaderSize = 27;
// The end-of-stream bit of the header-type byte at offset 5.
constexpr unsigned char EndOfStream = 0x04;

// The rest of the page whose header is in page: its lacing values and body. False when the file
// ends inside it.
bool ReadPageAfterHeader(TFileBytes& file, std::int64_t offset, std::vector<unsigned char>& page) {
    // Up to 255 lacing values of up to 255 each, so a body holds at most 65025 bytes.
    const std::size_t segments = page[26];
    page.resize(HeaderSize + segments);
    if (!file.Read(offset + HeaderSize, page.data() + HeaderSize, segments)) {
        return false;
    }
    std::size_t bodySize = 0;
    for (std::size_t i = 0; i < segments; ++i) {
        bodySize += page[HeaderSize + i];
    }
    const std::size_t headerEnd = page.size();
    page.resize(headerEnd + bodySize);
    return file.Read(offset + static_cast<std::int64_t>(headerEnd), page.data() + headerEnd,
                     bodySize);
}

struct StreamPages {
    std::uint32_t LastSequence = 0;
    bool Ended = false;
};

} // namespace

std::optional<TCheckError> FindOggFault(TFileBytes& file) {
    std::map<std::uint32_t, StreamPages> streams;
    std::vector<unsigned char> page;
    std::int64_t offset = 0;
    while (offset < file.Size()) {
        const auto cut = [&] {
            return ErrorAtByte(offset, "truncated: the file ends inside the page at byte " +
                                           GroupedNumber(offset));
        };
        page.resize(HeaderSize);
        if (!file.Read(offset, page.data(), HeaderSize)) {
            return cut();
        }
        if (std::string(page.begin(), page.begin() + 4) != "OggS" || page[4] != 0) {
            return ErrorAtByte(offset, "no Ogg page where one should start, at byte " +
                                           GroupedNumber(offset));
        }
        if (!ReadPageAfterHeader(file, offset, page)) {
            return cut();
        }
        const std::uint32_t stored = Le32(&page[22]);
        // The CRC is computed with its own field set to zero, so the stored value is read first.
        std::fill(page.begin() + 22, page.begin() + 26, 0);
        if (OggCrc::Update(0, page.data(), page.size()) != stored) {
            return ErrorAtByte(offset,
                               "the page at byte " + GroupedNumber(offset) + " fails its CRC");
        }
        const std::uint32_t serial = Le32(&page[14]);
        const std::uint32_t sequence = Le32(&page[18]);
        // A serial seen for the first time starts its sequence wherever it is; after that, each
        // page must be exactly one more. For example, 7 then 9 reports a jump from 7 to 9. The sum
        // is unsigned, so 4294967295 followed by 0 passes.
        const auto [stream, first] = streams.try_emplace(serial);
        if (!first && sequence != stream->second.LastSequence + 1) {
            return ErrorAtByte(offset, "pages are missing before byte " + GroupedNumber(offset) +
                                           ": the page sequence jumps from " +
                                           std::to_string(stream->second.LastSequence) + " to " +
                                           std::to_string(sequence));
        }
        stream->second.LastSequence = sequence;
        // Once set, Ended stays set even when a later page of that serial lacks the flag.
        stream->second.Ended = stream->second.Ended || (page[5] & EndOfStream) != 0;
        offset += static_cast<std::int64_t>(page.size());
    }
    // Only the first open stream is reported. An empty file has no pages, so it ends here with no
    // fault.
    for (const auto& [serial, stream] : streams) {
        if (!stream.Ended) {
            return ErrorAtByte(file.Size(),
                               "truncated: the file ends without the stream's last page");
        }
    }
    return std::nullopt;
}
