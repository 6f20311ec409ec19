#include "RepairFixture.h"
#include "StrategyRun.h"
#include "support/ReadWhole.h"

#include "repair/GifRepair.h"
#include "repair/JpegRepair.h"

#include "MediaDamage.h"
#include "MediaMaker.h"

#include <QProcess>

namespace {

using Kind = TRepairOutcome::Kind;

// FFmpeg decodes the file without a word.
bool DecodesCleanly(const std::string& path) {
    QProcess ffmpeg;
    ffmpeg.setProcessChannelMode(QProcess::MergedChannels);
    ffmpeg.start("ffmpeg", {"-v", "error", "-nostdin", "-i", QString::fromStdString(path), "-f",
                            "null", "-"});
    ffmpeg.waitForFinished(60000);
    return ffmpeg.exitCode() == 0 && ffmpeg.readAll().trimmed().isEmpty();
}

class JpegRepairTest : public RepairFixture {
protected:
    void SetUp() override { MakeMedia(Path("whole.jpg"), MediaKind::Jpeg, 0, 640, 480); }
};

// A picture cut inside its scan gets the end marker after the bytes that are there (a 0xFF at
// the very end is half a marker and goes); the copy shows the rows the data hold, and still
// checks as an incomplete picture, so it is partly repaired.
TEST_F(JpegRepairTest, EndsACutPictureWithItsEndMarker) {
    for (const double fraction : {0.3, 0.6, 0.95}) {
        SCOPED_TRACE(fraction);
        TruncateFile(Path("whole.jpg"), Path("cut.jpg"), fraction);
        std::string expected = ReadWhole(Path("cut.jpg"));
        const bool halfMarker = expected.back() == '\xFF';
        if (halfMarker) {
            expected.pop_back();
        }
        expected += "\xFF\xD9";

        const TRepairOutcome outcome = Repair("cut.jpg");
        EXPECT_EQ(outcome.Result, Kind::PartlyRepaired);
        ASSERT_TRUE(outcome.After.has_value());
        EXPECT_EQ(outcome.After->Why, TCheckResult::Cause::Picture);
        EXPECT_EQ(ReadWhole(Path("[Repaired]cut.jpg")), expected);
        ASSERT_FALSE(outcome.Done.empty());
        EXPECT_EQ(outcome.Done.back().Message, MsgRepairDidEndMarker);
        EXPECT_EQ(outcome.Done.size(), halfMarker ? 2u : 1u);
    }
}

// Cut inside a marker segment after a scan, the picture ends before that segment; cut before
// its first scan, it holds no rows and nothing is written; a picture with its end marker is
// not cut, and its damage is in the data.
TEST_F(JpegRepairTest, EndsBeforeACutSegmentAndRefusesWithoutAScan) {
    const std::string head("\xFF\xD8\xFF\xDB\x00\x04\x01\x02", 8);
    const std::string scan = std::string("\xFF\xDA\x00\x03\x01\x12\xFF\x00\x34\xFF\xD0\x56", 12);
    struct Case {
        const char* name;
        std::string input;
        std::optional<std::string> output;
        TMessage refusal;
    };
    const Case cases[] = {
        {"segment cut after a scan", head + scan + std::string("\xFF\xC4\x00\x20\x00", 5),
         head + scan + "\xFF\xD9", MsgPlaceholder},
        {"cut in the scan's data", head + scan + "\x78\xFF", head + scan + "\x78\xFF\xD9",
         MsgPlaceholder},
        {"cut before the first scan", head + std::string("\xFF\xC0\x00\x11\x08", 5), std::nullopt,
         MsgRepairNothingUsable},
        {"whole", head + scan + "\xFF\xD9", std::nullopt, MsgRepairSampleData},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        TJpegRepair repair;
        Write(Path("in.jpg"), test.input);
        const StrategyRun run = RunStrategy(repair, Path("in.jpg"), Path("out.jpg"));
        ASSERT_TRUE(run.Taken);
        const TRepairAnswer& answer = run.Answer;
        const std::string& output = run.Written;
        EXPECT_EQ(answer.Refused, !test.output.has_value());
        if (test.output) {
            EXPECT_EQ(output, *test.output);
            EXPECT_TRUE(answer.Partial);
        } else {
            EXPECT_EQ(answer.Refusal.Message, test.refusal);
            EXPECT_TRUE(output.empty());
        }
    }
}

// Through the engine, a picture cut before its first scan is not repaired and nothing is
// written.
TEST_F(JpegRepairTest, WritesNothingForAPictureCutBeforeItsScan) {
    const std::string whole = ReadWhole(Path("whole.jpg"));
    const std::size_t scan = whole.find("\xFF\xDA");
    ASSERT_NE(scan, std::string::npos);
    Write(Path("head.jpg"), whole.substr(0, scan - 10));
    const TRepairOutcome outcome = Repair("head.jpg");
    EXPECT_EQ(outcome.Result, Kind::NotRepaired);
    EXPECT_EQ(outcome.Refusal.Message, MsgRepairNothingUsable);
    EXPECT_FALSE(Exists(Path("[Repaired]head.jpg")));
}

// A GIF walked block by block, written out here so that the expectations do not come from the
// code under test: where the images and their data sub-blocks start and end.
struct GifLayout {
    // The offset after each whole image's data, and after each whole data sub-block.
    std::vector<std::size_t> ImageEnds;
    std::vector<std::size_t> SubBlockEnds;
};

GifLayout LayoutOf(const std::string& gif) {
    GifLayout layout;
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(gif.at(at)); };
    const auto table = [&](unsigned char packed) {
        return (packed & 0x80) ? 3 * (std::size_t{2} << (packed & 7)) : 0;
    };
    std::size_t at = 13 + table(byte(10));
    while (byte(at) != 0x3B) {
        const bool image = byte(at) == 0x2C;
        at = image ? at + 10 + table(byte(at + 9)) + 1 : at + 2;
        for (std::size_t size = byte(at); size != 0; size = byte(at)) {
            at += 1 + size;
            if (image) {
                layout.SubBlockEnds.push_back(at);
            }
        }
        at += 1;
        if (image) {
            layout.ImageEnds.push_back(at);
        }
    }
    return layout;
}

class GifRepairTest : public RepairFixture {
protected:
    void SetUp() override {
        MakeMedia(Path("whole.gif"), MediaKind::Gif, 1.0, 160, 120);
        m_whole = ReadWhole(Path("whole.gif"));
        m_layout = LayoutOf(m_whole);
        ASSERT_GE(m_layout.ImageEnds.size(), 10u);
    }
    std::string m_whole;
    GifLayout m_layout;
};

// Cut inside an image's data, the image is closed after its last whole data sub-block and the
// file gets its trailer; the frames before it play, the cut one shows its first rows.
TEST_F(GifRepairTest, ClosesTheCutImageAndAddsTheTrailer) {
    const std::size_t cut = m_layout.SubBlockEnds[m_layout.SubBlockEnds.size() / 2] + 7;
    Write(Path("cut.gif"), m_whole.substr(0, cut));
    const std::size_t whole = m_layout.SubBlockEnds[m_layout.SubBlockEnds.size() / 2];

    const TRepairOutcome outcome = Repair("cut.gif");
    EXPECT_TRUE(outcome.Result == Kind::PartlyRepaired || outcome.Result == Kind::Repaired);
    EXPECT_EQ(ReadWhole(Path("[Repaired]cut.gif")),
              m_whole.substr(0, whole) + std::string("\0\x3B", 2));
    ASSERT_EQ(outcome.Done.size(), 2u);
    EXPECT_EQ(outcome.Done[0].Message, MsgRepairDidCut);
    EXPECT_EQ(outcome.Done[0].Figures, std::vector<std::string>{"7"});
    EXPECT_EQ(outcome.Done[1].Message, MsgRepairDidEndMarker);
}

// Cut between images, or inside the blocks of the next, the file ends after the last whole
// image with its trailer, and checks as whole; cut before any image, nothing is left to show.
TEST_F(GifRepairTest, EndsAfterTheLastWholeImage) {
    const std::size_t third = m_layout.ImageEnds[2];
    struct Case {
        const char* name;
        std::size_t cut;
        Kind result;
    };
    const Case cases[] = {
        {"between images", third, Kind::Repaired},
        {"inside the next frame's blocks", third + 5, Kind::Repaired},
        {"before any image", 20, Kind::NotRepaired},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const std::string name = std::to_string(test.cut) + ".gif";
        Write(Path(name), m_whole.substr(0, test.cut));
        const TRepairOutcome outcome = Repair(name);
        EXPECT_EQ(outcome.Result, test.result);
        const std::string copy = Path(RepairedPrefix + name);
        if (test.result == Kind::Repaired) {
            EXPECT_EQ(ReadWhole(copy), m_whole.substr(0, third) + "\x3B");
            EXPECT_TRUE(DecodesCleanly(copy));
        } else {
            EXPECT_EQ(outcome.Refusal.Message, MsgRepairNothingUsable);
            EXPECT_FALSE(Exists(copy));
        }
    }
}

} // namespace
