#pragma once

#include "repair/AviKeyFrames.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// An AVI file's header list (LIST hdrl) held in memory, with the places of the figures a
// repair sets: the main header's flags and frame count, each stream header's length.
struct TAviHeaders {
    struct Stream {
        bool Video = false;
        AviVideoCoding Coding = AviVideoCoding::Unknown;
        // dwSampleSize: bytes of a sample for audio of fixed sample size, 0 when a chunk is one.
        std::uint32_t SampleSize = 0;
        // Where the stream header's dwLength is in Bytes.
        std::size_t LengthAt = 0;
    };
    // The whole LIST hdrl chunk, header included; OpenDML super index chunks (indx) are
    // turned into JUNK, since the index a repair writes is idx1.
    std::string Bytes;
    std::size_t FlagsAt = 0;
    std::size_t TotalFramesAt = 0;
    // Where OpenDML's extended header (dmlh) has its frame count; 0 without one.
    std::size_t ExtendedTotalFramesAt = 0;
    std::vector<Stream> Streams;
    bool HadSuperIndex = false;
};

// The headers from the bytes of a LIST hdrl chunk; nothing when avih or a stream's strh is
// missing.
std::optional<TAviHeaders> ReadAviHeaders(std::string bytes);

// The main header's flags: the file has an idx1 index.
inline constexpr std::uint32_t AviHasIndex = 0x10;
// ... and must be read through it.
inline constexpr std::uint32_t AviMustUseIndex = 0x20;
