#include "PreferencesFixture.h"

#include <QDir>
#include <QLineEdit>

namespace {

class PreferencesOutputTest : public PreferencesTest {
protected:
    QLineEdit* Field() { return Find<QLineEdit>("EditOutputDirectory"); }
    QString Root() const { return QString::fromStdString(Folder.Folder()); }

    // The checked state of the four output buttons, in page order.
    std::vector<bool> OutputButtons() {
        return {Checked("RadioButtonNoCreateFile"), Checked("RadioButtonCreateFile"),
                Checked("OutputDirOption1"), Checked("OutputDirOption2")};
    }
};

struct TransferInCase {
    bool CreateNewOutputFile;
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
        Form.TransferIn({c.CreateNewOutputFile, c.OutputDirOption, c.OutputDirectory});
        EXPECT_EQ(OutputButtons(), c.Buttons);
        EXPECT_EQ(Field()->text(), c.OutputDirectory);
    }
}

TEST_F(PreferencesOutputTest, FolderChoiceOutsideZeroAndOneLeavesItsButtonsAlone) {
    Form.TransferIn({true, 2, "/a"});
    EXPECT_EQ(OutputButtons(), (std::vector<bool>{false, true, false, false}));
    Form.TransferIn({false, 1, "/a"});
    Form.TransferIn({false, -1, "/a"});
    EXPECT_EQ(OutputButtons(), (std::vector<bool>{true, false, false, true}));
}

TEST_F(PreferencesOutputTest, OkHandsBackTheOutputPage) {
    TOutputOptions options{true, 0, "/unused"};
    const QString chosen = Root() + "copies ";
    Execute(options, [&] {
        Click("RadioButtonNoCreateFile");
        Click("OutputDirOption2");
        Field()->setText(chosen);
        Click("Button2");
    });
    EXPECT_TRUE(Form.Accepted);
    EXPECT_FALSE(options.CreateNewOutputFile);
    EXPECT_EQ(options.OutputDirOption, 1);
    // Taken as typed, the trailing blank included.
    EXPECT_EQ(options.OutputDirectory, chosen.toStdString());
    EXPECT_TRUE(QDir(chosen).exists());
}

TEST_F(PreferencesOutputTest, VerifyAndSalvageBoxesGoInAndComeBackOnlyWithOk) {
    struct Case {
        bool verify;
        bool salvage;
    };
    for (const Case c :
         {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
        SCOPED_TRACE(testing::Message() << c.verify << c.salvage);
        TOutputOptions options{true, 0, Folder.Folder()};
        options.VerifyCopies = c.verify;
        options.SalvageReads = c.salvage;
        // Cancel after flipping both: nothing changes, and the boxes showed the options.
        Execute(options, [&] {
            EXPECT_EQ(Checked("VerifyCopies"), c.verify);
            EXPECT_EQ(Checked("SalvageReads"), c.salvage);
            Click("VerifyCopies");
            Click("SalvageReads");
            Click("Button3");
        });
        EXPECT_EQ(options.VerifyCopies, c.verify);
        EXPECT_EQ(options.SalvageReads, c.salvage);
        Execute(options, [&] {
            Click("VerifyCopies");
            Click("SalvageReads");
            Click("Button2");
        });
        EXPECT_EQ(options.VerifyCopies, !c.verify);
        EXPECT_EQ(options.SalvageReads, !c.salvage);
    }
}

TEST_F(PreferencesOutputTest, CancelKeepsTheOptionsAndTheNextShowingStartsFromThem) {
    TOutputOptions options{true, 0, Folder.Folder()};
    const TOutputOptions before = options;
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

    Execute(options, [&] {
        EXPECT_EQ(OutputButtons(), (std::vector<bool>{false, true, true, false}));
        EXPECT_EQ(Field()->text().toStdString(), before.OutputDirectory);
        EXPECT_TRUE(Checked("Video2"));
        QTest::keyClick(&Form, Qt::Key_Escape);
    });
    EXPECT_EQ(options.OutputDirectory, before.OutputDirectory);
}

TEST_F(PreferencesOutputTest, OkWithNeitherFolderButtonCheckedKeepsTheFolderChoice) {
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
        std::remove(OptionIni().c_str());
        TOutputOptions options{false, 0, text.toStdString()};
        Form.show(); // a user who never touches the output choices
        Form.TransferIn(options);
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
    Fake.dialogs.NextFolders = {std::string("/chosen/folder"), std::nullopt};
    Click("DirectoryBrowse");
    EXPECT_EQ(Field()->text(), "/chosen/folder");
    Click("DirectoryBrowse");
    EXPECT_EQ(Field()->text(), "/chosen/folder");
    EXPECT_EQ(Fake.dialogs.FolderTitles,
              (std::vector<QString>{"Set output directory", "Set output directory"}));
    EXPECT_EQ(Fake.dialogs.FolderInitials, (std::vector<QString>{"/start here", "/chosen/folder"}));
}

TEST_F(PreferencesOutputTest, PairsAreExclusiveOnTheirOwnAndNothingIsEverDisabled) {
    Form.show();
    const std::pair<const char*, std::vector<bool>> steps[] = {
        {"RadioButtonNoCreateFile", {true, false, false, false}},
        {"OutputDirOption1", {true, false, true, false}},
        {"RadioButtonCreateFile", {false, true, true, false}},
        {"RadioButtonCreateFile", {false, true, true, false}},
        {"OutputDirOption2", {false, true, false, true}},
        {"OutputDirOption2", {false, true, false, true}},
    };
    for (const auto& [name, buttons] : steps) {
        SCOPED_TRACE(name);
        Click(name);
        EXPECT_EQ(OutputButtons(), buttons);
        EXPECT_TRUE(Enabled("EditOutputDirectory"));
        EXPECT_TRUE(Enabled("DirectoryBrowse"));
    }
}

} // namespace
