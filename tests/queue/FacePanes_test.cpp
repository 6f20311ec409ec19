/*
 * Tests TFacePanes, which keeps four panes that each show a First or a Second picture and reports
 * each draw through a callback. ShowInitialFaces draws Second on every pane in order and clears
 * the states without touching the generator. UpdateFacePanes reseeds from the clock and draws one
 * number per pane from that pane's range (3, 10, 5, 10). A pane's state becomes true on an odd
 * number, and a draw happens only when the state changes. ScriptedPanes feeds scripted numbers and
 * records draws, and the case table walks through runs and updates step by step.
 */
#include "platform/doubles/FakePlatform.h"
#include "queue/FacePanes.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using Picture = TFacePanes::Picture;

struct Draw {
    int pane;
    Picture picture;
    bool operator==(const Draw&) const = default;
};

// gtest uses this to print a Draw in failure messages in place of raw bytes.
void PrintTo(const Draw& draw, std::ostream* out) {
    *out << "pane " << draw.pane << (draw.picture == Picture::First ? " first" : " second");
}

constexpr Draw First(int pane) {
    return {pane, Picture::First};
}
constexpr Draw Second(int pane) {
    return {pane, Picture::Second};
}

// Panes driven by scripted random numbers, recording every draw.
struct ScriptedPanes {
    FakeRandom random;
    std::vector<Draw> draws;
    // The callback captures this, and the panes are declared after random and draws, so both
    // already exist when the panes are constructed.
    TFacePanes panes{random, [this](int pane, Picture picture) {
                         draws.push_back({pane, picture});
                     }};
};

// One step of a case: optionally the start of a run, then one face update with the given
// random numbers; the draws of the step and the states after it.
struct Step {
    bool startRun;
    std::vector<int> numbers;
    std::vector<Draw> drawn;
    // The expected FaceState after the step: true where the pane shows its First picture.
    std::array<bool, 4> state;
};

struct Case {
    const char* name;
    std::vector<Step> steps;
};

const std::vector<Draw> initialDraws{Second(0), Second(1), Second(2), Second(3)};

// The expected draws for a step that starts a run: the four Second draws of ShowInitialFaces, then
// those of the update.
std::vector<Draw> Initial(std::vector<Draw> then) {
    std::vector<Draw> draws = initialDraws;
    draws.insert(draws.end(), then.begin(), then.end());
    return draws;
}

constexpr std::array<bool, 4> none{false, false, false, false};
constexpr std::array<bool, 4> all{true, true, true, true};

TEST(FacePanes, FlipsFollowTheOddAndEvenNumbersAndDrawOnlyChanges) {
    // Range limits follow the pane ranges: 2 is the largest for range 3, 4 for range 5 and 9 for
    // range 10. Before any run the states start false, so an odd number draws First, and an even
    // number after an odd one draws Second again.
    const Case cases[] = {
        {"odd numbers bring up every first picture",
         {{true, {1, 1, 1, 1}, Initial({First(0), First(1), First(2), First(3)}), all}}},
        {"even numbers keep the second pictures without drawing",
         {{true, {0, 2, 4, 8}, Initial({}), none}}},
        {"mixed numbers flip only the odd panes",
         {{true, {1, 2, 3, 4}, Initial({First(0), First(2)}), {true, false, true, false}}}},
        {"the largest number of each range",
         {{true, {2, 9, 4, 9}, Initial({First(1), First(3)}), {false, true, false, true}}}},
        {"odd again leaves the first pictures undrawn",
         {{true, {1, 3, 1, 5}, Initial({First(0), First(1), First(2), First(3)}), all},
          {false, {1, 7, 3, 9}, {}, all}}},
        {"even after odd brings back the second pictures",
         {{true, {1, 1, 1, 1}, Initial({First(0), First(1), First(2), First(3)}), all},
          {false, {0, 0, 2, 6}, {Second(0), Second(1), Second(2), Second(3)}, none},
          {false, {2, 4, 0, 0}, {}, none}}},
        {"before any run, the first odd number draws the first picture",
         {{false, {0, 1, 0, 1}, {First(1), First(3)}, {false, true, false, true}},
          {false, {1, 0, 0, 0}, {First(0), Second(1), Second(3)}, {true, false, false, false}}}},
        {"a second run starts again from the second pictures",
         {{true, {1, 1, 1, 1}, Initial({First(0), First(1), First(2), First(3)}), all},
          {true, {1, 0, 3, 0}, Initial({First(0), First(2)}), {true, false, true, false}}}},
        {"a new run clears states left true",
         {{true, {0, 1, 0, 1}, Initial({First(1), First(3)}), {false, true, false, true}},
          {true, {0, 0, 0, 0}, Initial({}), none}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets fresh panes, so states left by one case cannot leak into the next.
        ScriptedPanes scripted;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE("step " + std::to_string(i));
            const Step& step = c.steps[i];
            // Draws are cleared per step, so only the current step's draws are compared.
            scripted.draws.clear();
            if (step.startRun) {
                scripted.panes.ShowInitialFaces();
                EXPECT_EQ(scripted.panes.FaceState(), none);
            }
            scripted.random.Script.assign(step.numbers.begin(), step.numbers.end());
            scripted.panes.UpdateFacePanes();
            // An empty script shows exactly one number was taken for each of the four panes.
            EXPECT_TRUE(scripted.random.Script.empty());
            EXPECT_EQ(scripted.draws, step.drawn);
            EXPECT_EQ(scripted.panes.FaceState(), step.state);
        }
    }
}

TEST(FacePanes, StartingARunDrawsNoRandomNumbers) {
    ScriptedPanes scripted;
    scripted.panes.ShowInitialFaces();
    EXPECT_EQ(scripted.draws, initialDraws);
    EXPECT_EQ(scripted.random.Randomizes, 0);
    EXPECT_TRUE(scripted.random.Ranges.empty());
}

// Logs the generator's calls in order, so reseeding can be seen to come first.
class LoggingRandom final : public Random {
public:
    // Next always returns 0, an even number, so nothing is drawn and the log holds only the calls.
    void Randomize() override { Log.push_back("clock"); }
    void Seed(std::uint64_t) override { Log.push_back("seed"); }
    int Next(int range) override {
        Log.push_back(std::to_string(range));
        return 0;
    }
    std::vector<std::string> Log;
};

TEST(FacePanes, EveryUpdateReseedsFromTheClockThenDrawsOnePerPaneInItsRange) {
    LoggingRandom random;
    TFacePanes panes(random, [](int, Picture) {});
    panes.UpdateFacePanes();
    panes.UpdateFacePanes();
    // Each update reseeds once, before its draws, then asks for numbers in pane order with ranges
    // 3, 10, 5, 10.
    EXPECT_EQ(random.Log, (std::vector<std::string>{"clock", "3", "10", "5", "10", "clock", "3",
                                                    "10", "5", "10"}));
}

TEST(FacePanes, EachPaneShowsItsFirstPictureForTheOddShareOfItsRange) {
    // Over every number of a pane's range, the first picture comes up for 1 of 3, 5 of 10,
    // 2 of 5 and 5 of 10.
    const int expected[] = {1, 5, 2, 5};
    for (int pane = 0; pane < TFacePanes::PaneCount; ++pane) {
        SCOPED_TRACE(pane);
        int firsts = 0;
        for (int number = 0; number < TFacePanes::Ranges[pane]; ++number) {
            ScriptedPanes scripted;
            // The other panes get 0, an even number, so only the pane under test can flip; its
            // number goes at its own index because numbers are drawn in pane order.
            scripted.random.Script = {0, 0, 0, 0};
            scripted.random.Script[pane] = number;
            scripted.panes.UpdateFacePanes();
            firsts += scripted.panes.FaceState()[pane] ? 1 : 0;
        }
        EXPECT_EQ(firsts, expected[pane]);
    }
}

} // namespace
