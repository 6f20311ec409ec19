/*
 * Runs each listed fault against a run whose first row is a plain file and whose second row fails.
 * Each case then checks the same end state: the error's first line and the failing path, activity
 * shown then hidden, no descriptor left open, and the first copy done only when the fault struck
 * after measuring. Nothing else may be added to the folder, and no folder is opened or sound
 * played. A fault shapes the queued file, swaps it through a hook at a chosen moment, or lowers a
 * process limit that is lifted before the checks.
 */
#include "FixRunHarness.h"
#include "SystemFaults.h"

#include "platform/ProcessSignals.h"
#include "support/Unprivileged.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Undone after the run, before the checks.
struct Faults {
    // Set only from inside a fault. Resetting it restores the limit, so the checks open and read
    // files under the normal one.
    std::optional<ScopedLimit> limit;
    void Undo() { limit.reset(); }
};

struct FailureCase {
    const char* name;
    // Queues "first" (done before the failure when firstDone) and the failing file.
    std::function<void(FixRunHarness&, Faults&)> arrange;
    const char* expected;
    // The file the error names on its second line, inside the run's folder.
    const char* failingFile;
    // Also tells whether the fault struck after measuring; when false, nothing was copied.
    bool firstDone;
    // File modes are part of the fault: run as a user they stop.
    bool unprivileged = false;
};

void PrintTo(const FailureCase& c, std::ostream* out) {
    *out << c.name;
}

// Makes the failure when the second file starts, after the first one's copy.
void WhenSecondStarts(FixRunHarness& run, std::function<void()> fault) {
    // Captures run by reference and fault by value: the hook outlives arrange's frame, so it keeps
    // its own copy of the callable.
    run.Display.OnLabel = [&run, fault](const std::string& path) {
        if (path == run.Folder() + "second") {
            fault();
        }
    };
}

// A second file that is no regular file, made by make at its path.
FailureCase NotAFile(const char* name, std::function<void(const std::string&)> make) {
    // Each of these files fails while the run measures, before the first copy, hence firstDone
    // false.
    return {name,
            [make](FixRunHarness& run, Faults&) {
                make(run.Folder() + "second");
                run.Queue(run.Folder() + "second");
            },
            "File access denied", "second", false};
}

const FailureCase failureCases[] = {
    {"missing input", [](FixRunHarness& run, Faults&) { run.Queue(run.Folder() + "missing.avi"); },
     "File not found", "missing.avi", false},
    {"missing folder of the input",
     [](FixRunHarness& run, Faults&) { run.Queue(run.Folder() + "nofolder/clip.avi"); },
     "Invalid filename", "nofolder/clip.avi", false},
    {"input deleted between measuring and copying",
     [](FixRunHarness& run, Faults&) {
         run.Queue(run.MakeFile("second", 5000));
         // Measuring has already seen the file; it disappears as its copy starts.
         WhenSecondStarts(run, [&run] { std::remove((run.Folder() + "second").c_str()); });
     },
     "File not found", "second", true},
    {"unreadable input",
     [](FixRunHarness& run, Faults&) {
         run.Queue(run.MakeFile("second", 5000));
         ::chmod((run.Folder() + "second").c_str(), 0);
     },
     "File access denied", "second", false, true},
    NotAFile("named pipe as input",
             [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0666), 0); }),
    NotAFile("folder as input",
             [](const std::string& path) { ASSERT_EQ(::mkdir(path.c_str(), 0777), 0); }),
    NotAFile("device as input",
             [](const std::string& path) { ASSERT_EQ(::symlink("/dev/zero", path.c_str()), 0); }),
    {"named pipe swapped in between the look and the open",
     [](FixRunHarness& run, Faults&) {
         run.Queue(run.MakeFile("second", 5000));
         run.Calls.BeforeOpenInput = [](const std::string& path) {
             // Matching on the name's end means only the second input is swapped, between the look
             // and the open. Opening a pipe with no writer can block, which the alarm in the test
             // bounds.
             if (path.size() >= 6 && path.substr(path.size() - 6) == "second") {
                 std::remove(path.c_str());
                 ::mkfifo(path.c_str(), 0666);
             }
         };
     },
     "File access denied", "second", true},
    {"missing output folder",
     [](FixRunHarness& run, Faults&) {
         run.Queue(run.MakeFile("second", 5000));
         // With OutputDirOption 1 the copy goes to OutputDirectory, so first was already copied
         // into the run's folder and only second's copy aims at the missing folder.
         WhenSecondStarts(run, [&run] { run.Options = {true, 1, run.Folder() + "nofolder"}; });
     },
     "Invalid filename", "nofolder/[Fixed]second", true},
    {"read-only output folder",
     [](FixRunHarness& run, Faults&) {
         run.Queue(run.MakeFile("second", 5000));
         const std::string folder = run.Folder() + "readonly";
         // Mode 0555 stops only the unprivileged user, hence this case runs unprivileged.
         ASSERT_EQ(::mkdir(folder.c_str(), 0555), 0);
         WhenSecondStarts(run, [&run, folder] { run.Options = {true, 1, folder}; });
     },
     "File access denied", "readonly/[Fixed]second", true, true},
    {"file size limit reached",
     [](FixRunHarness& run, Faults& faults) {
         IgnoreFileSizeSignal();
         run.Queue(run.MakeFile("second", 3 * 1024 * 1024));
         // The 64 KiB limit is set after first's copy, so only second's 3 MiB copy passes it. A
         // write beyond RLIMIT_FSIZE also raises SIGXFSZ, whose default action ends the process.
         WhenSecondStarts(run, [&faults] { faults.limit.emplace(RLIMIT_FSIZE, 64 * 1024); });
     },
     "Disk full", "[Fixed]second", true},
    {"too many open files",
     [](FixRunHarness& run, Faults& faults) {
         run.Queue(run.MakeFile("second", 5000));
         // One free descriptor: enough to measure and open the input, not the output.
         WhenSecondStarts(run, [&faults] {
             // A limit of secondFree allows only descriptors below it. With 0 to 5 and 7 open, the
             // lowest free is 6 and secondFree is 8, so 6 is the one left.
             const int secondFree = LowestFreeDescriptor(LowestFreeDescriptor() + 1);
             faults.limit.emplace(RLIMIT_NOFILE, secondFree);
         });
     },
     "Too many open files", "[Fixed]second", true},
};

class FixRunFailure : public testing::TestWithParam<FailureCase> {};

TEST_P(FixRunFailure, ReportsTheErrorAndTheFileAfterReturningToIdleWithEveryFileClosed) {
    const FailureCase& c = GetParam();
    FixRunHarness run;
    const std::string first = run.MakeFile("first", 10 * 1024 + 1);
    run.Queue(first);
    HandToUnprivileged(run.Folder());
    const auto body = [&] {
        Faults faults;
        c.arrange(run, faults);
        // ASSERTs inside arrange's lambdas return only from those lambdas; this stops the test
        // when one of them failed.
        ASSERT_FALSE(testing::Test::HasFatalFailure());
        // Taken after arrange, so what the fault itself made, such as a pipe or a folder, is not
        // counted as added.
        const std::vector<std::string> before = Entries(run.Folder());
        const int descriptors = OpenDescriptorCount();

        // A run that waits for ever (a blocking open) ends the test program instead.
        ::alarm(60);
        const std::string error = run.Run();
        ::alarm(0);
        // Lifted before the checks, which open files and need descriptors.
        faults.Undo();

        EXPECT_EQ(error, std::string(c.expected) + "\n" + run.Folder() + c.failingFile);
        // Shown once as the run starts and hidden once as it returns, whatever the fault.
        EXPECT_EQ(run.Display.Activity, (std::vector<bool>{true, false}));
        EXPECT_FALSE(run.State.FixRunning);
        EXPECT_FALSE(run.FixRun.Active());
        // Equal counts mean the failure path closed each descriptor the run opened.
        EXPECT_EQ(OpenDescriptorCount(), descriptors);
        EXPECT_EQ(run.Rows.Rows[0].Done, c.firstDone);
        EXPECT_FALSE(run.Rows.Rows[1].Done);
        if (c.firstDone) {
            EXPECT_TRUE(SameBytes(ReadWhole(run.Folder() + "[Fixed]first"), ReadWhole(first)));
        } else {
            // Failed while measuring: no copy was started.
            EXPECT_TRUE(run.Display.FileMaxima.empty());
        }
        // Nothing half-written is left, under any name.
        const std::vector<std::string> after = Entries(run.Folder());
        std::vector<std::string> added;
        // set_difference needs both lists sorted, which Entries gives.
        std::set_difference(after.begin(), after.end(), before.begin(), before.end(),
                            std::back_inserter(added));
        EXPECT_EQ(added, c.firstDone ? std::vector<std::string>{"[Fixed]first"}
                                     : std::vector<std::string>{});
        // The run ended early, so no output folder is opened and no finishing sound plays.
        EXPECT_TRUE(run.Platform.shell.Opened.empty());
        EXPECT_TRUE(run.Platform.sound.Played.empty());
    };
    if (c.unprivileged) {
        RunUnprivileged(body);
    } else {
        body();
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, FixRunFailure, testing::ValuesIn(failureCases),
                         [](const testing::TestParamInfo<FailureCase>& testCase) {
                             // Parameter names may hold only letters, digits and underscores, so
                             // each other character becomes '_'. The cast keeps isalnum defined
                             // for bytes above 127.
                             std::string name = testCase.param.name;
                             for (char& c : name) {
                                 c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             }
                             return name;
                         });

TEST(FixRunInput, AReadOnlyInputIsProcessedAndLeftUntouched) {
    FixRunHarness run;
    const std::string input = run.MakeFile("locked.mp3", 20 * 1024 + 3);
    const std::string content = ReadWhole(input);
    // With mode 0444 the unprivileged run may read the input but not write it.
    ASSERT_EQ(::chmod(input.c_str(), 0444), 0);
    struct stat before {};
    ::stat(input.c_str(), &before);
    run.Queue(input);
    HandToUnprivileged(run.Folder());

    RunUnprivileged([&] {
        EXPECT_EQ(run.Run(), "");
        EXPECT_TRUE(run.Rows.Rows[0].Done);
        EXPECT_TRUE(SameBytes(ReadWhole(run.Folder() + "[Fixed]locked.mp3"), content));
    });
    EXPECT_TRUE(SameBytes(ReadWhole(input), content));
    struct stat after {};
    ::stat(input.c_str(), &after);
    // The modification time is compared to the nanosecond: processing must leave the input
    // untouched.
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
}

// A sparse file of the given length; false where the file system cannot hold it.
bool MakeSparse(const std::string& path, std::int64_t length) {
    QFile file(QString::fromStdString(path));
    // Resizing a new empty file extends it without writing data, so the length takes no disk
    // blocks where the file system keeps holes.
    return file.open(QIODevice::WriteOnly) && file.resize(length);
}

TEST(FixRunLargeFiles, SizesAndStepsBeyondTwoGiB) {
    FixRunHarness run;
    // 3 GiB, 5 KiB and 100 bytes. FileSizeKiB rounds down, dropping the 100 bytes, to 3·1024·1024
    // + 5 KiB, while the byte length is past the int range.
    const std::int64_t length = (std::int64_t(3) << 30) + 5 * 1024 + 100;
    const std::string input = run.Folder() + "big.vob";
    ASSERT_TRUE(MakeSparse(input, length));
    EXPECT_EQ(TFixRun::FileSizeKiB(input), 3 * 1024 * 1024 + 5);
    run.Queue(input);
    run.Display.OnPump = [&](int pump) {
        if (pump == 1) {
            // Clearing FixRunning at the second pump stops the run. The copy then holds only the
            // zero bytes read from the hole so far, and the run still returns no error.
            run.State.FixRunning = false;
        }
    };
    EXPECT_EQ(run.Run(), "");
    EXPECT_EQ(run.Display.RunMaxima, std::vector<std::int64_t>{3 * 1024 * 1024 + 5});
    EXPECT_EQ(run.Display.FileMaxima, std::vector<std::int64_t>{3 * 1024 * 1024 + 5});
    EXPECT_TRUE(
        SameBytes(ReadWhole(run.Folder() + "[Fixed]big.vob"), std::string(11 * 1025, '\0')));
}

TEST(FixRunLargeFiles, ReadsAFileBeyondTwoGiBToItsEnd) {
    FixRunHarness run;
    run.Options.CreateNewOutputFile = false;
    const std::int64_t length = (std::int64_t(2) << 30) + 5000;
    const std::string input = run.Folder() + "long.mkv";
    ASSERT_TRUE(MakeSparse(input, length));
    run.Queue(input);
    EXPECT_EQ(run.Run(), "");
    // 2 GiB and 5000 bytes rounds down to 2097156 KiB; the expected pumps are ceil((2097156 + 1) /
    // 10) = 209716.
    const std::int64_t sizeKiB = length / 1024;
    EXPECT_EQ(run.Display.FilePosition, sizeKiB);
    EXPECT_EQ(run.Display.RunPosition, sizeKiB);
    EXPECT_EQ(run.Display.Pumps, (sizeKiB + 1 + 9) / 10);
    EXPECT_TRUE(run.Rows.Rows[0].Done);
    EXPECT_FALSE(Exists(run.Folder() + "[Fixed]long.mkv"));
}

TEST(FixRunLargeFiles, RunTotalsBeyondTheIntRangeOfKiB) {
    FixRunHarness run;
    const std::int64_t length = std::int64_t(3) << 40; // 3 TiB, 3 x 2^30 KiB
    const std::string input = run.Folder() + "huge.mkv";
    if (!MakeSparse(input, length)) {
        GTEST_SKIP() << "no sparse file of 3 TiB on this file system";
    }
    run.Queue(input);
    // Queued twice, so the run's maximum adds up to 6·2^30 KiB. Even one file's 3·2^30 KiB is past
    // the largest int, 2^31 − 1.
    run.Queue(input);
    run.Options.CreateNewOutputFile = false;
    // Clearing FixRunning at the first pump ends the run inside the first file, so only one file
    // maximum is recorded.
    run.Display.OnPump = [&](int) { run.State.FixRunning = false; };
    EXPECT_EQ(run.Run(), "");
    EXPECT_EQ(run.Display.RunMaxima, std::vector<std::int64_t>{std::int64_t(6) << 30});
    EXPECT_EQ(run.Display.FileMaxima, std::vector<std::int64_t>{std::int64_t(3) << 30});
}

} // namespace
