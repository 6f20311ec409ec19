#pragma once

#include <QtGlobal>
#include <cstdint>
#include <memory>

class AppError;
class LostRanges;
class MediaInput;
class MediaOutput;

// The read-back of a verified copy, in the same steps as the copy: each step checks 1025 more
// bytes, in large blocks. The copy must hold the input's bytes, and zeros where the input could
// not be read, and both must end at the length copied. A difference raises an error naming its
// first offset.
class TStepVerify final {
public:
    TStepVerify(MediaInput& input, MediaOutput& copy, const LostRanges& lost, std::int64_t length);
    ~TStepVerify();
    Q_DISABLE_COPY_MOVE(TStepVerify)

    void Step();
    // Checks what the steps taken still owe, to the input's end.
    void Finish();

private:
    void Check(std::int64_t count);
    // The bytes the copy should hold from offset: the input's, zeros in the lost ranges. Gives
    // how many there are, fewer than count only where the input now ends.
    std::int64_t Expected(char* buffer, std::int64_t offset, std::int64_t count);
    AppError CopyLonger(std::int64_t inputEnd) const;
    AppError CopyShorter(std::int64_t copyEnd, std::int64_t inputEnd) const;

    MediaInput& m_input;
    MediaOutput& m_copy;
    const LostRanges& m_lost;
    const std::int64_t m_length;
    std::int64_t m_attempted = 0;
    std::int64_t m_checked = 0;
    std::unique_ptr<char[]> m_expected;
    std::unique_ptr<char[]> m_actual;
};
