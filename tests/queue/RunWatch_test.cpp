/*
 * Window tests for what a running fix shows. The time-left label sits in Panel1 to the right of
 * Edit2, and the launcher entry shows progress, then hides it. A notification is sent only when
 * the run ends while another window is active. An empty queue sends no bus message at all.
 */
#include "app/gui/Unit1.h"
#include "support/ProgramFixture.h"

#include <QAction>
#include <QLabel>
#include <QRegularExpression>
#include <QTest>
#include <QThread>
#include <QTimer>

namespace {

class RunWatch : public ProgramFixture {
protected:
    void SetUp() override { StartAndShow(); }
    // Runs with F5's command; the run's first message pump waits first, so the run has been
    // going for more than half a second at its next steps.
    void RunSlowly() {
        // The zero-delay timer is queued before the run and fires inside its first event
        // processing. It sleeps 700 ms, so the elapsed time is already past the half second below
        // which the time-left text stays empty.
        QTimer::singleShot(0, &MainForm(), [] { QThread::msleep(700); });
        Find<QAction>("menuFix")->trigger();
    }
    // Keeps only the launcher signals, leaving out any Notify calls.
    std::vector<FakeDesktopBus::Message> LauncherUpdates() const {
        std::vector<FakeDesktopBus::Message> updates;
        for (const auto& message : Fake.bus.Sent) {
            if (message.Interface == "com.canonical.Unity.LauncherEntry") {
                updates.push_back(message);
            }
        }
        return updates;
    }
};

TEST_F(RunWatch, TheTimeLeftIsShownRightOfTheDigitLineAndTheLauncherFollowsTheRun) {
    AddFiles({MakeFile("long.mpg", 300 * 1024)});
    RunSlowly();

    const QLabel* label = Find<QLabel>("TimeLeftLabel");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->parentWidget()->objectName(), "Panel1");
    const QRect digits = Find<QWidget>("Edit2")->geometry();
    EXPECT_GT(label->geometry().left(), digits.right());
    EXPECT_LE(label->geometry().right(), label->parentWidget()->width());
    // Expects a speed with an optional single decimal and a K, M or G unit, a middle dot, then the
    // remaining minutes and seconds.
    EXPECT_TRUE(
        QRegularExpression(QString::fromUtf8(R"(^\d+(\.\d)? [KMG]B/s \x{b7} 剩余 \d+:\d\d$)"))
            .match(label->text())
            .hasMatch())
        << label->text().toStdString();

    const auto updates = LauncherUpdates();
    // At least one update showing progress and one hiding it.
    ASSERT_GE(updates.size(), 2u);
    const QVariantMap shown = updates.front().Arguments[1].toMap();
    EXPECT_TRUE(shown["progress-visible"].toBool());
    EXPECT_GT(shown["progress"].toDouble(), 0.0);
    EXPECT_LE(shown["progress"].toDouble(), 1.0);
    // The last update hides the progress once the run is over.
    EXPECT_FALSE(updates.back().Arguments[1].toMap()["progress-visible"].toBool());
    // The window was active: no notification.
    for (const auto& message : Fake.bus.Sent) {
        EXPECT_NE(message.Member, "Notify");
    }
}

TEST_F(RunWatch, ARunThatEndsBehindAnotherWindowIsNotified) {
    AddFiles({MakeFile("a.avi", 4 * 1024), MakeFile("b.avi", 2 * 1024)});
    // This window takes focus so the main form is inactive when the run ends.
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    ASSERT_FALSE(MainForm().isActiveWindow());

    Find<QAction>("menuFix")->trigger();

    ASSERT_FALSE(Fake.bus.Sent.empty());
    // The notification comes after every launcher update, so it is the last message.
    const FakeDesktopBus::Message& last = Fake.bus.Sent.back();
    EXPECT_EQ(last.Member, "Notify");
    EXPECT_EQ(last.Arguments[3], QString::fromUtf8("检查修复完成"));
    EXPECT_EQ(last.Arguments[4], QString::fromUtf8("全部 2 个文件已完成。"));
}

TEST_F(RunWatch, AnEmptyQueueSendsNothing) {
    // No file runs, so neither a launcher update nor a notification is sent.
    Find<QAction>("menuFix")->trigger();
    EXPECT_TRUE(Fake.bus.Sent.empty());
}

} // namespace
