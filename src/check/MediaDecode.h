#pragma once

#include "check/CheckResult.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// What a full decode of an audio or video file found.
struct TDecodeOutcome {
    enum class End { Decoded, NotRecognised, NotOpened, ReadFailed, Stopped };

    End Ending = End::Decoded;
    // The container as FFmpeg names it; empty when nothing recognised the content.
    std::string Format;
    double Duration = -1;
    // Seconds up to the end of the last packet read, from the streams' start; negative when
    // no packet gave a time.
    double DecodedDuration = -1;
    std::int64_t ErrorCount = 0;
    std::optional<TCheckError> FirstError;
    // Why the file could not be opened (the library's message) or read (the system's).
    std::string Reason;
    // The system's error number of a failed read; 0 otherwise.
    int SystemError = 0;
    // Whether any audio or video stream was decoded.
    bool HadStreams = false;
};

// Bytes of the file consumed so far.
using DecodeProgress = std::function<void(std::int64_t)>;

// Opens the file behind fd (opened read-only by the caller) with FFmpeg's libraries and decodes
// every audio and video stream to the end, counting the errors that the demuxer and the
// decoders report. Nothing is opened but that one file: a playlist or reference inside it is
// not followed. Several files may be decoded at once on threads of their own. stop ends the
// decode between two packets.
// threads: the decoders' threads, 0 for one per core. The error count and the first error's
// place are the same on every run: a decode on several threads that meets an error is done
// again on one.
TDecodeOutcome DecodeMedia(int fd, std::int64_t size, const std::string& name,
                           const std::atomic<bool>& stop, const DecodeProgress& progress,
                           int threads = 0);
