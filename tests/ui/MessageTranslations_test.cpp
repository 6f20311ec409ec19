#include "BuildConfig.h"
#include "ui/LanguageFile.h"
#include "ui/UnitBasicMessage.h"

#include <gtest/gtest.h>
#include <set>

namespace {

// The figures a text takes: the digits of its marks "%1" to "%9".
std::set<char> Marks(const std::string& text) {
    std::set<char> marks;
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == '%' && text[i + 1] >= '1' && text[i + 1] <= '9') {
            marks.insert(text[i + 1]);
        }
    }
    return marks;
}

// The shipped file's texts; an entry the file lacks stays empty.
TMessageList ShippedTexts(const std::string& language) {
    TMessageList texts(MessageCount);
    TLanguageFile(std::string(SourceDataFolder) + "Velmora_" + language + ".ini")
        .TranslateMessages(texts);
    return texts;
}

class MessageTranslations : public testing::TestWithParam<const char*> {};

TEST_P(MessageTranslations, EveryEntryHasATextWithTheFiguresOfTheBuiltInOne) {
    const TMessageList builtIn = CreateMessageList();
    const TMessageList shipped = ShippedTexts(GetParam());
    for (std::size_t entry = 0; entry < MessageCount; ++entry) {
        SCOPED_TRACE(testing::Message() << "M" << entry << ": " << builtIn[entry]);
        EXPECT_FALSE(shipped[entry].empty());
        EXPECT_EQ(Marks(shipped[entry]), Marks(builtIn[entry]));
    }
}

INSTANTIATE_TEST_SUITE_P(Shipped, MessageTranslations, testing::Values("English", "Chinese"),
                         [](const testing::TestParamInfo<const char*>& testCase) {
                             return std::string(testCase.param);
                         });

// Switching back to Chinese after English gives every entry its first text again.
TEST(MessageTranslations, ChineseFileGivesBackTheBuiltInTexts) {
    EXPECT_EQ(ShippedTexts("Chinese"), CreateMessageList());
}

} // namespace
