#include "queue/TimeLeft.h"

#include <cstdio>

namespace {

constexpr std::int64_t MinimumElapsedMs = 500;

// The products below pass 64 bits for big runs; GCC and Clang have this integer as an extension.
__extension__ using Int128 = __int128;

std::string Rate(double value, int decimals, const char* unit) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f %s/s", decimals, value, unit);
    return text;
}

std::string RateText(double bytesPerSecond) {
    if (bytesPerSecond >= 1e9) {
        return Rate(bytesPerSecond / 1e9, 1, "GB");
    }
    if (bytesPerSecond >= 1e7) {
        return Rate(bytesPerSecond / 1e6, 0, "MB");
    }
    if (bytesPerSecond >= 1e6) {
        return Rate(bytesPerSecond / 1e6, 1, "MB");
    }
    return Rate(bytesPerSecond / 1e3, 0, "KB");
}

std::string DurationText(std::int64_t seconds) {
    char text[32];
    const auto h = static_cast<long long>(seconds / 3600);
    const auto m = static_cast<int>(seconds / 60 % 60);
    const auto s = static_cast<int>(seconds % 60);
    if (h > 0) {
        std::snprintf(text, sizeof text, "%lld:%02d:%02d", h, m, s);
    } else {
        std::snprintf(text, sizeof text, "%d:%02d", m, s);
    }
    return text;
}

} // namespace

std::string TimeLeftText(std::int64_t doneBytes, std::int64_t totalBytes, std::int64_t elapsedMs,
                         const TMessageList& messages) {
    if (doneBytes <= 0 || elapsedMs < MinimumElapsedMs) {
        return {};
    }
    const double rate = static_cast<double>(doneBytes) * 1000.0 / static_cast<double>(elapsedMs);
    const std::int64_t remaining = totalBytes > doneBytes ? totalBytes - doneBytes : 0;
    // remaining / rate, rounded up, in exact integers.
    const Int128 numerator = static_cast<Int128>(remaining) * elapsedMs;
    const Int128 denominator = static_cast<Int128>(doneBytes) * 1000;
    const auto seconds = static_cast<std::int64_t>((numerator + denominator - 1) / denominator);
    return FillIn(messages, MsgTimeLeft, {RateText(rate), DurationText(seconds)});
}

void TTimeLeftMeter::Start(std::int64_t totalKiB) {
    m_totalKiB = totalKiB;
    m_lastShownMs.reset();
}

std::optional<std::string> TTimeLeftMeter::Position(std::int64_t doneKiB, std::int64_t elapsedMs) {
    if (m_lastShownMs && elapsedMs - *m_lastShownMs < UpdateIntervalMs) {
        return std::nullopt;
    }
    std::string text = TimeLeftText(doneKiB * 1024, m_totalKiB * 1024, elapsedMs, m_messages);
    if (text.empty()) {
        return std::nullopt;
    }
    m_lastShownMs = elapsedMs;
    return text;
}
