/*
 * Checks how ReadMediaPage and WriteMediaPage map one media page's numbered keys in the [option]
 * section of option.ini to TMediaPageValues and back. Each test writes raw bytes into the
 * fixture's option.ini with Put, then reads through a fresh TIniFile32, or writes through one and
 * compares the exact bytes with Get. The cases pin down the integer rules for each key: the
 * automatic flag, the action code, a mode index bounded per page, and the raw fill colour. They
 * also pin down where written lines land in an existing file.
 */
#include "settings/MediaPreferences.h"

#include "settings/IniFiles32.h"
#include "support/ProgramFolderFixture.h"
#include "support/ReadWhole.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// Every helper works on the same option.ini path inside the fixture's folder, so the file written
// by Put is the one that Read and Get open.
class MediaPreferencesTest : public ::testing::Test {
protected:
    std::string Path() const { return m_folder.Path("option.ini"); }

    // Opens the file in binary mode so the "\r\n" endings in the test text reach disk unchanged,
    // and truncates it so no earlier case leaks into the next one.
    void Put(const std::string& bytes) const {
        std::ofstream out(Path(), std::ios::binary | std::ios::trunc);
        out << bytes;
    }

    std::string Get() const { return ReadWhole(Path()); }

    // Builds a new TIniFile32 on each call, so each read sees what is on disk at that moment.
    TMediaPageValues Read(const TMediaPageKeys& keys) const {
        const TIniFile32 ini(Path());
        return ReadMediaPage(ini, keys);
    }

private:
    ProgramFolderFixture m_folder;
};

// One stored text and the values expected from it. Automatic is true exactly when the first key
// reads as 0, and Action is empty when the second key is not 0, 1 or 2.
struct ReadCase {
    const char* Stored;
    TMediaPageKeys Keys;
    bool Automatic;
    std::optional<TMediaAction> Action;
    int ModeIndex;
    std::int32_t FillColor;
};

TEST_F(MediaPreferencesTest, StoredValuesReadByTheirRules) {
    // The mode bounds follow from the cases. Video accepts 12 but not 13, music accepts 8 but not
    // 9, and image accepts 1 but not 2. A negative mode gives -1, while a missing mode gives 0.
    // The colour key accepts a "$"-prefixed hex number. The music page has no fourth key, so
    // "music4" is ignored.
    const ReadCase cases[] = {
        // Missing keys and unreadable text read as 0.
        {"", VideoPreferenceKeys, true, TMediaAction::Repair, 0, 0},
        {"video1=x\r\nvideo2=\r\nvideo3=abc\r\nvideo4=1.5\r\n", VideoPreferenceKeys, true,
         TMediaAction::Repair, 0, 0},
        // Any handling value but 0 is the chosen action.
        {"video1=1\r\nvideo2=1\r\nvideo3=12\r\nvideo4=255\r\n", VideoPreferenceKeys, false,
         TMediaAction::Remove, 12, 255},
        {"video1=-3\r\nvideo2=2\r\n", VideoPreferenceKeys, false, TMediaAction::Ignore, 0, 0},
        {"music1=7\r\nmusic2=0\r\nmusic3=8\r\n", MusicPreferenceKeys, false, TMediaAction::Repair,
         8, 0},
        // An action value outside 0..2 names no action; a mode outside the list selects none.
        {"video2=5\r\nvideo3=20\r\n", VideoPreferenceKeys, true, std::nullopt, -1, 0},
        {"video2=-1\r\nvideo3=13\r\n", VideoPreferenceKeys, true, std::nullopt, -1, 0},
        {"music3=9\r\n", MusicPreferenceKeys, true, TMediaAction::Repair, -1, 0},
        {"image3=1\r\n", ImagePreferenceKeys, true, TMediaAction::Repair, 1, 0},
        {"image3=2\r\n", ImagePreferenceKeys, true, TMediaAction::Repair, -1, 0},
        {"video3=-1\r\n", VideoPreferenceKeys, true, TMediaAction::Repair, -1, 0},
        // The colour is kept raw, whatever its high byte.
        {"image4=$FF00000F\r\n", ImagePreferenceKeys, true, TMediaAction::Repair, 0,
         std::int32_t(0xFF00000F)},
        {"image4=16777215\r\n", ImagePreferenceKeys, true, TMediaAction::Repair, 0, 16777215},
        // Each page reads its own keys only.
        {"video1=1\r\nvideo2=1\r\nvideo3=3\r\nvideo4=9\r\n", ImagePreferenceKeys, true,
         TMediaAction::Repair, 0, 0},
        {"music4=77\r\n", MusicPreferenceKeys, true, TMediaAction::Repair, 0, 0},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(std::string(c.Keys.Prefix) + " from: " + c.Stored);
        // Every stored text is put under an [option] header, so only the key lines vary between
        // cases.
        Put(std::string("[option]\r\n") + c.Stored);
        const TMediaPageValues values = Read(c.Keys);
        EXPECT_EQ(values.Automatic, c.Automatic);
        EXPECT_EQ(values.Action, c.Action);
        EXPECT_EQ(values.ModeIndex, c.ModeIndex);
        EXPECT_EQ(values.FillColor, c.FillColor);
    }
}

// Keys under any section other than [option] are ignored, so the page reads as if the file were
// empty: automatic, with Repair.
TEST_F(MediaPreferencesTest, KeysOfAnotherSectionAreNotRead) {
    Put("[other]\r\nvideo1=1\r\nvideo2=2\r\n");
    const TMediaPageValues values = Read(VideoPreferenceKeys);
    EXPECT_TRUE(values.Automatic);
    EXPECT_EQ(values.Action, TMediaAction::Repair);
}

struct WriteCase {
    TMediaPageKeys Keys;
    TMediaPageValues Values;
    const char* Written;
};

// Writing reverses the reading rules. An Automatic value of true is written as 0. Repair, Remove
// and Ignore are written as 0, 1 and 2. The colour is written as signed decimal, so 0xFF00000F
// becomes -16777201.
TEST_F(MediaPreferencesTest, EachKeyWrittenInOrderWithItsRule) {
    const WriteCase cases[] = {
        {VideoPreferenceKeys,
         {true, TMediaAction::Repair, 0, 0},
         "video1=0\r\nvideo2=0\r\nvideo3=0\r\nvideo4=0\r\n"},
        {VideoPreferenceKeys,
         {false, TMediaAction::Remove, 12, 16777215},
         "video1=1\r\nvideo2=1\r\nvideo3=12\r\nvideo4=16777215\r\n"},
        // No action checked is stored like ignore; no mode as -1.
        {VideoPreferenceKeys,
         {false, std::nullopt, -1, std::int32_t(0xFF00000F)},
         "video1=1\r\nvideo2=2\r\nvideo3=-1\r\nvideo4=-16777201\r\n"},
        {MusicPreferenceKeys,
         {true, TMediaAction::Ignore, 8, 12345},
         "music1=0\r\nmusic2=2\r\nmusic3=8\r\n"},
        {ImagePreferenceKeys,
         {false, TMediaAction::Repair, 1, 0x00804020},
         "image1=1\r\nimage2=0\r\nimage3=1\r\nimage4=8405024\r\n"},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.Written);
        // Empties the file first. The expected text then shows that writing into an empty file
        // puts a blank line before the new [option] header.
        Put("");
        {
            // The braces end the TIniFile32's lifetime before Get runs, so the file is compared
            // only after the writer is gone.
            TIniFile32 ini(Path());
            WriteMediaPage(ini, c.Keys, c.Values);
        }
        // The music case checks that only three keys are written and that its FillColor of 12345
        // is dropped.
        EXPECT_EQ(Get(), std::string("\r\n[option]\r\n") + c.Written);
    }
}

// The image page accepts only modes 0 and 1. Its written mode 4 is stored as 4, but it reads back
// as -1 even though the other three values survive the round trip.
TEST_F(MediaPreferencesTest, WrittenValuesReadBackUnchanged) {
    const TMediaPageValues written{false, TMediaAction::Ignore, 4, std::int32_t(0x80FFFFFF)};
    {
        TIniFile32 ini(Path());
        WriteMediaPage(ini, ImagePreferenceKeys, written);
    }
    const TMediaPageValues read = Read(ImagePreferenceKeys);
    EXPECT_EQ(read.Automatic, written.Automatic);
    EXPECT_EQ(read.Action, written.Action);
    EXPECT_EQ(read.ModeIndex, -1); // beyond the picture page's two modes
    EXPECT_EQ(read.FillColor, written.FillColor);
}

// Other lines in the file are kept as they were, including the comment, the untouched key with its
// padded value, the blank line and the later [video] section.
TEST_F(MediaPreferencesTest, ExistingEntriesReplacedInPlaceAndOtherLinesKept) {
    Put("; kept\r\n[option]\r\nOutputDirectory= /data \r\nvideo3=7\r\n\r\n"
        "[video]\r\nvideo1=9\r\n");
    {
        TIniFile32 ini(Path());
        WriteMediaPage(ini, VideoPreferenceKeys, {false, TMediaAction::Remove, 2, 65280});
    }
    // The existing video3 line is rewritten where it stands. The three missing keys are appended
    // at the end of the [option] block, after its blank line and before [video], and [video]'s own
    // video1 is left alone.
    EXPECT_EQ(Get(), "; kept\r\n[option]\r\nOutputDirectory= /data \r\nvideo3=2\r\n\r\n"
                     "video1=1\r\nvideo2=1\r\nvideo4=65280\r\n[video]\r\nvideo1=9\r\n");
}

} // namespace
