#include "check/ContentCheck.h"

#include "check/FileBytes.h"
#include "check/FormatFaults.h"
#include "check/PictureCheck.h"
#include "platform/NameFilters.h"
#include "queue/MediaFilter.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <set>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The name endings of the add dialog's patterns ("*.mp3" gives "mp3"), MOV, whose boxes the
// check reads as it reads MP4's, and FLAC, whose frames it reads by their own rules.
std::set<std::string> CheckedExtensions() {
    std::set<std::string> endings{"mov", "flac"};
    for (const NameFilter& type : ParseNameFilters(QString::fromUtf8(DefaultMediaFilter))) {
        for (QString pattern : type.Patterns) {
            while (pattern.startsWith('*') || pattern.startsWith('.')) {
                pattern.remove(0, 1);
            }
            endings.insert(pattern.toLower().toStdString());
        }
    }
    return endings;
}

// The file opened read-only for the check, or why it could not be.
class TCheckedFile final {
public:
    explicit TCheckedFile(const std::string& path)
        // Non-blocking, so that a named pipe at the path cannot hold the check up.
        : m_fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)) {
        struct stat status {};
        if (m_fd < 0 || ::fstat(m_fd, &status) != 0) {
            m_error = errno;
            m_failure = std::strerror(m_error);
        } else if (S_ISDIR(status.st_mode)) {
            m_error = EISDIR;
            m_failure = std::strerror(EISDIR);
        } else if (!S_ISREG(status.st_mode)) {
            m_failure = "not a regular file";
        } else {
            m_size = status.st_size;
        }
    }
    ~TCheckedFile() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    Q_DISABLE_COPY_MOVE(TCheckedFile)

    int Fd() const { return m_fd; }
    std::int64_t Size() const { return m_size; }
    // Why the file cannot be checked; empty when it can.
    const std::string& Failure() const { return m_failure; }
    // The system's error number behind the failure; 0 for a file that is not a regular one.
    int Error() const { return m_error; }

private:
    const int m_fd;
    std::int64_t m_size = 0;
    std::string m_failure;
    int m_error = 0;
};

// The size from the file's status, which needs no right to read the file.
std::int64_t StatusSize(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode)) {
        return status.st_size;
    }
    return 0;
}

TCheckResult Unreadable(TCheckResult result, int error, const std::string& reason) {
    result.Verdict = TCheckResult::Kind::Unreadable;
    result.SystemError = error;
    result.Reason = reason;
    return result;
}

TCheckResult Damaged(TCheckResult result, TCheckResult::Cause why, const std::string& reason) {
    result.Verdict = TCheckResult::Kind::Damaged;
    result.Why = why;
    result.Reason = reason;
    result.ErrorCount = std::max<std::int64_t>(result.ErrorCount, 1);
    return result;
}

// The format rules name a file that ends early "truncated", and one without its index "no
// index".
bool CutOff(const std::optional<TCheckError>& fault) {
    return fault && fault->Message.rfind("truncated", 0) == 0;
}

bool NoIndex(const std::optional<TCheckError>& fault) {
    return fault && fault->Message.rfind("no index", 0) == 0;
}

// Why a file with errors is damaged: a missing end first, then the first error's kind.
TCheckResult::Cause DamageCause(const TCheckResult& result,
                                const std::optional<TCheckError>& formatFault) {
    if (result.Truncation || CutOff(formatFault)) {
        return TCheckResult::Cause::Truncated;
    }
    if (NoIndex(formatFault)) {
        return TCheckResult::Cause::MissingIndex;
    }
    const bool faultFirst = formatFault && result.FirstError &&
                            result.FirstError->Byte == formatFault->Byte &&
                            result.FirstError->Message == formatFault->Message;
    return faultFirst ? TCheckResult::Cause::FormatRule : TCheckResult::Cause::DecodeErrors;
}

// FFmpeg's MP4 reader opens no file whose index box is missing.
bool MissingIndex(const std::string& reason) {
    return reason.find("moov atom not found") != std::string::npos;
}

} // namespace

bool TContentCheck::CheckedExtension(const std::string& path) {
    static const std::set<std::string> endings = CheckedExtensions();
    const std::size_t slash = path.find_last_of('/');
    const std::size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        return false;
    }
    return endings.count(Lower(path.substr(dot + 1))) != 0;
}

TCheckResult TContentCheck::CheckFile(const std::string& path, const std::atomic<bool>& stop,
                                      const DecodeProgress& progress, int decoderThreads) {
    TCheckResult result;
    result.Size = StatusSize(path);
    const TCheckedFile file(path);
    if (!file.Failure().empty()) {
        return Unreadable(result, file.Error(), file.Failure());
    }
    result.Size = file.Size();
    if (result.Size == 0) {
        // Nothing to decode: an empty file named as media has lost what it held.
        if (!CheckedExtension(path)) {
            result.Verdict = TCheckResult::Kind::UnknownFormat;
            result.Why = TCheckResult::Cause::Empty;
            return result;
        }
        return Damaged(result, TCheckResult::Cause::Empty, "the file is empty");
    }
    TFileBytes bytes(file.Fd(), result.Size);

    char head[64] = {};
    const std::size_t headSize =
        static_cast<std::size_t>(std::min<std::int64_t>(result.Size, sizeof head));
    if (headSize > 0 && !bytes.Read(0, head, headSize)) {
        // A file that gives fewer bytes than its size has a read error of its own.
        const ssize_t got = ::pread(file.Fd(), head, headSize, 0);
        const int error = got < 0 ? errno : EIO;
        return Unreadable(result, error, std::strerror(error));
    }
    if (m_pictures.Claims(path, std::string_view(head, headSize))) {
        const PictureCheck::Outcome picture = m_pictures.Check(path);
        result.Format = picture.Format;
        if (progress) {
            progress(result.Size);
        }
        return picture.Damage ? Damaged(result, TCheckResult::Cause::Picture, *picture.Damage)
                              : result;
    }

    TFormatFindings found = FindFormatFaults(bytes);
    result.Truncation = std::move(found.Truncation);
    const TDecodeOutcome decode =
        DecodeMedia(file.Fd(), result.Size, path, stop, progress, decoderThreads);
    return MediaVerdict(path, std::move(result), decode, found.Fault);
}

TCheckResult TContentCheck::MediaVerdict(const std::string& path, TCheckResult result,
                                         const TDecodeOutcome& decode,
                                         const std::optional<TCheckError>& formatFault) {
    result.Format = decode.Format;
    result.Duration = decode.Duration;
    result.DecodedDuration = decode.DecodedDuration;
    result.ErrorCount = decode.ErrorCount + (result.Truncation ? 1 : 0) + (formatFault ? 1 : 0);
    result.FirstError = EarlierError(decode.FirstError, formatFault);
    const bool mediaByContent = result.Truncation || formatFault;
    using End = TDecodeOutcome::End;
    switch (decode.Ending) {
    case End::Stopped:
        return result;
    case End::ReadFailed:
        return Unreadable(result, decode.SystemError, decode.Reason);
    case End::NotRecognised:
        return UnknownOrDamaged(path, result, formatFault, TCheckResult::Cause::NoStructure,
                                decode.Reason);
    case End::NotOpened:
        if (mediaByContent) {
            return Damaged(result, DamageCause(result, formatFault), decode.Reason);
        }
        return Damaged(result,
                       MissingIndex(decode.Reason) ? TCheckResult::Cause::MissingIndex
                                                   : TCheckResult::Cause::NoStructure,
                       decode.Reason);
    case End::Decoded:
        break;
    }
    if (!decode.HadStreams && !mediaByContent) {
        return UnknownOrDamaged(path, result, std::nullopt, TCheckResult::Cause::NoStreams,
                                "no audio or video stream");
    }
    if (result.ErrorCount > 0) {
        result.Verdict = TCheckResult::Kind::Damaged;
        result.Why = DamageCause(result, formatFault);
    }
    return result;
}

// A file nothing could read is of an unknown format, unless its name or its own structure (a
// declared size, a format's pages or frames) says it is media.
TCheckResult TContentCheck::UnknownOrDamaged(const std::string& path, TCheckResult result,
                                             const std::optional<TCheckError>& formatFault,
                                             TCheckResult::Cause why, const std::string& reason) {
    const bool mediaByContent = result.Truncation || formatFault;
    if (!mediaByContent && !CheckedExtension(path)) {
        result.Verdict = TCheckResult::Kind::UnknownFormat;
        return result;
    }
    return Damaged(result, mediaByContent ? DamageCause(result, formatFault) : why, reason);
}
