/*
 * Parses an in-memory LIST hdrl chunk into TAviHeaders. It records where the main header's flags
 * and frame count, each stream header's length, and the OpenDML total frame count sit in the
 * bytes. EachChunk walks the RIFF chunks of a range, ReadStream handles each LIST strl, and
 * ReadExtendedHeader handles each LIST odml. Super index chunks are renamed to JUNK in place, so
 * no offset in Bytes moves.
 */
#include "repair/AviHeaders.h"

#include "check/ByteOrder.h"

namespace {

const unsigned char* At(const std::string& bytes, std::size_t at) {
    return reinterpret_cast<const unsigned char*>(bytes.data() + at);
}

// Calls visit(id, data offset, size) for each chunk in [from, to) of bytes.
template <typename Visit>
void EachChunk(const std::string& bytes, std::size_t from, std::size_t to, Visit visit) {
    // Sizes are little-endian and odd sizes are padded to even, so a chunk of size 5 is followed
    // by the next chunk 14 bytes on.
    while (from + 8 <= to) {
        const std::uint32_t size = Le32(At(bytes, from + 4));
        // A chunk that claims more than the range holds ends the walk; the loop condition from + 8
        // <= to keeps this subtraction from wrapping.
        if (size > to - from - 8) {
            return;
        }
        visit(bytes.substr(from, 4), from + 8, size);
        from += 8 + size + (size & 1);
    }
}

// A stream's list (LIST strl): its header, its format, and a super index to drop.
std::optional<TAviHeaders::Stream> ReadStream(TAviHeaders& headers, std::size_t from,
                                              std::size_t to) {
    std::optional<TAviHeaders::Stream> stream;
    std::string handler;
    std::string compression;
    EachChunk(headers.Bytes, from, to,
              [&](const std::string& id, std::size_t at, std::uint32_t size) {
                  if (id == "strh" && size >= 48) {
                      stream.emplace();
                      // The stream header has its type at 0, handler at 4, dwLength at 32 and
                      // dwSampleSize at 44, hence the minimum of 48 bytes.
                      stream->Video = headers.Bytes.compare(at, 4, "vids") == 0;
                      handler = headers.Bytes.substr(at + 4, 4);
                      stream->SampleSize = Le32(At(headers.Bytes, at + 44));
                      stream->LengthAt = at + 32;
                  } else if (id == "strf" && size >= 20) {
                      // biCompression sits 16 bytes into a bitmap format header.
                      compression = headers.Bytes.substr(at + 16, 4);
                  } else if (id == "indx") {
                      // Renaming the chunk id in place keeps its size and every recorded offset
                      // valid.
                      headers.Bytes.replace(at - 8, 4, "JUNK");
                      headers.HadSuperIndex = true;
                  }
              });
    if (stream && stream->Video) {
        // The format's compression code is tried first, and the stream header's handler only when
        // that code names no known coding.
        stream->Coding = VideoCodingOf(compression);
        if (stream->Coding == AviVideoCoding::Unknown) {
            stream->Coding = VideoCodingOf(handler);
        }
    }
    return stream;
}

// OpenDML's extended header (LIST odml, dmlh): the frame count of the whole file.
void ReadExtendedHeader(TAviHeaders& headers, std::size_t from, std::size_t to) {
    EachChunk(headers.Bytes, from, to,
              [&](const std::string& id, std::size_t at, std::uint32_t size) {
                  if (id == "dmlh" && size >= 4) {
                      headers.ExtendedTotalFramesAt = at;
                  }
              });
}

} // namespace

std::optional<TAviHeaders> ReadAviHeaders(std::string bytes) {
    TAviHeaders headers;
    headers.Bytes = std::move(bytes);
    // One strl without a usable strh fails the whole header list.
    bool whole = true;
    // The walk starts after the list's own 8-byte header and its hdrl type.
    EachChunk(
        headers.Bytes, 12, headers.Bytes.size(),
        [&](const std::string& id, std::size_t at, std::uint32_t size) {
            if (id == "avih" && size >= 20) {
                // avih has its flags at 12 and its total frames at 16. A FlagsAt of 0 later means
                // no avih was found, since real offsets lie past the list header.
                headers.FlagsAt = at + 12;
                headers.TotalFramesAt = at + 16;
            } else if (id == "LIST" && size >= 4 && headers.Bytes.compare(at, 4, "strl") == 0) {
                const auto stream = ReadStream(headers, at + 4, at + size);
                whole = whole && stream.has_value();
                if (stream) {
                    headers.Streams.push_back(*stream);
                }
            } else if (id == "LIST" && size >= 4 && headers.Bytes.compare(at, 4, "odml") == 0) {
                ReadExtendedHeader(headers, at + 4, at + size);
            }
        });
    if (!whole || headers.FlagsAt == 0 || headers.Streams.empty()) {
        return std::nullopt;
    }
    return headers;
}
