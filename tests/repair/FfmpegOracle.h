#pragma once

#include <string>

// FFmpeg's command-line tools as an outside judge of a repaired copy.

// What `ffmpeg -v error -i path -f null -` prints: empty when the whole file decodes cleanly.
std::string FfmpegDecodeErrors(const std::string& path);
// The file's duration in seconds as ffprobe reads it from the container; negative when none.
double FfprobeDuration(const std::string& path);
