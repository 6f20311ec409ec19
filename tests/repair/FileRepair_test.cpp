#include "RepairFixture.h"
#include "support/ReadWhole.h"

#include "MediaDamage.h"
#include "MediaMaker.h"

#include <unistd.h>

namespace {

using Kind = TRepairOutcome::Kind;

enum class Answer { Whole, Partial, Refuse };

// Writes fixed bytes as the repaired file, whole or partly repaired, or refuses.
class WritesBytes final : public TRepairStrategy {
public:
    explicit WritesBytes(std::string bytes, Answer answer = Answer::Whole)
        : m_bytes(std::move(bytes)), m_answer(answer) {}
    bool Takes(const TRepairInput&) const override { return true; }
    TRepairAnswer Repair(const TRepairInput&, int out) override {
        if (m_answer == Answer::Refuse) {
            return TRepairAnswer::Refuse(MsgRepairSampleData);
        }
        EXPECT_EQ(::write(out, m_bytes.data(), m_bytes.size()),
                  static_cast<ssize_t>(m_bytes.size()));
        TRepairAnswer answer;
        answer.Done.push_back({MsgRepairDidSizes, {}});
        answer.Partial = m_answer == Answer::Partial;
        return answer;
    }

private:
    const std::string m_bytes;
    const Answer m_answer;
};

std::vector<std::unique_ptr<TRepairStrategy>> Only(std::unique_ptr<TRepairStrategy> strategy) {
    std::vector<std::unique_ptr<TRepairStrategy>> strategies;
    strategies.push_back(std::move(strategy));
    return strategies;
}

class FileRepairTest : public RepairFixture {
protected:
    void SetUp() override {
        MakeMedia(Path("whole.wav"), MediaKind::Wav, 1.0);
        TruncateFile(Path("whole.wav"), Path("cut.wav"), 0.6);
    }
};

// A copy that checks as OK takes the repaired name; the input stays as it was.
TEST_F(FileRepairTest, KeepsACopyThatChecksOk) {
    const std::string input = ReadWhole(Path("cut.wav"));
    const TRepairOutcome outcome =
        Repair("cut.wav", Only(std::make_unique<WritesBytes>(ReadWhole(Path("whole.wav")))));

    EXPECT_EQ(outcome.Result, Kind::Repaired);
    EXPECT_EQ(outcome.Before.Verdict, TCheckResult::Kind::Damaged);
    ASSERT_TRUE(outcome.After.has_value());
    EXPECT_EQ(outcome.After->Verdict, TCheckResult::Kind::Ok);
    EXPECT_EQ(outcome.OutputPath, Path("[Repaired]cut.wav"));
    EXPECT_EQ(ReadWhole(outcome.OutputPath), ReadWhole(Path("whole.wav")));
    ASSERT_EQ(outcome.Done.size(), 1u);
    EXPECT_EQ(outcome.Done[0].Message, MsgRepairDidSizes);
    EXPECT_EQ(ReadWhole(Path("cut.wav")), input);
}

// Nothing is written, and a copy from an earlier repair stays, when the new copy is still
// damaged, when the strategy refuses, and when no strategy takes the file.
TEST_F(FileRepairTest, WritesNothingUnlessTheCopyChecksOk) {
    struct Case {
        const char* name;
        std::vector<std::unique_ptr<TRepairStrategy>> strategies;
        TMessage why;
    };
    std::vector<Case> cases;
    cases.push_back({"still damaged",
                     Only(std::make_unique<WritesBytes>(ReadWhole(Path("cut.wav")))),
                     MsgRepairStillDamaged});
    cases.push_back(
        {"refused", Only(std::make_unique<WritesBytes>("", Answer::Refuse)), MsgRepairSampleData});
    cases.push_back({"no strategy", {}, MsgRepairUnsupported});
    const std::string input = ReadWhole(Path("cut.wav"));
    for (Case& test : cases) {
        SCOPED_TRACE(test.name);
        Write(Path("[Repaired]cut.wav"), "earlier");
        const TRepairOutcome outcome = Repair("cut.wav", std::move(test.strategies));
        EXPECT_EQ(outcome.Result, Kind::NotRepaired);
        EXPECT_EQ(outcome.Refusal.Message, test.why);
        EXPECT_TRUE(outcome.OutputPath.empty());
        EXPECT_EQ(ReadWhole(Path("[Repaired]cut.wav")), "earlier");
        EXPECT_EQ(ReadWhole(Path("cut.wav")), input);
    }
}

// A strategy that can only give back what is left has its copy kept while the copy still
// opens, and the outcome says it is partly repaired; a copy with no structure left is not kept.
TEST_F(FileRepairTest, KeepsAPartialCopyOnlyWhileItOpens) {
    const TRepairOutcome partial =
        Repair("cut.wav",
               Only(std::make_unique<WritesBytes>(ReadWhole(Path("cut.wav")), Answer::Partial)));
    EXPECT_EQ(partial.Result, Kind::PartlyRepaired);
    EXPECT_EQ(ReadWhole(Path("[Repaired]cut.wav")), ReadWhole(Path("cut.wav")));

    ASSERT_EQ(::unlink(Path("[Repaired]cut.wav").c_str()), 0);
    const TRepairOutcome noStructure = Repair(
        "cut.wav", Only(std::make_unique<WritesBytes>(std::string(4096, 'x'), Answer::Partial)));
    EXPECT_EQ(noStructure.Result, Kind::NotRepaired);
    EXPECT_EQ(noStructure.Refusal.Message, MsgRepairStillDamaged);
    EXPECT_FALSE(Exists(Path("[Repaired]cut.wav")));
}

// A WAV whose header says 0 bytes plays, so it checks as OK; the structure strategy still mends
// it, and a whole file is left alone by every strategy.
TEST_F(FileRepairTest, MendsTheStructureOfAFileThatDecodesWhole) {
    std::string zeroSizes = ReadWhole(Path("whole.wav"));
    const std::size_t data = zeroSizes.find("data");
    ASSERT_NE(data, std::string::npos);
    zeroSizes.replace(4, 4, std::string(4, '\0'));
    zeroSizes.replace(data + 4, 4, std::string(4, '\0'));
    Write(Path("zero-sizes.wav"), zeroSizes);

    const TRepairOutcome mended = Repair("zero-sizes.wav");
    EXPECT_EQ(mended.Before.Verdict, TCheckResult::Kind::Ok);
    EXPECT_EQ(mended.Result, Kind::Repaired);
    EXPECT_EQ(ReadWhole(Path("[Repaired]zero-sizes.wav")), ReadWhole(Path("whole.wav")));

    const TRepairOutcome whole = Repair("whole.wav");
    EXPECT_EQ(whole.Result, Kind::NotNeeded);
    EXPECT_FALSE(Exists(Path("[Repaired]whole.wav")));
}

// A file that checks as OK, one that cannot be read and an empty one are not handed to any
// strategy.
TEST_F(FileRepairTest, AsksNoStrategyForFilesThatNeedOrAllowNoRepair) {
    Write(Path("empty.wav"), "");
    struct Case {
        const char* name;
        Kind result;
        TMessage why;
    };
    for (const Case& test : {Case{"whole.wav", Kind::NotNeeded, MsgPlaceholder},
                             Case{"gone.wav", Kind::NotRepaired, MsgRepairUnreadable},
                             Case{"empty.wav", Kind::NotRepaired, MsgRepairNothingUsable}}) {
        SCOPED_TRACE(test.name);
        const TRepairOutcome outcome =
            Repair(test.name, Only(std::make_unique<WritesBytes>(ReadWhole(Path("whole.wav")))));
        EXPECT_EQ(outcome.Result, test.result);
        EXPECT_EQ(outcome.Refusal.Message, test.why);
        EXPECT_FALSE(Exists(Path(std::string("[Repaired]") + test.name)));
    }
}

} // namespace
