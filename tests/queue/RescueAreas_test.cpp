/*
 * Tests RescueAreas, which divides an input of a given size into areas that each carry a
 * RescueStatus, and RescueMapText, which writes those areas as mapfile text. Mark sets a range to
 * a status: it clips the range to the input, splits the areas it crosses, joins neighbours that
 * share a status, and keeps a total for each status. NextFrom, LastBefore, Is and Unfinished query
 * the result.
 */
#include "queue/RescueAreas.h"
#include "queue/RescueMap.h"

#include <gtest/gtest.h>

namespace {

using Area = RescueAreas::Area;
// Tried is the alias for NonTried, the status the whole input starts with, as the untouched case
// shows.
constexpr RescueStatus Tried = RescueStatus::NonTried;
constexpr RescueStatus Untrimmed = RescueStatus::NonTrimmed;
constexpr RescueStatus Unscraped = RescueStatus::NonScraped;
constexpr RescueStatus Bad = RescueStatus::BadSector;
constexpr RescueStatus Done = RescueStatus::Finished;

// The marks are applied in order to an input of size 100, and the areas are the {Pos, Size,
// Status} list expected afterwards.
struct MarkCase {
    const char* name;
    std::vector<Area> marks;
    std::vector<Area> areas;
};

TEST(RescueAreas, MarksSplitAreasAndJoinNeighboursOfTheSameStatus) {
    // "the middle": Done at 10 with size 20 leaves [0,10) and [30,100) untried. In "across several
    // areas", the Done mark [5,55) covers the Bad and Untrimmed marks and the start of [50,60),
    // leaving Unscraped [55,60). Clipping turns {-10,20} into [0,10) and {95,50} into [95,100),
    // and a zero size or a start past the end changes nothing.
    const MarkCase cases[] = {
        {"untouched", {}, {{0, 100, Tried}}},
        {"the middle", {{10, 20, Done}}, {{0, 10, Tried}, {10, 20, Done}, {30, 70, Tried}}},
        {"both ends",
         {{0, 10, Bad}, {90, 10, Bad}},
         {{0, 10, Bad}, {10, 80, Tried}, {90, 10, Bad}}},
        {"joined on the left", {{0, 10, Done}, {10, 10, Done}}, {{0, 20, Done}, {20, 80, Tried}}},
        {"joined on both sides",
         {{0, 10, Done}, {20, 10, Done}, {10, 10, Done}},
         {{0, 30, Done}, {30, 70, Tried}}},
        {"across several areas",
         {{10, 10, Bad}, {30, 10, Untrimmed}, {50, 10, Unscraped}, {5, 50, Done}},
         {{0, 5, Tried}, {5, 50, Done}, {55, 5, Unscraped}, {60, 40, Tried}}},
        {"everything", {{10, 10, Bad}, {0, 100, Done}}, {{0, 100, Done}}},
        {"clipped to the input",
         {{-10, 20, Bad}, {95, 50, Bad}},
         {{0, 10, Bad}, {10, 85, Tried}, {95, 5, Bad}}},
        {"nothing", {{40, 0, Bad}, {200, 10, Bad}}, {{0, 100, Tried}}},
    };
    for (const MarkCase& c : cases) {
        RescueAreas areas(100);
        for (const Area& mark : c.marks) {
            areas.Mark(mark.Pos, mark.Size, mark.Status);
        }
        EXPECT_EQ(areas.Areas(), c.areas) << c.name;
        // The totals kept along the way are the sums of the areas.
        for (const RescueStatus status : {Tried, Untrimmed, Unscraped, Bad, Done}) {
            std::int64_t sum = 0;
            for (const Area& area : c.areas) {
                sum += area.Status == status ? area.Size : 0;
            }
            // The status is printed as a character so that a failure message shows which total was
            // wrong.
            EXPECT_EQ(areas.Total(status), sum) << c.name << " " << static_cast<char>(status);
        }
    }
}

TEST(RescueAreas, FindsTheNextAndTheLastAreaOfAStatusClippedToTheSearch) {
    RescueAreas areas(100);
    areas.Mark(0, 10, Done);
    areas.Mark(30, 20, Done);
    areas.Mark(70, 30, Bad);
    // Not tried: [10, 30) and [50, 70).
    EXPECT_EQ(areas.NextFrom(0, Tried), (Area{10, 20, Tried}));
    // A search that starts inside an area returns only its part from 15 on, [15,30). A negative
    // start is treated as 0.
    EXPECT_EQ(areas.NextFrom(15, Tried), (Area{15, 15, Tried}));
    EXPECT_EQ(areas.NextFrom(30, Tried), (Area{50, 20, Tried}));
    EXPECT_EQ(areas.NextFrom(70, Tried), std::nullopt);
    EXPECT_EQ(areas.NextFrom(-5, Done), (Area{0, 10, Done}));
    EXPECT_EQ(areas.LastBefore(100, Tried), (Area{50, 20, Tried}));
    // LastBefore clips at its end, so only [50,60) of [50,70) is returned.
    EXPECT_EQ(areas.LastBefore(60, Tried), (Area{50, 10, Tried}));
    EXPECT_EQ(areas.LastBefore(50, Tried), (Area{10, 20, Tried}));
    EXPECT_EQ(areas.LastBefore(10, Tried), std::nullopt);
    EXPECT_EQ(areas.LastBefore(500, Bad), (Area{70, 30, Bad}));
    EXPECT_TRUE(areas.Is(69, Tried));
    EXPECT_TRUE(areas.Is(70, Bad));
    EXPECT_FALSE(areas.Is(100, Bad));
    // Positions outside [0,100) have no status, so Is is false for them.
    EXPECT_FALSE(areas.Is(-1, Done));
    // Unfinished is every range that is not Done, given as {pos, size}: the Bad area [70,100)
    // joins the untried [50,70) into {50,50}.
    EXPECT_EQ(areas.Unfinished().Ranges(), (std::vector<LostRanges::Range>{{10, 20}, {50, 50}}));
}

TEST(RescueAreas, AnEmptyInputHasNoAreas) {
    // A zero-size input takes no marks, and every query returns nothing.
    RescueAreas areas(0);
    areas.Mark(0, 10, Done);
    EXPECT_TRUE(areas.Areas().empty());
    EXPECT_EQ(areas.NextFrom(0, Tried), std::nullopt);
    EXPECT_EQ(areas.LastBefore(10, Tried), std::nullopt);
    EXPECT_TRUE(areas.Unfinished().Empty());
}

TEST(RescueMap, IsADdrescueMapfileWithTheStatusLineAndEveryArea) {
    // The marked areas end at 0x11200 + 0x6E00 = 0x18000, so the last line is the untried rest,
    // from 0x18000 to 0x30000.
    RescueAreas areas(0x30000);
    areas.Mark(0, 0x10000, Done);
    areas.Mark(0x10000, 0x200, Bad);
    areas.Mark(0x10200, 0x1000, Unscraped);
    areas.Mark(0x11200, 0x6E00, Untrimmed);
    // The header gives the current position, status and pass, with "(backwards)" added when the
    // last field is true. Each area then appears as position, size and status character, in hex
    // padded to 8 digits.
    EXPECT_EQ(RescueMapText(areas, {0x18000, Tried, 2, true}),
              "# Mapfile. Created by Velmora\n"
              "# Stopped while copying non-tried blocks... Pass 2 (backwards)\n"
              "# current_pos  current_status  current_pass\n"
              "0x00018000     ?               2\n"
              "#      pos        size  status\n"
              "0x00000000  0x00010000  +\n"
              "0x00010000  0x00000200  -\n"
              "0x00010200  0x00001000  /\n"
              "0x00011200  0x00006E00  *\n"
              "0x00018000  0x00018000  ?\n");
    RescueAreas read(4096);
    read.Mark(0, 4096, Done);
    // With the current status Done, the status line reads "Finished" and gives no pass.
    EXPECT_EQ(RescueMapText(read, {0x800, Done, 1, false}),
              "# Mapfile. Created by Velmora\n"
              "# Finished\n"
              "# current_pos  current_status  current_pass\n"
              "0x00000800     +               1\n"
              "#      pos        size  status\n"
              "0x00000000  0x00001000  +\n");
    // Positions past 4 GiB keep all their digits.
    RescueAreas large(0x123456789);
    large.Mark(0, 0x123456789, Done);
    // 0x123456789 has nine hex digits, so it goes past the 8-digit padding; its position column is
    // also wider than the header's.
    EXPECT_EQ(RescueMapText(large, {0x123456000, Unscraped, 1, false}),
              "# Mapfile. Created by Velmora\n"
              "# Stopped while scraping failed blocks...\n"
              "# current_pos  current_status  current_pass\n"
              "0x123456000     /               1\n"
              "#      pos        size  status\n"
              "0x00000000  0x123456789  +\n");
}

} // namespace
