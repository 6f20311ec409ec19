/*
 * Tests TLanguageFile on its own: each test writes one file under the name LanguageFileName
 * builds, loads it and asks it for window captions, component captions and hints by kind, and
 * messages by index. The cases pin the rules: section names match in any case but keys only
 * exactly, empty or blank values count as absent and others are trimmed, a missing file gives
 * nothing and an unreadable one throws AppError.
 */
#include "platform/AppError.h"
#include "support/ProgramFolderFixture.h"
#include "ui/LanguageFile.h"

#include <QDir>
#include <fstream>
#include <gtest/gtest.h>

namespace {

using Text = std::optional<std::string>;

class LanguageFileTest : public testing::Test {
protected:
    // Always writes the English file for Velmora, so the test's TLanguageFile reads exactly this
    // text.
    std::string Write(const std::string& text) {
        const std::string path = LanguageFileName(Folder.Folder(), "Velmora", "English");
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // Gives the folder the files are written into.
    ProgramFolderFixture Folder;
};

TEST_F(LanguageFileTest, NameJoinsShortNameAndLanguageUnchanged) {
    // Folder, short name, underscore, language and ".ini" are joined with no separator added, so
    // the folder must end in one; the second case shows spaces and brackets in a language name
    // pass unchanged.
    EXPECT_EQ(LanguageFileName("/p/", "Velmora", "English"), "/p/Velmora_English.ini");
    EXPECT_EQ(LanguageFileName("/p/", "Korvane", "Chinese (Simplified)"),
              "/p/Korvane_Chinese (Simplified).ini");
}

TEST_F(LanguageFileTest, EachKindGetsItsTexts) {
    const TLanguageFile file(Write("[MainForm]\nMainForm.Caption=Main\n"
                                   "menuFix.Caption=Fix\nmenuFix.Hint=Fix hint\n"
                                   "StopButton.Caption=Stop\nStopButton.Hint=Stop the run\n"
                                   "Label2.Caption=Company\nLabel2.Hint=no hint for labels\n"
                                   "Check.Caption=Checked\nLv.Caption=List\n"));
    EXPECT_EQ(file.WindowCaption("MainForm"), Text("Main"));
    struct Case {
        TComponentKind kind;
        const char* name;
        Text caption;
        Text hint;
    };
    // Menu items, labels and check boxes get a caption only, so Label2.Hint is ignored; push
    // buttons also get a hint; Other gets nothing even though Lv.Caption exists; an unknown name
    // gets nothing.
    const Case cases[] = {
        {TComponentKind::MenuItem, "menuFix", "Fix", std::nullopt},
        {TComponentKind::PushButton, "StopButton", "Stop", "Stop the run"},
        {TComponentKind::Label, "Label2", "Company", std::nullopt},
        {TComponentKind::CheckBox, "Check", "Checked", std::nullopt},
        {TComponentKind::Other, "Lv", std::nullopt, std::nullopt},
        {TComponentKind::Label, "NoSuchLabel", std::nullopt, std::nullopt},
        // A nameless component cannot be addressed.
        {TComponentKind::Label, "", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TComponentTranslation translation = file.Translate("MainForm", c.kind, c.name);
        EXPECT_EQ(translation.Caption, c.caption);
        EXPECT_EQ(translation.Hint, c.hint);
    }
}

TEST_F(LanguageFileTest, EmptyAndBlankValuesGiveNothingOthersAreTrimmed) {
    // One caption that is empty, one hint of only spaces and a tab, and one caption padded on both
    // sides.
    const TLanguageFile file(Write("[AboutForm]\nButton1.Caption=\nButton1.Hint=   \t\n"
                                   "ThankButton.Caption=  Thanks  \n"));
    const TComponentTranslation button =
        file.Translate("AboutForm", TComponentKind::PushButton, "Button1");
    EXPECT_EQ(button.Caption, std::nullopt);
    EXPECT_EQ(button.Hint, std::nullopt);
    // "  Thanks  " comes back trimmed to "Thanks".
    EXPECT_EQ(file.Translate("AboutForm", TComponentKind::PushButton, "ThankButton").Caption,
              Text("Thanks"));
}

TEST_F(LanguageFileTest, SectionCaseIsIgnoredKeyCaseIsNot) {
    // "[mainform]" still serves MainForm, but "MENUFIX.caption" and "About.caption" differ from
    // the asked keys in case and are not found.
    const TLanguageFile file(Write("[mainform]\nmenuFix.Caption=Fix\nMENUFIX.caption=Wrong\n"
                                   "About.caption=Wrong too\n"));
    EXPECT_EQ(file.Translate("MainForm", TComponentKind::MenuItem, "menuFix").Caption, Text("Fix"));
    EXPECT_EQ(file.Translate("MainForm", TComponentKind::MenuItem, "About").Caption, std::nullopt);
    EXPECT_EQ(file.Translate("MainForm", TComponentKind::MenuItem, "MENUFIX").Caption,
              std::nullopt);
}

TEST_F(LanguageFileTest, KeysOfAnotherWindowDoNotApply) {
    const TLanguageFile file(Write("[AboutForm]\nButton1.Caption=OK\n"));
    EXPECT_EQ(file.Translate("ThankForm", TComponentKind::PushButton, "Button1").Caption,
              std::nullopt);
    EXPECT_EQ(file.Translate("AboutForm", TComponentKind::PushButton, "Button1").Caption,
              Text("OK"));
}

TEST_F(LanguageFileTest, MessagesAreReplacedInPlaceByIndex) {
    // M0 and M2 replace their entries; M1 is empty and leaves "b"; M01 is not read as index 1; "d"
    // has no key and stays.
    const TLanguageFile file(Write("[Messages]\nM0=zero\nM2=two\nM1=\nM01=padded\n"));
    TMessageList messages{"a", "b", "c", "d"};
    file.TranslateMessages(messages);
    EXPECT_EQ(messages, (TMessageList{"zero", "b", "two", "d"}));
}

TEST_F(LanguageFileTest, MissingFileChangesNothing) {
    // A language with no file gives no error and no texts.
    const TLanguageFile file(LanguageFileName(Folder.Folder(), "Velmora", "Klingon"));
    EXPECT_EQ(file.WindowCaption("MainForm"), std::nullopt);
    TMessageList messages = CreateMessageList();
    file.TranslateMessages(messages);
    EXPECT_EQ(messages, CreateMessageList());
}

TEST_F(LanguageFileTest, FileThatCannotBeReadIsAnError) {
    const std::string path = LanguageFileName(Folder.Folder(), "Velmora", "English");
    // A folder at the file's path makes the open fail, so the constructor throws.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(path)));
    EXPECT_THROW(TLanguageFile{path}, AppError);
}

} // namespace
