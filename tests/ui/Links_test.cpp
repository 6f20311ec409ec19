/*
 * Drives the main window's help, homepage and mail commands through a fake shell and a fake dialog
 * store. It checks which target each command hands to the shell and what message appears when the
 * shell fails. It also checks when the help entries are visible, and that About and More open
 * modally. Each test starts a profile and shows the main form before acting. Tests that loop over
 * settings reset Program at the end of each pass, so the next pass starts a fresh program.
 */
#include "InformationFixture.h"

#include "ui/gui/UnitOtherSkin.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace {

// Adds nothing to the fixture; it only gives these tests their suite name.
class Links : public InformationFixture {};

TEST_F(Links, CommandsOpenTheirTargetsThroughTheShell) {
    StartWithProfile();
    Show();
    // Each case pairs one way to invoke a command with the single string the shell must receive;
    // several routes (menu, key, tool button, label) share one target.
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
        // Cleared per case so the comparison sees only what this command opened; expecting a
        // one-element vector also catches a command that opens twice.
        Fake.shell.Opened.clear();
        c.command();
        EXPECT_EQ(Fake.shell.Opened, std::vector<std::string>{c.opened});
    }
}

// With nothing on the desktop to open a link, each command says so and gives the path or the
// address to copy; with something there, no message comes.
TEST_F(Links, ATargetNothingCanOpenIsShownToCopy) {
    StartWithProfile();
    Show();
    struct Case {
        const char* name;
        std::function<void()> command;
        std::string shown;
    };
    const std::string help = Folder.Path("Velmora_help.htm");
    const std::string home = "https://www.example.com/velmora/";
    const std::string mail = "support@example.com";
    // The skin window is captured by reference so its lambda needs no this; its expected text is
    // the form's own SkinPage constant.
    TFormOtherSkin& otherSkin = *Program->Windows().FormOtherSkin;
    const Case cases[] = {
        {"MenuContent", [this] { Find<QAction>("MenuContent")->trigger(); }, help},
        {"Homepage1", [this] { Find<QAction>("Homepage1")->trigger(); }, home},
        {"Label2", [this] { Click(Find<QLabel>("Label2")); }, home},
        {"EMail1", [this] { Find<QAction>("EMail1")->trigger(); }, mail},
        {"about box URL", [this] { Click(About().URL); }, home},
        {"about box EMAIL", [this] { Click(About().EMAIL); }, mail},
        {"ButtonSkin", [&otherSkin] { otherSkin.ButtonSkin->click(); }, TFormOtherSkin::SkinPage},
    };
    // Runs every case first with the shell failing and then with it succeeding, so the same
    // commands are checked on both paths.
    for (const bool fails : {true, false}) {
        Fake.shell.Fails = fails;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (fails ? ", nothing opens" : ", opened"));
            Fake.dialogs.Messages.clear();
            c.command();
            if (!fails) {
                EXPECT_TRUE(Fake.dialogs.Messages.empty());
                continue;
            }
            ASSERT_EQ(Fake.dialogs.Messages.size(), 1u);
            // The message must be exactly two lines, the second being the target itself; for mail
            // that is the bare address, without the mailto: prefix the shell receives in the test
            // above.
            const QStringList lines = Fake.dialogs.Messages[0].split('\n');
            ASSERT_EQ(lines.size(), 2);
            EXPECT_EQ(lines[1].toStdString(), c.shown);
        }
    }
}

TEST_F(Links, HelpEntriesShowWithAHelpFileAndHideWithout) {
    // An empty help file name stands for an edition without a manual; the name is set after start
    // but before Show, and visibility is checked once shown.
    for (const char* helpFile : {"Velmora_help.htm", ""}) {
        SCOPED_TRACE(helpFile);
        StartWithProfile();
        MainForm().State().EditionProfile.HelpFile = helpFile;
        Show();
        // For the empty string the first character is the terminator, so shown is false.
        const bool shown = *helpFile != '\0';
        EXPECT_EQ(Find<QAction>("MenuContent")->isVisible(), shown);
        EXPECT_EQ(Find<QToolButton>("ToolContent")->isVisible(), shown);
        // Destroys the program so the next pass starts with a fresh one.
        Program.reset();
    }
}

TEST_F(Links, AboutAndMoreShowTheirWindowsModally) {
    StartWithProfile();
    Show();
    // ShownModally gives the window shown modally while the lambda runs, compared by address with
    // the fixture's forms.
    EXPECT_EQ(ShownModally([this] { Find<QAction>("About")->trigger(); }), &About());
    EXPECT_EQ(ShownModally([this] { Find<QAction>("More3")->trigger(); }), &More());
}

} // namespace
