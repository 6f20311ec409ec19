#pragma once

#include <QtGlobal>
#include <cstdint>

class MediaInput;
class MediaOutput;
class TSalvage;

// The bytes of one file's steps. Each step attempts 1025 bytes, but the bytes travel in large
// blocks; the copy never runs ahead of the steps taken, so whenever the steps end, the output
// holds exactly the input's first 1025 x steps bytes (or the whole input, if shorter).
// With a salvage, a read that fails on a worn medium hands the rest of the file to it, within
// the step that met the failure: the copy then has the input's length.
class TStepTransfer final {
public:
    static constexpr std::int64_t StepBytes = 1025;

    // output may be null: the input is then only read through. salvage may be null: a failed
    // read raises.
    TStepTransfer(MediaInput& input, MediaOutput* output, TSalvage* salvage = nullptr)
        : m_input(input), m_output(output), m_salvage(salvage) {}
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
    // Whether the salvage has taken the file over.
    bool Salvaged() const { return m_salvaged; }

private:
    static constexpr std::int64_t BlockBytes = 1 << 20;

    void Move(std::int64_t count);

    MediaInput& m_input;
    MediaOutput* const m_output;
    TSalvage* const m_salvage;
    std::int64_t m_attempted = 0;
    std::int64_t m_moved = 0;
    bool m_atEnd = false;
    bool m_salvaged = false;
};
