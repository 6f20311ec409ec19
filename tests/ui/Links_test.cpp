#include "InformationFixture.h"

#include <QAction>
#include <QLabel>
#include <QToolButton>

namespace {

class Links : public InformationFixture {};

TEST_F(Links, CommandsOpenTheirTargetsThroughTheShell) {
    StartWithProfile();
    Show();
    struct Case {
        const char* name;
        std::function<void()> command;
        std::string opened;
    };
    const std::string help = Folder.Path("Velmora_help.htm");
    const std::string home = "https://www.example.com/velmora/";
    const std::string mail = "mailto:support@example.com";
    const Case cases[] = {
        {"MenuContent", [this] { Find<QAction>("MenuContent")->trigger(); }, help},
        {"F1", [this] { QTest::keyClick(&MainForm(), Qt::Key_F1); }, help},
        {"ToolContent", [this] { Find<QToolButton>("ToolContent")->click(); }, help},
        {"Homepage1", [this] { Find<QAction>("Homepage1")->trigger(); }, home},
        {"ToolHomepage", [this] { Find<QToolButton>("ToolHomepage")->click(); }, home},
        {"Label2", [this] { Click(Find<QLabel>("Label2")); }, home},
        {"EMail1", [this] { Find<QAction>("EMail1")->trigger(); }, mail},
        {"ToolEmail", [this] { Find<QToolButton>("ToolEmail")->click(); }, mail},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fake.shell.Opened.clear();
        c.command();
        EXPECT_EQ(Fake.shell.Opened, std::vector<std::string>{c.opened});
    }
}

TEST_F(Links, HelpEntriesShowWithAHelpFileAndHideWithout) {
    for (const char* helpFile : {"Velmora_help.htm", ""}) {
        SCOPED_TRACE(helpFile);
        StartWithProfile();
        MainForm().State().EditionProfile.HelpFile = helpFile;
        Show();
        const bool shown = *helpFile != '\0';
        EXPECT_EQ(Find<QAction>("MenuContent")->isVisible(), shown);
        EXPECT_EQ(Find<QToolButton>("ToolContent")->isVisible(), shown);
        Program.reset();
    }
}

TEST_F(Links, AboutAndMoreShowTheirWindowsModally) {
    StartWithProfile();
    Show();
    EXPECT_EQ(ShownModally([this] { Find<QAction>("About")->trigger(); }), &About());
    EXPECT_EQ(ShownModally([this] { Find<QAction>("More3")->trigger(); }), &More());
}

} // namespace
