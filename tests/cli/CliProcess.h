#pragma once

#include <csignal>
#include <string>
#include <sys/types.h>
#include <vector>

// velmora-cli run as a child process with its arguments as bytes (a name that is not UTF-8
// reaches it exactly, which a QString argument list cannot promise).
class TCliProcess final {
public:
    // Starts velmora-cli with args in folder; standard output and error are read by Wait.
    TCliProcess(const std::vector<std::string>& args, const std::string& folder);
    ~TCliProcess();
    TCliProcess(const TCliProcess&) = delete;
    TCliProcess& operator=(const TCliProcess&) = delete;

    // Reads until standard output (or error) holds text, or the child ends.
    void WaitForOutput(const std::string& text) { WaitFor(m_out, text); }
    void WaitForError(const std::string& text) { WaitFor(m_err, text); }
    void Signal(int signal) const { ::kill(m_pid, signal); }
    // Reads both streams to their end and returns the exit status (128 + signal when killed).
    int Wait();

    const std::string& Out() const { return m_out; }
    const std::string& Err() const { return m_err; }

private:
    void WaitFor(const std::string& stream, const std::string& text);
    // Reads what is there on both streams, waiting up to timeoutMs; false when both have ended.
    bool ReadSome(int timeoutMs);

    pid_t m_pid = -1;
    int m_outFd = -1;
    int m_errFd = -1;
    std::string m_out;
    std::string m_err;
};

struct TCliRun {
    int Status = -1;
    std::string Out;
    std::string Err;
};

// Runs velmora-cli to its end.
TCliRun RunCli(const std::vector<std::string>& args, const std::string& folder);
