/*
 * Mounts a separately built FUSE server that serves one file of a given size whose listed byte
 * ranges fail to read, and passes it a delay for failed reads. It does this only when the server
 * was built and the machine allows FUSE; otherwise it sets a skip reason. The constructor forks
 * and execs the server and then polls until the file appears with the right size. The destructor
 * unmounts and then makes sure the server process is gone.
 */
#include "BadRangeMount.h"

#include <chrono>
#include <csignal>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// m_mountPoint is built from m_dir's path, so m_dir must be declared before it, because members
// are initialised in declaration order.
BadRangeMount::BadRangeMount(std::int64_t size,
                             const std::vector<std::pair<std::int64_t, std::int64_t>>& bad,
                             std::chrono::milliseconds failedReadDelay)
    : m_mountPoint(m_dir.path().toStdString() + "/mnt") {
#ifndef VELMORA_BADFS
    m_skipReason = "the bad-range file system was not built: libfuse3-dev is missing";
    (void)size;
    (void)bad;
    (void)failedReadDelay;
#else
    if (::access("/dev/fuse", R_OK | W_OK) != 0) {
        m_skipReason = "no usable /dev/fuse on this machine";
        return;
    }
    ::mkdir(m_mountPoint.c_str(), 0755);
    // The bad ranges are passed as offset:length pairs joined by commas, so {{0, 10}, {4096, 512}}
    // becomes "0:10,4096:512", and no ranges gives an empty argument.
    std::string ranges;
    for (const auto& [offset, length] : bad) {
        if (!ranges.empty()) {
            ranges += ',';
        }
        ranges += std::to_string(offset);
        ranges += ':';
        ranges += std::to_string(length);
    }
    const std::string sizeText = std::to_string(size);
    const std::string delayText = std::to_string(failedReadDelay.count());
    // The child becomes the server; if execl fails, it exits with status 127.
    m_server = ::fork();
    if (m_server == 0) {
        ::execl(VELMORA_BADFS, VELMORA_BADFS, m_mountPoint.c_str(), sizeText.c_str(),
                ranges.c_str(), delayText.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    m_mounted = m_server > 0 && WaitForMount(size);
    if (!m_mounted) {
        m_skipReason = "FUSE file systems cannot be mounted here (no rights or no fuse support)";
    }
#endif
}

// Polls up to 500 times, 10 ms apart (about 5 s), until the file exists with the expected size. A
// server that has already exited is reaped and set to -1 so that the destructor does not signal
// it.
bool BadRangeMount::WaitForMount(std::int64_t size) {
    const std::string file = File();
    for (int attempt = 0; attempt < 500; ++attempt) {
        struct stat info {};
        if (::stat(file.c_str(), &info) == 0 && info.st_size == size) {
            return true;
        }
        int status = 0;
        if (::waitpid(m_server, &status, WNOHANG) == m_server) {
            m_server = -1;
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

BadRangeMount::~BadRangeMount() {
    // MNT_DETACH unmounts lazily, even while files on the mount are still open.
    if (m_mounted && ::umount2(m_mountPoint.c_str(), MNT_DETACH) != 0) {
        // Not root: the FUSE helper unmounts for the user who mounted.
        if (const pid_t helper = ::fork(); helper == 0) {
            ::execlp("fusermount3", "fusermount3", "-u", "-z", m_mountPoint.c_str(),
                     static_cast<char*>(nullptr));
            ::_exit(127);
        } else if (helper > 0) {
            ::waitpid(helper, nullptr, 0);
        }
    }
    if (m_server > 0) {
        // The server ends by itself once unmounted; one that did not, or did not mount, is
        // stopped.
        for (int attempt = 0; m_mounted && attempt < 300; ++attempt) {
            if (::waitpid(m_server, nullptr, WNOHANG) == m_server) {
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ::kill(m_server, SIGTERM);
        ::waitpid(m_server, nullptr, 0);
    }
}
