#include "SampleMedia.h"

#include "check/CheckResult.h"
#include "check/ContentCheck.h"
#include "check/gui/QtPictureCheck.h"
#include "platform/gui/LibJpeg.h"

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
// FFmpeg says nothing.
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
        VerdictCase{"text.mp4", "damaged: "}, VerdictCase{"notes.txt", "unknown format"}),
    [](const auto& info) {
        std::string name = info.param.Name;
        for (char& c : name) {
            c = c == '.' ? '_' : c;
        }
        return name;
    });

} // namespace
