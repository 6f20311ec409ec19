#include "SampleMedia.h"

#include "check/CheckResult.h"
#include "check/ContentCheck.h"
#include "check/gui/QtPictureCheck.h"
#include "platform/gui/LibJpeg.h"
#include "support/ReadWhole.h"

#include <QTemporaryDir>
#include <fstream>
#include <gtest/gtest.h>

namespace {

TCheckResult Check(const std::string& name) {
    LibJpeg jpeg;
    TQtPictureCheck pictures(jpeg);
    TContentCheck check(pictures);
    const std::atomic<bool> stop{false};
    return check.CheckFile(SampleMedia::Get().Path(name), stop, nullptr);
}

struct VerdictCase {
    const char* Name;
    const char* Starts; // how the verdict text begins
};

void PrintTo(const VerdictCase& param, std::ostream* out) {
    *out << param.Name;
}

class ContentCheckVerdict : public testing::TestWithParam<VerdictCase> {};

TEST_P(ContentCheckVerdict, VerdictBeginsAsExpected) {
    const TCheckResult result = Check(GetParam().Name);
    const std::string text = VerdictText(result);
    EXPECT_EQ(text.rfind(GetParam().Starts, 0), 0u) << GetParam().Name << ": " << text;
}

// Every damaged sample that FFmpeg's own decode ("ffmpeg -v error -i f -f null -") reports is
// damaged here too. Those it passes: a WAV with noise in its samples (PCM has nothing to check),
// an AVI whose overwritten bytes the MPEG-4 decoder conceals, an MP3 whose zeroed head was its
// ID3 tag; and the truncated WAV and MP3 and the zeroed JPEG, which are damaged here although
// FFmpeg says nothing. Pictures are checked by libjpeg and libpng, to the end of the file; Ogg
// and FLAC by their pages' and frames' CRCs as well.
INSTANTIATE_TEST_SUITE_P(
    Samples, ContentCheckVerdict,
    testing::Values(
        VerdictCase{"whole.mp4", "OK"}, VerdictCase{"whole.mp3", "OK"},
        VerdictCase{"whole.wav", "OK"}, VerdictCase{"whole.avi", "OK"},
        VerdictCase{"whole.jpg", "OK"}, VerdictCase{"overwritten.mp4", "damaged: "},
        VerdictCase{"overwritten.mp3", "damaged: "}, VerdictCase{"overwritten.avi", "OK"},
        VerdictCase{"overwritten.jpg", "damaged: "}, VerdictCase{"overwritten.wav", "OK"},
        VerdictCase{"truncated.mp4", "damaged: truncated: "},
        VerdictCase{"truncated.mp3", "damaged: truncated: "},
        VerdictCase{"truncated.wav", "damaged: truncated: "},
        VerdictCase{"truncated.avi", "damaged: truncated: "},
        VerdictCase{"truncated.jpg", "damaged: "}, VerdictCase{"zeroed.mp4", "damaged: "},
        VerdictCase{"zeroed.mp3", "OK"}, VerdictCase{"zeroed.wav", "damaged: "},
        VerdictCase{"zeroed.avi", "damaged: "}, VerdictCase{"zeroed.jpg", "damaged: "},
        VerdictCase{"whole.png", "OK"}, VerdictCase{"overwritten.png", "damaged: "},
        VerdictCase{"truncated.png", "damaged: file ends early"},
        VerdictCase{"zeroed.png", "damaged: "}, VerdictCase{"whole.ogg", "OK"},
        VerdictCase{"overwritten.ogg", "damaged: "}, VerdictCase{"truncated.ogg", "damaged: "},
        VerdictCase{"zeroed.ogg", "damaged: "}, VerdictCase{"whole.flac", "OK"},
        VerdictCase{"overwritten.flac", "damaged: "}, VerdictCase{"truncated.flac", "damaged: "},
        VerdictCase{"zeroed.flac", "damaged: "}, VerdictCase{"whole.mkv", "OK"},
        VerdictCase{"truncated.mkv", "damaged: "}, VerdictCase{"zeroed.mkv", "damaged: "},
        VerdictCase{"text.mp4", "damaged: "}, VerdictCase{"notes.txt", "unknown format"}),
    [](const auto& testCase) {
        std::string name = testCase.param.Name;
        for (char& c : name) {
            c = c == '.' ? '_' : c;
        }
        return name;
    });

// Some demuxers take a file for its name alone: tty any text named .txt or .nfo, rawvideo
// anything named .yuv, the G.711 and G.722 ones any bytes named .ul or .g722. Content that nothing
// knows without its name is of no known format, or damaged when its name claims media; a real
// format keeps its verdict under any name.
struct NamedContent {
    const char* Name;
    std::string (*Bytes)();
    const char* Verdict; // how it begins
};

void PrintTo(const NamedContent& param, std::ostream* out) {
    *out << param.Name;
}

std::string Notes() {
    std::string text;
    for (int line = 1; line <= 60; ++line) {
        text += "Line " + std::to_string(line) + " of the notes: eggs, milk and bread.\n";
    }
    return text;
}

std::string Noise() {
    std::string bytes(20000, '\0');
    std::uint32_t state = 12345;
    for (char& byte : bytes) {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<char>(state >> 24);
    }
    return bytes;
}

class ContentByName : public testing::TestWithParam<NamedContent> {};

TEST_P(ContentByName, NameAloneMakesNoFormat) {
    QTemporaryDir dir;
    const std::string path = dir.filePath(GetParam().Name).toStdString();
    std::ofstream(path, std::ios::binary) << GetParam().Bytes();
    LibJpeg jpeg;
    TQtPictureCheck pictures(jpeg);
    TContentCheck check(pictures);
    const std::atomic<bool> stop{false};
    const TCheckResult result = check.CheckFile(path, stop, nullptr);
    const std::string text = VerdictText(result);
    EXPECT_EQ(text.rfind(GetParam().Verdict, 0), 0u) << text << " (format " << result.Format << ")";
}

INSTANTIATE_TEST_SUITE_P(
    Files, ContentByName,
    testing::Values(NamedContent{"notes.txt", Notes, "unknown format"},
                    NamedContent{"notes.nfo", Notes, "unknown format"},
                    NamedContent{"notes.asc", Notes, "unknown format"},
                    NamedContent{"noise.yuv", Noise, "unknown format"},
                    NamedContent{"noise.ul", Noise, "unknown format"},
                    NamedContent{"noise.g722", Noise, "unknown format"},
                    NamedContent{"noise.gsm", Noise, "unknown format"},
                    // VCD video: a name that the add dialog offers.
                    NamedContent{"noise.dat", Noise, "damaged: "},
                    NamedContent{"notes.mp3", Notes, "damaged: "},
                    NamedContent{"noise.avi", Noise, "damaged: "},
                    NamedContent{"sound.bin",
                                 [] { return ReadWhole(SampleMedia::Get().Path("whole.mp3")); },
                                 "OK"},
                    NamedContent{"film.dat",
                                 [] { return ReadWhole(SampleMedia::Get().Path("whole.mp4")); },
                                 "OK"}),
    [](const auto& testCase) {
        std::string name = testCase.param.Name;
        for (char& c : name) {
            c = c == '.' ? '_' : c;
        }
        return name;
    });

} // namespace
