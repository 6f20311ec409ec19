/*
 * Reads translations from one INI file per language and turns missing or empty texts into an empty
 * optional, so callers keep their own text.
 */
#include "ui/LanguageFile.h"

std::string LanguageFileName(const std::string& programFolder, const std::string& shortName,
                             const std::string& language) {
    // Example: folder "/app/", short name "Abc" and language "English" give
    // "/app/Abc_English.ini"; no separator is added.
    return programFolder + shortName + "_" + language + ".ini";
}

std::optional<std::string> TLanguageFile::Text(const std::string& section,
                                               const std::string& key) const {
    // The store answers the default for a missing key and for an empty or blank value alike.
    std::string text = m_store.ReadString(section, key, "");
    if (text.empty()) {
        return std::nullopt;
    }
    return text;
}

std::optional<std::string> TLanguageFile::WindowCaption(const std::string& window) const {
    // The window name serves as both the section and the key's prefix, e.g. section "Form2" with
    // key "Form2.Caption".
    return Text(window, window + ".Caption");
}

TComponentTranslation TLanguageFile::Translate(const std::string& window, TComponentKind kind,
                                               const std::string& name) const {
    TComponentTranslation translation;
    // Other kinds and unnamed components get both fields empty, without reading the file.
    if (kind == TComponentKind::Other || name.empty()) {
        return translation;
    }
    translation.Caption = Text(window, name + ".Caption");
    if (kind == TComponentKind::PushButton) {
        // Only push buttons look up a hint; every other kind keeps Hint empty.
        translation.Hint = Text(window, name + ".Hint");
    }
    return translation;
}

void TLanguageFile::TranslateMessages(TMessageList& messages) const {
    for (std::size_t i = 0; i < messages.size(); ++i) {
        std::string key = "M";
        key += std::to_string(i);
        // Keys run M0, M1, … up to size()-1, so keys beyond the list are never read. An entry with
        // no text keeps its built-in wording.
        if (std::optional<std::string> text = Text("Messages", key)) {
            messages[i] = std::move(*text);
        }
    }
}
