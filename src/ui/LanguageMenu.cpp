/*
 * Turns the profile's language list and index into a plan for the language menu, without touching
 * any widget.
 */
#include "ui/LanguageMenu.h"

#include <algorithm>

TLanguageMenuPlan PlanLanguageMenu(const std::vector<std::string>& languages, int languageIndex) {
    TLanguageMenuPlan plan;
    if (languageIndex == -1) {
        return plan;
    }
    plan.Shown = true;
    // Example: seven languages with index 5 show the first five items and apply none. Two
    // languages with index 1 show both and start on item 1.
    const std::size_t shown = std::min(languages.size(), std::size_t{LanguageItemCount});
    plan.Items = {languages.begin(), languages.begin() + static_cast<std::ptrdiff_t>(shown)};
    // An index without a visible item of its own applies nothing.
    if (languageIndex >= 0 && static_cast<std::size_t>(languageIndex) < shown) {
        plan.StartItem = languageIndex;
    }
    return plan;
}
