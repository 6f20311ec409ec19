/*
 * Drives the three media pages (Video, Music, Image) of the Preferences dialog through click
 * sequences and stored option.ini values, and checks which radio buttons are checked and which
 * controls are enabled. Each test runs once per entry of Pages. ExpectState builds widget names
 * from the page prefix and checks all five buttons, the action enabling and the repair options in
 * one call. Closing the dialog writes option.ini, so the click test deletes the file after each
 * sequence; otherwise the next sequence would load the state the previous one saved.
 */
#include "PreferencesFixture.h"

#include <vector>

namespace {

struct MediaPageNames {
    const char* Prefix;
    // Only pages with a fill colour have Label2, Color and Button among their repair options, so
    // ExpectState checks those three only when this is true.
    bool HasFillColor;
};

// Lets gtest print the parameter as its prefix in test output instead of as raw struct bytes.
void PrintTo(const MediaPageNames& page, std::ostream* out) {
    *out << page.Prefix;
}

const MediaPageNames Pages[] = {{"Video", true}, {"Music", false}, {"Image", true}};

// After one click: which handling button (1, 2) and action button (3, 4, 5) is checked, and
// whether the action buttons and the repair options are enabled.
struct Step {
    // The number appended to the page prefix, so 4 on the Video page clicks Video4.
    int Click;
    int Handling;
    int Action;
    bool ActionsEnabled;
    bool RepairOptionsEnabled;
};

struct Sequence {
    const char* Name;
    std::vector<Step> Steps;
};

// Every sequence starts from handling 1, action 3 and everything off. The repair options follow
// the checked action and not only the handling. In the second sequence, ignore (5) stays checked
// after going back to general (2), so the options stay off until repair (3) is clicked again.
const Sequence Sequences[] = {
    {"general, remove, repair, automatic",
     {{2, 2, 3, true, true},
      {4, 2, 4, true, false},
      {3, 2, 3, true, true},
      {1, 1, 3, false, false}}},
    {"ignore then back to general keeps the repair options off until repair",
     {{2, 2, 3, true, true},
      {5, 2, 5, true, false},
      {1, 1, 5, false, false},
      {2, 2, 5, true, false},
      {3, 2, 3, true, true}}},
    {"disabled buttons ignore clicks",
     {{3, 1, 3, false, false}, {4, 1, 3, false, false}, {5, 1, 3, false, false}}},
    {"clicking the checked button again changes nothing",
     {{2, 2, 3, true, true},
      {2, 2, 3, true, true},
      {1, 1, 3, false, false},
      {1, 1, 3, false, false}}},
};

class PreferencesEnablingTest : public PreferencesTest,
                                public ::testing::WithParamInterface<MediaPageNames> {
protected:
    // Joins the page prefix and a suffix, so "Mode" on the Music page gives MusicMode.
    QString Name(const char* suffix) const { return GetParam().Prefix + QString(suffix); }
    QString Name(int number) const { return GetParam().Prefix + QString::number(number); }

    // Exactly two of the five buttons must be checked: the handling one and the action one. For
    // example, handling 2 and action 4 means Video2 and Video4 are on and Video1, Video3 and
    // Video5 are off. The two handling buttons are expected to be enabled in every state.
    void ExpectState(int handling, int action, bool actionsEnabled, bool repairOptionsEnabled) {
        for (int number = 1; number <= 5; ++number) {
            EXPECT_EQ(Checked(Name(number)), number == handling || number == action)
                << Name(number).toStdString();
        }
        EXPECT_TRUE(Enabled(Name(1)));
        EXPECT_TRUE(Enabled(Name(2)));
        for (int number = 3; number <= 5; ++number) {
            EXPECT_EQ(Enabled(Name(number)), actionsEnabled) << Name(number).toStdString();
        }
        // Label1 and Mode exist on every page, and the colour controls are added only where the
        // page has them.
        std::vector<const char*> options = {"Label1", "Mode"};
        if (GetParam().HasFillColor) {
            options.insert(options.end(), {"Label2", "Color", "Button"});
        }
        for (const char* option : options) {
            EXPECT_EQ(Enabled(Name(option)), repairOptionsEnabled) << Name(option).toStdString();
        }
    }
};

TEST_P(PreferencesEnablingTest, ClickSequencesFollowTheEnablingRules) {
    for (const Sequence& sequence : Sequences) {
        SCOPED_TRACE(sequence.Name);
        Form.show(); // no option.ini: automatic handling with repair underneath
        ExpectState(1, 3, false, false);
        for (const Step& step : sequence.Steps) {
            SCOPED_TRACE("click " + std::to_string(step.Click));
            Click(Name(step.Click));
            ExpectState(step.Handling, step.Action, step.ActionsEnabled, step.RepairOptionsEnabled);
        }
        // Reject saves the page to option.ini, and removing the file lets the next sequence start
        // again from the defaults.
        Form.reject();
        std::remove(OptionIni().c_str());
    }
}

struct LoadCase {
    int Stored1;
    int Stored2;
    int Handling;
    int Action;
    bool ActionsEnabled;
    bool RepairOptionsEnabled;
};

// Stored1 is the handling key and Stored2 the action key. Any non-zero handling value counts as
// general, so -4 gives handling 2 with the repair options on. Action values 0, 1 and 2 select
// buttons 3, 4 and 5.
TEST_P(PreferencesEnablingTest, StoredChoicesLeaveTheEnablingTheyCallFor) {
    const LoadCase cases[] = {
        {0, 0, 1, 3, false, false}, {1, 0, 2, 3, true, true},   {1, 1, 2, 4, true, false},
        {1, 2, 2, 5, true, false},  {0, 1, 1, 4, false, false}, {-4, 0, 2, 3, true, true},
        {0, 2, 1, 5, false, false},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.Stored1) + "," + std::to_string(c.Stored2));
        // Writes keys such as "video1=1\r\nvideo2=0\r\n": the lower-cased prefix followed by 1 or
        // 2.
        PutOptionIni("[option]\r\n" + Name("1").toLower().toStdString() + "=" +
                     std::to_string(c.Stored1) + "\r\n" + Name("2").toLower().toStdString() + "=" +
                     std::to_string(c.Stored2) + "\r\n");
        Form.show();
        ExpectState(c.Handling, c.Action, c.ActionsEnabled, c.RepairOptionsEnabled);
        // The next case rewrites option.ini before showing, so what this reject saved is
        // overwritten and does not carry over.
        Form.reject();
    }
}

// Radio buttons exclude each other per parent widget. The action buttons therefore share one
// parent that differs from the handling buttons' parent, and checking Video2 leaves Video3
// checked.
TEST_P(PreferencesEnablingTest, HandlingAndActionButtonsAreExclusiveOnlyAmongThemselves) {
    Form.show();
    Click(Name(2));
    EXPECT_FALSE(Checked(Name(1)));
    EXPECT_TRUE(Checked(Name(3)));
    Click(Name(4));
    EXPECT_TRUE(Checked(Name(2)));
    EXPECT_FALSE(Checked(Name(3)));
    EXPECT_EQ(Button(Name(3))->parentWidget(), Button(Name(4))->parentWidget());
    EXPECT_NE(Button(Name(2))->parentWidget(), Button(Name(3))->parentWidget());
}

// Names each instantiation after its prefix, for example EachMediaPage/…/Video.
INSTANTIATE_TEST_SUITE_P(EachMediaPage, PreferencesEnablingTest, ::testing::ValuesIn(Pages),
                         [](const auto& testCase) { return std::string(testCase.param.Prefix); });

} // namespace
