#include "ui/LanguageMenu.h"
#include "ui/UnitBasicMessage.h"

#include <gtest/gtest.h>

namespace {

using Names = std::vector<std::string>;

TEST(LanguageMenu, IndexMinusOneHidesTheMenuAndAppliesNothing) {
    const TLanguageMenuPlan plan = PlanLanguageMenu({"English", "Chinese"}, -1);
    EXPECT_FALSE(plan.Shown);
    EXPECT_TRUE(plan.Items.empty());
    EXPECT_EQ(plan.StartItem, -1);
}

TEST(LanguageMenu, ItemsFollowTheListAndTheIndexPicksTheStartLanguage) {
    struct Case {
        const char* name;
        Names languages;
        int index;
        Names items;
        int start;
    };
    const Names seven{"One", "Two", "Three", "Four", "Five", "Six", "Seven"};
    const Case cases[] = {
        {"two, first", {"English", "Chinese"}, 0, {"English", "Chinese"}, 0},
        {"two, second", {"English", "Chinese"}, 1, {"English", "Chinese"}, 1},
        {"seven show five", seven, 4, {"One", "Two", "Three", "Four", "Five"}, 4},
        {"the sixth cannot be chosen", seven, 5, {"One", "Two", "Three", "Four", "Five"}, -1},
        {"index past the list", {"English"}, 3, {"English"}, -1},
        {"empty list", {}, 0, {}, -1},
        {"other negative index", {"English"}, -2, {"English"}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TLanguageMenuPlan plan = PlanLanguageMenu(c.languages, c.index);
        EXPECT_TRUE(plan.Shown);
        EXPECT_EQ(plan.Items, c.items);
        EXPECT_EQ(plan.StartItem, c.start);
    }
}

TEST(MessageList, StartsWithItsOnePlaceholder) {
    EXPECT_EQ(CreateMessageList(), TMessageList{"a2"});
}

} // namespace
