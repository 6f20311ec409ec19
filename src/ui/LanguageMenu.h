#pragma once

#include <string>
#include <vector>

// The language menu offers at most this many languages, items MenuLanguage0 to MenuLanguage4.
inline constexpr int LanguageItemCount = 5;

// How the language menu is set up at start from the profile's languages.
struct TLanguageMenuPlan {
    // Hidden, with nothing applied, when the profile's language index is -1.
    bool Shown = false;
    // The captions of the items made visible, the first five languages.
    std::vector<std::string> Items;
    // The item whose language is applied at start, or -1 for none.
    int StartItem = -1;
};

TLanguageMenuPlan PlanLanguageMenu(const std::vector<std::string>& languages, int languageIndex);
