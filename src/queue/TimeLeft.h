#pragma once

#include "ui/UnitBasicMessage.h"

#include <cstdint>
#include <optional>
#include <string>

// The run's throughput and time left, as the activity panel shows them: "85 MB/s · 剩余 0:42"
// in the words of the message list. The rate is the run's average so far, in decimal units; the
// time left is rounded up to whole seconds. Empty while there is nothing to measure: no bytes done
// or under half a second gone.
std::string TimeLeftText(std::int64_t doneBytes, std::int64_t totalBytes, std::int64_t elapsedMs,
                         const TMessageList& messages);

// Paces the text during a run: a new text at most every UpdateIntervalMs.
class TTimeLeftMeter final {
public:
    static constexpr std::int64_t UpdateIntervalMs = 500;

    // messages: the list the texts are read from, at each text.
    explicit TTimeLeftMeter(const TMessageList& messages) : m_messages(messages) {}

    // A run of totalKiB starts now, at elapsed time 0.
    void Start(std::int64_t totalKiB);
    // The text to show for doneKiB at elapsedMs since the start, when one is due.
    std::optional<std::string> Position(std::int64_t doneKiB, std::int64_t elapsedMs);

private:
    const TMessageList& m_messages;
    std::int64_t m_totalKiB = 0;
    std::optional<std::int64_t> m_lastShownMs;
};
