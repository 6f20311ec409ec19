/*
 * Checks the language-menu plan and the message-list helpers without any window. PlanLanguageMenu
 * takes the profile's language list and start index and returns whether the menu shows, which
 * items it offers and which item starts checked; CreateMessageList builds the program's messages
 * and FillIn puts numbered figures into a message.
 */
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
    // Seven languages, more than the five items the menu offers.
    const Names seven{"One", "Two", "Three", "Four", "Five", "Six", "Seven"};
    // The start item keeps the index only when it points at an offered item: index 5 names the
    // sixth language and gives -1, as an index past the list or on an empty list does; a negative
    // index other than -1 still shows the menu.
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

TEST(MessageList, StartsWithItsPlaceholderThenTheProgramsOwnTexts) {
    const TMessageList list = CreateMessageList();
    ASSERT_EQ(list.size(), MessageCount);
    EXPECT_EQ(list[MsgPlaceholder], "a2");
    EXPECT_EQ(list[MsgVerdictEmpty], "空文件");
    for (const std::string& text : list) {
        EXPECT_FALSE(text.empty());
    }
}

// Each %n takes the n-th figure, counting from 1, in one pass, so "%1%" becomes "38%".
TEST(MessageList, FillInPutsEachFigureInItsPlaceOnce) {
    EXPECT_EQ(FillIn("缺少 %1%（声明 %2 字节，实有 %3）", {"38", "65,200", "39,102"}),
              "缺少 38%（声明 65,200 字节，实有 39,102）");
    // A figure that holds a mark stays as it is; a mark without a figure stays too.
    EXPECT_EQ(FillIn("%2 then %1", {"%2", "two"}), "two then %2");
    // There is no third figure, and the % in "100%" is followed by no number.
    EXPECT_EQ(FillIn("%3 and 100%", {"a"}), "%3 and 100%");
}

} // namespace
