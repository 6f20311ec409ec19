/*
 * Tests the skin engine against a main window and a dialog that the fixture makes before each
 * test. Refresh attaches the top-level windows open at that moment, SetActive applies or removes
 * the loaded sheet on attached windows, and SetSkinFile swaps the sheet but keeps the old one when
 * the file is missing or unreadable. Configure picks which windows and standard dialogs follow the
 * skin. Each skin file names itself in a comment, so Shows can tell which sheet a window carries.
 */
#include "platform/gui/QtSkinEngine.h"

#include "QStringPrinter.h"
#include "platform/AppError.h"
#include "platform/gui/QtDialogs.h"
#include "support/ModalAnswer.h"
#include "support/ProgramFolderFixture.h"

#include <QColorDialog>
#include <QDialog>
#include <QMainWindow>
#include <QMessageBox>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>

namespace {

class QtSkinEngineTest : public testing::Test {
protected:
    // A skin whose sheet carries its name, so a test can tell which one a window shows.
    std::string MakeSkin(const std::string& name) const {
        const std::string path = Folder.Path(name + ".ssk");
        // The file starts with the header comment line; bad.ssk in a later test lacks that line
        // and is rejected.
        std::ofstream(path, std::ios::binary)
            << "/* Velmora skin: " << name << " */\nQWidget { color: #123456; } /* " << name
            << " */\n";
        return path;
    }
    static bool Shows(const QWidget& window, const std::string& name) {
        return window.styleSheet().contains(QString::fromStdString("/* " + name + " */"));
    }

    // The windows are declared after the engine, so Main and Dialog already exist when a test body
    // calls Refresh, and they are destroyed before the engine.
    ProgramFolderFixture Folder;
    QtSkinEngine Engine;
    QMainWindow Main;
    QDialog Dialog;
};

TEST_F(QtSkinEngineTest, RefreshAttachesOpenWindowsAndActiveSwitchesTheSkin) {
    Engine.SetSkinFile(MakeSkin("Blue"));
    EXPECT_EQ(Engine.SkinFile(), Folder.Path("Blue.ssk"));
    Engine.Refresh();
    EXPECT_TRUE(Engine.IsAttached(&Main));
    EXPECT_TRUE(Engine.IsAttached(&Dialog));
    // Attaching alone does not apply the sheet.
    EXPECT_TRUE(Main.styleSheet().isEmpty()) << "off until switched on";
    Engine.SetActive(true);
    EXPECT_TRUE(Shows(Main, "Blue"));
    EXPECT_TRUE(Shows(Dialog, "Blue"));
    // While the engine is active, a new skin file reaches attached windows at once, without
    // another Refresh.
    Engine.SetSkinFile(MakeSkin("Red"));
    EXPECT_TRUE(Shows(Main, "Red"));
    Engine.SetActive(false);
    EXPECT_TRUE(Main.styleSheet().isEmpty());
    EXPECT_TRUE(Dialog.styleSheet().isEmpty());
}

TEST_F(QtSkinEngineTest, AWindowMadeAfterTheRefreshWaitsForTheNextOne) {
    Engine.SetSkinFile(MakeSkin("Blue"));
    Engine.SetActive(true);
    Engine.Refresh();
    QDialog later;
    EXPECT_TRUE(later.styleSheet().isEmpty());
    Engine.Refresh();
    EXPECT_TRUE(Shows(later, "Blue"));
}

TEST_F(QtSkinEngineTest, WindowsTaggedDisabledAreNeverSkinned) {
    QWidget splash(nullptr, Qt::SplashScreen);
    // Tag 9999 is treated as disabled here, and it is the value passed to Configure below; another
    // tag, such as 12, is still skinned.
    splash.setProperty("Tag", 9999);
    QWidget otherTag;
    otherTag.setProperty("Tag", 12);
    Engine.SetSkinFile(MakeSkin("Blue"));
    Engine.SetActive(true);
    Engine.Refresh();
    EXPECT_FALSE(Engine.IsAttached(&splash));
    EXPECT_TRUE(splash.styleSheet().isEmpty());
    EXPECT_TRUE(Shows(otherTag, "Blue"));
    Engine.SetSkinFile(MakeSkin("Red"));
    // A second Refresh with a new skin still leaves the disabled window alone.
    Engine.Refresh();
    EXPECT_TRUE(splash.styleSheet().isEmpty());
}

TEST_F(QtSkinEngineTest, ChildWindowsFollowTheirParentInsteadOfBeingAttached) {
    QDialog child(&Main);
    Engine.SetSkinFile(MakeSkin("Blue"));
    Engine.SetActive(true);
    Engine.Refresh();
    EXPECT_FALSE(Engine.IsAttached(&child));
    EXPECT_TRUE(Shows(Main, "Blue"));
}

TEST_F(QtSkinEngineTest, AMissingFileKeepsTheSkinSilently) {
    Engine.SetSkinFile(MakeSkin("Blue"));
    Engine.SetActive(true);
    Engine.Refresh();
    // A missing file is ignored, with no exception, and neither the current skin nor its file name
    // changes.
    EXPECT_NO_THROW(Engine.SetSkinFile(Folder.Path("Nowhere.ssk")));
    EXPECT_EQ(Engine.SkinFile(), Folder.Path("Blue.ssk"));
    EXPECT_TRUE(Shows(Main, "Blue"));
}

TEST_F(QtSkinEngineTest, ABadFileRaisesAndKeepsTheSkin) {
    Engine.SetSkinFile(MakeSkin("Blue"));
    Engine.SetActive(true);
    Engine.Refresh();
    const std::string bad = Folder.Path("bad.ssk");
    // This file lacks the header line that MakeSkin writes.
    std::ofstream(bad) << "QWidget { color: red; }\n";
    try {
        Engine.SetSkinFile(bad);
        FAIL() << "no error";
    } catch (const AppError& e) {
        EXPECT_STREQ(e.what(), "Failed to read skin file!");
    }
    EXPECT_EQ(Engine.SkinFile(), Folder.Path("Blue.ssk"));
    EXPECT_TRUE(Shows(Main, "Blue"));
}

TEST_F(QtSkinEngineTest, SwitchedOnWithoutASkinShowsTheStandardLook) {
    Engine.SetActive(true);
    Engine.Refresh();
    EXPECT_TRUE(Engine.Active());
    EXPECT_TRUE(Main.styleSheet().isEmpty());
}

TEST_F(QtSkinEngineTest, OnlyTheMainWindowWhenNotSkinningAllForms) {
    Engine.Configure({.DisabledTag = 9999, .SkinAllForms = false, .SkinDialogs = true});
    Engine.SetSkinFile(MakeSkin("Blue"));
    Engine.SetActive(true);
    Engine.Refresh();
    EXPECT_TRUE(Shows(Main, "Blue"));
    EXPECT_TRUE(Dialog.styleSheet().isEmpty());
}

// The message and colour dialogs are made by the toolkit when the program asks for them.
TEST_F(QtSkinEngineTest, StandardDialogsShownLaterFollowTheSkin) {
    struct Case {
        bool SkinDialogs;
        bool Active;
        bool Expected;
    };
    // The sheet reaches a message or colour dialog shown later only when dialog skinning is on and
    // the engine is active.
    for (const Case test :
         {Case{true, true, true}, Case{true, false, false}, Case{false, true, false}}) {
        Engine.Configure(
            {.DisabledTag = 9999, .SkinAllForms = true, .SkinDialogs = test.SkinDialogs});
        Engine.SetSkinFile(MakeSkin("Blue"));
        Engine.SetActive(test.Active);
        Engine.Refresh();
        QtDialogs dialogs;
        // Starting at the opposite of the expected value makes the check fail if the handler never
        // runs.
        bool messageSkinned = !test.Expected;
        {
            ModalAnswer answer([&](QWidget* modal) {
                messageSkinned = Shows(*modal, "Blue");
                modal->close();
            });
            dialogs.ShowMessage(nullptr, "text");
            ASSERT_TRUE(answer.Answered());
        }
        EXPECT_EQ(messageSkinned, test.Expected) << test.SkinDialogs << test.Active;
        bool colorSkinned = !test.Expected;
        {
            ModalAnswer answer([&](QWidget* modal) {
                // The cast requires the modal to be the colour dialog itself before its sheet
                // counts.
                colorSkinned = qobject_cast<QColorDialog*>(modal) && Shows(*modal, "Blue");
                modal->close();
            });
            dialogs.ChooseColor(nullptr, Qt::red);
            ASSERT_TRUE(answer.Answered());
        }
        EXPECT_EQ(colorSkinned, test.Expected) << test.SkinDialogs << test.Active;
    }
}

} // namespace
