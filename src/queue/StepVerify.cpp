#include "queue/StepVerify.h"

#include "platform/AppError.h"
#include "platform/LostRanges.h"
#include "platform/MediaInput.h"
#include "platform/MediaOutput.h"
#include "queue/StepTransfer.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::int64_t BlockBytes = 1 << 20;

} // namespace

TStepVerify::TStepVerify(MediaInput& input, MediaOutput& copy, const LostRanges& lost,
                         std::int64_t length)
    : m_input(input), m_copy(copy), m_lost(lost), m_length(length),
      m_expected(std::make_unique<char[]>(BlockBytes)),
      m_actual(std::make_unique<char[]>(BlockBytes)) {}

TStepVerify::~TStepVerify() = default;

void TStepVerify::Step() {
    m_attempted += TStepTransfer::StepBytes;
    const std::int64_t due = std::min(m_attempted, m_length) - m_checked;
    if (due >= BlockBytes) {
        Check(due / BlockBytes * BlockBytes);
    }
}

void TStepVerify::Finish() {
    Check(m_length - m_checked);
    // Neither file may go on past the length copied.
    char extra = 0;
    if (m_copy.ReadBack(&extra, 1, m_length) != 0) {
        throw CopyLonger(m_length);
    }
    if (m_input.ReadAt(&extra, 1, m_length) != 0) {
        throw CopyShorter(m_length, m_input.Length());
    }
}

void TStepVerify::Check(std::int64_t count) {
    while (count > 0) {
        const std::int64_t block = std::min(count, BlockBytes);
        const std::int64_t expected = Expected(m_expected.get(), m_checked, block);
        const std::int64_t got = m_copy.ReadBack(m_actual.get(), block, m_checked);
        const std::int64_t both = std::min(expected, got);
        const std::int64_t same =
            std::mismatch(m_actual.get(), m_actual.get() + both, m_expected.get()).first -
            m_actual.get();
        if (same < both) {
            throw AppError("The copy differs from the input at byte " +
                           std::to_string(m_checked + same) + "\n" + m_copy.Path());
        }
        if (got < block) {
            throw CopyShorter(m_checked + got, m_length);
        }
        if (expected < block) {
            // The input shrank since it was copied.
            throw CopyLonger(m_checked + expected);
        }
        m_checked += block;
        count -= block;
    }
}

std::int64_t TStepVerify::Expected(char* buffer, std::int64_t offset, std::int64_t count) {
    // Lost ranges are not read again: they failed before and were written as zeros.
    std::int64_t at = offset;
    const std::int64_t end = offset + count;
    for (const LostRanges::Range& range : m_lost.Ranges()) {
        const std::int64_t lostStart = std::max(range.Offset, at);
        const std::int64_t lostEnd = std::min(range.Offset + range.Length, end);
        if (lostStart >= lostEnd) {
            continue;
        }
        if (lostStart > at) {
            const std::int64_t got = m_input.ReadAt(buffer + (at - offset), lostStart - at, at);
            if (got < lostStart - at) {
                return at + got - offset;
            }
        }
        std::memset(buffer + (lostStart - offset), 0,
                    static_cast<std::size_t>(lostEnd - lostStart));
        at = lostEnd;
    }
    if (at < end) {
        at += m_input.ReadAt(buffer + (at - offset), end - at, at);
    }
    return at - offset;
}

AppError TStepVerify::CopyLonger(std::int64_t inputEnd) const {
    return AppError("The copy is longer than the input, which ends at byte " +
                    std::to_string(inputEnd) + "\n" + m_copy.Path());
}

AppError TStepVerify::CopyShorter(std::int64_t copyEnd, std::int64_t inputEnd) const {
    return AppError("The copy ends at byte " + std::to_string(copyEnd) +
                    ", before the input's end at byte " + std::to_string(inputEnd) + "\n" +
                    m_copy.Path());
}
