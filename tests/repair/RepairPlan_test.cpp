#include "RepairFixture.h"
#include "support/ReadWhole.h"

#include "repair/RepairPlan.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Runs of the input that touch join; new bytes join new bytes; the plan's size and bytes are
// the pieces in order.
TEST(RepairPlanTest, JoinsTouchingPiecesAndAppliesThemInOrder) {
    TRepairPlan plan;
    plan.Add("RIFF");
    plan.Add("SIZE");
    plan.Keep(8, 4);
    plan.Keep(12, 6);
    plan.Keep(20, 2);
    plan.Keep(30, 0);
    ASSERT_EQ(plan.Pieces().size(), 3u);
    EXPECT_EQ(plan.Pieces()[0].Bytes, "RIFFSIZE");
    EXPECT_EQ(plan.Pieces()[1].Offset, 8);
    EXPECT_EQ(plan.Pieces()[1].Length, 10);
    EXPECT_EQ(plan.Size(), 20);
    EXPECT_EQ(plan.Apply("0123456789abcdefghijklmnopqrstuvwxyz"), "RIFFSIZE89abcdefghkl");
}

class WritePlanTest : public RepairFixture {};

// Writing a plan gives the bytes Apply gives, across blocks; an input shorter than the plan
// says so instead of writing less.
TEST_F(WritePlanTest, CopiesRunsOfTheInputAndSaysWhenTheInputIsShort) {
    std::string input(3 << 20, '\0');
    for (std::size_t i = 0; i < input.size(); ++i) {
        input[i] = static_cast<char>(i * 7 + i / 4096);
    }
    Write(Path("in"), input);
    TRepairPlan plan;
    plan.Add("head");
    plan.Keep(5, (2 << 20) + 3);
    plan.Add("middle");
    plan.Keep(input.size() - 10, 10);

    const int in = ::open(Path("in").c_str(), O_RDONLY | O_CLOEXEC);
    const int out = ::open(Path("out").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const std::atomic<bool> stop{false};
    std::int64_t reported = 0;
    EXPECT_EQ(WritePlan(plan, in, out, stop, [&](std::int64_t done) { reported = done; }), 0);
    ::close(out);
    EXPECT_EQ(ReadWhole(Path("out")), plan.Apply(input));
    EXPECT_EQ(reported, plan.Size());

    TRepairPlan tooLong;
    tooLong.Keep(static_cast<std::int64_t>(input.size()) - 4, 8);
    const int out2 = ::open(Path("out2").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    EXPECT_EQ(WritePlan(tooLong, in, out2, stop, nullptr), EIO);
    ::close(out2);
    ::close(in);
}

} // namespace
