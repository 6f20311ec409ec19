/*
 * Checks that writing a copy never follows, alters or leaves debris beside what lies at the copy's
 * name or at queued inputs. Each case runs on both routes: an unnamed file, and a hidden file when
 * the harness reports no unnamed files. Planted links, pipes and folders are tested, as are
 * read-only earlier copies and queued copies reached by other spellings. Faults from limits, a
 * full file system and failing reads or writes are covered. A run killed part way is tested,
 * followed by a clean-up run. Name-length limits are checked, and so are the kernel-copy
 * fallbacks, whose bytes must match the input exactly.
 */
#include "FixRunHarness.h"
#include "SystemFaults.h"

#include "platform/ProcessSignals.h"
#include "support/Unprivileged.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <optional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The two ways a copy stays without its name until it is put in place: an unnamed file, or a
// hidden one where the file system has no unnamed files.
enum class Route { Unnamed, Hidden };

// Used both for the readable parameter names of the test suites and for SCOPED_TRACE messages.
std::string RouteName(Route route) {
    return route == Route::Unnamed ? "Unnamed" : "Hidden";
}

// Lets googletest print a Route parameter by name instead of as raw bytes.
void PrintTo(Route route, std::ostream* out) {
    *out << RouteName(route);
}

// The Hidden route makes the harness report that the file system has no unnamed files, which
// forces the hidden-file path.
void Use(FixRunHarness& run, Route route) {
    run.Calls.NoUnnamedFiles = route == Route::Hidden;
}

// lstat does not follow links. When the path is missing, the zeroed struct has st_mode 0, so
// S_ISREG and S_ISDIR both test false.
struct stat LinkStatus(const std::string& path) {
    struct stat info {};
    ::lstat(path.c_str(), &info);
    return info;
}

// The contents of the regular files in a folder.
std::map<std::string, std::string> RegularFiles(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const std::string& name : Entries(folder)) {
        if (S_ISREG(LinkStatus(folder + name).st_mode)) {
            files[name] = ReadWhole(folder + name);
        }
    }
    return files;
}

// Adds the name only when it is absent and then re-sorts to match Entries' order. If an earlier
// copy already held the name, the list is returned unchanged.
std::vector<std::string> With(std::vector<std::string> names, const std::string& name) {
    if (std::find(names.begin(), names.end(), name) == names.end()) {
        names.push_back(name);
        std::sort(names.begin(), names.end());
    }
    return names;
}

// googletest parameter names allow only letters, digits and underscores. For example, "symbolic
// link to the input" becomes "symbolic_link_to_the_input".
std::string CaseName(std::string name) {
    for (char& c : name) {
        c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    }
    return name;
}

// ------------------------------------------------ what lies at the copy's name is replaced

struct AtCopyName {
    const char* name;
    // Plants something at output, the copy's name of input.
    std::function<void(FixRunHarness&, const std::string& input, const std::string& output)> plant;
};

void PrintTo(const AtCopyName& c, std::ostream* out) {
    *out << c.name;
}

// Each plant puts something at "[Fixed]in.mp3". The "earlier copy" case makes a 50000-byte file
// there through MakeFile and ignores the output path.
const AtCopyName atCopyName[] = {
    {"symbolic link to the input",
     [](FixRunHarness&, const std::string& input, const std::string& output) {
         ASSERT_EQ(::symlink(input.c_str(), output.c_str()), 0);
     }},
    {"symbolic link to another file",
     [](FixRunHarness& run, const std::string&, const std::string& output) {
         const std::string other = run.MakeFile("other.doc", 3000, 5);
         ASSERT_EQ(::symlink(other.c_str(), output.c_str()), 0);
     }},
    {"dangling symbolic link",
     [](FixRunHarness& run, const std::string&, const std::string& output) {
         ASSERT_EQ(::symlink((run.Folder() + "nowhere").c_str(), output.c_str()), 0);
     }},
    {"hard link to the input",
     [](FixRunHarness&, const std::string& input, const std::string& output) {
         // A hard link gives the input two links. Writing through the name would change the input,
         // whereas replacing the name leaves the copy with a link count of 1.
         ASSERT_EQ(::link(input.c_str(), output.c_str()), 0);
     }},
    {"named pipe", [](FixRunHarness&, const std::string&,
                      const std::string& output) { ASSERT_EQ(::mkfifo(output.c_str(), 0666), 0); }},
    {"earlier copy", [](FixRunHarness& run, const std::string&,
                        const std::string&) { run.MakeFile("[Fixed]in.mp3", 50000, 9); }},
};

class FixRunCopyName : public testing::TestWithParam<std::tuple<AtCopyName, Route>> {};

// Each planted object, combined with each route, must end up as a regular file at the copy's name,
// holding the input's bytes. No other regular file may change.
TEST_P(FixRunCopyName, WhatLiesAtTheNameIsReplacedNeverFollowed) {
    const auto& [c, route] = GetParam();
    FixRunHarness run;
    Use(run, route);
    const std::string input = run.MakeFile("in.mp3", 40 * 1024 + 7, 3);
    const std::string output = run.Folder() + "[Fixed]in.mp3";
    c.plant(run, input, output);
    // An ASSERT inside the plant lambda only returns from the lambda, so its failure is checked
    // here before the test goes on.
    ASSERT_FALSE(HasFatalFailure());
    // Holds the bytes of every other regular file, such as the input or "other.doc", so that the
    // run can be shown not to have written through a link.
    std::map<std::string, std::string> untouched = RegularFiles(run.Folder());
    untouched.erase("[Fixed]in.mp3");
    const std::vector<std::string> before = Entries(run.Folder());
    run.Queue(input);

    ::alarm(60);
    // The 60-second alarm armed above means a run that blocked opening the named pipe ends the
    // process through SIGALRM instead of hanging the suite.
    EXPECT_EQ(run.Run(), "");
    ::alarm(0);

    EXPECT_TRUE(run.Rows.Rows[0].Done);
    const struct stat copy = LinkStatus(output);
    EXPECT_TRUE(S_ISREG(copy.st_mode));
    // A value of 1 shows that the copy is a new inode, not the input reached through the planted
    // hard link.
    EXPECT_EQ(copy.st_nlink, 1u);
    EXPECT_TRUE(SameBytes(ReadWhole(output), ReadWhole(input)));
    for (const auto& [name, bytes] : untouched) {
        EXPECT_TRUE(SameBytes(ReadWhole(run.Folder() + name), bytes)) << name;
    }
    // Besides the copy's name, the folder gains nothing: no temporary file is left, and the
    // dangling link's target "nowhere" is never created.
    EXPECT_EQ(Entries(run.Folder()), With(before, "[Fixed]in.mp3"));
}

INSTANTIATE_TEST_SUITE_P(Planted, FixRunCopyName,
                         testing::Combine(testing::ValuesIn(atCopyName),
                                          testing::Values(Route::Unnamed, Route::Hidden)),
                         [](const testing::TestParamInfo<std::tuple<AtCopyName, Route>>& testCase) {
                             return CaseName(std::get<0>(testCase.param).name) + "_" +
                                    RouteName(std::get<1>(testCase.param));
                         });

// A folder at the copy's name stops the run with access denied on both routes. The folder and its
// file "kept" stay as they were, and no temporary file is left behind.
TEST(FixRunCopyName, AFolderAtTheNameFailsBeforeAnythingIsWritten) {
    for (const Route route : {Route::Unnamed, Route::Hidden}) {
        SCOPED_TRACE(RouteName(route));
        FixRunHarness run;
        Use(run, route);
        const std::string input = run.MakeFile("in.mp3", 40 * 1024);
        const std::string output = run.Folder() + "[Fixed]in.mp3";
        ASSERT_EQ(::mkdir(output.c_str(), 0777), 0);
        run.MakeFile("[Fixed]in.mp3/kept", 100);
        const std::vector<std::string> before = Entries(run.Folder());
        run.Queue(input);

        EXPECT_EQ(run.Run(), "File access denied\n" + output);
        EXPECT_FALSE(run.Rows.Rows[0].Done);
        EXPECT_TRUE(S_ISDIR(LinkStatus(output).st_mode));
        EXPECT_EQ(Entries(output), std::vector<std::string>{"kept"});
        EXPECT_EQ(Entries(run.Folder()), before);
    }
}

// An earlier copy made read-only with mode 0444 is refused when the run is not privileged. Its
// bytes and the folder's entries stay the same.
TEST(FixRunCopyName, AReadOnlyEarlierCopyIsNotReplaced) {
    FixRunHarness run;
    const std::string input = run.MakeFile("in.mp3", 40 * 1024);
    const std::string output = run.MakeFile("[Fixed]in.mp3", 5000, 9);
    const std::string earlier = ReadWhole(output);
    ASSERT_EQ(::chmod(output.c_str(), 0444), 0);
    run.Queue(input);
    // Hands the folder to the unprivileged user before the snapshot, so that the run below can
    // reach it once it drops privileges.
    HandToUnprivileged(run.Folder());
    const std::vector<std::string> before = Entries(run.Folder());

    RunUnprivileged([&] {
        EXPECT_EQ(run.Run(), "File access denied\n" + output);
        EXPECT_FALSE(run.Rows.Rows[0].Done);
    });
    EXPECT_TRUE(SameBytes(ReadWhole(output), earlier));
    EXPECT_EQ(Entries(run.Folder()), before);
}

// ------------------------------------------------ a copy never replaces a queued input

struct QueuedCopyCase {
    const char* name;
    // Queued in this order, each relative to the run's folder; "link" leads to the folder
    // itself and "alias.mp3" to "[Fixed]x.mp3".
    std::vector<std::string> queue;
    // Index of the row whose copy fails. Every row before it finishes, and no row from it onward
    // does.
    int failingRow;
};

void PrintTo(const QueuedCopyCase& c, std::ostream* out) {
    *out << c.name;
}

// Only the "before its input" case fails at row 1. There, row 0 is "[Fixed]x.mp3", which is copied
// to "[Fixed][Fixed]x.mp3" first. Row 1's copy would then replace that queued file. In the other
// cases, row 0's copy targets a file queued later.
const QueuedCopyCase queuedCopyCases[] = {
    {"copy queued after its input", {"x.mp3", "[Fixed]x.mp3"}, 0},
    {"copy queued before its input", {"[Fixed]x.mp3", "x.mp3"}, 1},
    {"copy queued under another spelling", {"x.mp3", "./[Fixed]x.mp3"}, 0},
    {"copy queued through a linked folder", {"x.mp3", "link/[Fixed]x.mp3"}, 0},
    {"copy read through a queued symbolic link", {"x.mp3", "alias.mp3"}, 0},
};

class FixRunQueuedCopy : public testing::TestWithParam<QueuedCopyCase> {};

TEST_P(FixRunQueuedCopy, FailsBeforeAnythingIsWrittenAndKeepsTheQueuedFile) {
    const QueuedCopyCase& c = GetParam();
    FixRunHarness run;
    run.MakeFile("x.mp3", 30 * 1024, 1);
    const std::string copy = run.MakeFile("[Fixed]x.mp3", 20 * 1024, 2);
    const std::string queued = ReadWhole(copy);
    // "link" points to "." and "alias.mp3" points to the copy, so two more paths reach
    // "[Fixed]x.mp3" without spelling it.
    ASSERT_EQ(::symlink(".", (run.Folder() + "link").c_str()), 0);
    ASSERT_EQ(::symlink("[Fixed]x.mp3", (run.Folder() + "alias.mp3").c_str()), 0);
    for (const std::string& name : c.queue) {
        run.Queue(run.Folder() + name);
    }
    std::vector<std::string> expected = Entries(run.Folder());

    EXPECT_EQ(run.Run(), "The copy would replace a queued file\n" + copy);
    EXPECT_TRUE(SameBytes(ReadWhole(copy), queued));
    for (int row = 0; row < static_cast<int>(c.queue.size()); ++row) {
        EXPECT_EQ(run.Rows.Rows[row].Done, row < c.failingRow) << row;
    }
    if (c.failingRow == 1) {
        // The queued copy's own copy was made before the failure.
        EXPECT_TRUE(SameBytes(ReadWhole(run.Folder() + "[Fixed][Fixed]x.mp3"), queued));
        expected = With(expected, "[Fixed][Fixed]x.mp3");
    }
    EXPECT_EQ(Entries(run.Folder()), expected);
    // A run that ends in this failure plays no sound.
    EXPECT_TRUE(run.Platform.sound.Played.empty());
}

INSTANTIATE_TEST_SUITE_P(Queues, FixRunQueuedCopy, testing::ValuesIn(queuedCopyCases),
                         [](const testing::TestParamInfo<QueuedCopyCase>& testCase) {
                             return CaseName(testCase.param.name);
                         });

// ------------------------------------------------ a failed copy leaves the earlier one

struct Faults {
    // Each fault sits in an optional, so a case arms only the fault it needs. Undo resets both,
    // which ends the limit or the mount.
    std::optional<ScopedLimit> limit;
    std::optional<ScopedTmpfs> tmpfs;
    void Undo() {
        limit.reset();
        tmpfs.reset();
    }
};

struct KeepCase {
    const char* name;
    // Plants the fault; returns the folder of the copy with its trailing "/", or "" when the
    // system cannot make the fault here.
    std::function<std::string(FixRunHarness&, Faults&)> arrange;
    const char* expected;
    // The error names the copy, or else the input.
    bool namesTheCopy;
};

void PrintTo(const KeepCase& c, std::ostream* out) {
    *out << c.name;
}

// The input is 3 MiB + 5 bytes. It is larger than both the 256 KiB size limit and the 512 KiB file
// system, so each fault strikes part way through the copy.
const KeepCase keepCases[] = {
    {"file size limit",
     [](FixRunHarness& run, Faults& faults) {
         // Exceeding RLIMIT_FSIZE sends SIGXFSZ, which would otherwise end the process. Ignoring
         // it turns the overflow into a failed write.
         IgnoreFileSizeSignal();
         faults.limit.emplace(RLIMIT_FSIZE, 256 * 1024);
         return run.Folder();
     },
     "Disk full", true},
    {"full file system",
     [](FixRunHarness& run, Faults& faults) -> std::string {
         const std::string folder = run.Folder() + "small";
         if (::mkdir(folder.c_str(), 0777) != 0 ||
             !faults.tmpfs.emplace(folder, 512 * 1024).Mount()) {
             return "";
         }
         run.Options = {true, 1, folder};
         return folder + "/";
     },
     "Disk full", true},
    {"write fault",
     [](FixRunHarness& run, Faults&) {
         // A kernel copy refused at byte 0 with EXDEV sends every byte through reads and writes.
         // The write then fails at byte 1,500,000 with EIO, and the error names the copy.
         run.Calls.CopyFailsAfter = 0;
         run.Calls.CopyError = EXDEV;
         run.Calls.WriteFailsAfter = 1'500'000;
         run.Calls.WriteError = EIO;
         return run.Folder();
     },
     "I/O error 5 (Input/output error) at byte 1500000", true},
    {"read fault",
     [](FixRunHarness& run, Faults&) {
         run.Calls.CopyFailsAfter = 0;
         run.Calls.CopyError = EXDEV;
         // The same fallback path, but it is the read that fails at byte 1,500,000, so the error
         // names the input instead of the copy.
         run.Calls.ReadFailsAfter = 1'500'000;
         run.Calls.ReadError = EIO;
         return run.Folder();
     },
     "I/O error 5 (Input/output error) at byte 1500000", false},
};

class FixRunFailedCopy : public testing::TestWithParam<std::tuple<KeepCase, Route>> {};

TEST_P(FixRunFailedCopy, LeavesTheEarlierCopyAsItWasAndNothingElse) {
    const auto& [c, route] = GetParam();
    FixRunHarness run;
    Use(run, route);
    const std::string input = run.MakeFile("in.avi", 3 * 1024 * 1024 + 5, 4);
    run.Queue(input);
    Faults faults;
    const std::string folder = c.arrange(run, faults);
    if (folder.empty()) {
        GTEST_SKIP() << "no small file system can be mounted here (needs root)";
    }
    const std::string output = folder + "[Fixed]in.avi";
    // The earlier copy is 10000 'e' bytes. It is written after arrange because the copy's folder
    // may be the freshly mounted small file system.
    std::ofstream(output, std::ios::binary) << std::string(10000, 'e');
    const std::vector<std::string> before = Entries(run.Folder());
    const std::vector<std::string> beforeInCopyFolder = Entries(folder);

    // The run's error text is cut to its first two lines below. With "Disk full\n" + path, there
    // is no second newline, so find returns npos and substr keeps the whole string.
    const std::string error = run.Run();
    const std::string earlier = ReadWhole(output);
    const std::vector<std::string> afterInCopyFolder = Entries(folder);
    // The copy and the small file system's entries are read first, because unmounting it here
    // would remove them. The limit is lifted before the checks run.
    faults.Undo();

    // The error's text and the file; a read error's third line is about the salvage.
    EXPECT_EQ(error.substr(0, error.find('\n', error.find('\n') + 1)),
              std::string(c.expected) + "\n" + (c.namesTheCopy ? output : input));
    EXPECT_EQ(earlier, std::string(10000, 'e'));
    EXPECT_EQ(afterInCopyFolder, beforeInCopyFolder);
    EXPECT_EQ(Entries(run.Folder()), before);
    EXPECT_FALSE(run.Rows.Rows[0].Done);
}

INSTANTIATE_TEST_SUITE_P(Faults, FixRunFailedCopy,
                         testing::Combine(testing::ValuesIn(keepCases),
                                          testing::Values(Route::Unnamed, Route::Hidden)),
                         [](const testing::TestParamInfo<std::tuple<KeepCase, Route>>& testCase) {
                             return CaseName(std::get<0>(testCase.param).name) + "_" +
                                    RouteName(std::get<1>(testCase.param));
                         });

// ------------------------------------------------ a killed run leaves nothing under the name

class FixRunKilled : public testing::TestWithParam<std::tuple<Route, bool>> {};

// The run happens in a forked child that SIGKILLs itself at pump 310. This is tested with and
// without an earlier copy, on both routes. A second run in the same folder must then finish the
// copy.
TEST_P(FixRunKilled, LeavesNothingUnderTheCopysNameAndTheNextRunCleansUp) {
    const auto [route, earlierCopy] = GetParam();
    FixRunHarness run;
    Use(run, route);
    const std::string input = run.MakeFile("in.mkv", 4 * 1024 * 1024, 6);
    const std::string output = run.Folder() + "[Fixed]in.mkv";
    if (earlierCopy) {
        run.MakeFile("[Fixed]in.mkv", 7000, 8);
    }
    const std::string earlier = ReadWhole(output);
    run.Queue(input);
    const std::vector<std::string> before = Entries(run.Folder());
    // About three quarters through the file, when 3 MiB have been written.
    run.Display.OnPump = [](int pump) {
        if (pump == 310) {
            ::raise(SIGKILL);
        }
    };

    // Flushing before fork keeps buffered output from being written once by the parent and again
    // by the child.
    std::fflush(nullptr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child leaves with _exit after the run, so it never runs the parent's exit handlers or
    // googletest teardown. In practice, the SIGKILL at pump 310 ends it first.
    if (child == 0) {
        run.Run();
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);

    // Only a death by SIGKILL proves that the run stopped mid-copy and not at its end.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the run was not killed";
    EXPECT_EQ(Exists(output), earlierCopy);
    EXPECT_EQ(ReadWhole(output), earlier);
    std::vector<std::string> after = Entries(run.Folder());
    // The unnamed route leaves nothing behind. The hidden route leaves exactly one new dot-named
    // file.
    if (route == Route::Hidden) {
        // The hidden file keeps the bytes written so far, under a name of its own.
        std::vector<std::string> hidden;
        std::set_difference(after.begin(), after.end(), before.begin(), before.end(),
                            std::back_inserter(hidden));
        ASSERT_EQ(hidden.size(), 1u);
        EXPECT_EQ(hidden[0].front(), '.');
        // 3 << 20 is 3 MiB, the bytes written before the kill.
        EXPECT_EQ(ReadWhole(run.Folder() + hidden[0]).size(), std::size_t(3) << 20);
        after.erase(std::find(after.begin(), after.end(), hidden[0]));
    }
    EXPECT_EQ(after, before);

    // The next run in the folder takes the killed run's hidden file away.
    run.Display.OnPump = nullptr;
    // The second run, with no kill set, must remove the hidden file and write the whole copy, so
    // the folder gains only the copy's name.
    EXPECT_EQ(run.Run(), "");
    EXPECT_EQ(Entries(run.Folder()), With(before, "[Fixed]in.mkv"));
    EXPECT_TRUE(SameBytes(ReadWhole(output), ReadWhole(input)));
}

INSTANTIATE_TEST_SUITE_P(Runs, FixRunKilled,
                         testing::Combine(testing::Values(Route::Unnamed, Route::Hidden),
                                          testing::Bool()),
                         [](const testing::TestParamInfo<std::tuple<Route, bool>>& testCase) {
                             return RouteName(std::get<0>(testCase.param)) +
                                    (std::get<1>(testCase.param) ? "_OverAnEarlierCopy"
                                                                 : "_NoCopy");
                         });

// ------------------------------------------------ long names

TEST(FixRunLongNames, ACopyNameOfUpTo255BytesIsWrittenALongerOneIsAnInvalidFilename) {
    struct Case {
        std::size_t inputNameLength;
        Route route;
        bool copied;
    };
    // The copy name is "[Fixed]" (7 bytes) plus the input's name, so 248 gives 255 bytes and 249
    // gives 256. The 255 case makes an input name that is itself valid, and its copy name is 262
    // bytes.
    const Case cases[] = {
        {248, Route::Unnamed, true}, {248, Route::Hidden, true},   {249, Route::Unnamed, false},
        {249, Route::Hidden, false}, {255, Route::Unnamed, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.inputNameLength << " " << RouteName(c.route));
        FixRunHarness run;
        Use(run, c.route);
        // The name is inputNameLength bytes long: that many minus 4 'v' characters, then ".mp3".
        const std::string name = std::string(c.inputNameLength - 4, 'v') + ".mp3";
        const std::string input = run.MakeFile(name, 5000);
        ASSERT_TRUE(Exists(input));
        // When the name is too long, the run fails with "Invalid filename" and leaves the folder's
        // entries as they were, on either route.
        const std::string output = run.Folder() + "[Fixed]" + name;
        run.Queue(input);
        const std::vector<std::string> before = Entries(run.Folder());

        const std::string error = run.Run();

        if (c.copied) {
            EXPECT_EQ(error, "");
            EXPECT_TRUE(SameBytes(ReadWhole(output), ReadWhole(input)));
            EXPECT_EQ(Entries(run.Folder()), With(before, "[Fixed]" + name));
        } else {
            EXPECT_EQ(error, "Invalid filename\n" + output);
            EXPECT_EQ(Entries(run.Folder()), before);
        }
    }
}

// ------------------------------------------------ the read and write path of the copy

struct FallbackCase {
    // A case's name, which is also its googletest name after CaseName.
    const char* name;
    // Returns the folder for the copies, or "" when the system has no such folder here.
    std::function<std::string(FixRunHarness&)> arrange;
    // Stop is served by this pump; -1 runs to the end.
    int stopAtPump;
};

void PrintTo(const FallbackCase& c, std::ostream* out) {
    *out << c.name;
}

// A folder on another file system than the run's: the kernel copy is refused there.
std::string OtherFileSystem(FixRunHarness& run) {
    // Static, so the folder is made once per process and shared by every call. The case is skipped
    // unless its st_dev differs from the run folder's, which shows it is on another file system.
    static QTemporaryDir shm(QStringLiteral("/dev/shm/velmora-XXXXXX"));
    struct stat runFolder {};
    struct stat other {};
    if (!shm.isValid() || ::stat(run.Folder().c_str(), &runFolder) != 0 ||
        ::stat(shm.path().toLocal8Bit().constData(), &other) != 0 ||
        runFolder.st_dev == other.st_dev) {
        return "";
    }
    run.Options = {true, 1, shm.path().toStdString()};
    return shm.path().toStdString() + "/";
}

// Every case copies the same 5 MiB + 3 byte input (5,242,883 bytes). Only the last case is stopped
// early.
const FallbackCase fallbackCases[] = {
    {"another file system", OtherFileSystem, -1},
    {"short writes",
     [](FixRunHarness& run) {
         // With the kernel copy refused at once, every byte goes through writes of at most 777
         // bytes each.
         run.Calls.CopyFailsAfter = 0;
         run.Calls.CopyError = EXDEV;
         run.Calls.WriteCap = 777;
         return run.Folder();
     },
     -1},
    {"kernel copy refused part way",
     [](FixRunHarness& run) {
         // The kernel copy moves 1,000,003 bytes and then refuses, so the remaining bytes go
         // through writes from that offset.
         run.Calls.CopyFailsAfter = 1'000'003;
         run.Calls.CopyError = EXDEV;
         return run.Folder();
     },
     -1},
    {"kernel copy refused part way then short writes",
     [](FixRunHarness& run) {
         run.Calls.CopyFailsAfter = 2'500'001;
         run.Calls.CopyError = EXDEV;
         run.Calls.WriteCap = 65'537;
         return run.Folder();
     },
     -1},
    {"kernel copy failing part way",
     [](FixRunHarness& run) {
         // An EIO from the kernel copy part way still ends in a whole copy, as the empty error
         // expected below requires.
         run.Calls.CopyFailsAfter = 1'000'003;
         run.Calls.CopyError = EIO;
         return run.Folder();
     },
     -1},
    {"stop after the kernel copy was refused",
     [](FixRunHarness& run) {
         // Stopping at pump 205 comes after the refusal at 1,000,003 bytes, so the copy ends
         // inside the write fallback.
         run.Calls.CopyFailsAfter = 1'000'003;
         run.Calls.CopyError = EXDEV;
         return run.Folder();
     },
     205},
};

class FixRunFallbackCopy : public testing::TestWithParam<FallbackCase> {};

TEST_P(FixRunFallbackCopy, IsByteIdentical) {
    const FallbackCase& c = GetParam();
    FixRunHarness run;
    const std::string input = run.MakeFile("in.wav", 5 * 1024 * 1024 + 3, 12);
    run.Queue(input);
    const std::string folder = c.arrange(run);
    if (folder.empty()) {
        GTEST_SKIP() << "no folder on another file system here";
    }
    // Clearing FixRunning at the chosen pump stops the run. A value of -1 never matches a pump, so
    // the run goes to the end.
    run.Display.OnPump = [&](int pump) {
        if (pump == c.stopAtPump) {
            run.State.FixRunning = false;
        }
    };

    EXPECT_EQ(run.Run(), "");

    const std::string copy = ReadWhole(folder + "[Fixed]in.wav");
    std::remove((folder + "[Fixed]in.wav").c_str());
    const std::string whole = ReadWhole(input);
    // For a stop at pump 205, the expected length is 1025 × (205 × 10 + 1) = 1025 × 2051 =
    // 2,102,275 bytes.
    const std::size_t expected =
        c.stopAtPump < 0 ? whole.size() : std::size_t(1025) * (c.stopAtPump * 10 + 1);
    EXPECT_TRUE(SameBytes(copy, whole.substr(0, expected)));
    // Every byte went once, through the kernel copy or through a write.
    EXPECT_EQ(run.Calls.Copied + run.Calls.Written, std::int64_t(expected));
    // Where a refusal point is set, the kernel copy moved exactly that many bytes and no more.
    if (run.Calls.CopyFailsAfter >= 0) {
        EXPECT_EQ(run.Calls.Copied, run.Calls.CopyFailsAfter);
    }
    // Capped writes move at most WriteCap bytes each. For example, 5,242,883 bytes through
    // 777-byte writes need at least 6747 calls, which is the integer quotient.
    if (run.Calls.WriteCap > 0) {
        EXPECT_GE(run.Calls.Writes, run.Calls.Written / std::int64_t(run.Calls.WriteCap));
    }
}

INSTANTIATE_TEST_SUITE_P(Copies, FixRunFallbackCopy, testing::ValuesIn(fallbackCases),
                         [](const testing::TestParamInfo<FallbackCase>& testCase) {
                             return CaseName(testCase.param.name);
                         });

} // namespace
