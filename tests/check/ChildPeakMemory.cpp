/*
 * Runs a function in a forked child and reports what it returned together with how far the child's
 * peak resident size rose while it ran. The child reads VmHWM before and after the body, writes
 * the rise and the text into a pipe, and leaves with _exit. The parent reads the pipe to its end,
 * reaps the child and splits the answer at the first newline.
 */
#include "ChildPeakMemory.h"

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The kernel's record of this process's peak resident size (VmHWM), in bytes.
std::int64_t PeakResidentBytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) {
            // A line reads like "VmHWM:   2048 kB": stoll skips the spaces and stops at the unit,
            // so this gives 2048 * 1024 bytes.
            return std::stoll(line.substr(6)) * 1024;
        }
    }
    return -1;
}

void WriteAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote <= 0 && errno != EINTR) {
            return;
        }
        done += wrote > 0 ? static_cast<std::size_t>(wrote) : 0;
    }
}

} // namespace

ChildRun RunInChild(const std::function<std::string()>& body) {
    int channel[2];
    if (::pipe(channel) != 0) {
        ADD_FAILURE() << "pipe failed";
        return {};
    }
    // Flushing first keeps output still pending in the parent out of the child's copy of the stdio
    // buffers, where the body could flush it a second time.
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        // At the fork the child's peak is what it shares with its parent.
        const std::int64_t before = PeakResidentBytes();
        const std::string text = body();
        const std::int64_t rise = PeakResidentBytes() - before;
        // The rise goes first and the parent splits at the first newline, so the text may itself
        // hold newlines.
        WriteAll(channel[1], std::to_string(rise) + "\n" + text);
        // No destructors or exit handlers: they belong to the parent.
        ::_exit(before < 0 ? 1 : 0);
    }
    ::close(channel[1]);
    std::string answer;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(channel[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        answer.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(channel[0]);
    int status = 0;
    while (child > 0 && ::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (child < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        ADD_FAILURE() << "the measured child failed (status " << status << ")";
        return {};
    }
    const std::size_t newline = answer.find('\n');
    // For an answer of "4096", a newline and "abc", the newline is at 4, giving Text "abc" and
    // PeakRiseBytes 4096.
    return {answer.substr(newline + 1), std::stoll(answer.substr(0, newline))};
}
