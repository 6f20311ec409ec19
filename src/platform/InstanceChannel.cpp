/*
 * Finds a socket path for the user, then either sends paths to a running program or listens for
 * them. The sender connects, checks the peer's uid, writes a head line with a byte count followed
 * by NUL-terminated paths, and waits for the answer line. The listener binds once, replacing a
 * socket nobody answers on. On each readable notification it accepts one client, checks its uid,
 * parses the hand-over, emits the paths and answers. Every blocking step is a poll bounded by
 * TimeoutMs.
 */
#include "platform/InstanceChannel.h"

#include <QSocketNotifier>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// The hand-over: a head line "velmora-open 1 <bytes>\n", then that many bytes of paths, each
// followed by a NUL byte; the answer is "ok\n" once the paths are queued.
constexpr char Greeting[] = "velmora-open 1 ";
// Bounds the head read: the greeting, a decimal count and the newline fit well within it, and a
// sender that never sends a newline is cut off here.
constexpr std::size_t MaxHeadBytes = 64;
constexpr char Answer[] = "ok\n";
// Paths of a hand-over at most: far above a selection of 100,000 files in a file manager.
constexpr std::size_t MaxMessageBytes = std::size_t{64} << 20;
// Applies to each single wait in WaitFor, not to a whole transfer.
constexpr int TimeoutMs = 5000;

// The same program folder gives the same name on every start, so a second start finds the first
// one's socket.
std::uint64_t NameHash(const std::string& text) {
    std::uint64_t hash = 0xcbf29ce484222325ULL; // FNV-1a: a stable short name for the folder
    for (const unsigned char byte : text) {
        hash = (hash ^ byte) * 0x100000001b3ULL;
    }
    return hash;
}

// A folder that only this user can enter: owned by the user, not a link, no rights for others.
bool PrivateFolder(const std::string& folder) {
    struct stat status {};
    return ::lstat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode) &&
           status.st_uid == ::getuid() && (status.st_mode & 077) == 0;
}

std::string SocketFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // Only an absolute runtime folder that passes the privacy check is used.
    if (runtime != nullptr && *runtime == '/' && PrivateFolder(runtime)) {
        return runtime;
    }
    // A failed mkdir, for instance because the folder exists, is not checked: PrivateFolder then
    // judges whatever is there, and a folder of another owner is refused.
    const std::string own = "/tmp/velmora-" + std::to_string(::getuid());
    ::mkdir(own.c_str(), 0700);
    return PrivateFolder(own) ? own : std::string();
}

bool FillAddress(const std::string& path, sockaddr_un& address) {
    address = {};
    address.sun_family = AF_UNIX;
    // sun_path must also hold a terminating NUL, hence >=; the zeroed address supplies it after
    // the copy.
    if (path.empty() || path.size() >= sizeof address.sun_path) {
        return false;
    }
    std::memcpy(address.sun_path, path.data(), path.size());
    return true;
}

// The peer of a connected socket runs as this user.
bool SameUser(int fd) {
    ucred peer{};
    socklen_t size = sizeof peer;
    // A failed query counts as a different user.
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::getuid();
}

bool WaitFor(int fd, short events) {
    pollfd entry{fd, events, 0};
    int ready = 0;
    // A signal restarts the wait with the full timeout; a timeout (0) or an error (-1) both give
    // false.
    while ((ready = ::poll(&entry, 1, TimeoutMs)) < 0 && errno == EINTR) {
    }
    return ready > 0;
}

bool SendAll(int fd, const std::string& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        if (!WaitFor(fd, POLLOUT)) {
            return false;
        }
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        // MSG_NOSIGNAL turns a closed peer into EPIPE instead of a SIGPIPE. EINTR and EAGAIN loop
        // back to the poll, adding nothing at the next step.
        if (n < 0 && errno != EINTR && errno != EAGAIN) {
            return false;
        }
        sent += n > 0 ? static_cast<std::size_t>(n) : 0;
    }
    return true;
}

// Reads until done(message) or limit bytes; false on a timeout, an early end or the limit.
template <typename Done>
bool Receive(int fd, std::string& message, std::size_t limit, Done&& done) {
    char buffer[65536];
    while (!done(message)) {
        if (message.size() >= limit || !WaitFor(fd, POLLIN)) {
            return false;
        }
        // The read never goes past limit, so bytes after a complete message stay in the socket;
        // e.g. limit 100 with 60 held asks for at most 40.
        const std::size_t room = std::min(sizeof buffer, limit - message.size());
        const ssize_t n = ::recv(fd, buffer, room, 0);
        // Zero means the peer closed before done was reached.
        if (n == 0 || (n < 0 && errno != EINTR)) {
            return false;
        }
        message.append(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
    }
    return true;
}

int Connect(const std::string& socketPath) {
    sockaddr_un address{};
    if (!FillAddress(socketPath, address)) {
        return -1;
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The paths a start hands over, or nothing when what comes is not a whole hand-over.
std::optional<std::vector<std::string>> ReceivePaths(int fd) {
    std::string message;
    const auto headRead = [](const std::string& text) {
        return text.find('\n') != std::string::npos;
    };
    // The head read can bring payload bytes along; they stay in message and count toward the whole
    // below.
    if (!Receive(fd, message, MaxHeadBytes, headRead) || !message.starts_with(Greeting)) {
        return std::nullopt;
    }
    const std::size_t headEnd = message.find('\n') + 1;
    // sizeof counts the Greeting's NUL, so the digits start right after its last character.
    const char* const number = message.c_str() + sizeof Greeting - 1;
    char* end = nullptr;
    const unsigned long long bytes = std::strtoull(number, &end, 10);
    // isdigit rejects a sign or space that strtoull would skip, and end must sit on the newline.
    // For example, greeting plus "12\n" is 18 bytes, headEnd is 18 and end points at 17.
    if (!std::isdigit(static_cast<unsigned char>(*number)) ||
        end != message.c_str() + headEnd - 1 || bytes > MaxMessageBytes) {
        return std::nullopt;
    }
    const std::size_t whole = headEnd + static_cast<std::size_t>(bytes);
    const auto allRead = [whole](const std::string& text) { return text.size() >= whole; };
    // The last byte must be NUL, so every path is terminated and the search below never runs past
    // whole; any bytes after whole are ignored.
    if (!Receive(fd, message, whole, allRead) || (bytes > 0 && message[whole - 1] != '\0')) {
        return std::nullopt;
    }
    std::vector<std::string> paths;
    // Two NULs in a row give no empty path. With a count of 0 the loop does not run and the list
    // is empty.
    for (std::size_t at = headEnd; at < whole;) {
        const std::size_t nul = message.find('\0', at);
        if (nul > at) {
            paths.push_back(message.substr(at, nul - at));
        }
        at = nul + 1;
    }
    return paths;
}

} // namespace

std::string InstanceSocketPath(const std::string& programFolder) {
    const std::string folder = SocketFolder();
    if (folder.empty()) {
        return {};
    }
    char name[48];
    // The name is fixed apart from the 16 hex digits of the hash.
    std::snprintf(name, sizeof name, "/velmora-%016llx.socket",
                  static_cast<unsigned long long>(NameHash(programFolder)));
    const std::string path = folder + name;
    sockaddr_un address{};
    // Empty when the full path is too long for sun_path.
    return FillAddress(path, address) ? path : std::string();
}

bool HandToRunningInstance(const std::string& socketPath, const std::vector<std::string>& paths) {
    const int fd = Connect(socketPath);
    if (fd < 0) {
        return false;
    }
    std::string payload;
    for (const std::string& path : paths) {
        // NUL is the separator and the receiver drops empty pieces, so such paths are left out
        // here.
        if (!path.empty() && path.find('\0') == std::string::npos) {
            payload.append(path).push_back('\0');
        }
    }
    const std::string message = Greeting + std::to_string(payload.size()) + "\n" + payload;
    std::string answer;
    const auto answered = [](const std::string& text) { return text.ends_with('\n'); };
    // A socket of another user is not the program's: nothing goes to it.
    const bool taken =
        SameUser(fd) && SendAll(fd, message) && Receive(fd, answer, sizeof Answer, answered);
    ::close(fd);
    // Receive stops at sizeof Answer bytes, so a longer reply without a newline fails the
    // comparison.
    return taken && answer == Answer;
}

TInstanceListener::TInstanceListener(std::string socketPath, QObject* parent)
    : QObject(parent), m_socketPath(std::move(socketPath)) {}

TInstanceListener::~TInstanceListener() {
    if (m_fd >= 0) {
        // The notifier goes first so it never watches a closed descriptor; the socket is removed
        // only when this object had bound it.
        m_notifier.reset();
        ::close(m_fd);
        ::unlink(m_socketPath.c_str());
    }
}

bool TInstanceListener::Listen() {
    sockaddr_un address{};
    // Returns true if already listening, false for a path that does not fit.
    if (m_fd >= 0 || !FillAddress(m_socketPath, address)) {
        return m_fd >= 0;
    }
    // Non-blocking so accept4 in Accept returns at once if the client is already gone.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        return false;
    }
    auto bound = [&] {
        return ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    };
    bool ok = bound();
    // When the name is taken, a successful connect means a live listener, so this one gives up;
    // otherwise the stale socket is unlinked and the bind retried once.
    if (!ok && errno == EADDRINUSE) {
        // Left by a program that ended when nobody answers there; taken by a live one otherwise.
        const int live = Connect(m_socketPath);
        if (live >= 0) {
            ::close(live);
        } else {
            ::unlink(m_socketPath.c_str());
            ok = bound();
        }
    }
    if (!ok || ::listen(fd, 16) != 0) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    m_notifier = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Read);
    // The notifier fires on the thread that called Listen whenever a connection waits.
    connect(m_notifier.get(), &QSocketNotifier::activated, this, [this] { Accept(); });
    return true;
}

void TInstanceListener::Accept() {
    // One connection per notification; further queued ones keep the socket readable, so the
    // notifier fires again. The client socket is blocking, and WaitFor bounds its reads.
    const int client = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) {
        return;
    }
    const std::optional<std::vector<std::string>> paths =
        SameUser(client) ? ReceivePaths(client) : std::nullopt;
    if (paths) {
        emit PathsHanded(*paths);
        // The answer follows the emit, so with a direct connection the slots have run before the
        // sender sees it.
        SendAll(client, Answer);
    }
    ::close(client);
}
