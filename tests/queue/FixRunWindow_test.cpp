/*
 * Drives the real main window through ProgramFixture: the menuFix action starts a run, and trigger
 * returns only once that run has finished. A callback queued with a zero-delay single shot
 * therefore runs inside the run's own event processing. From there a test can click, press keys or
 * answer a dialog while the run is live. After each run the tests check the panel, the timer, both
 * progress bars, the row icons and the copies, along with the fake shell and sound records.
 * ExpectIdle gathers what an idle window must show.
 */
#include "app/gui/Unit1.h"
#include "queue/gui/QueueModel.h"
#include "support/ModalAnswer.h"
#include "support/ProgramFixture.h"
#include "support/QueueRows.h"
#include "support/ReadWhole.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <filesystem>

namespace {

class FixRunWindow : public ProgramFixture {
protected:
    // The window is started and shown first, so the widgets can be looked up by object name.
    void SetUp() override {
        StartAndShow();
        Lv = Find<QTreeView>("Lv");
        Panel1 = Find<QWidget>("Panel1");
        Timer2 = Find<QTimer>("Timer2");
    }
    // Runs with F5's command; during serves the run's first message pump.
    void RunWith(std::function<void()> during = nullptr) {
        // The single shot is queued before the trigger, and the trigger does not return until the
        // run is over, so the callback can only run inside the run's event processing.
        if (during) {
            QTimer::singleShot(0, &MainForm(), during);
        }
        Find<QAction>("menuFix")->trigger();
    }
    // Reads the icon index the queue model gives column 0 of the row.
    int Icon(int row) const { return RowData(Lv, row, 0, TQueueModel::IconIndexRole).toInt(); }
    // After a run ends, the panel is hidden, the timer is stopped, FixRunning is clear, and
    // deleting is enabled again.
    void ExpectIdle() const {
        EXPECT_FALSE(Panel1->isVisible());
        EXPECT_FALSE(Timer2->isActive());
        EXPECT_FALSE(MainForm().State().FixRun.FixRunning);
        EXPECT_TRUE(Find<QAction>("DeleteFile1")->isEnabled());
    }

    QTreeView* Lv = nullptr;
    QWidget* Panel1 = nullptr;
    QTimer* Timer2 = nullptr;
};

// Files of 10 KiB, 20 KiB + 5 and 30 KiB + 1023 count as 10, 20 and 30 KiB, giving a run bar of 60
// and a last-file bar of 30.
TEST_F(FixRunWindow, ARunCopiesTicksShowsBothBarsAndEndsWithTheFolderAndTheSound) {
    AddFiles({MakeFile("10.avi", 10 * 1024), MakeFile("20.avi", 20 * 1024 + 5),
              MakeFile("30.avi", 30 * 1024 + 1023)});
    bool panelShown = false;
    bool timerOn = false;
    RunWith([&] {
        // Panel and timer are sampled while the run is live, since both are off again by the time
        // RunWith returns.
        panelShown = Panel1->isVisible();
        timerOn = Timer2->isActive();
    });

    EXPECT_TRUE(panelShown);
    EXPECT_TRUE(timerOn);
    ExpectIdle();
    EXPECT_TRUE(ReportsSinceShown().empty());
    for (const char* name : {"10.avi", "20.avi", "30.avi"}) {
        EXPECT_EQ(ReadWhole(Folder.Path(std::string("[Fixed]") + name)),
                  ReadWhole(Folder.Path(name)))
            << name;
    }
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(Icon(row), TQueueModel::DoneIcon);
    }
    const QProgressBar* ProgressBar1 = Find<QProgressBar>("ProgressBar1");
    const QProgressBar* ProgressBar2 = Find<QProgressBar>("ProgressBar2");
    EXPECT_EQ(ProgressBar2->maximum(), 60);
    EXPECT_EQ(ProgressBar2->value(), 60);
    EXPECT_EQ(ProgressBar1->maximum(), 30);
    EXPECT_EQ(ProgressBar1->value(), 30);
    EXPECT_EQ(ProgressBar1->minimum(), 0);
    // The label still shows the last file run after the run ends.
    EXPECT_EQ(Find<QLabel>("FilenameLabel")->text().toStdString(), Folder.Path("30.avi"));
    EXPECT_EQ(Fake.shell.Opened, std::vector<std::string>{Folder.Folder()});
    EXPECT_EQ(Fake.sound.Played, std::vector<std::string>{Folder.Path("OK.wav")});
}

TEST_F(FixRunWindow, EmptyQueueDoesNothing) {
    RunWith();
    EXPECT_TRUE(Fake.shell.Opened.empty());
    EXPECT_TRUE(Fake.sound.Played.empty());
    ExpectIdle();
}

// A stop clicked at the first pump ends the run after its current step.
TEST_F(FixRunWindow, StopButtonEndsTheRunAfterTheCurrentStep) {
    const std::string input = MakeFile("big.mpg", 200 * 1024);
    AddFiles({input});
    RunWith([this] { QTest::mouseClick(Find<QPushButton>("StopButton"), Qt::LeftButton); });
    // For this file, the partial copy holds exactly the first 1025 input bytes written before the
    // stop.
    EXPECT_EQ(ReadWhole(Folder.Path("[Fixed]big.mpg")), ReadWhole(input).substr(0, 1025));
    // A file whose run was stopped keeps the queued icon, yet the sound still plays once.
    EXPECT_EQ(Icon(0), TQueueModel::QueuedIcon);
    EXPECT_EQ(Fake.sound.Played.size(), 1u);
    ExpectIdle();
}

// During the run, every way of deleting is tried, and a file is added to see whether the live run
// picks it up.
TEST_F(FixRunWindow, DuringARunDeleteIsRefusedAndAddedRowsWait) {
    const std::string first = MakeFile("first.mp4", 50 * 1024);
    const std::string late = MakeFile("late.mp4", 1000);
    AddFiles({first});
    bool deleteEnabled = true;
    RunWith([&] {
        Lv->selectAll();
        Find<QAction>("DeleteFile1")->trigger();
        QTest::mouseClick(Find<QToolButton>("ToolButton2"), Qt::LeftButton);
        QTest::keyClick(&MainForm(), Qt::Key_F3);
        deleteEnabled = Find<QAction>("DeleteFile1")->isEnabled();
        // The late file is added while the first is still being copied.
        AddFiles({late});
    });
    EXPECT_FALSE(deleteEnabled);
    ASSERT_EQ(RowCount(Lv), 2);
    EXPECT_EQ(Icon(0), TQueueModel::DoneIcon);
    EXPECT_EQ(Icon(1), TQueueModel::QueuedIcon);
    // The late row is numbered "2" and keeps the queued icon, so the run that was already going
    // never copied it.
    EXPECT_EQ(RowText(Lv, 1, 0), "2");
    EXPECT_EQ(ReadWhole(Folder.Path("[Fixed]first.mp4")), ReadWhole(first));
    EXPECT_TRUE(ReadWhole(Folder.Path("[Fixed]late.mp4")).empty());
    ExpectIdle();

    // Once the window is idle, deleting a row works again.
    SelectRows(Lv, {0});
    Find<QAction>("DeleteFile1")->trigger();
    EXPECT_EQ(RowCount(Lv), 1);
}

// The run takes the output options once per file: a change confirmed in the middle of a file
// leaves that file's copy alone and holds from the next file on, as the dialog says.
TEST_F(FixRunWindow, OptionsConfirmedDuringARunApplyFromTheNextFile) {
    const std::string first = MakeFile("first.mp4", 200 * 1024);
    MakeFile("second.mp4", 10 * 1024);
    AddFiles({first, Folder.Path("second.mp4")});
    bool noticeShown = false;
    bool answered = false;
    RunWith([&] {
        // ModalAnswer answers the preferences dialog from inside its modal loop. The answer
        // records that the run notice is shown, picks the no-copy option and confirms.
        ModalAnswer answer([&](QWidget* modal) {
            noticeShown = modal->findChild<QWidget*>("RunNotice")->isVisible();
            modal->findChild<QAbstractButton*>("RadioButtonNoCreateFile")->click();
            modal->findChild<QAbstractButton*>("Button2")->click();
        });
        Find<QAction>("Preferences1")->trigger();
        answered = answer.Answered();
    });
    EXPECT_TRUE(answered);
    EXPECT_TRUE(noticeShown);
    EXPECT_FALSE(MainForm().State().OutputOptions.CreateNewOutputFile);
    // The first file's copy is whole, because the change was confirmed mid-file.
    EXPECT_EQ(ReadWhole(Folder.Path("[Fixed]first.mp4")), ReadWhole(first));
    // The second file gets no copy yet still gets the Done icon, because the run read it through
    // without writing.
    EXPECT_FALSE(std::filesystem::exists(Folder.Path("[Fixed]second.mp4")));
    EXPECT_EQ(Icon(1), TQueueModel::DoneIcon);
    ExpectIdle();
}

// Every start path is tried during the run: the action, F5, F6 and ToolButton4.
TEST_F(FixRunWindow, ASecondStartDuringARunIsIgnored) {
    AddFiles({MakeFile("a.rm", 50 * 1024)});
    RunWith([this] {
        Find<QAction>("menuFix")->trigger();
        QTest::keyClick(&MainForm(), Qt::Key_F5);
        QTest::keyClick(&MainForm(), Qt::Key_F6);
        QTest::mouseClick(Find<QToolButton>("ToolButton4"), Qt::LeftButton);
    });
    // A single sound and a single folder opening show that only one run took place.
    EXPECT_EQ(Fake.sound.Played.size(), 1u);
    EXPECT_EQ(Fake.shell.Opened.size(), 1u);
    EXPECT_EQ(Icon(0), TQueueModel::DoneIcon);
}

// The same input is queued twice, so a close during the first file leaves the second never
// started.
TEST_F(FixRunWindow, ClosingDuringARunStopsItThenRunsTheCloseSequence) {
    const std::string input = MakeFile("clip.flv", 80 * 1024);
    AddFiles({input, input});
    RunWith([this] { MainForm().close(); });
    EXPECT_FALSE(MainForm().isVisible());
    // Only the bytes written before the close are in the copy, and option.ini is still written by
    // the close sequence.
    EXPECT_EQ(ReadWhole(Folder.Path("[Fixed]clip.flv")), ReadWhole(input).substr(0, 1025));
    EXPECT_FALSE(ReadWhole(Folder.Path("option.ini")).empty());
    EXPECT_TRUE(Fake.shell.Opened.empty());
    EXPECT_TRUE(Fake.sound.Played.empty());
    ExpectIdle();
}

// The second queued file does not exist, so the run fails on it.
TEST_F(FixRunWindow, AFailureIsReportedAfterTheRunIsIdleAgain) {
    AddFiles({MakeFile("here.avi", 4096), Folder.Path("gone.avi")});
    RunWith();
    // The report is collected after RunWith returns, meaning it was shown only once the window was
    // idle.
    ASSERT_EQ(ReportsSinceShown(),
              std::vector<std::string>{"File not found\n" + Folder.Path("gone.avi")});
    ExpectIdle();
    // Even the file before the failure keeps the queued icon, and no folder is opened and no sound
    // played.
    EXPECT_EQ(Icon(0), TQueueModel::QueuedIcon);
    EXPECT_TRUE(Fake.shell.Opened.empty());
    EXPECT_TRUE(Fake.sound.Played.empty());
}

// Two runs over the same 10 and 20 KiB files: each run's count and bar cover that run alone, so
// they total 30 KiB, not 60.
TEST_F(FixRunWindow, ASecondRunStartsTheRunBarAgain) {
    AddFiles({MakeFile("10.avi", 10 * 1024), MakeFile("20.avi", 20 * 1024)});
    RunWith();
    RunWith();
    EXPECT_TRUE(ReportsSinceShown().empty());
    EXPECT_EQ(MainForm().State().FixRun.DoneKiB, 30);
    const QProgressBar* ProgressBar2 = Find<QProgressBar>("ProgressBar2");
    EXPECT_EQ(ProgressBar2->maximum(), 30);
    EXPECT_EQ(ProgressBar2->value(), 30);
}

} // namespace
