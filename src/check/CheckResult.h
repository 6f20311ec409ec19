#pragma once

#include <cstdint>
#include <optional>
#include <string>

// Where and how a file first failed to decode.
struct TCheckError {
    // Stream time in seconds; negative when the stream gives none.
    double Seconds = -1;
    // Byte position in the file; negative when unknown.
    std::int64_t Byte = -1;
    std::string Message;
};

// An error found at a byte of the file, outside any stream's time.
TCheckError ErrorAtByte(std::int64_t byte, std::string message);

// A header that announces more than the file holds.
struct TTruncation {
    std::string Unit; // "bytes" or "frames"
    std::int64_t Declared = 0;
    std::int64_t Present = 0;
};

// What the content check found out about one file.
struct TCheckResult {
    enum class Kind { Ok, Damaged, UnknownFormat, Unreadable };
    // What a file that is not OK lacks, as far as the check can tell.
    enum class Cause {
        None,
        Empty,
        Truncated,
        MissingIndex,
        DecodeErrors,
        FormatRule,
        NoStructure,
        NoStreams,
        Picture
    };

    Kind Verdict = Kind::Ok;
    Cause Why = Cause::None;
    std::int64_t Size = 0;
    // The container or picture format, as the decoding library names it; empty when unknown.
    std::string Format;
    // Seconds the headers declare; negative for pictures and unknown durations.
    double Duration = -1;
    // Seconds up to the end of the last packet read; negative where no packet gave a time.
    double DecodedDuration = -1;
    // Decoding errors, plus one for a truncation.
    std::int64_t ErrorCount = 0;
    std::optional<TCheckError> FirstError;
    std::optional<TTruncation> Truncation;
    // For a file that could not be opened or read: the library's or the system's reason.
    std::string Reason;
    // The system's error number for a file that could not be opened or read; 0 otherwise.
    int SystemError = 0;
};

// The verdict as the list and the report show it: "OK", "damaged: 3 errors, first at 00:12:31
// (byte 48,213,504): <message>", "damaged: truncated: ...", "damaged: <message>",
// "unknown format" or "unreadable: <reason>".
std::string VerdictText(const TCheckResult& result);
// The first error as one text: its place and message, or the truncation's figures.
std::string FirstErrorText(const TCheckResult& result);
// Whole numbers grouped by thousands with commas.
std::string GroupedNumber(std::int64_t value);
// hh:mm:ss, "--:--:--" for an unknown time.
std::string ClockTime(double seconds);
// Damaged files first, then unreadable ones, unknown formats and sound files last.
int VerdictRank(TCheckResult::Kind kind);
