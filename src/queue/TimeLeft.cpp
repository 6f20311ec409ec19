#include "queue/TimeLeft.h"

#include <cstdio>

namespace {

constexpr std::int64_t MinimumElapsedMs = 500;

std::string Format(const char* format, double value) {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string RateText(double bytesPerSecond) {
    if (bytesPerSecond >= 1e9) {
        return Format("%.1f GB/s", bytesPerSecond / 1e9);
    }
    if (bytesPerSecond >= 1e7) {
        return Format("%.0f MB/s", bytesPerSecond / 1e6);
    }
    if (bytesPerSecond >= 1e6) {
        return Format("%.1f MB/s", bytesPerSecond / 1e6);
    }
    return Format("%.0f KB/s", bytesPerSecond / 1e3);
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

std::string TimeLeftText(std::int64_t doneBytes, std::int64_t totalBytes, std::int64_t elapsedMs) {
    if (doneBytes <= 0 || elapsedMs < MinimumElapsedMs) {
        return {};
    }
    const double rate = static_cast<double>(doneBytes) * 1000.0 / static_cast<double>(elapsedMs);
    const std::int64_t remaining = totalBytes > doneBytes ? totalBytes - doneBytes : 0;
    // remaining / rate, rounded up, in exact integers: the product passes 64 bits for big runs.
    const __int128 numerator = static_cast<__int128>(remaining) * elapsedMs;
    const __int128 denominator = static_cast<__int128>(doneBytes) * 1000;
    const auto seconds = static_cast<std::int64_t>((numerator + denominator - 1) / denominator);
    return RateText(rate) + " \u00b7 " + DurationText(seconds) + " left";
}

void TTimeLeftMeter::Start(std::int64_t totalKiB) {
    m_totalKiB = totalKiB;
    m_lastShownMs.reset();
}

std::optional<std::string> TTimeLeftMeter::Position(std::int64_t doneKiB, std::int64_t elapsedMs) {
    if (m_lastShownMs && elapsedMs - *m_lastShownMs < UpdateIntervalMs) {
        return std::nullopt;
    }
    std::string text = TimeLeftText(doneKiB * 1024, m_totalKiB * 1024, elapsedMs);
    if (text.empty()) {
        return std::nullopt;
    }
    m_lastShownMs = elapsedMs;
    return text;
}
