/*
 * Maps one media page's choices to and from integer keys in the option section, each key named by
 * the page's prefix and a digit. Reading checks the stored numbers and turns unknown ones into
 * empty or -1 values. Writing stores them back one key at a time.
 */
#include "settings/MediaPreferences.h"

#include "settings/IniFiles32.h"
#include "settings/OptionFile.h"

namespace {

// E.g. prefix "video" with '2' gives "video2".
std::string Key(const TMediaPageKeys& keys, char number) {
    return keys.Prefix + std::string(1, number);
}

std::optional<TMediaAction> ActionFromStored(std::int32_t stored) {
    switch (stored) {
    case 0:
        return TMediaAction::Repair;
    case 1:
        return TMediaAction::Remove;
    case 2:
        return TMediaAction::Ignore;
    default:
        return std::nullopt;
    }
}

std::int32_t StoredAction(std::optional<TMediaAction> action) {
    if (action == TMediaAction::Repair) {
        return 0;
    }
    if (action == TMediaAction::Remove) {
        return 1;
    }
    return 2;
}

} // namespace

TMediaPageValues ReadMediaPage(const TIniFile32& ini, const TMediaPageKeys& keys) {
    TMediaPageValues values;
    // Stored 0 means automatic handling; any other number means the general choice.
    values.Automatic = ini.ReadInteger(OptionSection, Key(keys, '1'), 0) == 0;
    values.Action = ActionFromStored(ini.ReadInteger(OptionSection, Key(keys, '2'), 0));
    const std::int32_t mode = ini.ReadInteger(OptionSection, Key(keys, '3'), 0);
    // E.g. music has 9 modes, so a stored 9 or -1 reads as -1.
    values.ModeIndex = mode >= 0 && mode < keys.ModeCount ? mode : -1;
    if (keys.HasFillColor) {
        values.FillColor = ini.ReadInteger(OptionSection, Key(keys, '4'), 0);
    }
    return values;
}

void WriteMediaPage(TIniFile32& ini, const TMediaPageKeys& keys, const TMediaPageValues& values) {
    ini.WriteInteger(OptionSection, Key(keys, '1'), values.Automatic ? 0 : 1);
    ini.WriteInteger(OptionSection, Key(keys, '2'), StoredAction(values.Action));
    ini.WriteInteger(OptionSection, Key(keys, '3'), values.ModeIndex);
    if (keys.HasFillColor) {
        ini.WriteInteger(OptionSection, Key(keys, '4'), values.FillColor);
    }
}
