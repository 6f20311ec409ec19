/*
 * Checks that a run notices an input whose bytes change while it runs. A pump hook on the
 * recording display runs a shell command in a child process at a chosen moment, and the command
 * appends to, truncates or rewrites the input. When copies are made, the row must fail with the
 * input's path in the error and no copy left, whether or not copies are read back. A run that only
 * reads the input lets the change pass.
 */
#include "FixRunHarness.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace {

// Runs the shell script in a child process with the path as $1, and waits for it.
void InChild(const char* script, const std::string& path) {
    QProcess child;
    // "sh" fills $0, so the path arrives as $1, the name each script quotes.
    child.start("/bin/sh", {"-c", script, "sh", QString::fromStdString(path)});
    // An ASSERT here returns only from this helper, though the failure still marks the test; ten
    // seconds bound the wait.
    ASSERT_TRUE(child.waitForFinished(10'000));
    ASSERT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
}

struct Change {
    const char* name;
    const char* script;
};

const Change changes[] = {
    {"appended", "head -c 3000 /dev/urandom >> \"$1\""},
    {"truncated", "truncate -s 20000 \"$1\""},
    // Same length, new change time; the change time moves with the clock's tick, so the child
    // lets one pass since the file was made.
    {"rewritten in place",
     "sleep 0.05; printf x | dd of=\"$1\" bs=1 seek=100 conv=notrunc status=none"},
};

TEST(FixRunChangedInput, AnInputChangedWhileItIsCopiedFailsItsRowAndLeavesNoCopy) {
    for (const Change& change : changes) {
        for (const bool verify : {false, true}) {
            SCOPED_TRACE(testing::Message() << change.name << (verify ? ", verified" : ""));
            FixRunHarness run;
            run.Options.VerifyCopies = verify;
            const std::string input = run.MakeFile("growing.mp4", 200 * 1024);
            run.Queue(input);
            run.Queue(run.MakeFile("later.mp4", 5000, 2));
            // The 200 KiB input is still being copied at pump 2, so the change lands in the middle
            // of the copy.
            run.Display.OnPump = [&](int pump) {
                if (pump == 2) {
                    InChild(change.script, input);
                }
            };
            EXPECT_EQ(run.Run(), "The input changed while it was copied\n" + input);
            ASSERT_TRUE(run.Rows.Rows[0].Result);
            EXPECT_EQ(run.Rows.Rows[0].Result->Outcome, FileOutcome::Failed);
            // The failure ends the run, so the second row is never done.
            EXPECT_FALSE(run.Rows.Rows[1].Done);
            // Only the two inputs remain: neither has a copy under any name.
            EXPECT_EQ(Entries(run.Folder()),
                      (std::vector<std::string>{"growing.mp4", "later.mp4"}));
            EXPECT_TRUE(run.Platform.sound.Played.empty());
        }
    }
}

TEST(FixRunChangedInput, WithoutCopiesTheInputIsOnlyReadThrough) {
    FixRunHarness run;
    run.Options.CreateNewOutputFile = false;
    const std::string input = run.MakeFile("growing.mp4", 200 * 1024);
    run.Queue(input);
    run.Display.OnPump = [&](int pump) {
        if (pump == 2) {
            InChild(changes[0].script, input);
        }
    };
    EXPECT_EQ(run.Run(), "");
    EXPECT_TRUE(run.Rows.Rows[0].Done);
}

// A change during the read-back is found by the read-back itself, whichever file is longer.
TEST(FixRunChangedInput, TheReadBackComparesWholeLengthsBothWays) {
    // 3 MiB plus 5 bytes is 3145733. Appending 3000 makes the input 3148733 bytes, and truncating
    // to 1572864 makes it shorter than the copy.
    constexpr std::int64_t size = (std::int64_t(3) << 20) + 5;
    struct Case {
        const char* script;
        std::string error;
    };
    const Case cases[] = {
        {"head -c 3000 /dev/urandom >> \"$1\"",
         "The copy ends at byte 3145733, before the input's end at byte 3148733"},
        {"truncate -s 1572864 \"$1\"", "The copy is longer than the input, which ends at byte "
                                       "1572864"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        FixRunHarness run;
        run.Options.VerifyCopies = true;
        const std::string input = run.MakeFile("a.mkv", size);
        run.Queue(input);
        bool changed = false;
        run.Display.OnPump = [&](int) {
            // The first pump during the read-back changes the input, and changed keeps it to a
            // single change.
            if (run.Display.Verifying && !changed) {
                changed = true;
                InChild(c.script, input);
            }
        };
        EXPECT_EQ(run.Run(), c.error + "\n" + run.Folder() + "[Fixed]a.mkv");
        EXPECT_TRUE(changed);
        // The failed read-back removes the copy it was checking.
        EXPECT_FALSE(Exists(run.Folder() + "[Fixed]a.mkv"));
    }
}

} // namespace
