/*
 * Draws progress on a stream in one of three modes fixed at construction. Status rewrites one line
 * in place with a carriage return and erase-to-end, only on a terminal and at most every 100 ms.
 * Print, used by messages and file lines, first erases any shown status so lasting lines never mix
 * with it; the destructor erases it too.
 */
#include "cli/StatusLine.h"

#include <sys/ioctl.h>
#include <unistd.h>

namespace {

constexpr auto RedrawInterval = std::chrono::milliseconds(100);

// Columns of the terminal, so the status never wraps onto a second line.
std::size_t TerminalWidth(std::FILE* stream) {
    winsize size{};
    // One column is left free: 80 columns give 79; a failed query or a width of 0 or 1 gives 79.
    if (::ioctl(::fileno(stream), TIOCGWINSZ, &size) == 0 && size.ws_col > 1) {
        return size.ws_col - 1U;
    }
    return 79;
}

// Cut to width characters of UTF-8, never inside a character.
std::string CutToWidth(const std::string& text, std::size_t width) {
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only lead bytes, those not of the form 10xxxxxx, are counted; with width 3, "abcd" is
        // cut where its fourth character starts, giving "abc".
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && characters++ == width) {
            return text.substr(0, i);
        }
    }
    return text;
}

} // namespace

TStatusLine::~TStatusLine() {
    ClearStatus();
}

TStatusLine::Mode TStatusLine::ModeFor(bool quiet) {
    if (quiet) {
        return Mode::Quiet;
    }
    return ::isatty(STDERR_FILENO) ? Mode::Terminal : Mode::Lines;
}

void TStatusLine::Message(const std::string& text) {
    Print("velmora-cli: " + text);
}

void TStatusLine::FileLine(int number, int count, const std::string& path) {
    if (m_mode == Mode::Lines) {
        std::string line = "[";
        line.append(std::to_string(number)).append("/").append(std::to_string(count));
        Print(line.append("] ").append(path));
    }
}

void TStatusLine::Print(const std::string& line) {
    ClearStatus();
    std::fprintf(m_stream, "%s\n", line.c_str());
    std::fflush(m_stream);
}

bool TStatusLine::Due() {
    return m_mode == Mode::Terminal &&
           std::chrono::steady_clock::now() - m_lastDrawn >= RedrawInterval;
}

void TStatusLine::Status(const std::string& text) {
    if (!Due()) {
        return;
    }
    // Stamped before drawing, so the next Due measures from this draw.
    m_lastDrawn = std::chrono::steady_clock::now();
    std::fprintf(m_stream, "\r%s\x1b[K", CutToWidth(text, TerminalWidth(m_stream)).c_str());
    std::fflush(m_stream);
    m_statusShown = true;
}

void TStatusLine::ClearStatus() {
    if (m_statusShown) {
        std::fputs("\r\x1b[K", m_stream);
        std::fflush(m_stream);
        m_statusShown = false;
    }
}
