#pragma once

#include <QtGlobal>
#include <cstdint>

class MediaInput;
class MediaOutput;

// The bytes of one file's steps. Each step attempts 1025 bytes, but the bytes travel in large
// blocks; the copy never runs ahead of the steps taken, so whenever the steps end, the output
// holds exactly the input's first 1025 x steps bytes (or the whole input, if shorter).
class TStepTransfer final {
public:
    static constexpr std::int64_t StepBytes = 1025;

    // output may be null: the input is then only read through.
    TStepTransfer(MediaInput& input, MediaOutput* output) : m_input(input), m_output(output) {}
    Q_DISABLE_COPY_MOVE(TStepTransfer)

    void Step() {
        m_attempted += StepBytes;
        if (m_attempted - m_moved >= BlockBytes) {
            // Whole blocks only, so every block starts on a page boundary of both files.
            Move((m_attempted - m_moved) / BlockBytes * BlockBytes);
        }
    }
    // Moves what the steps taken still owe.
    void Finish() { Move(m_attempted - m_moved); }

    // Bytes moved so far, and whether the input's end has been met.
    std::int64_t Moved() const { return m_moved; }
    bool AtEnd() const { return m_atEnd; }

private:
    static constexpr std::int64_t BlockBytes = 1 << 20;

    void Move(std::int64_t count);

    MediaInput& m_input;
    MediaOutput* const m_output;
    std::int64_t m_attempted = 0;
    std::int64_t m_moved = 0;
    bool m_atEnd = false;
};
