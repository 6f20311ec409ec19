/*
 * Window tests for the line that reports how a fix run ended. After a run it shows a tally text
 * and an open-output button, the button only when copies went to a named folder. The line stays
 * until the next run starts and clears it. It also keeps beside Label2 and within Lv's right edge
 * at several window widths.
 */
#include "app/gui/Unit1.h"
#include "queue/gui/RunEndLine.h"
#include "support/ProgramFixture.h"

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>
#include <filesystem>

namespace {

class RunEndLineWindow : public ProgramFixture {
protected:
    void SetUp() override {
        StartAndShow();
        // Looked up once the window is shown; every test uses both.
        Line = Find<TRunEndLine>("RunEndLine");
        Button = Find<QPushButton>("OpenOutputButton");
    }
    // The tests read results right after this returns, so the run has completed inside trigger().
    void Run() { Find<QAction>("menuFix")->trigger(); }

    TRunEndLine* Line = nullptr;
    QPushButton* Button = nullptr;
};

TEST_F(RunEndLineWindow, SaysWhatTheRunDidAndOpensTheOutputFolder) {
    const std::string out = Folder.Path("out");
    std::filesystem::create_directory(out);
    // Copies are on, with out as their folder, so the text names out and the button shows.
    MainForm().State().OutputOptions = {true, 1, out};
    AddFiles({MakeFile("a.mp3", 3000), MakeFile("b.mp3", 10)});
    EXPECT_TRUE(Line->Text().isEmpty());
    EXPECT_FALSE(Button->isVisibleTo(Line));
    Run();
    EXPECT_EQ(Line->Text().toStdString(), "2 个文件完成，副本在 " + out);
    EXPECT_TRUE(Button->isVisibleTo(Line));
    // The end of the run is the one it always was: the first row's folder, then the sound.
    ASSERT_EQ(Fake.shell.Opened.size(), 1u);
    EXPECT_EQ(Fake.shell.Opened[0], Folder.Folder());
    EXPECT_EQ(Fake.sound.Played.size(), 1u);
    // The button opens the copies' folder, recorded as the second opened path.
    Button->click();
    ASSERT_EQ(Fake.shell.Opened.size(), 2u);
    EXPECT_EQ(Fake.shell.Opened[1], out);

    // The line stays until the next run starts.
    AddFiles({MakeFile("c.mp3", 10)});
    EXPECT_FALSE(Line->Text().isEmpty());
    QString during = "not seen";
    // A zero-delay timer fires at the run's first event processing, capturing the line mid-run. If
    // it never fires, during keeps "not seen" and the check below fails.
    QTimer::singleShot(0, &MainForm(), [&] { during = Line->Text(); });
    MainForm().State().OutputOptions = {false, 0, out};
    Run();
    EXPECT_TRUE(during.isEmpty());
    // All three queued files run again; with copies off, no folder is named and the button hides.
    EXPECT_EQ(Line->Text(), "3 个文件完成，未创建副本");
    EXPECT_FALSE(Button->isVisibleTo(Line));
}

TEST_F(RunEndLineWindow, AFailureIsSaidWithTheRowsNotReached) {
    MainForm().State().OutputOptions = {true, 0, Folder.Folder()};
    // gone.mp3 is never made, so the run errors. No file counts as done and all three are reported
    // as not reached, and the button stays hidden even with copies on.
    AddFiles({MakeFile("a.mp3", 10), Folder.Path("gone.mp3"), MakeFile("c.mp3", 10)});
    Run();
    EXPECT_EQ(Line->Text(), "0 个文件完成，运行出错，3 个未处理");
    EXPECT_FALSE(Button->isVisibleTo(Line));
}

// Beside the company label, inside the list's width, above nothing: no spec control moves.
TEST_F(RunEndLineWindow, LiesBesideTheCompanyLabel) {
    const QWidget* label = Find<QWidget>("Label2");
    const QWidget* list = Find<QWidget>("Lv");
    for (const int width : {528, 572, 900}) {
        MainForm().resize(width, 472);
        // Lets the layout apply the resize before the geometries are read.
        QCoreApplication::processEvents();
        EXPECT_EQ(Line->y(), label->y());
        EXPECT_GE(Line->x(), label->geometry().right() + 1);
        // The right edges match, so the line never reaches past the list.
        EXPECT_EQ(Line->geometry().right(), list->geometry().right());
        EXPECT_FALSE(Line->geometry().intersects(list->geometry()));
        EXPECT_FALSE(Line->geometry().intersects(Find<QWidget>("FaceIco")->geometry()));
    }
}

} // namespace
