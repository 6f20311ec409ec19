#pragma once

#include <string>

// FFmpeg's command-line tools as an outside judge of a repaired copy.

// What `ffmpeg -v error -i path -f null -` prints: empty when the whole file decodes cleanly.
std::string FfmpegDecodeErrors(const std::string& path);
// What `ffprobe -v error -of csv=p=0 -show_entries entries path` prints, such as
// "packet=duration": one line a packet.
std::string Ffprobe(const std::string& path, const std::string& entries);
// The file's duration in seconds as ffprobe reads it from the container; negative when none.
double FfprobeDuration(const std::string& path);
