#pragma once

#include <cstdint>
#include <string>
#include <vector>

// FFmpeg's command-line tools as an outside judge of a repaired copy.

// What `ffmpeg -v error -i path -f null -` prints: empty when the whole file decodes cleanly.
std::string FfmpegDecodeErrors(const std::string& path);
// What `ffprobe -v error -of csv=p=0 -show_entries entries path` prints, such as
// "packet=duration": one line a packet.
std::string Ffprobe(const std::string& path, const std::string& entries);
// A packet of the file's first stream: where it lies in the file and when it is shown (pts, in
// its stream's time base).
struct ProbedPacket {
    std::int64_t Position = 0;
    std::int64_t Time = 0;
};
// The first stream's packets in decode order, as ffprobe reads them.
std::vector<ProbedPacket> FirstStreamPackets(const std::string& path);
// The file's duration in seconds as ffprobe reads it from the container; negative when none.
double FfprobeDuration(const std::string& path);
// The MD5 of each frame FFmpeg decodes from the file's streams of a kind ("v" or "a"), in the
// order it gives them, from `ffmpeg -i path -map 0:kind -f framemd5 -`.
std::vector<std::string> DecodedFrameHashes(const std::string& path, const std::string& kind);
