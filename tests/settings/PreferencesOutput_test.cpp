/*
 * Tests the output page of the Preferences dialog. It covers how TransferIn sets the page's
 * buttons and field from a TOutputOptions, how Execute hands the page back only on OK, how OK
 * validates the output folder before closing, and how the copy choice enables the other controls.
 * Most tests run the dialog modally through the fixture's Execute, with the user's actions in a
 * callback that must close it. Others show the dialog and click directly. The fake platform
 * records message boxes and folder dialogs so the tests can check what was asked and shown.
 */
#include "PreferencesFixture.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>

namespace {

class PreferencesOutputTest : public PreferencesTest {
protected:
    QLineEdit* Field() { return Find<QLineEdit>("EditOutputDirectory"); }
    QString Root() const { return QString::fromStdString(Folder.Folder()); }

    // The checked state of the four output buttons, in page order.
    std::vector<bool> OutputButtons() {
        // Order used by every expected vector: no copies, copies, same folder as input, output
        // folder.
        return {Checked("RadioButtonNoCreateFile"), Checked("RadioButtonCreateFile"),
                Checked("OutputDirOption1"), Checked("OutputDirOption2")};
    }
};

struct TransferInCase {
    bool CreateNewOutputFile;
    // 0 selects OutputDirOption1 and 1 selects OutputDirOption2.
    int OutputDirOption;
    const char* OutputDirectory;
    std::vector<bool> Buttons;
};

TEST_F(PreferencesOutputTest, TransferInChecksTheButtonsTheOptionsName) {
    const TransferInCase cases[] = {
        {true, 0, "/srv/out", {false, true, true, false}},
        {false, 1, "relative dir", {true, false, false, true}},
        {true, 1, "/home/用户/输出", {false, true, false, true}},
    };
    for (const TransferInCase& c : cases) {
        SCOPED_TRACE(c.OutputDirectory);
        // Fields in order: create copies, folder choice, directory.
        Form.TransferIn({c.CreateNewOutputFile, c.OutputDirOption, c.OutputDirectory});
        EXPECT_EQ(OutputButtons(), c.Buttons);
        EXPECT_EQ(Field()->text(), c.OutputDirectory);
    }
}

// A folder choice of 2 checks neither folder button. A later -1 does not uncheck OutputDirOption2,
// which an earlier 1 left checked.
TEST_F(PreferencesOutputTest, FolderChoiceOutsideZeroAndOneLeavesItsButtonsAlone) {
    Form.TransferIn({true, 2, "/a"});
    EXPECT_EQ(OutputButtons(), (std::vector<bool>{false, true, false, false}));
    Form.TransferIn({false, 1, "/a"});
    Form.TransferIn({false, -1, "/a"});
    EXPECT_EQ(OutputButtons(), (std::vector<bool>{true, false, false, true}));
}

TEST_F(PreferencesOutputTest, OkHandsBackTheOutputPage) {
    // The directory here is replaced by what the user types, so its value does not matter.
    TOutputOptions options{true, 0, "/unused"};
    // One new level under the existing program folder, with a deliberate trailing blank.
    const QString chosen = Root() + "copies ";
    Execute(options, [&] {
        // The folder first: no copies disables its controls.
        Click("OutputDirOption2");
        Field()->setText(chosen);
        Click("RadioButtonNoCreateFile");
        Click("Button2");
    });
    EXPECT_TRUE(Form.Accepted);
    EXPECT_FALSE(options.CreateNewOutputFile);
    EXPECT_EQ(options.OutputDirOption, 1);
    // Taken as typed, the trailing blank included.
    EXPECT_EQ(options.OutputDirectory, chosen.toStdString());
    // OK creates the folder, because it lies one level below an existing one.
    EXPECT_TRUE(QDir(chosen).exists());
}

// Each case runs twice. Cancel must leave the options untouched after all three boxes are flipped,
// and OK must then return every box inverted. For example, {true, false, true} comes back as
// {false, true, false}.
TEST_F(PreferencesOutputTest, TheAdditionsBoxesGoInAndComeBackOnlyWithOk) {
    struct Case {
        bool verify;
        bool salvage;
        bool goOn;
    };
    const char* const boxes[] = {"VerifyCopies", "SalvageReads", "ContinueAfterFailure"};
    for (const Case c : {Case{false, false, false}, Case{true, false, true},
                         Case{false, true, false}, Case{true, true, true}}) {
        SCOPED_TRACE(testing::Message() << c.verify << c.salvage << c.goOn);
        TOutputOptions options{true, 0, Folder.Folder()};
        options.VerifyCopies = c.verify;
        options.SalvageReads = c.salvage;
        options.ContinueAfterFailure = c.goOn;
        // Cancel after flipping all: nothing changes, and the boxes showed the options.
        Execute(options, [&] {
            EXPECT_EQ(Checked("VerifyCopies"), c.verify);
            EXPECT_EQ(Checked("SalvageReads"), c.salvage);
            EXPECT_EQ(Checked("ContinueAfterFailure"), c.goOn);
            for (const char* box : boxes) {
                Click(box);
            }
            Click("Button3");
        });
        EXPECT_EQ(options.VerifyCopies, c.verify);
        EXPECT_EQ(options.SalvageReads, c.salvage);
        EXPECT_EQ(options.ContinueAfterFailure, c.goOn);
        Execute(options, [&] {
            for (const char* box : boxes) {
                Click(box);
            }
            Click("Button2");
        });
        EXPECT_EQ(options.VerifyCopies, !c.verify);
        EXPECT_EQ(options.SalvageReads, !c.salvage);
        EXPECT_EQ(options.ContinueAfterFailure, !c.goOn);
    }
}

TEST_F(PreferencesOutputTest, CancelKeepsTheOptionsAndTheNextShowingStartsFromThem) {
    TOutputOptions options{true, 0, Folder.Folder()};
    // A copy kept so the options can be compared after Cancel.
    const TOutputOptions before = options;
    // Cancel has to clear Accepted even when an earlier showing left it set.
    Form.Accepted = true; // left over from an earlier showing
    Execute(options, [&] {
        Click("RadioButtonNoCreateFile");
        Click("OutputDirOption2");
        Field()->setText("/elsewhere");
        Click("Video2");
        Click("Button3");
    });
    EXPECT_FALSE(Form.Accepted);
    EXPECT_EQ(options.CreateNewOutputFile, before.CreateNewOutputFile);
    EXPECT_EQ(options.OutputDirOption, before.OutputDirOption);
    EXPECT_EQ(options.OutputDirectory, before.OutputDirectory);
    // The media page was saved all the same.
    EXPECT_NE(GetOptionIni().find("video1=1\r\n"), std::string::npos);

    // The next showing must start from options, not from the cancelled clicks. With create true
    // and choice 0, the buttons read {false, true, true, false}. Video2 stays checked because the
    // media page was written to option.ini.
    Execute(options, [&] {
        EXPECT_EQ(OutputButtons(), (std::vector<bool>{false, true, true, false}));
        EXPECT_EQ(Field()->text().toStdString(), before.OutputDirectory);
        EXPECT_TRUE(Checked("Video2"));
        QTest::keyClick(&Form, Qt::Key_Escape);
    });
    EXPECT_EQ(options.OutputDirectory, before.OutputDirectory);
}

TEST_F(PreferencesOutputTest, OkWithNeitherFolderButtonCheckedKeepsTheFolderChoice) {
    // A folder choice of 2 checks neither folder button, and OK returns 2 rather than forcing 0 or
    // 1.
    TOutputOptions options{false, 2, Folder.Folder()};
    Execute(options, [&] {
        EXPECT_FALSE(Checked("OutputDirOption1"));
        EXPECT_FALSE(Checked("OutputDirOption2"));
        Click("Button2");
    });
    EXPECT_TRUE(Form.Accepted);
    EXPECT_EQ(options.OutputDirOption, 2);
    EXPECT_FALSE(options.CreateNewOutputFile);
}

TEST_F(PreferencesOutputTest, EnterConfirmsLikeOk) {
    TOutputOptions options{false, 0, Folder.Folder()};
    Execute(options, [&] {
        Click("RadioButtonCreateFile");
        // Return in the line edit confirms the dialog, as OK does.
        QTest::keyClick(Field(), Qt::Key_Return);
    });
    EXPECT_TRUE(Form.Accepted);
    EXPECT_TRUE(options.CreateNewOutputFile);
}

struct OkCase {
    const char* Name; // below the program folder; nullptr for an empty field
    bool Closes;
};

TEST_F(PreferencesOutputTest, OkChecksTheFolderWhateverTheChoices) {
    ASSERT_TRUE(QDir().mkdir(Root() + "existing"));
    const OkCase cases[] = {
        {"existing", true},
        {"one level", true},
        {"two/levels", false},
        {nullptr, false},
    };
    for (const OkCase& c : cases) {
        const QString text = c.Name ? Root() + c.Name : QString();
        SCOPED_TRACE(text.toStdString());
        Fake.dialogs.Messages.clear();
        // Removing option.ini here lets a refused OK be shown to have saved nothing.
        std::remove(OptionIni().c_str());
        TOutputOptions options{false, 0, text.toStdString()};
        Form.show(); // a user who never touches the output choices
        Form.TransferIn(options);
        // Reset because a previous case that closed with OK set it.
        Form.Accepted = false;
        Click("Button2");
        EXPECT_EQ(Form.isVisible(), !c.Closes);
        EXPECT_EQ(Form.Accepted, c.Closes);
        if (c.Closes) {
            EXPECT_TRUE(Fake.dialogs.Messages.empty());
            EXPECT_TRUE(QDir(text).exists());
            continue;
        }
        ASSERT_EQ(Fake.dialogs.Messages.size(), 1u);
        EXPECT_EQ(Fake.dialogs.Messages[0], "Cannot create temp directory " + text);
        // Still open, as it was, and nothing saved yet.
        EXPECT_EQ(Field()->text(), text);
        // Create false with choice 0 gives {true, false, true, false}.
        EXPECT_EQ(OutputButtons(), (std::vector<bool>{true, false, true, false}));
        EXPECT_FALSE(QFile::exists(QString::fromStdString(OptionIni())));
        EXPECT_FALSE(QFile::exists(Root() + "two"));
        Click("Button3");
        EXPECT_FALSE(Form.isVisible());
    }
}

TEST_F(PreferencesOutputTest, BrowseFillsTheFieldOnlyWhenAFolderIsChosen) {
    Form.TransferIn({true, 1, "/start here"});
    Form.show();
    // The second browse answers with no folder, as if cancelled, so the field keeps the first
    // choice. Each browse is offered the field's current text as its starting folder.
    Fake.dialogs.NextFolders = {std::string("/chosen/folder"), std::nullopt};
    Click("DirectoryBrowse");
    EXPECT_EQ(Field()->text(), "/chosen/folder");
    Click("DirectoryBrowse");
    EXPECT_EQ(Field()->text(), "/chosen/folder");
    EXPECT_EQ(Fake.dialogs.FolderTitles,
              (std::vector<QString>{"Set output directory", "Set output directory"}));
    EXPECT_EQ(Fake.dialogs.FolderInitials, (std::vector<QString>{"/start here", "/chosen/folder"}));
}

// The two pairs are exclusive each on its own. "没有创建文件" disables what concerns copies:
// the folder group, verify and salvage; "创建文件" enables them again.
TEST_F(PreferencesOutputTest, PairsAreExclusiveOnTheirOwnAndNoCopiesDisablesTheCopyOptions) {
    Form.show();
    // The dialog starts with neither create button checked. OutputDirOption2 clicked under no
    // copies is disabled and changes nothing. Once copies are chosen, the same click moves the
    // folder choice.
    const std::pair<const char*, std::vector<bool>> steps[] = {
        {"OutputDirOption1", {false, false, true, false}},
        {"RadioButtonNoCreateFile", {true, false, true, false}},
        {"OutputDirOption2", {true, false, true, false}},
        {"RadioButtonCreateFile", {false, true, true, false}},
        {"RadioButtonCreateFile", {false, true, true, false}},
        {"OutputDirOption2", {false, true, false, true}},
        {"OutputDirOption2", {false, true, false, true}},
    };
    for (const auto& [name, buttons] : steps) {
        SCOPED_TRACE(name);
        Click(name);
        EXPECT_EQ(OutputButtons(), buttons);
        // Copies count as on unless "no copies" is checked, so the first step, with neither create
        // button checked, expects the copy controls enabled.
        const bool copies = !buttons[0];
        for (const char* control :
             {"GroupBox4", "OutputDirOption1", "OutputDirOption2", "EditOutputDirectory",
              "DirectoryBrowse", "VerifyCopies", "SalvageReads"}) {
            EXPECT_EQ(Find(control)->isEnabled(), copies) << control;
        }
        EXPECT_TRUE(Enabled("RadioButtonNoCreateFile"));
        EXPECT_TRUE(Enabled("RadioButtonCreateFile"));
        // The run goes on after a failure with or without copies.
        EXPECT_TRUE(Enabled("ContinueAfterFailure"));
    }
}

// The options as they come in set the enabling too, and only a run makes the dialog speak of it.
TEST_F(PreferencesOutputTest, TheOptionsSetTheEnablingAndARunShowsItsNotice) {
    // Create runs false, true, false, so each Execute must set the enabling in both directions
    // instead of keeping the previous showing's.
    for (const bool create : {false, true, false}) {
        for (const bool run : {false, true}) {
            SCOPED_TRACE(std::string(create ? "copies" : "no copies") + (run ? ", run" : ""));
            TOutputOptions options{create, 1, "/a"};
            bool noticeShown = false;
            ModalAnswer answer([&](QWidget*) {
                noticeShown = Find("RunNotice")->isVisible();
                EXPECT_EQ(Enabled("EditOutputDirectory"), create);
                EXPECT_EQ(Enabled("VerifyCopies"), create);
                Click("Button3");
            });
            // The second argument marks a run, and the notice must be visible only then.
            Form.Execute(options, run);
            EXPECT_EQ(noticeShown, run);
        }
    }
}

// Tab goes from OK to Cancel, and from Cancel back round to the pages.
TEST_F(PreferencesOutputTest, TabGoesFromOkToCancel) {
    Form.show();
    // Keyboard focus only moves inside the active window, so the dialog is made active before Tab
    // is sent.
    QApplication::setActiveWindow(&Form);
    QWidget* ok = Find("Button2");
    ok->setFocus();
    QTest::keyClick(ok, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), Find("Button3"));
    QTest::keyClick(Find("Button3"), Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), ok);
}

} // namespace
