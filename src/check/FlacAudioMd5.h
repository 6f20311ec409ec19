#pragma once

#include "check/CheckResult.h"

#include <cstdint>
#include <optional>
#include <vector>

class TFileBytes;

// The MD5 signature of a FLAC stream's audio, as `flac -t` checks it: the frames decoded with
// FFmpeg's FLAC decoder, each sample hashed as its specification defines the input, interleaved
// by channel, little-endian, in the bytes that the STREAMINFO sample size rounds up to. FFmpeg's
// decode does not compare it, so audio that decodes to other samples than were encoded passes
// there. streamInfo: the block's 34 bytes; frames: where each frame starts, the last one ending
// at end. Nothing when the signature holds or is all zeros, which means it was never set.
std::optional<TCheckError> FindAudioMd5Mismatch(TFileBytes& file, const unsigned char* streamInfo,
                                                const std::vector<std::int64_t>& frames,
                                                std::int64_t end);
