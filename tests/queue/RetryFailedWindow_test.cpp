/*
 * Tests continuing after a failure and retrying the rows a run failed or was stopped in. SetUp
 * sets OutputOptions with the test folder, so the [Fixed] copies land there. Each test runs
 * menuFix and checks each row's result and icon, the end line, the fake dialogs and sound, and the
 * copies made. It then may run menuRetryFailed.
 */
#include "app/gui/Unit1.h"
#include "queue/FileResult.h"
#include "queue/gui/QueueModel.h"
#include "queue/gui/RunEndLine.h"
#include "support/ProgramFixture.h"
#include "support/QueueRows.h"
#include "support/ReadWhole.h"

#include <QAction>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>
#include <cstdio>
#include <filesystem>

namespace {

class RetryFailedWindow : public ProgramFixture {
protected:
    void SetUp() override {
        StartAndShow();
        Lv = Find<QTreeView>("Lv");
        Line = Find<TRunEndLine>("RunEndLine");
        MainForm().State().OutputOptions = {true, 0, Folder.Folder()};
    }
    // The during callback is posted with a zero-delay timer on the main form, so it runs from
    // events processed inside the action's run, for example to click Stop.
    void Trigger(const char* command, std::function<void()> during = nullptr) {
        if (during) {
            QTimer::singleShot(0, &MainForm(), during);
        }
        Find<QAction>(command)->trigger();
    }
    QVariant Result(int row) const { return RowData(Lv, row, 0, TQueueModel::ResultRole); }
    int Icon(int row) const { return RowData(Lv, row, 0, TQueueModel::IconIndexRole).toInt(); }
    bool Copied(const char* name) const {
        return std::filesystem::exists(Folder.Path(std::string("[Fixed]") + name));
    }
    void RemoveCopies() {
        for (const char* name : {"a.mp3", "b.mp3", "c.mp3"}) {
            std::filesystem::remove(Folder.Path(std::string("[Fixed]") + name));
        }
    }

    QTreeView* Lv = nullptr;
    TRunEndLine* Line = nullptr;
};

TEST_F(RetryFailedWindow, ARunThatGoesOnListsItsFailuresAndARetryRunsThoseRowsAlone) {
    MainForm().State().OutputOptions.ContinueAfterFailure = true;
    // b.mp3 is never created, so its row fails with "File not found" while a.mp3 and c.mp3 exist.
    AddFiles({MakeFile("a.mp3", 3000), Folder.Path("b.mp3"), MakeFile("c.mp3", 5000)});
    Trigger("menuFix");

    // No error box: the failure is the row's, with its reason, and the rows after it are done.
    EXPECT_TRUE(ReportsSinceShown().empty());
    EXPECT_EQ(Result(1).toInt(), static_cast<int>(FileOutcome::Failed));
    TFileResult failed;
    failed.Outcome = FileOutcome::Failed;
    failed.Error = "File not found\n" + Folder.Path("b.mp3");
    // The row's tip is FileResultDetail for a Failed result that carries the error text and path.
    EXPECT_EQ(RowTip(Lv, 1, 0).toStdString(), FileResultDetail(failed, CreateMessageList()));
    EXPECT_EQ(Icon(0), TQueueModel::DoneIcon);
    EXPECT_EQ(Icon(2), TQueueModel::DoneIcon);
    EXPECT_TRUE(Copied("c.mp3"));
    EXPECT_TRUE(Line->Text().endsWith("；失败：b.mp3")) << Line->Text().toStdString();
    // The fake dialogs recorded one message, which names b.mp3's path, and the end-of-run sound
    // played once.
    ASSERT_EQ(Fake.dialogs.Messages.size(), 1u);
    EXPECT_TRUE(Fake.dialogs.Messages[0].contains(QString::fromStdString(Folder.Path("b.mp3"))));
    EXPECT_EQ(Fake.sound.Played.size(), 1u);

    MakeFile("b.mp3", 2000);
    // b.mp3 now exists and the copies are gone, so any copy found after the retry comes from the
    // rows it ran.
    RemoveCopies();
    Trigger("menuRetryFailed");
    EXPECT_TRUE(ReportsSinceShown().empty());
    EXPECT_TRUE(Copied("b.mp3"));
    EXPECT_FALSE(Copied("a.mp3"));
    EXPECT_FALSE(Copied("c.mp3"));
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(Icon(row), TQueueModel::DoneIcon) << row;
        // After the retry, no row keeps a result, so the failure's mark is cleared from row 1
        // along with the others.
        EXPECT_FALSE(Result(row).isValid()) << row;
    }
    // The line counts the rows of this run alone.
    EXPECT_TRUE(Line->Text().startsWith("1 ")) << Line->Text().toStdString();
    EXPECT_FALSE(Line->Text().contains("失败"));
    EXPECT_EQ(Fake.sound.Played.size(), 2u);

    // Nothing left to retry: the line says so and nothing runs.
    Trigger("menuRetryFailed");
    // A retry with nothing failed or stopped only sets the line: it plays no sound and makes no
    // copy.
    EXPECT_EQ(Line->Text(), "没有失败或停止的文件可重试");
    EXPECT_EQ(Fake.sound.Played.size(), 2u);
    EXPECT_FALSE(Copied("a.mp3"));
}

TEST_F(RetryFailedWindow, ARetryRunsTheRowAStopCameInAndNoOther) {
    const std::string big = MakeFile("a.mp3", 300 * 1024);
    AddFiles({big, MakeFile("b.mp3", 1000), MakeFile("c.mp3", 1000)});
    // Stopped at the first file's first step.
    Trigger("menuFix", [this] { Find<QPushButton>("StopButton")->click(); });
    ASSERT_EQ(Result(0).toInt(), static_cast<int>(FileOutcome::Stopped));
    EXPECT_EQ(Icon(1), TQueueModel::QueuedIcon);
    EXPECT_EQ(Icon(2), TQueueModel::QueuedIcon);

    RemoveCopies();
    Trigger("menuRetryFailed");
    // The retried row is processed again from the start, and its copy matches the source byte for
    // byte.
    EXPECT_EQ(ReadWhole(Folder.Path("[Fixed]a.mp3")), ReadWhole(big));
    EXPECT_EQ(Icon(0), TQueueModel::DoneIcon);
    // The rows the Stop left unreached are not rows the run failed or was stopped in.
    for (const char* name : {"b.mp3", "c.mp3"}) {
        EXPECT_FALSE(Copied(name)) << name;
    }
    EXPECT_EQ(Icon(1), TQueueModel::QueuedIcon);
    EXPECT_EQ(Icon(2), TQueueModel::QueuedIcon);
}

// Off, as it has always been: the failure's box, and the rows after it are not reached.
TEST_F(RetryFailedWindow, WithoutTheOptionAFailureEndsTheRunWithItsBox) {
    AddFiles({MakeFile("a.mp3", 3000), Folder.Path("b.mp3"), MakeFile("c.mp3", 5000)});
    Trigger("menuFix");
    // The run ends with one error report for b.mp3, and it makes no copy of a.mp3 or c.mp3 and
    // plays no sound.
    EXPECT_EQ(ReportsSinceShown(),
              std::vector<std::string>{"File not found\n" + Folder.Path("b.mp3")});
    EXPECT_FALSE(Copied("a.mp3"));
    EXPECT_FALSE(Copied("c.mp3"));
    EXPECT_TRUE(Fake.sound.Played.empty());
}

} // namespace
