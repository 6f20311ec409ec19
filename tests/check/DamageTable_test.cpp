#include "MediaDamage.h"
#include "MediaMaker.h"

#include "check/CheckResult.h"
#include "check/ContentCheck.h"
#include "check/MediaDecode.h"
#include "check/gui/QtPictureCheck.h"
#include "platform/gui/LibJpeg.h"
#include "support/ReadWhole.h"

#include <QTemporaryDir>
#include <algorithm>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <unistd.h>

namespace {

// Each kind's whole file, made once per test program.
class WholeMedia final {
public:
    static const std::string& Path(MediaKind kind) {
        static WholeMedia media;
        auto found = media.m_paths.find(kind);
        if (found == media.m_paths.end()) {
            const std::string path =
                media.m_dir.filePath(QString::fromStdString("whole." + MediaExtension(kind)))
                    .toStdString();
            MakeMedia(path, kind, 2, 160, 120, 300'000);
            found = media.m_paths.emplace(kind, path).first;
        }
        return found->second;
    }

private:
    QTemporaryDir m_dir;
    std::map<MediaKind, std::string> m_paths;
};

TCheckResult Check(const std::string& path) {
    LibJpeg jpeg;
    TQtPictureCheck pictures(jpeg);
    TContentCheck check(pictures);
    const std::atomic<bool> stop{false};
    return check.CheckFile(path, stop, nullptr);
}

enum class Expect {
    Flagged,
    // Nothing in the file tells the damage: the bytes still decode, and the format has no
    // checksum over them.
    Undetectable,
};

struct DamageCase {
    MediaKind Media;
    Damage Harm;
    Expect Verdict;
    std::uint32_t Seed = 1;
};

void PrintTo(const DamageCase& c, std::ostream* out) {
    *out << MediaExtension(c.Media) << " " << DamageName(c.Harm);
}

class DamageTable : public testing::TestWithParam<DamageCase> {};

TEST_P(DamageTable, FlagsWhatTheFileCanTell) {
    const DamageCase& c = GetParam();
    QTemporaryDir dir;
    const std::string damaged =
        dir.filePath(QString::fromStdString("damaged." + MediaExtension(c.Media))).toStdString();
    DamageFile(WholeMedia::Path(c.Media), damaged, c.Harm, c.Seed);
    const TCheckResult result = Check(damaged);
    const TCheckResult::Kind expected =
        c.Verdict == Expect::Flagged ? TCheckResult::Kind::Damaged : TCheckResult::Kind::Ok;
    EXPECT_EQ(result.Verdict, expected) << VerdictText(result);
}

constexpr Expect F = Expect::Flagged;
constexpr Expect U = Expect::Undetectable;

// A seed places each damage at the same bytes of the same file on every run.
const DamageCase Cases[] = {
    // LAME writes no frame CRCs: flipped bits inside a frame's audio still decode.
    {MediaKind::Mp3, Damage::Cut, F},
    {MediaKind::Mp3, Damage::Zeros, F},
    {MediaKind::Mp3, Damage::FlippedBits, U},
    {MediaKind::Mp3, Damage::RandomBytes, F},
    // FLAC frames and Ogg pages carry CRCs: every change shows.
    {MediaKind::Flac, Damage::Cut, F},
    {MediaKind::Flac, Damage::Zeros, F},
    {MediaKind::Flac, Damage::FlippedBits, F},
    {MediaKind::Flac, Damage::RandomBytes, F},
    {MediaKind::OggVorbis, Damage::Cut, F},
    {MediaKind::OggVorbis, Damage::Zeros, F},
    {MediaKind::OggVorbis, Damage::FlippedBits, F},
    {MediaKind::OggVorbis, Damage::RandomBytes, F},
    {MediaKind::OggOpus, Damage::Cut, F},
    {MediaKind::OggOpus, Damage::Zeros, F},
    {MediaKind::OggOpus, Damage::FlippedBits, F},
    {MediaKind::OggOpus, Damage::RandomBytes, F},
    // WebM has no CRC-32 elements; bits flipped inside a block decode as other picture and sound.
    {MediaKind::WebM, Damage::Cut, F},
    {MediaKind::WebM, Damage::Zeros, F},
    {MediaKind::WebM, Damage::FlippedBits, U},
    {MediaKind::WebM, Damage::RandomBytes, F},
    // FFmpeg's Matroska writer puts a CRC-32 element in every cluster.
    {MediaKind::Matroska, Damage::Cut, F},
    {MediaKind::Matroska, Damage::Zeros, F},
    {MediaKind::Matroska, Damage::FlippedBits, F},
    {MediaKind::Matroska, Damage::RandomBytes, F},
    {MediaKind::Mp4H264Aac, Damage::Cut, F},
    {MediaKind::Mp4H264Aac, Damage::Zeros, F},
    {MediaKind::Mp4H264Aac, Damage::FlippedBits, F},
    // Seed 1 puts the bytes in an H.264 frame whose error FFmpeg's frame threads report on some
    // runs only; seed 3 puts them in AAC audio.
    {MediaKind::Mp4H264Aac, Damage::RandomBytes, F, 3},
    // GIF has no checksum; these flipped bits leave valid LZW codes for every pixel.
    {MediaKind::Gif, Damage::Cut, F},
    {MediaKind::Gif, Damage::Zeros, F},
    {MediaKind::Gif, Damage::FlippedBits, U},
    {MediaKind::Gif, Damage::RandomBytes, F},
    // PNG chunks carry CRCs.
    {MediaKind::Png, Damage::Cut, F},
    {MediaKind::Png, Damage::Zeros, F},
    {MediaKind::Png, Damage::FlippedBits, F},
    {MediaKind::Png, Damage::RandomBytes, F},
    {MediaKind::Jpeg, Damage::Cut, F},
    {MediaKind::Jpeg, Damage::Zeros, F},
    {MediaKind::Jpeg, Damage::FlippedBits, F},
    {MediaKind::Jpeg, Damage::RandomBytes, F},
    // PCM samples have no checksum and every value is a valid sample: only a cut shows, against
    // the sizes in the header.
    {MediaKind::Wav, Damage::Cut, F},
    {MediaKind::Wav, Damage::Zeros, U},
    {MediaKind::Wav, Damage::FlippedBits, U},
    {MediaKind::Wav, Damage::RandomBytes, U},
};

INSTANTIATE_TEST_SUITE_P(Damaged, DamageTable, testing::ValuesIn(Cases), [](const auto& testCase) {
    std::string name = MediaExtension(testCase.param.Media) + "_" + DamageName(testCase.param.Harm);
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
});

// FFmpeg's decode of the whole file and of the damaged one: errors and how it ended.
TDecodeOutcome FfmpegDecode(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    EXPECT_GE(fd, 0);
    const std::atomic<bool> stop{false};
    TDecodeOutcome outcome =
        DecodeMedia(fd, static_cast<std::int64_t>(ReadWhole(path).size()), path, stop, nullptr);
    ::close(fd);
    return outcome;
}

// The offset of the last Ogg page, from the capture patterns and page sizes.
std::size_t LastOggPage(const std::string& ogg) {
    std::size_t last = 0;
    for (std::size_t at = 0; at + 27 <= ogg.size() && ogg.compare(at, 4, "OggS") == 0;) {
        last = at;
        const auto segments = static_cast<unsigned char>(ogg[at + 26]);
        std::size_t size = 27 + segments;
        for (std::size_t i = 0; i < segments; ++i) {
            size += static_cast<unsigned char>(ogg[at + 27 + i]);
        }
        at += size;
    }
    return last;
}

// The bytes with the lowest bit of one flipped.
std::string Flipped(std::string bytes, std::size_t at) {
    if (at < bytes.size()) {
        bytes[at] = static_cast<char>(bytes[at] ^ 0x01);
    }
    return bytes;
}

struct PassedCase {
    const char* Name;
    MediaKind Media;
    std::function<std::string(std::string)> Damage;
};

void PrintTo(const PassedCase& c, std::ostream* out) {
    *out << c.Name;
}

class FfmpegPasses : public testing::TestWithParam<PassedCase> {};

// Damage that FFmpeg decodes without a word, and the format's own rules find.
TEST_P(FfmpegPasses, TheCheckFlagsIt) {
    const PassedCase& c = GetParam();
    QTemporaryDir dir;
    const std::string path =
        dir.filePath(QString::fromStdString("damaged." + MediaExtension(c.Media))).toStdString();
    std::ofstream(path, std::ios::binary) << c.Damage(ReadWhole(WholeMedia::Path(c.Media)));

    const TDecodeOutcome ffmpeg = FfmpegDecode(path);
    EXPECT_EQ(ffmpeg.Ending, TDecodeOutcome::End::Decoded);
    EXPECT_EQ(ffmpeg.ErrorCount, 0) << ffmpeg.FirstError->Message;
    const TCheckResult result = Check(path);
    EXPECT_EQ(result.Verdict, TCheckResult::Kind::Damaged) << VerdictText(result);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FfmpegPasses,
    testing::Values(
        // One bit of STREAMINFO's MD5 signature: the audio is not what was encoded.
        PassedCase{"FlacAudioNotItsMd5", MediaKind::Flac,
                   [](std::string flac) { return Flipped(flac, 4 + 4 + 18 + 3); }},
        PassedCase{"OggWithoutItsEndPage", MediaKind::OggVorbis,
                   [](std::string ogg) { return ogg.substr(0, LastOggPage(ogg)); }},
        PassedCase{"Mp3CutInsideAFrame", MediaKind::Mp3,
                   [](std::string mp3) { return mp3.substr(0, mp3.size() - 100); }},
        // The last byte of the header chunk's CRC.
        PassedCase{"PngWithABadCrc", MediaKind::Png,
                   [](std::string png) { return Flipped(png, 8 + 8 + 13 + 3); }},
        PassedCase{"JpegWithoutItsEndMarker", MediaKind::Jpeg,
                   [](std::string jpeg) { return jpeg.substr(0, jpeg.size() - 2); }},
        PassedCase{"GifWithoutItsTrailer", MediaKind::Gif,
                   [](std::string gif) { return gif.substr(0, gif.size() - 1); }},
        // A bit of the first cluster's CRC-32 value, which FFmpeg does not read.
        PassedCase{"MatroskaFailingItsCrc", MediaKind::Matroska,
                   [](std::string mkv) {
                       const std::size_t cluster = mkv.find("\x1F\x43\xB6\x75");
                       return Flipped(mkv, mkv.find("\xBF\x84", cluster) + 2);
                   }}),
    [](const auto& testCase) { return std::string(testCase.param.Name); });

} // namespace
