/*
 * Tests the splash window shown while the main window starts: how long it stays, how it is placed
 * and drawn, which edition's picture it uses, and how a missing picture or a failing key store is
 * handled. ShowAndEndSplash polls with a zero-interval timer while Show runs; once the splash
 * timer is active it records the splash's state and calls TimerSplashTimer as the tick would, so
 * Show returns without waiting out the interval. The fixture clears QuickSplash so the real
 * intervals apply; one case sets it again.
 */
#include "app/gui/Unit1.h"
#include "app/gui/UnitSplash.h"
#include "platform/gui/WindowTag.h"
#include "support/ProgramFixture.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <fstream>

namespace {

// What the splash looked like when the wait for it began.
struct SplashSeen {
    bool seen = false;
    int interval = 0;
    // Milliseconds left on the splash timer when the wait was seen.
    int remaining = 0;
    bool shown = false;
    QRect geometry;
    QRect picture;
    QImage pixels;
};

class Splash : public ProgramFixture {
protected:
    // Cleared so each case sees the intervals the program sets; the last case sets it to see an
    // interval already over.
    Splash() { QuickSplash = false; }

    TFormSplash& FormSplash() const { return *Program->Windows().FormSplash; }
    QTimer& TimerSplash() const { return *Find<QTimer>("TimerSplash"); }

    // Left half yellow and right half dark blue, so a grab shows whether the picture fills the
    // window and which way round it is drawn.
    void MakeSplashPicture(const std::string& shortName, QSize size) const {
        QDir(QString::fromStdString(Folder.Folder())).mkpath("Image");
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(Qt::darkBlue);
        QPainter(&picture).fillRect(0, 0, size.width() / 2, size.height(), Qt::yellow);
        ASSERT_TRUE(picture.save(QString::fromStdString(PicturePath(shortName)), "JPG", 95));
    }
    std::string PicturePath(const std::string& shortName) const {
        return Folder.Path("Image/" + shortName + ".jpg");
    }

    // Shows the main window and looks at the splash once the show sequence waits for it, then
    // ends the wait as the timer's tick would.
    SplashSeen ShowAndEndSplash() {
        SplashSeen seen;
        QTimer watch;
        // Runs whenever Show serves the event loop; ticks before the splash timer starts do
        // nothing.
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (!TimerSplash().isActive()) {
                return;
            }
            // Stopping the watch first makes it record only once.
            watch.stop();
            seen.seen = true;
            seen.interval = TimerSplash().interval();
            seen.remaining = TimerSplash().remainingTime();
            seen.shown = FormSplash().isVisible();
            seen.geometry = FormSplash().geometry();
            seen.picture = FormSplash().Image1->geometry();
            seen.pixels = FormSplash().grab().toImage();
            // Ends the wait directly; the checks after Show expect this to have stopped the timer
            // and hidden the splash.
            MainForm().TimerSplashTimer();
        });
        watch.start(0);
        Show();
        EXPECT_TRUE(seen.seen);
        EXPECT_FALSE(TimerSplash().isActive());
        EXPECT_FALSE(FormSplash().isVisible());
        return seen;
    }
};

TEST_F(Splash, AFirstRunKeepsTheSplashFor4000Ms) {
    MakeSplashPicture("Velmora", {200, 100});
    Start();
    EXPECT_TRUE(MainForm().State().IsFirstRun);
    // The start itself writes the marker: FirstRun is already "false" and Path begins with the
    // program folder, while the state still counts this as a first run.
    const auto& values = Fake.registry.Keys["Software/Velmora"];
    EXPECT_EQ(values.at("FirstRun").Text, "false");
    EXPECT_EQ(values.at("Path").Text.rfind(Folder.Folder(), 0), 0u);
    const SplashSeen seen = ShowAndEndSplash();
    EXPECT_EQ(seen.interval, 4000);
    // Counted from when the timer was enabled, before the windows were filled.
    EXPECT_GT(seen.remaining, 1000);
    EXPECT_LE(seen.remaining, 4000);
    EXPECT_TRUE(seen.shown);
}

TEST_F(Splash, ALaterRunKeepsItFor1000Ms) {
    MakeSplashPicture("Velmora", {200, 100});
    // A stored "false" makes this start a later one.
    Fake.registry.Keys["Software/Velmora"]["FirstRun"] = {true, "false"};
    Start();
    EXPECT_FALSE(MainForm().State().IsFirstRun);
    const SplashSeen seen = ShowAndEndSplash();
    EXPECT_EQ(seen.interval, 1000);
    EXPECT_GT(seen.remaining, 0);
    EXPECT_LE(seen.remaining, 1000);
    EXPECT_TRUE(seen.shown);
}

TEST_F(Splash, FirstRunInAnotherCaseCountsAsNotYetRun) {
    for (const char* held : {"False", "FALSE"}) {
        SCOPED_TRACE(held);
        Fake.registry.Keys["Software/Velmora"]["FirstRun"] = {true, held};
        Start();
        EXPECT_TRUE(MainForm().State().IsFirstRun);
        EXPECT_EQ(Fake.registry.Keys["Software/Velmora"]["FirstRun"].Text, "false");
        EXPECT_EQ(ShowAndEndSplash().interval, 4000);
        // Ends this program so the next pass starts a fresh one against the same fake store.
        Program.reset();
    }
}

TEST_F(Splash, TheWindowIsExactlyItsPictureCentredOnTheScreen) {
    MakeSplashPicture("Velmora", {500, 300});
    Start();
    EXPECT_EQ(WindowTag(FormSplash()), 9999);
    EXPECT_TRUE(FormSplash().windowFlags() & Qt::FramelessWindowHint);
    const SplashSeen seen = ShowAndEndSplash();
    EXPECT_EQ(seen.geometry.size(), QSize(500, 300));
    EXPECT_EQ(seen.picture, QRect(0, 0, 500, 300));
    const QRect screen = FormSplash().screen()->availableGeometry();
    // The splash's centre is at most 1 pixel off the available screen's centre, in x and y
    // together.
    EXPECT_LE((seen.geometry.center() - screen.center()).manhattanLength(), 1);
    // The picture fills the window: yellow on the left, blue on the right.
    ASSERT_EQ(seen.pixels.size(), QSize(500, 300));
    // x 100 lies in the yellow half and x 400 in the blue half; the loose thresholds leave room
    // for JPEG loss.
    EXPECT_GT(qRed(seen.pixels.pixel(100, 150)), 200);
    EXPECT_GT(qBlue(seen.pixels.pixel(400, 150)), 100);
    EXPECT_LT(qRed(seen.pixels.pixel(400, 150)), 60);
}

TEST_F(Splash, EachEditionShowsThePictureOfItsShortName) {
    MakeSplashPicture("Velmora", {300, 200});
    MakeSplashPicture("Korvane", {320, 180});
    // With this Initialize.ini the start takes the second picture's 320 by 180 size and makes only
    // the second short name's key.
    std::ofstream(Folder.Path("Initialize.ini")) << "[Program]\nSoftware=34526545\n";
    Start();
    EXPECT_EQ(ShowAndEndSplash().geometry.size(), QSize(320, 180));
    ASSERT_EQ(Fake.registry.Keys.count("Software/Korvane"), 1u);
    EXPECT_EQ(Fake.registry.Keys.count("Software/Velmora"), 0u);
}

TEST_F(Splash, AMissingOrDamagedPictureShowsNoSplashAndNoErrorAndStillWaits) {
    for (const bool damaged : {false, true}) {
        SCOPED_TRACE(damaged);
        if (damaged) {
            QDir(QString::fromStdString(Folder.Folder())).mkpath("Image");
            // Text at the picture's path that the loader cannot turn into a picture.
            std::ofstream(PicturePath("Velmora")) << "\xFF\xD8 not a picture";
        }
        // A stored "false" fixes the interval at 1000, so the check below shows the wait still
        // runs without a splash.
        Fake.registry.Keys["Software/Velmora"]["FirstRun"] = {true, "false"};
        Start();
        const SplashSeen seen = ShowAndEndSplash();
        EXPECT_FALSE(seen.shown);
        EXPECT_EQ(seen.interval, 1000);
        // Only the missing face icons of the test folder are reported.
        ASSERT_EQ(Fake.errors.Reports.size(), 1u);
        EXPECT_NE(Fake.errors.Reports[0].find("SystemIco"), std::string::npos);
        // Cleared together with the program reset so the next pass counts only its own reports.
        Fake.errors.Reports.clear();
        Program.reset();
    }
}

TEST_F(Splash, ARegistryThatCannotBeWrittenIsReportedAndTheStartGoesOn) {
    MakeSplashPicture("Velmora", {200, 100});
    // The failing store yields one report, the key creation error, and IsFirstRun false; no face
    // picture is decoded, yet the splash still shows for the later-run interval.
    Fake.registry.Failing = true;
    Start();
    ASSERT_EQ(Fake.errors.Reports.size(), 1u);
    EXPECT_EQ(Fake.errors.Reports[0], "Failed to create key Software/Velmora");
    EXPECT_FALSE(MainForm().State().IsFirstRun);
    // The create sequence ended there: no face picture was loaded.
    EXPECT_TRUE(Fake.jpeg.Decoded.empty());
    const SplashSeen seen = ShowAndEndSplash();
    EXPECT_EQ(seen.interval, 1000);
    EXPECT_TRUE(seen.shown);
    EXPECT_TRUE(MainForm().isVisible());
}

// Interval 0 stands for show steps that took longer than the interval.
TEST_F(Splash, AnIntervalAlreadyOverWhenTheWaitBeginsHidesTheSplashAtOnce) {
    MakeSplashPicture("Velmora", {200, 100});
    // By the time Show reaches the wait the timer is no longer active and the splash is hidden,
    // though the window kept the picture's size.
    QuickSplash = true;
    Start();
    Show();
    EXPECT_FALSE(TimerSplash().isActive());
    EXPECT_FALSE(FormSplash().isVisible());
    EXPECT_EQ(FormSplash().size(), QSize(200, 100));
}

TEST_F(Splash, PathFollowsTheProgramFolderAndFirstRunStays) {
    // A marker pointing elsewhere with FirstRun already "false": the start rewrites Path to the
    // current program folder but keeps FirstRun and counts as a later run.
    Fake.registry.Keys["Software/Velmora"] = {{"Path", {true, "/old/place/velmora"}},
                                              {"FirstRun", {true, "false"}}};
    Start();
    const auto& values = Fake.registry.Keys["Software/Velmora"];
    EXPECT_NE(values.at("Path").Text, "/old/place/velmora");
    EXPECT_EQ(values.at("Path").Text.rfind(Folder.Folder(), 0), 0u);
    EXPECT_EQ(values.at("FirstRun").Text, "false");
    EXPECT_FALSE(MainForm().State().IsFirstRun);
}

} // namespace
