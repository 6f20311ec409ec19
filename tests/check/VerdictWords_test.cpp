/*
 * Tests how check results become a sentence and a detail. Results built by hand are described
 * against the default message list, and the shipped English language file is applied to a copy of
 * that list. Sample files, run through the real content check, must yield sentences that start
 * with the words of their class. Check builds a fresh picture check and content check for each
 * call, and VerdictOfFile::Prepare makes the few inputs the samples lack.
 */
#include "SampleMedia.h"

#include "BuildConfig.h"
#include "check/ContentCheck.h"
#include "check/VerdictWords.h"
#include "check/gui/QtPictureCheck.h"
#include "platform/gui/LibJpeg.h"
#include "settings/IniFiles32.h"
#include "support/ReadWhole.h"
#include "ui/LanguageFile.h"

#include <QTemporaryDir>
#include <cerrno>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// The untranslated list; the cases below expect its sentences in Chinese.
const TMessageList Chinese = CreateMessageList();

// The stop flag stays false, so each call checks the whole file.
TCheckResult Check(const std::string& path) {
    LibJpeg jpeg;
    TQtPictureCheck pictures(jpeg);
    TContentCheck check(pictures);
    const std::atomic<bool> stop{false};
    return check.CheckFile(path, stop, nullptr);
}

bool StartsWith(const std::string& text, const std::string& start) {
    // rfind from position 0 can only match at the start, so this is a prefix test.
    return text.rfind(start, 0) == 0;
}

TCheckResult Result(TCheckResult::Kind kind, TCheckResult::Cause why) {
    TCheckResult result;
    result.Verdict = kind;
    result.Why = why;
    // Matches the present size in the truncation cases, 39,102 of 65,200 declared.
    result.Size = 39'102;
    return result;
}

// One short sentence a class, with the figures that tell how bad; the detail keeps what the
// library said, and for a cut file the time that still plays.
TEST(VerdictWords, EachClassHasItsSentence) {
    using Kind = TCheckResult::Kind;
    using Cause = TCheckResult::Cause;
    TCheckResult truncated = Result(Kind::Damaged, Cause::Truncated);
    // 26,098 of 65,200 bytes missing is 40.03 %, which the sentence shows as 40%.
    truncated.Truncation = TTruncation{"bytes", 65'200, 39'102};
    // 70 s prints as 00:01:10 and 41.9 s as 00:00:41, so the fraction is dropped, not rounded.
    truncated.Duration = 70;
    truncated.DecodedDuration = 41.9;
    TCheckResult frames = Result(Kind::Damaged, Cause::Truncated);
    // One frame missing of 1,000 is 0.1 %, yet the case below expects 1%, not 0%.
    frames.Truncation = TTruncation{"frames", 1000, 999};
    TCheckResult cut = Result(Kind::Damaged, Cause::Truncated);
    cut.FirstError = ErrorAtByte(4096, "truncated: the file ends without the stream's last page");
    TCheckResult errors = Result(Kind::Damaged, Cause::DecodeErrors);
    errors.ErrorCount = 3;
    // 751.9 s prints as 00:12:31, since 751 s is 12 min 31 s.
    errors.FirstError = TCheckError{751.9, 48'213'504, "h264: corrupted macroblock"};
    TCheckResult rule = Result(Kind::Damaged, Cause::FormatRule);
    rule.FirstError = ErrorAtByte(8192, "the page at byte 8,192 fails its CRC");
    TCheckResult picture = Result(Kind::Damaged, Cause::Picture);
    picture.Reason = "Premature end of JPEG file";
    TCheckResult denied = Result(Kind::Unreadable, Cause::None);
    denied.SystemError = EACCES;
    denied.Reason = "Permission denied";
    TCheckResult failing = Result(Kind::Unreadable, Cause::None);
    failing.SystemError = EIO;
    failing.Reason = "Input/output error";
    struct Case {
        TCheckResult Result;
        const char* Sentence;
        const char* Detail;
    };
    // An empty file gets the same sentence whether its verdict is Damaged or UnknownFormat.
    const Case cases[] = {
        {Result(Kind::Ok, Cause::None), "正常", ""},
        {truncated, "损坏：文件被截断，缺少 40%（声明 65,200 字节，实有 39,102）",
         "可解码 00:00:41，声明 00:01:10"},
        {frames, "损坏：文件被截断，缺少 1%（声明 1,000 帧，实有 999）", ""},
        {cut, "损坏：文件被截断，在字节 4,096 处中断",
         "首个错误在 字节 4,096：truncated: the file ends without the stream's last page"},
        {errors, "损坏：3 处解码错误，首个在 00:12:31（字节 48,213,504）",
         "首个错误在 00:12:31（字节 48,213,504）：h264: corrupted macroblock"},
        {rule, "损坏：不符合格式规范，在字节 8,192 处",
         "首个错误在 字节 8,192：the page at byte 8,192 fails its CRC"},
        {Result(Kind::Damaged, Cause::MissingIndex), "损坏：缺少索引（moov）", ""},
        {picture, "损坏：图片无法完整解码", "Premature end of JPEG file"},
        {Result(Kind::Damaged, Cause::Empty), "空文件", ""},
        {Result(Kind::UnknownFormat, Cause::Empty), "空文件", ""},
        {Result(Kind::UnknownFormat, Cause::None), "未知格式", ""},
        {denied, "无法读取：没有读取权限", "Permission denied"},
        {failing, "无法读取：读取出错", "Input/output error"},
    };
    for (const Case& c : cases) {
        const TVerdictWords words = DescribeVerdict(c.Result, Chinese);
        EXPECT_EQ(words.Sentence, c.Sentence);
        EXPECT_EQ(words.Detail, c.Detail) << c.Sentence;
        // The tooltip is the sentence alone when there is no detail, else the sentence, a newline
        // and the detail.
        EXPECT_EQ(VerdictTooltip(words),
                  words.Detail.empty() ? words.Sentence : words.Sentence + "\n" + words.Detail);
    }
}

// The shipped English file gives every sentence in English.
TEST(VerdictWords, TheLanguageFileTranslatesThem) {
    TMessageList english = CreateMessageList();
    // Translation fills this list in place, so only this copy speaks English and Chinese keeps its
    // own sentences.
    TLanguageFile(std::string(SourceDataFolder) + "Velmora_English.ini").TranslateMessages(english);
    TCheckResult truncated = Result(TCheckResult::Kind::Damaged, TCheckResult::Cause::Truncated);
    truncated.Truncation = TTruncation{"bytes", 65'200, 39'102};
    EXPECT_EQ(DescribeVerdict(truncated, english).Sentence,
              "Damaged: truncated, 40% missing (declared 65,200 bytes, present 39,102)");
    EXPECT_EQ(DescribeVerdict(Result(TCheckResult::Kind::Ok, TCheckResult::Cause::None), english)
                  .Sentence,
              "OK");
}

struct FileCase {
    const char* Name;
    const char* Sentence; // how it begins
};

// gtest prints a failing parameter by its file name instead of by its raw bytes.
void PrintTo(const FileCase& param, std::ostream* out) {
    *out << param.Name;
}

// Files as the check finds them: no sentence is a library's text, and a library's text, where
// there is one, is in the detail.
class VerdictOfFile : public testing::TestWithParam<FileCase> {
public:
    // Gives the path to check: a new path in dir for the four cases the samples lack, else the
    // shared sample's path. gone.mp3 is never created, so its path names nothing.
    static std::string Prepare(const std::string& name, const QTemporaryDir& dir) {
        const std::string path = dir.filePath(QString::fromStdString(name)).toStdString();
        if (name == "empty.mp3") {
            std::ofstream(path, std::ios::binary);
        } else if (name == "folder.mp3") {
            ::mkdir(path.c_str(), 0700);
        } else if (name == "no-moov.mp4") {
            // The index box renamed to one of no known type: nothing declares more than the file
            // holds.
            std::string bytes = ReadWhole(SampleMedia::Get().Path("whole.mp4"));
            // The first moov in the bytes; the 4-byte replacement keeps the size and every offset
            // unchanged. EXPECT rather than ASSERT, since gtest's fatal assertions need a function
            // returning void.
            const std::size_t moov = bytes.find("moov");
            EXPECT_NE(moov, std::string::npos);
            bytes.replace(moov, 4, "abcd");
            std::ofstream(path, std::ios::binary) << bytes;
        } else if (name != "gone.mp3") {
            return SampleMedia::Get().Path(name);
        }
        return path;
    }
};

TEST_P(VerdictOfFile, SentenceNamesTheClass) {
    // Removed, with everything Prepare made in it, when the test ends.
    const QTemporaryDir dir;
    const TCheckResult result = Check(Prepare(GetParam().Name, dir));
    const TVerdictWords words = DescribeVerdict(result, Chinese);
    EXPECT_TRUE(StartsWith(words.Sentence, GetParam().Sentence))
        << words.Sentence << " / " << VerdictText(result);
    // Neither part may carry libjpeg's generic error text.
    EXPECT_EQ(words.Sentence.find("JPEG error"), std::string::npos);
    EXPECT_EQ(words.Detail.find("JPEG error"), std::string::npos);
    // A damaged file that is neither empty nor truncated must explain itself in the detail; a
    // truncation may have none, as the frames case above shows.
    if (result.Verdict == TCheckResult::Kind::Damaged && result.Why != TCheckResult::Cause::Empty &&
        result.Why != TCheckResult::Cause::Truncated) {
        EXPECT_FALSE(words.Detail.empty()) << words.Sentence;
    }
}

// The name generator turns '.' and '-' into '_', since test names allow only letters, digits and
// underscores: no-moov.mp4 becomes no_moov_mp4.
INSTANTIATE_TEST_SUITE_P(Samples, VerdictOfFile,
                         testing::Values(FileCase{"whole.mp4", "正常"},
                                         FileCase{"truncated.mp4", "损坏：文件被截断，缺少 "},
                                         FileCase{"truncated.wav", "损坏：文件被截断，缺少 "},
                                         FileCase{"truncated.ogg", "损坏：文件被截断"},
                                         FileCase{"no-moov.mp4", "损坏：缺少索引（moov）"},
                                         FileCase{"overwritten.mp4", "损坏："},
                                         FileCase{"truncated.jpg", "损坏：图片无法完整解码"},
                                         FileCase{"empty.mp3", "空文件"},
                                         FileCase{"gone.mp3", "无法读取：文件不存在"},
                                         FileCase{"folder.mp3", "无法读取：这是文件夹"},
                                         FileCase{"notes.txt", "未知格式"}),
                         [](const auto& testCase) {
                             std::string name = testCase.param.Name;
                             for (char& c : name) {
                                 c = c == '.' || c == '-' ? '_' : c;
                             }
                             return name;
                         });

// libjpeg's message in its words, not its number.
TEST(VerdictWords, APictureSaysWhatLibjpegSaid) {
    // The sample holds only the first 60 % of the picture's bytes.
    const TCheckResult result = Check(SampleMedia::Get().Path("truncated.jpg"));
    EXPECT_EQ(DescribeVerdict(result, Chinese).Detail, "Premature end of JPEG file");
}

// A cut video plays for less than it declares; the detail gives both times.
TEST(VerdictWords, TruncatedVideoGivesTheTimeThatDecodes) {
    const TCheckResult result = Check(SampleMedia::Get().Path("truncated.mkv"));
    ASSERT_EQ(result.Verdict, TCheckResult::Kind::Damaged);
    ASSERT_GT(result.Duration, 0);
    EXPECT_GT(result.DecodedDuration, 0);
    EXPECT_LT(result.DecodedDuration, result.Duration);
    const TCheckResult whole = Check(SampleMedia::Get().Path("whole.mkv"));
    // The whole file decodes to within 0.1 s of what it declares, so the shortfall above comes
    // from the cut.
    EXPECT_NEAR(whole.DecodedDuration, whole.Duration, 0.1);
}

} // namespace
