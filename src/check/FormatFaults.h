#pragma once

#include "check/CheckResult.h"

#include <optional>

class TFileBytes;

// What a file's own structure reveals beyond a decoder, by the rules of its format told by its
// first bytes.
struct TFormatFindings {
    // A header that declares more than the file holds (RIFF, MP4 and MOV boxes, MP3).
    std::optional<TTruncation> Truncation;
    // The first fault by the format's rules (Ogg, FLAC, MP3, Matroska and WebM, MP4 and MOV),
    // with its byte where it has one.
    std::optional<TCheckError> Fault;
};

TFormatFindings FindFormatFaults(TFileBytes& file);

// The fault nearer the start of the file; one without a byte comes after one with.
std::optional<TCheckError> EarlierError(const std::optional<TCheckError>& a,
                                        const std::optional<TCheckError>& b);
