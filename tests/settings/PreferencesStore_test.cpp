/*
 * Tests how the Preferences dialog loads the media pages from option.ini on every showing and
 * writes them back on every close. The eleven keys video1 to video4, music1 to music3 and image1
 * to image4 sit in the [option] section. Loading maps them onto the radio buttons, mode boxes and
 * colour swatches, and saving rewrites those keys while keeping the file's other lines. A second
 * fixture makes option.ini a folder, so each load and each save fails and reports one error
 * through the fake platform.
 */
#include "PreferencesFixture.h"

#include "settings/gui/ColorSwatch.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QTabWidget>

#include <cstdio>
#include <functional>

namespace {

using PreferencesStoreTest = PreferencesTest;

// Written when no file existed: a blank line, the section header, then all eleven keys at 0.
const char* const AllDefaults = "\r\n[option]\r\nvideo1=0\r\nvideo2=0\r\nvideo3=0\r\nvideo4=0\r\n"
                                "music1=0\r\nmusic2=0\r\nmusic3=0\r\n"
                                "image1=0\r\nimage2=0\r\nimage3=0\r\nimage4=0\r\n";

// Showing without option.ini creates nothing; only closing writes the file. A colour value of 0
// displays as black.
TEST_F(PreferencesStoreTest, WithoutOptionIniEveryPageShowsTheDefaults) {
    Form.show();
    for (const QString prefix : {"Video", "Music", "Image"}) {
        SCOPED_TRACE(prefix.toStdString());
        EXPECT_TRUE(Checked(prefix + "1"));
        EXPECT_FALSE(Checked(prefix + "2"));
        EXPECT_TRUE(Checked(prefix + "3"));
        EXPECT_EQ(Find<QComboBox>(prefix + "Mode")->currentText(), "Mode 1");
        for (const QString name : {"3", "4", "5", "Label1", "Mode"}) {
            EXPECT_FALSE(Enabled(prefix + name));
        }
    }
    for (const QString name : {"VideoColor", "ImageColor"}) {
        EXPECT_EQ(Find<TColorSwatch>(name)->Color(), 0);
        EXPECT_EQ(Find<TColorSwatch>(name)->DisplayColor(), QColor(Qt::black));
        EXPECT_FALSE(Enabled(name));
    }
    EXPECT_FALSE(QFile::exists(QString::fromStdString(OptionIni())));
    Form.reject();
    EXPECT_EQ(GetOptionIni(), AllDefaults);
    EXPECT_TRUE(Fake.errors.Reports.empty());
}

// The expected output shows the rules: line ends become CRLF and music3 is rewritten in place
// without blanks. OutputDirectory, the unknown line and the blank line are kept, and the missing
// keys are appended at the end of [option], before [Other]. The video1 under [Other] is left as it
// was.
TEST_F(PreferencesStoreTest, ElevenKeysWrittenInOrderAndOtherLinesKeptByteForByte) {
    const std::string before = "; hand-written note\n"
                               "[option]\r\n"
                               "CreateNewOutputFile=1\r\n"
                               "  music3 = 4  \r\n"
                               "OutputDirectory= /srv/out \r\n"
                               "unknown line\r\n"
                               "\r\n"
                               "[Other]\r\n"
                               "video1=9\r\n";
    PutOptionIni(before);
    Form.show();
    Form.reject();
    EXPECT_EQ(GetOptionIni(), "; hand-written note\r\n"
                              "[option]\r\n"
                              "CreateNewOutputFile=1\r\n"
                              "music3=4\r\n"
                              "OutputDirectory= /srv/out \r\n"
                              "unknown line\r\n"
                              "\r\n"
                              "video1=0\r\nvideo2=0\r\nvideo3=0\r\nvideo4=0\r\n"
                              "music1=0\r\nmusic2=0\r\n"
                              "image1=0\r\nimage2=0\r\nimage3=0\r\nimage4=0\r\n"
                              "[Other]\r\n"
                              "video1=9\r\n");
}

struct RoundTrip {
    const char* Stored;
    const char* Written;
};

// Worked through the second case: video1=7 becomes 1. video3=20 is beyond the 13 video modes and
// becomes -1. $FF00000F is read as hexadecimal and written as the signed 32-bit value -16777201.
// music2=x becomes 0. music3=9 and image3=2 are each one past their last mode index and become -1.
TEST_F(PreferencesStoreTest, StoredValuesShownAndWrittenBack) {
    const RoundTrip cases[] = {
        {"video1=1\r\nvideo2=1\r\nvideo3=12\r\nvideo4=16777215\r\n"
         "music1=1\r\nmusic2=2\r\nmusic3=8\r\nimage1=1\r\nimage2=0\r\nimage3=1\r\nimage4=255\r\n",
         "video1=1\r\nvideo2=1\r\nvideo3=12\r\nvideo4=16777215\r\n"
         "music1=1\r\nmusic2=2\r\nmusic3=8\r\nimage1=1\r\nimage2=0\r\nimage3=1\r\nimage4=255\r\n"},
        // Any handling value but 0 comes back as 1; modes beyond the list as -1; unreadable
        // text as 0; colours keep all 32 bits.
        {"video1=7\r\nvideo2=2\r\nvideo3=20\r\nvideo4=$FF00000F\r\n"
         "music1=-1\r\nmusic2=x\r\nmusic3=9\r\nimage1=abc\r\nimage2=1\r\nimage3=2\r\n"
         "image4=-2\r\n",
         "video1=1\r\nvideo2=2\r\nvideo3=-1\r\nvideo4=-16777201\r\n"
         "music1=1\r\nmusic2=0\r\nmusic3=-1\r\nimage1=0\r\nimage2=1\r\nimage3=-1\r\n"
         "image4=-2\r\n"},
    };
    for (const RoundTrip& c : cases) {
        SCOPED_TRACE(c.Stored);
        PutOptionIni(std::string("[option]\r\n") + c.Stored);
        Form.show();
        Form.reject();
        EXPECT_EQ(GetOptionIni(), std::string("[option]\r\n") + c.Written);
    }
}

// Mode values are 0-based indexes, so music3=3 shows "Mode 4"; out-of-range values leave no item
// selected.
TEST_F(PreferencesStoreTest, ModeOutsideTheListShowsNoSelection) {
    PutOptionIni("[option]\r\nvideo3=20\r\nmusic3=3\r\nimage3=-7\r\n");
    Form.show();
    EXPECT_EQ(Find<QComboBox>("VideoMode")->currentIndex(), -1);
    EXPECT_EQ(Find<QComboBox>("MusicMode")->currentText(), "Mode 4");
    EXPECT_EQ(Find<QComboBox>("ImageMode")->currentIndex(), -1);
}

// video2=5 names no action button.
TEST_F(PreferencesStoreTest, UnknownActionKeepsTheButtonsOfThePreviousShowing) {
    // First showing: nothing was ever checked, so nothing is, and closing stores ignore.
    PutOptionIni("[option]\r\nvideo1=1\r\nvideo2=5\r\n");
    Form.show();
    for (const QString name : {"Video3", "Video4", "Video5"}) {
        EXPECT_FALSE(Checked(name));
    }
    EXPECT_TRUE(Checked("Video2"));
    Form.reject();
    EXPECT_NE(GetOptionIni().find("video2=2\r\n"), std::string::npos);

    // A later showing keeps what the previous one left.
    Form.show();
    Click("Video4");
    Form.reject();
    // The file is rewritten because the reject above saved video2=1 for Video4.
    PutOptionIni("[option]\r\nvideo1=1\r\nvideo2=5\r\n");
    Form.show();
    EXPECT_TRUE(Checked("Video4"));
    EXPECT_FALSE(Checked("Video3"));
    EXPECT_FALSE(Checked("Video5"));
    Form.reject();
    EXPECT_NE(GetOptionIni().find("video2=1\r\n"), std::string::npos);
}

// The first showing, with action 0, leaves Video3 checked. The second showing's unknown action
// keeps it, so general reaches the repair options.
TEST_F(PreferencesStoreTest, UnknownActionUnderGeneralKeepsRepairOptionsUsable) {
    // Repair was left checked under automatic handling; general then reaches its options.
    PutOptionIni("[option]\r\nvideo1=0\r\nvideo2=0\r\n");
    Form.show();
    Form.reject();
    PutOptionIni("[option]\r\nvideo1=1\r\nvideo2=5\r\n");
    Form.show();
    EXPECT_TRUE(Checked("Video2"));
    EXPECT_TRUE(Checked("Video3"));
    for (const QString name : {"VideoMode", "VideoColor", "VideoButton"}) {
        EXPECT_TRUE(Enabled(name)) << name.toStdString();
    }
}

TEST_F(PreferencesStoreTest, EveryShowingLoadsAgainAndStartsOnTheFirstPage) {
    auto* tabs = Find<QTabWidget>("PageControl1");
    Form.show();
    // The output page is made current so the next showing can be seen to return to the first page.
    tabs->setCurrentWidget(Find("TabSheet2"));
    Click("Music2");
    Form.reject();
    // Changed behind the dialog's back between two showings.
    PutOptionIni("[option]\r\nmusic1=0\r\nimage1=1\r\n");
    Form.show();
    EXPECT_EQ(tabs->currentWidget(), Find("TabSheet1"));
    EXPECT_TRUE(Checked("Music1"));
    // image1=1 means general handling, so Image2 is checked.
    EXPECT_TRUE(Checked("Image2"));
}

// option.ini as a folder: the store can neither read nor write it, so every load and every
// save reports exactly one error.
class PreferencesStoreFailureTest : public PreferencesTest {
protected:
    // Runs before every test body, so the first load already fails.
    void SetUp() override { ASSERT_TRUE(QDir().mkdir(QString::fromStdString(OptionIni()))); }
};

TEST_F(PreferencesStoreFailureTest, ShowingReportsTheFailureAndStillStartsOnTheFirstPage) {
    auto* tabs = Find<QTabWidget>("PageControl1");
    // A page other than the first is selected before showing, to prove the failed load still
    // resets to page 0.
    tabs->setCurrentIndex(3);
    Form.show();
    ASSERT_EQ(Fake.errors.Reports.size(), 1u);
    // rfind at position 0 returns 0 only when the report starts with this prefix; the rest of the
    // text is not checked.
    EXPECT_EQ(Fake.errors.Reports[0].rfind("Cannot open file \"" + OptionIni() + "\". ", 0), 0u)
        << Fake.errors.Reports[0];
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_TRUE(Form.isVisible());
}

TEST_F(PreferencesStoreFailureTest, EveryWayOfClosingSavesOnceAndCloses) {
    // A valid folder, so OK passes its folder check and closes like the other three ways.
    Find<QLineEdit>("EditOutputDirectory")->setText(QString::fromStdString(Folder.Folder()));
    for (const auto& [name, close] : WaysOfClosing()) {
        SCOPED_TRACE(name);
        Fake.errors.Reports.clear();
        Form.show();
        close();
        EXPECT_FALSE(Form.isVisible());
        // One report from the load at show and one from the save at close.
        ASSERT_EQ(Fake.errors.Reports.size(), 2u);
        EXPECT_EQ(Fake.errors.Reports[1].rfind("Cannot open file \"" + OptionIni() + "\". ", 0),
                  0u);
    }
}

// Video2 then Video4 give video1=1 and video2=1, and MusicMode index 6 is written as music3=6,
// whichever way the dialog is closed.
TEST_F(PreferencesStoreTest, EveryWayOfClosingSavesTheMediaPages) {
    Find<QLineEdit>("EditOutputDirectory")->setText(QString::fromStdString(Folder.Folder()));
    for (const auto& [name, close] : WaysOfClosing()) {
        SCOPED_TRACE(name);
        std::remove(OptionIni().c_str());
        Form.show();
        Click("Video2");
        Click("Video4");
        Find<QComboBox>("MusicMode")->setCurrentIndex(6);
        close();
        EXPECT_FALSE(Form.isVisible());
        EXPECT_EQ(GetOptionIni(), "\r\n[option]\r\nvideo1=1\r\nvideo2=1\r\nvideo3=0\r\nvideo4=0\r\n"
                                  "music1=0\r\nmusic2=0\r\nmusic3=6\r\n"
                                  "image1=0\r\nimage2=0\r\nimage3=0\r\nimage4=0\r\n");
    }
}

TEST_F(PreferencesStoreTest, ClosingADialogThatIsNotShownWritesNothing) {
    Form.reject();
    // Calls the Cancel handler directly on a dialog that was never shown.
    Form.Button3Click();
    EXPECT_FALSE(QFile::exists(QString::fromStdString(OptionIni())));
}

// Hiding the picture tab hides only its tab. The image keys are still loaded into its buttons and
// written back unchanged, including image4=4660.
TEST_F(PreferencesStoreTest, HiddenPicturePageStillLoadsAndSaves) {
    Form.HidePicturePage();
    auto* tabs = Find<QTabWidget>("PageControl1");
    EXPECT_FALSE(tabs->isTabVisible(tabs->indexOf(Find("TabSheet4"))));
    EXPECT_TRUE(tabs->isTabVisible(tabs->indexOf(Find("TabSheet2"))));
    PutOptionIni("[option]\r\nimage1=1\r\nimage2=1\r\nimage3=1\r\nimage4=4660\r\n");
    Form.show();
    EXPECT_TRUE(Checked("Image2"));
    EXPECT_TRUE(Checked("Image4"));
    Form.reject();
    EXPECT_NE(GetOptionIni().find("image1=1\r\nimage2=1\r\nimage3=1\r\nimage4=4660\r\n"),
              std::string::npos);
}

} // namespace
