#include "BadRangeMount.h"
#include "FixRunHarness.h"
#include "SystemFaults.h"

#include "support/Unprivileged.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <sys/stat.h>

namespace {

// What a fault needs to live until the checks are done.
struct Fault {
    std::optional<ScopedTmpfs> tmpfs;
    std::unique_ptr<BadRangeMount> badfs;
};

struct ContinueCase {
    const char* name;
    // Makes the middle row's file, which fails; returns its path, or "" with skip set where the
    // system cannot make the fault here. The first and third rows are "first" and "third".
    std::function<std::string(FixRunHarness&, Fault&, std::string& skip)> arrange;
    // How the failure's first line starts, as the row's reason gives it.
    const char* reason;
    // Fails when the run measures its files, before any copy.
    bool whileMeasuring = false;
    // File modes are part of the fault: run as a user they stop.
    bool unprivileged = false;
};

void PrintTo(const ContinueCase& c, std::ostream* out) {
    *out << c.name;
}

const ContinueCase continueCases[] = {
    {"unreadable input",
     [](FixRunHarness& run, Fault&, std::string&) {
         const std::string path = run.MakeFile("second", 30 * 1024);
         ::chmod(path.c_str(), 0);
         return path;
     },
     "File access denied", true, true},
    {"unreadable block",
     [](FixRunHarness& run, Fault& fault, std::string& skip) -> std::string {
         fault.badfs = std::make_unique<BadRangeMount>(
             64 * 1024, std::vector<std::pair<std::int64_t, std::int64_t>>{{20 * 1024, 512}});
         skip = fault.badfs->SkipReason();
         // The copies go to the run's folder: the bad file system takes no writes.
         run.Options = {true, 1, run.Folder().substr(0, run.Folder().size() - 1)};
         return skip.empty() ? fault.badfs->File() : "";
     },
     "I/O error 5 (Input/output error)"},
    {"full file system",
     [](FixRunHarness& run, Fault& fault, std::string& skip) -> std::string {
         const std::string folder = run.Folder() + "small";
         if (::mkdir(folder.c_str(), 0777) != 0 ||
             !fault.tmpfs.emplace(folder, 256 * 1024).Mount()) {
             skip = "no small file system can be mounted here (needs root)";
             return "";
         }
         run.Options = {true, 1, folder};
         return run.MakeFile("second", 1024 * 1024);
     },
     "Disk full"},
};

std::string CopyFolder(const FixRunHarness& run) {
    return run.Options.OutputDirOption == 1 ? run.Options.OutputDirectory + "/" : run.Folder();
}

class FixRunContinue : public testing::TestWithParam<ContinueCase> {};

// Off, the failure ends the run as it always has; on, the failing row gets its reason, the rows
// after it are done, and the run's reports list the failure.
TEST_P(FixRunContinue, AFailureEndsTheRunUnlessTheOptionLetsItGoOn) {
    const ContinueCase& c = GetParam();
    for (const bool goOn : {false, true}) {
        SCOPED_TRACE(goOn ? "going on" : "ending");
        FixRunHarness run;
        Fault fault;
        std::string skip;
        const std::string first = run.MakeFile("first", 20 * 1024 + 7, 2);
        const std::string failing = c.arrange(run, fault, skip);
        if (!skip.empty()) {
            GTEST_SKIP() << skip;
        }
        const std::string third = run.MakeFile("third", 10 * 1024 + 3, 3);
        for (const std::string& path : {first, failing, third}) {
            run.Queue(path);
        }
        run.Options.ContinueAfterFailure = goOn;
        HandToUnprivileged(run.Folder());
        const auto body = [&] {
            const std::string error = run.Run();
            const std::string folder = CopyFolder(run);
            const bool firstDone = goOn || !c.whileMeasuring;
            EXPECT_EQ(run.Rows.Rows[0].Done, firstDone);
            EXPECT_EQ(Exists(folder + "[Fixed]first"), firstDone);
            if (firstDone) {
                EXPECT_TRUE(SameBytes(ReadWhole(folder + "[Fixed]first"), ReadWhole(first)));
            }
            EXPECT_FALSE(run.Rows.Rows[1].Done);
            EXPECT_FALSE(Exists(folder + "[Fixed]" + failing.substr(failing.rfind('/') + 1)));
            EXPECT_FALSE(run.State.FixRunning);
            EXPECT_FALSE(run.FixRun.Active());
            if (!goOn) {
                EXPECT_EQ(error.substr(0, std::string(c.reason).size()), c.reason) << error;
                EXPECT_FALSE(run.Rows.Rows[2].Done);
                EXPECT_FALSE(Exists(folder + "[Fixed]third"));
                EXPECT_TRUE(run.Platform.shell.Opened.empty());
                return;
            }
            EXPECT_EQ(error, "");
            ASSERT_TRUE(run.Rows.Rows[1].Result);
            EXPECT_EQ(run.Rows.Rows[1].Result->Outcome, FileOutcome::Failed);
            const std::string reason = run.Rows.Rows[1].Result->Error;
            EXPECT_EQ(reason.substr(0, std::string(c.reason).size()), c.reason) << reason;
            EXPECT_TRUE(run.Rows.Rows[2].Done);
            EXPECT_TRUE(SameBytes(ReadWhole(folder + "[Fixed]third"), ReadWhole(third)));
            ASSERT_EQ(run.FixRun.Reports().size(), 1u);
            EXPECT_EQ(run.FixRun.Reports()[0].Path, failing);
            EXPECT_NE(run.FixRun.Summary(CreateMessageList()).find(failing), std::string::npos);
            // The run reached its end: the whole bar, the folder and the sound.
            EXPECT_EQ(run.Display.RunPosition, run.Display.RunMaxima.back());
            EXPECT_EQ(run.Platform.shell.Opened, std::vector<std::string>{run.Folder()});
            EXPECT_EQ(run.Platform.sound.Played.size(), 1u);
        };
        if (c.unprivileged) {
            RunUnprivileged(body);
        } else {
            body();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, FixRunContinue, testing::ValuesIn(continueCases),
                         [](const testing::TestParamInfo<ContinueCase>& testCase) {
                             std::string name = testCase.param.name;
                             for (char& c : name) {
                                 c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             }
                             return name;
                         });

// A run over some rows touches no other: their results stay and no copy of theirs is made.
TEST(FixRunSelection, RunsOnlyTheRowsGivenInTheirOrder) {
    FixRunHarness run;
    for (const char* name : {"a", "b", "c", "d"}) {
        run.Queue(run.MakeFile(name, 3000));
    }
    run.Options.ContinueAfterFailure = true;
    std::remove((run.Folder() + "b").c_str());
    EXPECT_EQ(run.Run(), "");
    ASSERT_TRUE(run.Rows.Rows[1].Result);
    EXPECT_EQ(run.Rows.Rows[1].Result->Outcome, FileOutcome::Failed);
    for (const char* name : {"a", "c", "d"}) {
        std::remove((run.Folder() + "[Fixed]" + name).c_str());
    }
    run.MakeFile("b", 5000, 7);
    run.Display.Labels.clear();

    run.FixRun.StartFixRun({3, 1});

    EXPECT_EQ(run.Display.Labels,
              (std::vector<std::string>{"", run.Folder() + "d", run.Folder() + "b"}));
    EXPECT_EQ(run.Display.RunMaxima.back(), 2 + 4);
    EXPECT_TRUE(run.Rows.Rows[1].Done);
    EXPECT_FALSE(run.Rows.Rows[1].Result);
    EXPECT_TRUE(SameBytes(ReadWhole(run.Folder() + "[Fixed]b"), ReadWhole(run.Folder() + "b")));
    EXPECT_TRUE(run.Rows.Rows[0].Done);
    EXPECT_TRUE(run.Rows.Rows[2].Done);
    EXPECT_FALSE(Exists(run.Folder() + "[Fixed]a"));
    EXPECT_FALSE(Exists(run.Folder() + "[Fixed]c"));
    EXPECT_TRUE(Exists(run.Folder() + "[Fixed]d"));
    // The first row of this run is the one whose folder opens.
    EXPECT_EQ(run.Platform.shell.Opened.back(), run.Folder());
}

} // namespace
