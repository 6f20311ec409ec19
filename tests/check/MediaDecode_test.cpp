/*
 * Checks that DecodeMedia, given a descriptor, size and path, finds no error in a whole Matroska
 * file but at least one in the same file cut to 60 percent, with a first message that mentions
 * ending prematurely.
 */
#include "SampleMedia.h"

#include "check/MediaDecode.h"
#include "support/ReadWhole.h"

#include <QTemporaryDir>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

TDecodeOutcome Decode(const std::string& bytes, const std::string& name) {
    QTemporaryDir dir;
    const std::string path = dir.filePath(QString::fromStdString(name)).toStdString();
    std::ofstream(path, std::ios::binary) << bytes;
    const int fd = ::open(path.c_str(), O_RDONLY);
    EXPECT_GE(fd, 0);
    // The flag stays false, so the decode is never asked to stop.
    const std::atomic<bool> stop{false};
    TDecodeOutcome outcome =
        DecodeMedia(fd, static_cast<std::int64_t>(bytes.size()), path, stop, nullptr);
    ::close(fd);
    return outcome;
}

// Matroska's demuxer says that the file ended early in the read that reaches the end.
TEST(MediaDecode, TheErrorOfTheReadThatReachesTheEndCounts) {
    const std::string mkv = ReadWhole(SampleMedia::Get().Path("whole.mkv"));
    ASSERT_EQ(Decode(mkv, "whole.mkv").ErrorCount, 0);
    // Keeping 6/10 of the bytes, 600 of 1000 for example, cuts the stream inside its data.
    const TDecodeOutcome outcome = Decode(mkv.substr(0, mkv.size() * 6 / 10), "cut.mkv");
    EXPECT_GE(outcome.ErrorCount, 1);
    ASSERT_TRUE(outcome.FirstError.has_value());
    EXPECT_NE(outcome.FirstError->Message.find("prematurely"), std::string::npos)
        << outcome.FirstError->Message;
}

} // namespace
