#include "ChildPeakMemory.h"
#include "PictureMaker.h"

#include "check/ContentCheck.h"
#include "check/gui/QtPictureCheck.h"
#include "platform/gui/LibJpeg.h"
#include "support/ReadWhole.h"

#include <QImage>
#include <QTemporaryDir>
#include <fstream>
#include <gtest/gtest.h>

namespace {

constexpr std::int64_t MiB = 1024 * 1024;

class PictureCheckTest : public testing::Test {
protected:
    std::string Path(const std::string& name) const {
        return m_dir.path().toStdString() + "/" + name;
    }
    TCheckResult Check(const std::string& path) {
        const std::atomic<bool> stop{false};
        return m_check.CheckFile(path, stop, nullptr);
    }
    // The verdict, from a child whose memory is measured.
    ChildRun CheckInChild(const std::string& path) {
        return RunInChild([&] { return VerdictText(Check(path)); });
    }
    std::string Saved(const std::string& bytes, const std::string& name) const {
        std::ofstream(Path(name), std::ios::binary) << bytes;
        return Path(name);
    }

    QTemporaryDir m_dir;
    LibJpeg m_jpeg;
    TQtPictureCheck m_pictures{m_jpeg};
    TContentCheck m_check{m_pictures};
};

// Beyond 33 million pixels a picture no longer fits Qt's image reader; it is whole all the
// same, and its check holds a row or two, not the picture.
TEST_F(PictureCheckTest, ABigPngIsOkAndItsCheckNeedsLittleMemory) {
    const std::string path = Path("big.png");
    MakePng(path, 8000, 5000);
    const ChildRun run = CheckInChild(path);
    EXPECT_EQ(run.Text, "OK");
    EXPECT_GE(run.PeakRiseBytes, 0);
    EXPECT_LT(run.PeakRiseBytes, 20 * MiB) << "a 8000 x 5000 PNG";
    std::printf("check of a 8000 x 5000 PNG: peak memory rose by %.1f MB\n",
                static_cast<double>(run.PeakRiseBytes) / 1e6);
}

TEST_F(PictureCheckTest, A20000By20000JpegChecksInUnder100MB) {
    const std::string path = Path("huge.jpg");
    MakeJpegByRows(path, 20000, 20000);
    const ChildRun run = CheckInChild(path);
    EXPECT_EQ(run.Text, "OK");
    EXPECT_GE(run.PeakRiseBytes, 0);
    EXPECT_LT(run.PeakRiseBytes, 100 * MiB);
    std::printf("check of a 20000 x 20000 JPEG: peak memory rose by %.1f MB\n",
                static_cast<double>(run.PeakRiseBytes) / 1e6);
}

// Picture types other than JPEG and PNG go through Qt's readers, which name the format.
TEST_F(PictureCheckTest, OtherPicturesAreReadByQtUnderTheirFormatsName) {
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    const std::string path = Path("plain.bmp");
    ASSERT_TRUE(picture.save(QString::fromStdString(path), "BMP"));
    const TCheckResult whole = Check(path);
    EXPECT_EQ(VerdictText(whole), "OK");
    EXPECT_EQ(whole.Format, "BMP");
    const TCheckResult notAPicture = Check(Saved("no picture here", "words.bmp"));
    EXPECT_EQ(notAPicture.Verdict, TCheckResult::Kind::Damaged) << VerdictText(notAPicture);
}

struct WholePng {
    const char* Name;
    int Width;
    int Height;
    PngLayout Layout;
};

void PrintTo(const WholePng& param, std::ostream* out) {
    *out << param.Name;
}

class WholePngs : public PictureCheckTest, public testing::WithParamInterface<WholePng> {};

TEST_P(WholePngs, AreOk) {
    const WholePng& c = GetParam();
    const std::string path = Path(std::string(c.Name) + ".png");
    MakePng(path, c.Width, c.Height, c.Layout);
    const TCheckResult result = Check(path);
    EXPECT_EQ(VerdictText(result), "OK");
    EXPECT_EQ(result.Format, "PNG");
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, WholePngs,
    testing::Values(WholePng{"Plain", 300, 200, {}}, WholePng{"Interlaced", 301, 199, {true, 8}},
                    WholePng{"Deep", 300, 200, {false, 16}},
                    WholePng{"DeepInterlaced", 7, 5, {true, 16}}, WholePng{"OnePixel", 1, 1, {}},
                    WholePng{"TallerThanLibpngsDefaultLimit", 1, 1'100'000, {}}),
    [](const auto& testCase) { return std::string(testCase.param.Name); });

// Bytes of a whole PNG changed as a failing disk or a cut-off copy changes them.
struct DamagedPng {
    const char* Name;
    std::function<void(std::string&)> Damage;
    const char* Verdict; // how it begins
};

void PrintTo(const DamagedPng& param, std::ostream* out) {
    *out << param.Name;
}

class DamagedPngs : public PictureCheckTest, public testing::WithParamInterface<DamagedPng> {};

std::size_t ChunkData(const std::string& png, const char* type) {
    return png.find(type) + 4;
}

TEST_P(DamagedPngs, AreDamaged) {
    const DamagedPng& c = GetParam();
    const std::string whole = Path("whole.png");
    MakePng(whole, 320, 240);
    std::string bytes = ReadWhole(whole);
    c.Damage(bytes);
    const std::string verdict = VerdictText(Check(Saved(bytes, "damaged.png")));
    EXPECT_EQ(verdict.rfind(c.Verdict, 0), 0u) << verdict;
}

INSTANTIATE_TEST_SUITE_P(
    Faults, DamagedPngs,
    testing::Values(
        // A comment is no part of the picture, but a wrong CRC shows that the file changed.
        DamagedPng{"CommentChanged", [](std::string& png) { png[ChunkData(png, "tEXt") + 2] ^= 1; },
                   "damaged: tEXt: CRC error"},
        DamagedPng{"PictureDataChanged",
                   [](std::string& png) { png[ChunkData(png, "IDAT") + 100] ^= 0x10; },
                   "damaged: IDAT: "},
        DamagedPng{"EndChunkMissing", [](std::string& png) { png.resize(png.size() - 12); },
                   "damaged: file ends early"},
        DamagedPng{"CutInThePictureData",
                   [](std::string& png) { png.resize(ChunkData(png, "IDAT") + 500); },
                   "damaged: file ends early"},
        DamagedPng{"HeaderChanged", [](std::string& png) { png[ChunkData(png, "IHDR") + 1] ^= 1; },
                   "damaged: IHDR: CRC error"}),
    [](const auto& testCase) { return std::string(testCase.param.Name); });

// The smallest whole GIF there is: one white pixel, with a graphic control extension; two
// pictures make an animation.
const std::string GifHeader("GIF89a\x01\x00\x01\x00\x80\x00\x00\xFF\xFF\xFF\x00\x00\x00", 19);
const std::string GifControl("\x21\xF9\x04\x01\x00\x00\x00\x00", 8);
const std::string GifPicture("\x2C\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00", 15);
const std::string WholeGif = GifHeader + GifControl + GifPicture + GifControl + GifPicture + ";";

struct GifCase {
    const char* Name;
    std::string Bytes;
    const char* Verdict; // how it begins
};

void PrintTo(const GifCase& param, std::ostream* out) {
    *out << param.Name;
}

class Gifs : public PictureCheckTest, public testing::WithParamInterface<GifCase> {};

// Qt's reader shows what a cut GIF holds and says nothing; the blocks say where it ends.
TEST_P(Gifs, AreJudgedByTheirBlocks) {
    const GifCase& c = GetParam();
    const TCheckResult result = Check(Saved(c.Bytes, "picture.gif"));
    EXPECT_EQ(VerdictText(result).rfind(c.Verdict, 0), 0u) << VerdictText(result);
    EXPECT_EQ(result.Format, "GIF");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Gifs,
    testing::Values(
        GifCase{"Whole", WholeGif, "OK"},
        GifCase{"TrailerMissing", WholeGif.substr(0, WholeGif.size() - 1),
                "damaged: file ends early: no trailer"},
        GifCase{"CutInTheSecondPicture", WholeGif.substr(0, WholeGif.size() - 4),
                "damaged: file ends early: the block at byte 50"},
        GifCase{"CutInAnExtension", GifHeader + GifControl.substr(0, 5),
                "damaged: file ends early: the block at byte 19"},
        GifCase{"JunkBetweenBlocks", GifHeader + GifControl + "\x55" + GifPicture + ";",
                "damaged: no GIF block where one should start, at byte 27"},
        // A picture two pixels wide whose data hold the one pixel of the picture
        // above: a clear code, pixel 0 and the end code.
        GifCase{"PixelsMissing",
                GifHeader + std::string("\x2C\0\0\0\0\x02\0\x01\0\0\x02\x02\x44\x01\0", 15) + ";",
                "damaged: the image at byte 19 ends after 1 of its 2 pixels"},
        // A clear code, pixel 0, then code 7 where the table's next code is 6.
        GifCase{"CodeBeyondTheTable",
                GifHeader + std::string("\x2C\0\0\0\0\x01\0\x01\0\0\x02\x02\xC4\x0B\0", 15) + ";",
                "damaged: the image at byte 19 holds an invalid LZW code in the data at "
                "byte 30"}),
    [](const auto& testCase) { return std::string(testCase.param.Name); });

TEST_F(PictureCheckTest, QtReadsTheCutGifWithoutAWord) {
    // The fault that the block walk is there for.
    const QImage cut =
        QImage::fromData(QByteArray::fromStdString(WholeGif.substr(0, WholeGif.size() - 1)), "GIF");
    EXPECT_FALSE(cut.isNull());
}

} // namespace
