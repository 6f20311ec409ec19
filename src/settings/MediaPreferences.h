#pragma once

#include <cstdint>
#include <optional>
#include <string>

class TIniFile32;

// Where one media page of the Preferences dialog keeps its choices in section "option":
// Prefix + "1" handling, "2" action, "3" mode index, "4" fill colour (when the page has one).
struct TMediaPageKeys {
    const char* Prefix;
    int ModeCount;
    bool HasFillColor;
};

inline constexpr TMediaPageKeys VideoPreferenceKeys{"video", 13, true};
inline constexpr TMediaPageKeys MusicPreferenceKeys{"music", 9, false};
inline constexpr TMediaPageKeys ImagePreferenceKeys{"image", 2, true};

// Stored as 0, 1 and 2.
enum class TMediaAction { Repair, Remove, Ignore };

// One media page's choices.
struct TMediaPageValues {
    bool Automatic = true;
    // Read: empty when the stored value names no action (the page keeps its buttons).
    // Written: empty means no action button is checked, stored like Ignore.
    std::optional<TMediaAction> Action;
    // -1: no mode selected.
    int ModeIndex = -1;
    // The raw 32-bit colour value, kept as stored so it survives a round trip unchanged.
    std::int32_t FillColor = 0;
};

// Every key reads 0 when missing or unreadable; a mode index outside the list reads as -1.
TMediaPageValues ReadMediaPage(const TIniFile32& ini, const TMediaPageKeys& keys);

// One WriteInteger per key, in key order; each write rewrites the file.
void WriteMediaPage(TIniFile32& ini, const TMediaPageKeys& keys, const TMediaPageValues& values);
