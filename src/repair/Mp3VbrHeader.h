#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct Mp3Frame;

// The VBR header an MP3 stream's first frame may hold instead of audio: Xing or Info (LAME,
// FFmpeg), with an optional LAME tag after it, or VBRI (Fraunhofer). It gives the stream's
// frame and byte counts and a table of contents for seeking.
struct TMp3VbrHeader {
    enum class Kind { Xing, Vbri };
    Kind Type = Kind::Xing;
    // The whole frame, header included.
    std::string Frame;
    // Where "Xing", "Info" or "VBRI" starts in it.
    int At = 0;
};

// The VBR header in frame, the bytes of a whole frame that parsed describes; nothing when the
// frame is audio.
std::optional<TMp3VbrHeader> FindMp3VbrHeader(std::string frame, const Mp3Frame& parsed);

// The numbers of the audio frames (counted from 0, after the header's frame) whose positions
// the header's table of contents needs for a stream of frames frames, ascending; a number past
// the last frame stands for the end of the stream.
std::vector<std::int64_t> Mp3TocFrames(const TMp3VbrHeader& header, std::int64_t frames);

// The header's frame with frames audio frames of audioBytes bytes after it, whose frames
// numbered by Mp3TocFrames start at offsets from the first audio frame: the counts, the table
// of contents, and a LAME tag's stream length and CRC.
std::string RewriteMp3VbrHeader(const TMp3VbrHeader& header, std::int64_t frames,
                                std::int64_t audioBytes, const std::vector<std::int64_t>& offsets);
