/*
 * Tests that the edition code written to Initialize.ini selects an edition row, and that the
 * chosen profile drives the main window's caption, company label, help entries and version line.
 * The profile also sets the add-dialog filter and whether the Preferences picture page shows. Each
 * test writes the code before starting the program. Loops call Program.reset() after each code so
 * the next start reads the newly written file. A directory placed at a settings file's path makes
 * that file unreadable, and the program must report it once and still finish creating its windows.
 */
#include "app/gui/Unit1.h"
#include "queue/MediaFilter.h"
#include "settings/gui/Unit2.h"
#include "support/ProgramFixture.h"
#include "ui/EditionRows.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <filesystem>
#include <fstream>

namespace {

// The tests expect this code to select row 3, the only row that narrows the add filter and hides
// the picture page.
constexpr int Profile3Code = 34526545;

class EditionWindow : public ProgramFixture {
protected:
    void WriteEditionCode(int code) const {
        // The temporary stream truncates any earlier file and closes at the end of the statement,
        // so the file is complete before the next start reads it.
        std::ofstream(Folder.Path("Initialize.ini")) << "[Program]\r\nSoftware=" << code << "\r\n";
    }

    // The filter the add dialog is opened with.
    QString AddDialogFilter() {
        // Cleared first so that exactly the one filter recorded by this trigger is counted and
        // returned.
        Fake.dialogs.Filters.clear();
        Find<QAction>("AddFile1")->trigger();
        EXPECT_EQ(Fake.dialogs.Filters.size(), 1u);
        // If nothing was recorded, this returns an empty string instead of reading an empty
        // vector, and the failed expectation above reports the cause.
        return Fake.dialogs.Filters.empty() ? QString() : Fake.dialogs.Filters.front();
    }

    struct PicturePage {
        // Both flags start false, so a callback that never ran reads as a hidden page.
        bool tabShown = false;
        bool pageShown = false;
    };
    // Opens the Preferences dialog and looks at its picture page while it is up.
    PicturePage PicturePageWhileOpen() {
        TForm2* form2 = Program->Windows().Form2;
        PicturePage seen;
        // This is the timer's context object; it is destroyed on return, which cancels a callback
        // that has not fired, so the lambda never touches the destroyed locals.
        QObject looking;
        // A zero-delay timer fires only inside a running event loop. It relies on the action below
        // opening the dialog modally, reads the page while the dialog is up, then rejects the
        // dialog so trigger returns.
        QTimer::singleShot(0, &looking, [&] {
            const auto* pages = form2->findChild<QTabWidget*>("PageControl1");
            const auto* page = form2->findChild<QWidget*>("TabSheet4");
            // Checks the tab's visibility separately from the page widget's, because a hidden tab
            // and a hidden page are asserted one by one.
            seen.tabShown = pages->isTabVisible(pages->indexOf(page));
            seen.pageShown = page->isVisible();
            form2->reject();
        });
        Find<QAction>("Preferences1")->trigger();
        return seen;
    }
};

TEST_F(EditionWindow, CaptionAndCompanyLabelComeFromTheProfile) {
    for (const int code : {0, Profile3Code}) {
        SCOPED_TRACE(code);
        WriteEditionCode(code);
        StartAndShow();
        const TEditionProfile& profile = MainForm().State().EditionProfile;
        EXPECT_EQ(MainForm().windowTitle().toStdString(),
                  profile.BrandName + " " + profile.ProductTitle);
        EXPECT_EQ(Find<QLabel>("Label2")->text().toStdString(), profile.CompanyName);
        // The application name stays the same whichever profile is chosen.
        EXPECT_EQ(QApplication::applicationName(), "Velmora");
        Program.reset();
    }
}

TEST_F(EditionWindow, TheCodeInInitializeIniSelectsTheRow) {
    // This code is expected to select row 2, whose home page and mail the profile must copy.
    WriteEditionCode(85756756);
    std::ofstream(Folder.Path("Velmora_verdata.ini")) << "[data]\nversion=2.5\n";
    StartAndShow();
    EXPECT_EQ(MainForm().State().EditionIndex, 2);
    const TEditionProfile& profile = MainForm().State().EditionProfile;
    EXPECT_EQ(profile.HomePage, EditionRow(2).HomePage);
    EXPECT_EQ(profile.SupportMail, EditionRow(2).SupportMail);
    // The version line is "Version:" followed by the version value from the version file.
    EXPECT_EQ(profile.VersionLine, "Version:2.5");
}

TEST_F(EditionWindow, HelpEntriesShowBecauseTheProfileNamesAHelpFile) {
    StartAndShow();
    EXPECT_EQ(MainForm().State().EditionProfile.HelpFile, VelmoraHelpFile);
    EXPECT_TRUE(Find<QAction>("MenuContent")->isVisible());
    EXPECT_TRUE(Find<QToolButton>("ToolContent")->isVisible());
}

TEST_F(EditionWindow, WithoutAHelpFileTheHelpEntriesHide) {
    Start();
    // The help file is cleared between Start and Show, so the help entries' visibility is decided
    // when the window is shown.
    MainForm().State().EditionProfile.HelpFile.clear();
    Show();
    EXPECT_FALSE(Find<QAction>("MenuContent")->isVisible());
    EXPECT_FALSE(Find<QToolButton>("ToolContent")->isVisible());
}

TEST_F(EditionWindow, Profile3NarrowsTheAddFilterAndHidesThePicturePage) {
    WriteEditionCode(Profile3Code);
    StartAndShow();
    EXPECT_EQ(MainForm().State().EditionIndex, 3);
    EXPECT_EQ(AddDialogFilter(), Profile3MediaFilter);
    EXPECT_EQ(AddDialogFilter().toStdString(),
              "All Media File|*.wma;*wmv;*.wm;*.asf;*.asx;*.avi;*.mpg;*.mpeg;*.mpa;*.dat;*.mp4;"
              "*.mp3;*.mp2;*.mp1;*.mpa;*.mpga;*.wav;*.vob;*.rm;*.rmvb;*.ra|Windows Media Files "
              "(*.wma,*wmv,*.wm,*.asf,*.asx)|*.wma;*wmv;*.wm;*.asf;*.asx;*.mp4|AVI Files|*.avi|"
              "MPEG Files (*.mpg,*.mpeg,*.mpa,*.dat)|*.mpg;*.mpeg;*.mpa;*.dat|Real Files (*.rm,"
              "*.rmvb,*.ra)|*.rm;*.rmvb;*.ra|DVD Files (*.vob)|*.vob|VCD, SVCD Files (*.mpg,"
              "*.mpeg)|*.mpg;*.mpeg|Mp3 Audio Files (*.mp3,*.mp2,*.mp1,*.mpa,*.mpga)|*.mp3;*.mp2;"
              "*.mp1;*.mpa;*.mpga|Wave Files (*.wav)|*.wav");
    const PicturePage page = PicturePageWhileOpen();
    EXPECT_FALSE(page.tabShown);
    EXPECT_FALSE(page.pageShown);
}

TEST_F(EditionWindow, OtherRowsKeepTheDialogFilterAndEveryPage) {
    for (const int code : {0, 34534523, 85446465, 85756756, 65488665}) {
        SCOPED_TRACE(code);
        WriteEditionCode(code);
        StartAndShow();
        EXPECT_NE(MainForm().State().EditionIndex, 3);
        EXPECT_EQ(AddDialogFilter(), DefaultMediaFilter);
        const PicturePage page = PicturePageWhileOpen();
        EXPECT_TRUE(page.tabShown);
        Program.reset();
    }
}

TEST_F(EditionWindow, AnUnreadableInitializeFileIsReportedAndRow0Used) {
    // A directory at the file's path makes opening it fail without removing it.
    std::filesystem::create_directory(Folder.Path("Initialize.ini"));
    Start();
    ASSERT_EQ(Fake.errors.Reports.size(), 1u);
    EXPECT_NE(Fake.errors.Reports[0].find("Initialize.ini"), std::string::npos);
    EXPECT_EQ(MainForm().State().EditionIndex, 0);
    EXPECT_EQ(MainForm().State().EditionProfile.ShortName, "Velmora");
    // Row 0 is used as the fallback, and its language index is -1.
    EXPECT_EQ(MainForm().State().EditionProfile.LanguageIndex, -1);
    // The create sequence went on to its last step.
    EXPECT_EQ(Fake.jpeg.Decoded.size(), 8u);
}

TEST_F(EditionWindow, AnUnreadableVersionFileIsReportedAndTheDefaultVersionShown) {
    std::filesystem::create_directory(Folder.Path("Velmora_verdata.ini"));
    Start();
    ASSERT_EQ(Fake.errors.Reports.size(), 1u);
    EXPECT_NE(Fake.errors.Reports[0].find("Velmora_verdata.ini"), std::string::npos);
    EXPECT_EQ(MainForm().State().EditionProfile.VersionLine, "Version:1.0");
    EXPECT_EQ(MainForm().State().EditionProfile.CompanyName, EditionRow(0).CompanyName);
    // As in the test above, eight decoded pictures show that startup ran to its end.
    EXPECT_EQ(Fake.jpeg.Decoded.size(), 8u);
}

} // namespace
