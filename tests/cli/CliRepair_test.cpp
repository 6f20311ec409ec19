#include "CliMedia.h"
#include "CliProcess.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

QJsonObject OnlyJsonLine(const std::string& out) {
    const QList<QByteArray> lines = QByteArray::fromStdString(out).trimmed().split('\n');
    EXPECT_EQ(lines.size(), 1) << out;
    return QJsonDocument::fromJson(lines.first()).object();
}

class CliRepair : public testing::Test {
protected:
    TCliMedia media;
};

// A whole file needs nothing and gets no copy; the run is all good.
TEST_F(CliRepair, WritesNothingForAWholeFile) {
    const TCliRun run = RunCli({"repair", "--json", "good.mp3"}, media.Folder());
    EXPECT_EQ(run.Status, 0) << run.Err;
    const QJsonObject line = OnlyJsonLine(run.Out);
    EXPECT_EQ(line["outcome"].toString(), "not-needed");
    EXPECT_EQ(line["path"].toString(), "good.mp3");
    EXPECT_TRUE(line["copy"].isNull());
    EXPECT_EQ(line["text"].toString(), "Nothing to repair: the file is OK");
    EXPECT_FALSE(std::filesystem::exists(media.Path("[Repaired]good.mp3")));
}

// A file that cannot be read is not repaired, says why in the line, and sets the exit status.
TEST_F(CliRepair, SaysWhatWasNotRepairedAndExitsWithOne) {
    const TCliRun run = RunCli({"repair", "gone.mp3", "good.mp3"}, media.Folder());
    EXPECT_EQ(run.Status, 1) << run.Err;
    EXPECT_NE(run.Out.find("gone.mp3: Unreadable: the file does not exist → Not repaired: the "
                           "file cannot be read\n"),
              std::string::npos)
        << run.Out;
    EXPECT_NE(run.Out.find("good.mp3: Nothing to repair: the file is OK\n"), std::string::npos)
        << run.Out;
}

} // namespace
