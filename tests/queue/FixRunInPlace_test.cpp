/*
 * Checks what a run does when the copy's folder cannot be written by the unprivileged user. An
 * earlier copy that is a lone regular file the user may write is overwritten in place, keeping its
 * inode, its mode and the folder's entries, with or without the read-back. Anything else at the
 * copy's name, including nothing, makes the run fail with an access error and leaves every file in
 * the folder as it was.
 */
#include "FixRunHarness.h"

#include "support/Unprivileged.h"

#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// lstat reports a symbolic link itself rather than its target.
struct stat LinkStatus(const std::string& path) {
    struct stat info {};
    ::lstat(path.c_str(), &info);
    return info;
}

// A folder the unprivileged user owns but may not write, for as long as this lives.
class LockedFolder final {
public:
    // Hands the folder over before locking it, so the user owns it yet still cannot add or remove
    // names.
    explicit LockedFolder(std::string folder) : m_folder(std::move(folder)) {
        HandToUnprivileged(m_folder);
        ::chmod(m_folder.c_str(), 0555);
    }
    // Restores write permission so the temporary folder can be removed. Copying is deleted so the
    // restore runs once.
    ~LockedFolder() { ::chmod(m_folder.c_str(), 0755); }
    LockedFolder(const LockedFolder&) = delete;
    LockedFolder& operator=(const LockedFolder&) = delete;

private:
    std::string m_folder;
};

TEST(FixRunInPlace, AnEarlierCopyInAFolderTheUserCannotWriteIsRewrittenInPlace) {
    for (const bool verify : {false, true}) {
        SCOPED_TRACE(verify ? "verified" : "plain");
        FixRunHarness run;
        run.Options.VerifyCopies = verify;
        const std::string input = run.MakeFile("in.mp3", 40 * 1024 + 7, 3);
        // Longer than the input: what it held beyond the input's length must not survive.
        const std::string output = run.MakeFile("[Fixed]in.mp3", 100000, 9);
        ::chmod(output.c_str(), 0640);
        run.Queue(input);
        const struct stat before = LinkStatus(output);
        const std::vector<std::string> entries = Entries(run.Folder());
        {
            // The braces restore the folder's mode before the checks and before the harness
            // removes its folder.
            LockedFolder locked(run.Folder());
            RunUnprivileged([&] {
                EXPECT_EQ(run.Run(), "");
                EXPECT_TRUE(run.Rows.Rows[0].Done);
                if (verify) {
                    ASSERT_TRUE(run.Rows.Rows[0].Result);
                    EXPECT_EQ(run.Rows.Rows[0].Result->Outcome, FileOutcome::Verified);
                }
            });
        }
        EXPECT_TRUE(SameBytes(ReadWhole(output), ReadWhole(input)));
        const struct stat after = LinkStatus(output);
        // The same inode and no new entries show the file was written through, not replaced by a
        // new one.
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(Entries(run.Folder()), entries);
    }
}

TEST(FixRunInPlace, WhatIsNoLoneRegularFileIsNotWrittenInPlace) {
    struct Case {
        const char* name;
        // Plants something at output, the copy's name of input.
        std::function<void(FixRunHarness&, const std::string& input, const std::string& output)>
            plant;
    };
    const Case cases[] = {
        {"nothing", [](FixRunHarness&, const std::string&, const std::string&) {}},
        {"a symbolic link to a writable file",
         [](FixRunHarness& run, const std::string&, const std::string& output) {
             // The link is relative, so it points at other.doc in the same folder.
             run.MakeFile("other.doc", 3000, 5);
             ::symlink("other.doc", output.c_str());
         }},
        {"a hard link to another file",
         [](FixRunHarness& run, const std::string&, const std::string& output) {
             ::link(run.MakeFile("other.doc", 3000, 5).c_str(), output.c_str());
         }},
        {"a hard link to the input",
         [](FixRunHarness&, const std::string& input, const std::string& output) {
             ::link(input.c_str(), output.c_str());
         }},
        {"a read-only earlier copy",
         [](FixRunHarness& run, const std::string&, const std::string& output) {
             // MakeFile writes at output's own path, so the earlier copy is a regular file, then
             // made read-only.
             run.MakeFile("[Fixed]in.mp3", 3000, 5);
             ::chmod(output.c_str(), 0444);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FixRunHarness run;
        const std::string input = run.MakeFile("in.mp3", 40 * 1024 + 7, 3);
        const std::string output = run.Folder() + "[Fixed]in.mp3";
        c.plant(run, input, output);
        run.Queue(input);
        // Every entry's bytes are kept by name, reading through planted links, so a write to any
        // of them shows in the comparison.
        std::map<std::string, std::string> files;
        for (const std::string& name : Entries(run.Folder())) {
            files[name] = ReadWhole(run.Folder() + name);
        }
        {
            LockedFolder locked(run.Folder());
            RunUnprivileged([&] {
                // The folder takes no new file and nothing planted may be written through, so each
                // case fails naming the copy's path.
                EXPECT_EQ(run.Run(), "File access denied\n" + output);
                EXPECT_FALSE(run.Rows.Rows[0].Done);
            });
        }
        std::map<std::string, std::string> after;
        for (const std::string& name : Entries(run.Folder())) {
            after[name] = ReadWhole(run.Folder() + name);
        }
        EXPECT_EQ(after, files);
    }
}

} // namespace
