/*
 * Runs the velmora-cli binary as a child process with fork and execv, capturing its standard
 * output and error through two pipes. The constructor starts the child. ReadSome polls both pipes,
 * and Drain appends what arrives, closing an end once it reports end of file or an error. WaitFor
 * and Wait loop on ReadSome; Wait then reaps the child and maps its status, and the destructor
 * kills and reaps a child that was never waited for.
 */
#include "CliProcess.h"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace {

void MakePipe(std::array<int, 2>& ends) {
    // O_CLOEXEC keeps the pipe ends out of the exec'd program; the copies made by dup2 do not
    // carry the flag, so only stdout and stderr stay open in the child.
    if (::pipe2(ends.data(), O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe failed");
    }
}

// Appends what one stream has; false when it has ended.
bool Drain(int& fd, std::string& into) {
    char buffer[65536];
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got > 0) {
        into.append(buffer, static_cast<std::size_t>(got));
        return true;
    }
    // A read of 0 (end of file) or any error other than EINTR falls through and closes the end,
    // marking it -1, which ReadSome treats as ended.
    if (got < 0 && errno == EINTR) {
        return true;
    }
    ::close(fd);
    fd = -1;
    return false;
}

} // namespace

TCliProcess::TCliProcess(const std::vector<std::string>& args, const std::string& folder) {
    std::array<int, 2> out{};
    std::array<int, 2> err{};
    MakePipe(out);
    MakePipe(err);
    std::vector<char*> argv;
    std::string program = VELMORA_CLI;
    argv.push_back(program.data());
    // argv needs mutable char pointers, so the arguments are copied and pointed into; the copies
    // live until after execv.
    std::vector<std::string> copies(args);
    for (std::string& arg : copies) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    m_pid = ::fork();
    // In the child, a failed chdir or a failed execv exits with 127 through _exit, which skips the
    // parent's atexit handlers and stream flushes.
    if (m_pid == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::dup2(err[1], STDERR_FILENO);
        if (::chdir(folder.c_str()) != 0) {
            ::_exit(127);
        }
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    // With the write ends closed above, the read ends see end of file once the child exits, which
    // is what lets Wait's read loop finish.
    m_outFd = out[0];
    m_errFd = err[0];
}

TCliProcess::~TCliProcess() {
    if (m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        Wait();
    }
}

bool TCliProcess::ReadSome(int timeoutMs) {
    // An ended stream has fd -1, which poll skips, so polling goes on with the other stream.
    std::array<pollfd, 2> fds{{{m_outFd, POLLIN, 0}, {m_errFd, POLLIN, 0}}};
    if (m_outFd < 0 && m_errFd < 0) {
        return false;
    }
    // A timeout or a poll error counts as not ended yet, so callers loop again.
    if (::poll(fds.data(), fds.size(), timeoutMs) <= 0) {
        return true;
    }
    if (fds[0].revents != 0) {
        Drain(m_outFd, m_out);
    }
    if (fds[1].revents != 0) {
        Drain(m_errFd, m_err);
    }
    return m_outFd >= 0 || m_errFd >= 0;
}

void TCliProcess::WaitFor(const std::string& stream, const std::string& text) {
    // Stops once text appears or both streams end; each pass waits up to 100 ms.
    while (stream.find(text) == std::string::npos && ReadSome(100)) {
    }
}

int TCliProcess::Wait() {
    while (ReadSome(1000)) {
    }
    int status = 0;
    // Retries waitpid when a signal interrupts it.
    while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
    }
    m_pid = -1;
    // A child killed by SIGKILL, for example, gives 128 + 9 = 137, as a shell reports it.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TCliRun RunCli(const std::vector<std::string>& args, const std::string& folder) {
    TCliProcess process(args, folder);
    const int status = process.Wait();
    return {status, process.Out(), process.Err()};
}
