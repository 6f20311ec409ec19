#include "FaultyMediaCalls.h"

#include "platform/MediaInput.h"
#include "platform/MediaOutput.h"
#include "queue/Salvage.h"
#include "support/ReadWhole.h"

#include <QTemporaryDir>
#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <random>

namespace {

using Ranges = std::vector<std::pair<std::int64_t, std::int64_t>>;
using RangeList = std::vector<LostRanges::Range>;
constexpr std::int64_t KiB = 1024;
constexpr std::int64_t MiB = 1024 * KiB;

// Records where the salvage is before each read and ends it before the read numbered
// StopBefore (0-based), if set.
class RecordingWatch final : public SalvageWatch {
public:
    explicit RecordingWatch(FaultyMediaCalls& calls) : m_calls(calls) {}
    bool Continue(const RescueAreas&) override {
        if (StopBefore && static_cast<int>(Tried.size()) == *StopBefore) {
            ReadsAtStop = m_calls.ReadAts;
            return false;
        }
        Tried.push_back(Salvage->Position());
        return true;
    }
    const TSalvage* Salvage = nullptr;
    std::optional<int> StopBefore;
    std::vector<RescuePosition> Tried;
    int ReadsAtStop = -1;

private:
    FaultyMediaCalls& m_calls;
};

// One salvage of a whole file of varied bytes whose bad ranges fail, from its first byte on.
class Salvage : public testing::Test {
protected:
    void Run(std::int64_t size, const Ranges& bad, std::optional<int> stopBefore = {}) {
        const std::string path = m_dir.path().toStdString() + "/worn.avi";
        Bytes.assign(static_cast<std::size_t>(size), '\0');
        std::minstd_rand generator(static_cast<unsigned>(size));
        for (char& byte : Bytes) {
            byte = static_cast<char>(generator());
        }
        std::ofstream(path, std::ios::binary) << Bytes;
        Calls = FaultyMediaCalls();
        Calls.BadPath = path;
        Calls.BadRanges = bad;
        Watch.emplace(Calls);
        Watch->StopBefore = stopBefore;
        MediaInput input(path, Calls);
        MediaOutput output(m_dir.path().toStdString() + "/[Fixed]worn.avi", Calls);
        TSalvage salvage(input, &output, *Watch);
        Watch->Salvage = &salvage;
        salvage.RescueFrom(0);
        Areas.emplace(salvage.Areas());
        Position = salvage.Position();
        Lost = salvage.Lost();
        output.Commit();
        input.Close();
        Copy = ReadWhole(m_dir.path().toStdString() + "/[Fixed]worn.avi");
    }

    // The input with zeros where the salvage lost it.
    std::string Expected() const {
        std::string bytes = Bytes;
        for (const LostRanges::Range& range : Lost.Ranges()) {
            bytes.replace(static_cast<std::size_t>(range.Offset),
                          static_cast<std::size_t>(range.Length),
                          static_cast<std::size_t>(range.Length), '\0');
        }
        return bytes;
    }

    // The positions pass 1 tried, in order.
    std::vector<std::int64_t> FirstPass() const {
        std::vector<std::int64_t> positions;
        for (const RescuePosition& position : Watch->Tried) {
            if (position.Phase == RescueStatus::NonTried && position.Pass == 1) {
                positions.push_back(position.Pos);
            }
        }
        return positions;
    }

    FaultyMediaCalls Calls;
    std::optional<RecordingWatch> Watch;
    // What the salvage ended with.
    std::optional<RescueAreas> Areas;
    RescuePosition Position;
    LostRanges Lost;
    std::string Bytes;
    std::string Copy;

private:
    QTemporaryDir m_dir;
};

struct LossCase {
    const char* name;
    std::int64_t size;
    Ranges bad;
    RangeList lost;
};

// The bytes of a sector before a bad byte are read; the rest of every sector a bad range
// touches is lost, and nothing else.
TEST_F(Salvage, LosesTheSectorsABadRangeTouchesFromItsFirstBadByteAndNothingElse) {
    const LossCase cases[] = {
        {"one sector", 256 * KiB, {{100 * KiB, 512}}, {{100 * KiB, 512}}},
        {"inside a sector", 256 * KiB, {{1000, 10}}, {{1000, 24}}},
        {"across a sector boundary", 256 * KiB, {{70000, 300}}, {{70000, 656}}},
        {"across a cluster boundary",
         256 * KiB,
         {{64 * KiB - 1024, 2048}},
         {{64 * KiB - 1024, 2048}}},
        {"the first sector", 256 * KiB, {{0, 512}}, {{0, 512}}},
        {"the input's last bytes", 100000, {{99900, 100}}, {{99900, 100}}},
        {"two in one cluster",
         256 * KiB,
         {{70000, 100}, {90000, 1000}},
         {{70000, 144}, {90000, 1136}}},
        {"a large bad area", 4 * MiB, {{MiB, MiB}}, {{MiB, MiB}}},
        {"nothing bad", 300 * KiB, {}, {}},
    };
    for (const LossCase& c : cases) {
        Run(c.size, c.bad);
        EXPECT_EQ(Lost.Ranges(), c.lost) << c.name;
        EXPECT_EQ(Position.Phase, RescueStatus::Finished) << c.name;
        EXPECT_TRUE(Copy == Expected()) << c.name;
    }
}

TEST_F(Salvage, ReadsEachSectorOfABadAreaAloneOnceAndTheGoodOnesOnlyAtItsEdges) {
    // Eight bad sectors inside the second cluster: its read fails once, trimming finds the
    // first and the last bad sector, scraping tries the six between them.
    Run(256 * KiB, {{64 * KiB + 4096, 4096}});
    EXPECT_EQ(Calls.BadReads, 1 + 2 + 6);
    int scraped = 0;
    for (const RescuePosition& position : Watch->Tried) {
        scraped += position.Phase == RescueStatus::NonScraped ? 1 : 0;
    }
    EXPECT_EQ(scraped, 6);
    EXPECT_EQ(Lost.Ranges(), (RangeList{{64 * KiB + 4096, 4096}}));
}

TEST_F(Salvage, TheFirstPassSkipsFurtherAfterEachFailureAndBackToTheStartAfterGoodData) {
    // In 32 MiB the skip starts at 64 KiB, doubles, and stops growing at 1% of the input.
    Run(32 * MiB, {{4 * MiB, 3 * MiB}, {16 * MiB, 512}});
    std::vector<std::int64_t> inBadAreas;
    for (const std::int64_t pos : FirstPass()) {
        if ((pos >= 4 * MiB && pos < 7 * MiB) || (pos >= 16 * MiB && pos < 16 * MiB + 192 * KiB)) {
            inBadAreas.push_back(pos);
        }
    }
    // Pass 1's tries in the first area, in KiB from its start: each 64 KiB cluster fails, then
    // 64, 128 and 256 KiB are skipped, then 328 KiB (1%) each time.
    const std::int64_t triedKiB[] = {0, 128, 320, 640, 1032, 1416, 1800, 2184, 2568, 2952};
    std::vector<std::int64_t> expected;
    for (const std::int64_t kib : triedKiB) {
        expected.push_back(4 * MiB + kib * KiB);
    }
    // After good data the next failure skips 64 KiB again.
    expected.push_back(16 * MiB);
    expected.push_back(16 * MiB + 128 * KiB);
    EXPECT_EQ(inBadAreas, expected);
    EXPECT_EQ(Lost.Ranges(), (RangeList{{4 * MiB, 3 * MiB}, {16 * MiB, 512}}));
    EXPECT_TRUE(Copy == Expected());
}

TEST_F(Salvage, StoppedBeforeAReadItReadsNothingMoreAndLeavesTheRestZerosAndMapped) {
    const Ranges bad{{1000, 100}, {100 * KiB, 3000}};
    Run(128 * KiB, bad);
    const int reads = static_cast<int>(Watch->Tried.size());
    const LostRanges lostInTheEnd = Lost;
    std::vector<RescueStatus> phasesStopped;
    // Every early read, then every seventh: stops in every phase.
    for (int stop = 0; stop <= reads; stop += stop < 16 ? 1 : 7) {
        Run(128 * KiB, bad, stop);
        SCOPED_TRACE("stopped before read " + std::to_string(stop));
        if (stop < reads) {
            EXPECT_EQ(Calls.ReadAts, Watch->ReadsAtStop);
        }
        phasesStopped.push_back(Position.Phase);
        EXPECT_TRUE(Copy == Expected());
        EXPECT_EQ(Lost.Total(), 128 * KiB - Areas->Total(RescueStatus::Finished));
        // A sector is bad only where the whole salvage finds it bad.
        for (const RescueAreas::Area& area : Areas->Areas()) {
            if (area.Status != RescueStatus::BadSector) {
                continue;
            }
            bool inLost = false;
            for (const LostRanges::Range& range : lostInTheEnd.Ranges()) {
                inLost = inLost ||
                         (area.Pos >= range.Offset && area.End() <= range.Offset + range.Length);
            }
            EXPECT_TRUE(inLost) << area.Pos;
        }
    }
    for (const RescueStatus phase :
         {RescueStatus::NonTried, RescueStatus::NonTrimmed, RescueStatus::NonScraped}) {
        EXPECT_NE(std::find(phasesStopped.begin(), phasesStopped.end(), phase), phasesStopped.end())
            << static_cast<char>(phase);
    }
}

} // namespace
