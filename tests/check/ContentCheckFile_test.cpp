/*
 * Exercises TContentCheck::CheckFile on sample media and on files made on the spot. It checks that
 * checking changes neither a file's bytes nor its modification time, and how missing, unreadable
 * and non-regular paths are reported. It also checks where the first error of an overwritten file
 * is placed, how progress is reported and how a stop cuts a decode short. A fixture builds the
 * JPEG library, the picture check and the content check in that order and shares one stop flag
 * with every call.
 */
#include "SampleMedia.h"

#include "check/CheckReport.h"
#include "check/ContentCheck.h"
#include "check/gui/QtPictureCheck.h"
#include "platform/gui/LibJpeg.h"
#include "support/Unprivileged.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Members are constructed in declaration order: m_pictures is built from m_jpeg and m_check from
// m_pictures. Moving a member above the one it takes would hand it an object that is not yet
// constructed.
class ContentCheckFile : public testing::Test {
protected:
    // Every call shares m_stop, so a progress callback can set it to end the decode.
    TCheckResult Check(const std::string& path, const DecodeProgress& progress = nullptr) {
        return m_check.CheckFile(path, m_stop, progress);
    }

    LibJpeg m_jpeg;
    TQtPictureCheck m_pictures{m_jpeg};
    TContentCheck m_check{m_pictures};
    std::atomic<bool> m_stop{false};
};

// Uses EXPECT rather than ASSERT, because an ASSERT cannot return from a function that returns a
// value.
QByteArray Digest(const std::string& path) {
    QFile file(QString::fromStdString(path));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

TEST_F(ContentCheckFile, LeavesEveryFileAsItWas) {
    for (const char* name : {"whole.mp4", "truncated.mp3", "zeroed.wav", "overwritten.avi",
                             "truncated.jpg", "text.mp4"}) {
        const std::string path = SampleMedia::Get().Path(name);
        const QByteArray before = Digest(path);
        // The modification time is compared too, since a write of the same bytes would leave the
        // digest unchanged.
        const QDateTime modified = QFileInfo(QString::fromStdString(path)).lastModified();
        Check(path);
        EXPECT_EQ(Digest(path), before) << name;
        EXPECT_EQ(QFileInfo(QString::fromStdString(path)).lastModified(), modified) << name;
    }
}

TEST_F(ContentCheckFile, AMissingFileOrAFolderIsUnreadableWithTheSystemsReason) {
    QTemporaryDir dir;
    // A missing path reports ENOENT's text, and a directory reports EISDIR's text.
    EXPECT_EQ(VerdictText(Check(dir.filePath("gone.mp4").toStdString())),
              std::string("unreadable: ") + std::strerror(ENOENT));
    EXPECT_EQ(VerdictText(Check(dir.path().toStdString())),
              std::string("unreadable: ") + std::strerror(EISDIR));
    const std::string pipe = dir.filePath("pipe.mp3").toStdString();
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // A FIFO gets its own wording instead of a system error's.
    EXPECT_EQ(VerdictText(Check(pipe)), "unreadable: not a regular file");
}

// The size is the file's status, which needs no right to read: the report gives it for a file
// the user may not read. Root reads anything, so the check runs as an unprivileged user.
TEST_F(ContentCheckFile, AFileWithoutReadRightsIsUnreadableWithItsSize) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("locked.mp3").toStdString();
    std::ofstream(path) << std::string(1234, 'x');
    // Mode 0200 lets the owner write but not read.
    ASSERT_EQ(::chmod(path.c_str(), 0200), 0);
    HandToUnprivileged(dir.path().toStdString());
    RunUnprivileged([&] {
        const TCheckResult result = Check(path);
        EXPECT_EQ(VerdictText(result), std::string("unreadable: ") + std::strerror(EACCES));
        EXPECT_EQ(result.Size, 1234);
        // The CSV row holds the path followed by the size, even though the content could not be
        // read.
        EXPECT_NE(CsvReport({{path, result}}, CreateMessageList()).find(path + ",1234,"),
                  std::string::npos);
    });
}

TEST_F(ContentCheckFile, FirstErrorLiesWhereTheBytesWereOverwritten) {
    const std::string path = SampleMedia::Get().Path("overwritten.mp4");
    const TCheckResult result = Check(path);
    ASSERT_EQ(result.Verdict, TCheckResult::Kind::Damaged);
    ASSERT_TRUE(result.FirstError);
    // The sample is taken to be overwritten from its middle on. The first error may lie up to 64
    // KiB before that byte, where its packet starts, or just after it.
    const std::int64_t overwritten = result.Size / 2;
    // The packet that holds the first overwritten byte starts before it.
    EXPECT_GT(result.FirstError->Byte, overwritten - 64 * 1024);
    EXPECT_LT(result.FirstError->Byte, overwritten + 4096);
    // The error's time is checked to lie well inside the sample's duration of about 3 seconds.
    EXPECT_GT(result.FirstError->Seconds, 0.5);
    EXPECT_LT(result.FirstError->Seconds, 2.5);
    EXPECT_GE(result.ErrorCount, 1);
    EXPECT_NEAR(result.Duration, 3, 0.1);
}

TEST_F(ContentCheckFile, ReportsProgressUpToTheWholeFile) {
    const std::string path = SampleMedia::Get().Path("whole.avi");
    std::int64_t last = 0;
    int calls = 0;
    bool increasing = true;
    const TCheckResult result = Check(path, [&](std::int64_t consumed) {
        // Once a report goes backwards, increasing stays false for the rest of the run.
        increasing = increasing && consumed >= last;
        last = consumed;
        ++calls;
    });
    EXPECT_TRUE(increasing);
    EXPECT_GT(calls, 10);
    EXPECT_EQ(last, result.Size);
}

TEST_F(ContentCheckFile, AStopEndsTheDecodeEarly) {
    const std::string path = SampleMedia::Get().Path("whole.mp4");
    std::int64_t last = 0;
    int calls = 0;
    // The callback raises the stop on its first call, so exactly one report is expected, made
    // before half the file was consumed.
    Check(path, [&](std::int64_t consumed) {
        last = consumed;
        ++calls;
        m_stop = true;
    });
    EXPECT_EQ(calls, 1);
    EXPECT_GT(last, 0);
    EXPECT_LT(last, QFileInfo(QString::fromStdString(path)).size() / 2);
}

TEST_F(ContentCheckFile, ExtensionsOfTheAddDialogClaimMedia) {
    // Matching ignores case, works on a bare file name and looks only at the last path component,
    // so a folder named .mp4 does not count.
    EXPECT_TRUE(TContentCheck::CheckedExtension("/a/b.MP4"));
    EXPECT_TRUE(TContentCheck::CheckedExtension("/a/b.mp3"));
    EXPECT_TRUE(TContentCheck::CheckedExtension("/a/b.mov"));
    EXPECT_TRUE(TContentCheck::CheckedExtension("/a/b.wmv"));
    EXPECT_TRUE(TContentCheck::CheckedExtension("b.mkv"));
    EXPECT_FALSE(TContentCheck::CheckedExtension("/a/b.txt"));
    EXPECT_FALSE(TContentCheck::CheckedExtension("/a.mp4/b"));
}

} // namespace
