#pragma once

#include "check/CheckResult.h"
#include "check/MediaDecode.h"

#include <QtGlobal>
#include <atomic>
#include <optional>
#include <string>

class PictureCheck;

// The check of one file: pictures through the picture decoders, everything else through
// FFmpeg, then the sizes its headers declare against what is there. The file is opened
// read-only and never changed.
class TContentCheck final {
public:
    explicit TContentCheck(PictureCheck& pictures) : m_pictures(pictures) {}
    Q_DISABLE_COPY_MOVE(TContentCheck)

    // progress gets the bytes consumed so far; stop ends the check early, with the result as far
    // as it got. decoderThreads: the threads an audio or video decoder may use, 0 for one per
    // core.
    TCheckResult CheckFile(const std::string& path, const std::atomic<bool>& stop,
                           const DecodeProgress& progress, int decoderThreads = 0);

    // Whether the name's extension is one that the program's add dialog offers: such a file
    // claims to be media, and one that does not open is damaged, not of an unknown format.
    static bool CheckedExtension(const std::string& path);

private:
    // The verdict on what the decode and the format's own rules found.
    static TCheckResult MediaVerdict(const std::string& path, TCheckResult result,
                                     const TDecodeOutcome& decode,
                                     const std::optional<TCheckError>& formatFault);
    // A declared size or a format fault says the file is media, though nothing decodes it;
    // why: the cause when only the file's name says so.
    static TCheckResult UnknownOrDamaged(const std::string& path, TCheckResult result,
                                         const std::optional<TCheckError>& formatFault,
                                         TCheckResult::Cause why, const std::string& reason);

    PictureCheck& m_pictures;
};
