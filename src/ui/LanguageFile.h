#pragma once

#include "settings/IniFiles32.h"
#include "ui/UnitBasicMessage.h"

#include <optional>
#include <string>

// The kinds of component whose texts a language file replaces; every other kind is left alone.
enum class TComponentKind { Label, CheckBox, PushButton, MenuItem, Other };

// What a language file gives one component: nothing where it has no text for it.
struct TComponentTranslation {
    std::optional<std::string> Caption;
    std::optional<std::string> Hint;
};

// ProgramFolder + ShortName + "_" + language + ".ini".
std::string LanguageFileName(const std::string& programFolder, const std::string& shortName,
                             const std::string& language);

// One language file: section = window name, keys name + ".Caption" and name + ".Hint", and
// "M" + i in section "Messages". A key that is missing, empty or blank gives nothing, so the
// text it would replace stays as it is.
class TLanguageFile final {
public:
    // A missing file gives nothing for every key; one that cannot be read raises AppError.
    explicit TLanguageFile(std::string fileName) : m_store(std::move(fileName)) {}

    std::optional<std::string> WindowCaption(const std::string& window) const;
    TComponentTranslation Translate(const std::string& window, TComponentKind kind,
                                    const std::string& name) const;
    // Replaces each entry that the file translates, in place.
    void TranslateMessages(TMessageList& messages) const;

private:
    Q_DISABLE_COPY_MOVE(TLanguageFile)

    std::optional<std::string> Text(const std::string& section, const std::string& key) const;

    TIniFile32 m_store;
};
