#include "BadRangeMount.h"

#include "app/gui/Unit1.h"
#include "queue/FileResult.h"
#include "queue/gui/QueueModel.h"
#include "support/ProgramFixture.h"
#include "support/QueueRows.h"
#include "support/ReadWhole.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>
#include <cstdio>
#include <sys/stat.h>

namespace {

class FixRunResultsWindow : public ProgramFixture {
protected:
    void SetUp() override {
        StartAndShow();
        Lv = Find<QTreeView>("Lv");
        MainForm().State().OutputOptions = {true, 0, Folder.Folder()};
    }
    void Run(std::function<void()> during = nullptr) {
        if (during) {
            QTimer::singleShot(0, &MainForm(), during);
        }
        Find<QAction>("menuFix")->trigger();
    }
    QVariant Result(int row) const { return RowData(Lv, row, 0, TQueueModel::ResultRole); }
    QString Tip(int row) const { return RowTip(Lv, row, 0); }
    int Icon(int row) const { return RowData(Lv, row, 0, TQueueModel::IconIndexRole).toInt(); }

    QTreeView* Lv = nullptr;
};

TEST_F(FixRunResultsWindow, VerifiedRowsShowTheirIconAndDetailAndTheRunEndsWithoutABox) {
    MainForm().State().OutputOptions.VerifyCopies = true;
    AddFiles({MakeFile("a.avi", 30 * 1024), MakeFile("b.avi", 10)});
    bool labelShown = false;
    const auto* verifyLabel = Find<QLabel>("VerifyLabel");
    // Looks at every pump until the read-back of the first file shows its note.
    std::function<void()> watch = [&] {
        labelShown = labelShown || verifyLabel->isVisible();
        if (MainForm().State().FixRun.FixRunning) {
            QTimer::singleShot(0, &MainForm(), watch);
        }
    };
    Run(watch);
    EXPECT_TRUE(labelShown);
    EXPECT_FALSE(verifyLabel->isVisible());
    EXPECT_EQ(verifyLabel->text(), "校验");
    for (int row = 0; row < 2; ++row) {
        EXPECT_EQ(Result(row).toInt(), static_cast<int>(FileOutcome::Verified));
        EXPECT_EQ(RowData(Lv, row, 0, TQueueModel::IconIndexRole).toInt(), TQueueModel::DoneIcon);
        TFileResult verified;
        verified.Outcome = FileOutcome::Verified;
        EXPECT_EQ(Tip(row).toStdString(), FileResultDetail(verified, CreateMessageList()));
    }
    EXPECT_TRUE(Fake.dialogs.Messages.empty());
    EXPECT_EQ(Fake.sound.Played.size(), 1u);

    // A later run without verification gives the plain tick back, without a tooltip.
    MainForm().State().OutputOptions.VerifyCopies = false;
    Run();
    EXPECT_FALSE(Result(0).isValid());
    EXPECT_TRUE(Tip(0).isEmpty());
}

TEST_F(FixRunResultsWindow, ARunThatLostBytesEndsWithOneBoxListingTheFile) {
    constexpr std::int64_t size = 64 * 1024;
    BadRangeMount mount(size, {{8192, 512}});
    if (!mount.SkipReason().empty()) {
        GTEST_SKIP() << mount.SkipReason();
    }
    MainForm().State().OutputOptions = {true, 1, Folder.Path("out")};
    MainForm().State().OutputOptions.SalvageReads = true;
    ASSERT_EQ(::mkdir(Folder.Path("out").c_str(), 0755), 0);
    const std::string fine = MakeFile("fine.avi", 2000);
    AddFiles({mount.File(), fine});
    Run();
    EXPECT_EQ(Result(0).toInt(), static_cast<int>(FileOutcome::Salvaged));
    EXPECT_TRUE(Tip(0).contains("丢失 512 字节"));
    EXPECT_FALSE(Result(1).isValid());
    ASSERT_EQ(Fake.dialogs.Messages.size(), 1u);
    // The tip's lines, each indented under the file's path.
    EXPECT_EQ(Fake.dialogs.Messages[0].toStdString(),
              "有文件未能完整处理:\n" + mount.File() + "\n    " +
                  Tip(0).replace("\n", "\n    ").toStdString());
    EXPECT_EQ(Tip(0).toStdString(), "已恢复可读数据, 丢失 512 字节 (以零填充)\n不可读的范围见 " +
                                        Folder.Path("out") + "/[Fixed]media.bin.map");
    // The box comes after the usual end: folder and sound.
    EXPECT_EQ(Fake.sound.Played.size(), 1u);
    EXPECT_EQ(Fake.shell.Opened.size(), 1u);
}

// A run that stops or fails leaves nothing of an earlier run's results on screen.
TEST_F(FixRunResultsWindow, ANewRunClearsEveryRowAndAStoppedRowSaysWhatItsCopyHolds) {
    MainForm().State().OutputOptions.VerifyCopies = true;
    const std::string big = MakeFile("big.avi", 200 * 1024);
    AddFiles({big, MakeFile("small.avi", 10)});
    Run();
    ASSERT_EQ(Result(0).toInt(), static_cast<int>(FileOutcome::Verified));
    ASSERT_EQ(Result(1).toInt(), static_cast<int>(FileOutcome::Verified));

    // Stopped at the first file's first step: its copy holds that step's bytes.
    Run([this] { Find<QPushButton>("StopButton")->click(); });
    EXPECT_EQ(Result(0).toInt(), static_cast<int>(FileOutcome::Stopped));
    EXPECT_EQ(Icon(0), TQueueModel::QueuedIcon);
    EXPECT_EQ(Tip(0).toStdString(), "已停止: 副本只含原文件的前 1025 字节 (原文件共 204800 字节)");
    EXPECT_EQ(ReadWhole(Folder.Path("[Fixed]big.avi")), ReadWhole(big).substr(0, 1025));
    EXPECT_FALSE(Result(1).isValid());
    EXPECT_TRUE(Tip(1).isEmpty());
    EXPECT_EQ(Icon(1), TQueueModel::QueuedIcon);
    EXPECT_TRUE(Fake.dialogs.Messages.empty());

    // A run that fails while measuring: no row keeps anything.
    ASSERT_EQ(std::remove(big.c_str()), 0);
    Run();
    EXPECT_EQ(ReportsSinceShown().size(), 1u);
    for (int row = 0; row < 2; ++row) {
        EXPECT_FALSE(Result(row).isValid());
        EXPECT_TRUE(Tip(row).isEmpty());
        EXPECT_EQ(Icon(row), TQueueModel::QueuedIcon);
    }
}

} // namespace
