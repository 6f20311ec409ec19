#pragma once

#include <QtGlobal>
#include <chrono>
#include <cstdio>
#include <string>

// Progress on standard error, as ddrescue and FFmpeg show it: on a terminal one line that is
// rewritten in place, at most ten times a second; otherwise (a log, a pipe) only the lines that
// stay; with --quiet nothing.
class TStatusLine final {
public:
    enum class Mode { Terminal, Lines, Quiet };

    explicit TStatusLine(Mode mode, std::FILE* stream = stderr) : m_mode(mode), m_stream(stream) {}
    ~TStatusLine();
    Q_DISABLE_COPY_MOVE(TStatusLine)

    // Terminal when standard error is one, Lines otherwise, Quiet when asked.
    static Mode ModeFor(bool quiet);

    // A message that stays, such as an error; also with --quiet.
    void Message(const std::string& text);
    // The start of the number-th of count files: "[3/120] path" in a log, where no status is
    // drawn; on a terminal the status says it.
    void FileLine(int number, int count, const std::string& path);
    // The status that the next one replaces; shown on a terminal only, and dropped when the
    // last one was drawn less than a tenth of a second ago.
    void Status(const std::string& text);
    // Whether a Status call now would be drawn: callers skip building the text when not.
    bool Due();

private:
    void Print(const std::string& line);
    void ClearStatus();

    const Mode m_mode;
    std::FILE* const m_stream;
    std::chrono::steady_clock::time_point m_lastDrawn{};
    bool m_statusShown = false;
};
