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
    // Anything past the input's end is a difference too.
    char extra = 0;
    if (m_copy.ReadBack(&extra, 1, m_length) != 0) {
        throw AppError("The copy is longer than the input, which ends at byte " +
                       std::to_string(m_length) + "\n" + m_copy.Path());
    }
}

void TStepVerify::Check(std::int64_t count) {
    while (count > 0) {
        const std::int64_t block = std::min(count, BlockBytes);
        Expected(m_expected.get(), m_checked, block);
        const std::int64_t got = m_copy.ReadBack(m_actual.get(), block, m_checked);
        const std::int64_t same =
            std::mismatch(m_actual.get(), m_actual.get() + got, m_expected.get()).first -
            m_actual.get();
        if (same < got) {
            throw AppError("The copy differs from the input at byte " +
                           std::to_string(m_checked + same) + "\n" + m_copy.Path());
        }
        if (got < block) {
            throw AppError("The copy ends at byte " + std::to_string(m_checked + got) +
                           ", before the input's end at byte " + std::to_string(m_length) + "\n" +
                           m_copy.Path());
        }
        m_checked += block;
        count -= block;
    }
}

void TStepVerify::Expected(char* buffer, std::int64_t offset, std::int64_t count) {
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
            m_input.ReadAt(buffer + (at - offset), lostStart - at, at);
        }
        std::memset(buffer + (lostStart - offset), 0,
                    static_cast<std::size_t>(lostEnd - lostStart));
        at = lostEnd;
    }
    if (at < end) {
        const std::int64_t got = m_input.ReadAt(buffer + (at - offset), end - at, at);
        // The input shrank since it was copied: its missing end cannot match.
        std::memset(buffer + (at - offset) + got, 0, static_cast<std::size_t>(end - at - got));
    }
}
