/*
 * Picks a format check by the file's first four to eight bytes and returns its truncation and
 * fault findings; EarlierError then orders two faults by their place in the file.
 */
#include "check/FormatFaults.h"

#include "check/DeclaredSize.h"
#include "check/FileBytes.h"
#include "check/FlacFrames.h"
#include "check/MatroskaElements.h"
#include "check/Mp3Frames.h"
#include "check/Mp3Stream.h"
#include "check/Mp4Samples.h"
#include "check/OggPages.h"

#include <algorithm>
#include <cstring>
#include <limits>

TFormatFindings FindFormatFaults(TFileBytes& file) {
    unsigned char magic[8] = {};
    // Files shorter than four bytes give no findings.
    const auto present = static_cast<std::size_t>(std::min<std::int64_t>(file.Size(), 8));
    if (present < 4 || !file.Read(0, magic, present)) {
        return {};
    }
    if (std::memcmp(magic, "OggS", 4) == 0) {
        return {std::nullopt, FindOggFault(file)};
    }
    if (std::memcmp(magic, "fLaC", 4) == 0) {
        return {std::nullopt, FindFlacFault(file)};
    }
    if (std::memcmp(magic, "\x1A\x45\xDF\xA3", 4) == 0) {
        return FindMatroskaFaults(file);
    }
    // An MP3 is told by an ID3v2 tag or a frame header at byte zero.
    if (std::memcmp(magic, "ID3", 3) == 0 || ParseMp3Frame(magic)) {
        return FindMp3Faults(file);
    }
    // MP4 and MOV are told by bytes 4 to 7.
    if (IsoFirstBox(magic + 4)) {
        // A top-level box cut short says the most; the samples tell a cut inside it too.
        TFormatFindings found = FindMp4Faults(file);
        if (std::optional<TTruncation> boxes = FindTruncation(file)) {
            found.Truncation = boxes;
        }
        return found;
    }
    // Any other type gets only the declared-size truncation check.
    return {FindTruncation(file), std::nullopt};
}

std::optional<TCheckError> EarlierError(const std::optional<TCheckError>& a,
                                        const std::optional<TCheckError>& b) {
    if (!a || !b) {
        return a ? a : b;
    }
    const auto place = [](const TCheckError& error) {
        // A fault whose Byte is below zero is placed at the largest offset; on a tie, a is kept.
        return error.Byte < 0 ? std::numeric_limits<std::int64_t>::max() : error.Byte;
    };
    return place(*b) < place(*a) ? b : a;
}
