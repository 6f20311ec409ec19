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
            m_failure = std::strerror(errno);
        } else if (S_ISDIR(status.st_mode)) {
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

private:
    const int m_fd;
    std::int64_t m_size = 0;
    std::string m_failure;
};

// The size from the file's status, which needs no right to read the file.
std::int64_t StatusSize(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode)) {
        return status.st_size;
    }
    return 0;
}

TCheckResult Unreadable(TCheckResult result, const std::string& reason) {
    result.Verdict = TCheckResult::Kind::Unreadable;
    result.Reason = reason;
    return result;
}

TCheckResult Damaged(TCheckResult result, const std::string& reason) {
    result.Verdict = TCheckResult::Kind::Damaged;
    result.Reason = reason;
    result.ErrorCount = std::max<std::int64_t>(result.ErrorCount, 1);
    return result;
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
                                      const DecodeProgress& progress) {
    TCheckResult result;
    result.Size = StatusSize(path);
    const TCheckedFile file(path);
    if (!file.Failure().empty()) {
        return Unreadable(result, file.Failure());
    }
    result.Size = file.Size();
    TFileBytes bytes(file.Fd(), result.Size);

    char head[64] = {};
    const std::size_t headSize =
        static_cast<std::size_t>(std::min<std::int64_t>(result.Size, sizeof head));
    if (headSize > 0 && !bytes.Read(0, head, headSize)) {
        // A file that gives fewer bytes than its size has a read error of its own.
        const ssize_t got = ::pread(file.Fd(), head, headSize, 0);
        return Unreadable(result, std::strerror(got < 0 ? errno : EIO));
    }
    if (m_pictures.Claims(path, std::string_view(head, headSize))) {
        const PictureCheck::Outcome picture = m_pictures.Check(path);
        result.Format = picture.Format;
        if (progress) {
            progress(result.Size);
        }
        return picture.Damage ? Damaged(result, *picture.Damage) : result;
    }

    TFormatFindings found = FindFormatFaults(bytes);
    result.Truncation = std::move(found.Truncation);
    const TDecodeOutcome decode = DecodeMedia(file.Fd(), result.Size, path, stop, progress);
    return MediaVerdict(path, std::move(result), decode, found.Fault);
}

TCheckResult TContentCheck::MediaVerdict(const std::string& path, TCheckResult result,
                                         const TDecodeOutcome& decode,
                                         const std::optional<TCheckError>& formatFault) {
    result.Format = decode.Format;
    result.Duration = decode.Duration;
    result.ErrorCount = decode.ErrorCount + (result.Truncation ? 1 : 0) + (formatFault ? 1 : 0);
    result.FirstError = EarlierError(decode.FirstError, formatFault);
    const bool mediaByContent = result.Truncation || formatFault;
    using End = TDecodeOutcome::End;
    switch (decode.Ending) {
    case End::Stopped:
        return result;
    case End::ReadFailed:
        return Unreadable(result, decode.Reason);
    case End::NotRecognised:
        return UnknownOrDamaged(path, result, mediaByContent, decode.Reason);
    case End::NotOpened:
        return Damaged(result, decode.Reason);
    case End::Decoded:
        break;
    }
    if (!decode.HadStreams && !mediaByContent) {
        return UnknownOrDamaged(path, result, false, "no audio or video stream");
    }
    if (result.ErrorCount > 0) {
        result.Verdict = TCheckResult::Kind::Damaged;
    }
    return result;
}

// A file nothing could read is of an unknown format, unless its name or its own structure (a
// declared size, a format's pages or frames) says it is media.
TCheckResult TContentCheck::UnknownOrDamaged(const std::string& path, TCheckResult result,
                                             bool mediaByContent, const std::string& reason) {
    if (!mediaByContent && !CheckedExtension(path)) {
        result.Verdict = TCheckResult::Kind::UnknownFormat;
        return result;
    }
    return Damaged(result, reason);
}
