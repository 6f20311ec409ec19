/*
 * Tests that TRunAnnouncer turns run progress and run ends into messages on a fake desktop bus.
 * Progress becomes a launcher-entry Update signal addressed by the desktop file. An end becomes a
 * freedesktop Notify call, but only when the window is inactive. All tests share one announcer and
 * its Bus.Sent record, so the looped cases clear it between runs.
 */
#include "queue/RunAnnouncer.h"

#include "platform/doubles/FakePlatform.h"

#include <QVariantMap>
#include <gtest/gtest.h>

namespace {

using Outcome = TRunAnnouncer::Outcome;

class RunAnnouncer : public testing::Test {
protected:
    FakeDesktopBus Bus;
    const TMessageList Messages = CreateMessageList();
    // Declared after Bus and Messages so both are built before the announcer that is given them.
    // Its id yields the launcher path and the desktop-file URI checked below.
    TRunAnnouncer Announcer{Bus, "org.example.Velmora", Messages};
};

TEST_F(RunAnnouncer, ProgressGoesToTheLauncherEntryOfTheDesktopFile) {
    Announcer.ShowProgress(0.25);
    Announcer.HideProgress();

    ASSERT_EQ(Bus.Sent.size(), 2u);
    for (const FakeDesktopBus::Message& message : Bus.Sent) {
        EXPECT_TRUE(message.Service.isEmpty()); // a signal
        // The path is the id with each dot turned into a slash, then "/LauncherEntry":
        // "org.example.Velmora" gives "/org/example/Velmora/LauncherEntry".
        EXPECT_EQ(message.Path, "/org/example/Velmora/LauncherEntry");
        EXPECT_EQ(message.Interface, "com.canonical.Unity.LauncherEntry");
        EXPECT_EQ(message.Member, "Update");
        ASSERT_EQ(message.Arguments.size(), 2);
        EXPECT_EQ(message.Arguments[0], "application://org.example.Velmora.desktop");
    }
    EXPECT_EQ(Bus.Sent[0].Arguments[1].toMap(),
              (QVariantMap{{"progress", 0.25}, {"progress-visible", true}}));
    // Hiding also resets progress to 0.0 rather than only clearing visibility.
    EXPECT_EQ(Bus.Sent[1].Arguments[1].toMap(),
              (QVariantMap{{"progress", 0.0}, {"progress-visible", false}}));
}

// With the window active, no end is sent, whatever the outcome, a failure included.
TEST_F(RunAnnouncer, AnEndWhileTheWindowIsActiveIsNotNotified) {
    Announcer.RunEnded(Outcome::Finished, 3, "", true);
    Announcer.RunEnded(Outcome::Failed, 3, "Disk full", true);
    EXPECT_TRUE(Bus.Sent.empty());
}

TEST_F(RunAnnouncer, AnEndWhileTheWindowIsInactiveIsNotifiedWithHowItEnded) {
    struct Case {
        Outcome outcome;
        int files;
        std::string error;
        const char* summary;
        const char* body;
    };
    // The body depends on the outcome and count: one finished file gets text without a number,
    // three get it with the count, and a stop ignores the count. A failure's error, newline and
    // path included, becomes the body unchanged.
    const Case cases[] = {
        {Outcome::Finished, 1, "", "检查修复完成", "文件已完成。"},
        {Outcome::Finished, 3, "", "检查修复完成", "全部 3 个文件已完成。"},
        {Outcome::Stopped, 3, "", "检查修复已停止", "运行在结束前被停止。"},
        {Outcome::Failed, 2, "Disk full\n/media/out/[Fixed]a.avi", "检查修复失败",
         "Disk full\n/media/out/[Fixed]a.avi"},
    };
    for (const Case& c : cases) {
        // Each case must see only its own Notify.
        Bus.Sent.clear();
        Announcer.RunEnded(c.outcome, c.files, c.error, false);
        ASSERT_EQ(Bus.Sent.size(), 1u) << c.summary;
        const FakeDesktopBus::Message& sent = Bus.Sent[0];
        EXPECT_EQ(sent.Service, "org.freedesktop.Notifications");
        EXPECT_EQ(sent.Path, "/org/freedesktop/Notifications");
        EXPECT_EQ(sent.Interface, "org.freedesktop.Notifications");
        EXPECT_EQ(sent.Member, "Notify");
        // Notify(s app_name, u replaces_id, s app_icon, s summary, s body, as actions,
        //        a{sv} hints, i expire_timeout)
        const QVariantList& a = sent.Arguments;
        ASSERT_EQ(a.size(), 8);
        EXPECT_EQ(a[0], "Velmora");
        // replaces_id must be a variant holding uint, matching the D-Bus "u" type; 0 asks for a
        // new notification rather than replacing one.
        EXPECT_EQ(a[1].metaType(), QMetaType::fromType<uint>());
        EXPECT_EQ(a[1].toUInt(), 0u);
        EXPECT_EQ(a[2], "org.example.Velmora");
        EXPECT_EQ(a[3].toString().toStdString(), c.summary);
        EXPECT_EQ(a[4].toString().toStdString(), c.body);
        EXPECT_EQ(a[5].toStringList(), QStringList{});
        EXPECT_EQ(a[6].toMap(), (QVariantMap{{"desktop-entry", "org.example.Velmora"}}));
        EXPECT_EQ(a[7].metaType(), QMetaType::fromType<int>());
        // -1 leaves the expiry to the notification server.
        EXPECT_EQ(a[7].toInt(), -1);
    }
}

} // namespace
