/*
 * Tests TemporaryFile and WriteFileAtomically inside a QTemporaryDir whose listing includes hidden
 * entries. A forked Writer child makes a hidden temporary file, reports over a pipe, and is then
 * either killed or told to put the file in place. This lets one test check that RemoveLeftovers
 * deletes a dead writer's file but keeps a live writer's file and every lookalike name. Other
 * tests check that a file given up leaves nothing, that a file put in place takes the final name,
 * and that final names of up to 255 bytes work with and without unnamed-file support.
 */
#include "platform/TemporaryFile.h"
#include "platform/AtomicFileWrite.h"
#include "support/ReadWhole.h"

#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Refuses unnamed files, as vfat, exFAT and FUSE do: the hidden name is used.
class NoUnnamedFiles final : public MediaCalls {
public:
    // Sets errno as a failing system call would, so callers that read errno after the -1 see the
    // unsupported-operation reason.
    int OpenUnnamed(const char*) override {
        errno = EOPNOTSUPP;
        return -1;
    }
};

// One shared instance, passed by reference to Create both in the tests and in the Writer child.
NoUnnamedFiles noUnnamedFiles;

class TemporaryFileTest : public testing::Test {
protected:
    std::string Folder() const { return m_dir.path().toStdString() + "/"; }

    // Hidden and system entries are listed too, so dot-files, folders and symlinks all count;
    // sorting makes comparisons independent of directory order.
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const QString& name : QDir(m_dir.path())
                                       .entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                                  QDir::NoDotAndDotDot)) {
            names.push_back(name.toStdString());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    // The names in the folder that are not in before.
    std::vector<std::string> NewEntries(const std::vector<std::string>& before) const {
        std::vector<std::string> added;
        for (const std::string& name : Entries()) {
            if (std::find(before.begin(), before.end(), name) == before.end()) {
                added.push_back(name);
            }
        }
        return added;
    }

private:
    QTemporaryDir m_dir;
};

// True only if a single write call takes every byte; a short write counts as failure.
bool WriteAll(int fd, const std::string& bytes) {
    return ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
}

// A child process that makes a hidden temporary file in folder, writes to it and tells the
// parent through the pipe; then either is killed or waits for the parent's word to finish.
class Writer final {
public:
    explicit Writer(const std::string& folder) {
        int toParent[2];
        int toChild[2];
        EXPECT_EQ(::pipe(toParent), 0);
        EXPECT_EQ(::pipe(toChild), 0);
        // Flushing stdio before fork keeps buffered output from being written by both processes.
        std::fflush(nullptr);
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(toParent[0]);
            ::close(toChild[1]);
            TemporaryFile file;
            char done = file.Create(folder + "final", noUnnamedFiles) == 0 &&
                                WriteAll(file.Descriptor(), "partial")
                            ? 'w'
                            : 'x';
            ::write(toParent[1], &done, 1);
            // Blocks until Finish sends its byte; the value read is not checked.
            char word = 0;
            ::read(toChild[0], &word, 1);
            // After reporting 'p' or 'x', _exit ends the child without running the atexit handlers
            // or static destructors it inherited from the parent.
            done = file.PutInPlace(folder + "final") == 0 ? 'p' : 'x';
            ::write(toParent[1], &done, 1);
            ::_exit(0);
        }
        ::close(toParent[1]);
        ::close(toChild[0]);
        // The parent keeps only the read end of the child's pipe and the write end of its own, so
        // closing the other ends lets its reads see end-of-file once the child is gone.
        m_fromChild = toParent[0];
        m_toChild = toChild[1];
    }
    // Kills and reaps a child that is still running; after Kill, m_pid is -1 and this step is
    // skipped.
    ~Writer() {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        ::close(m_fromChild);
        ::close(m_toChild);
    }

    // What the child reported: 'w' written, 'p' put in place, 'x' failed.
    char Report() const {
        char report = 0;
        // Blocks for one byte; '?' means the child closed its end or the read failed.
        return ::read(m_fromChild, &report, 1) == 1 ? report : '?';
    }
    void Kill() {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
        // Marks the child as reaped so that the destructor does not signal a pid that may have
        // been reused.
        m_pid = -1;
    }
    void Finish() const { ::write(m_toChild, "f", 1); }

private:
    pid_t m_pid = -1;
    int m_fromChild = -1;
    int m_toChild = -1;
};

TEST_F(TemporaryFileTest, LeftoversOfKilledWritersGoThoseOfLiveOnesAndOthersStay) {
    Writer killed(Folder());
    // The killed writer's hidden file must be the only entry; its name is reused as the symlink
    // target below.
    ASSERT_EQ(killed.Report(), 'w');
    const std::vector<std::string> leftover = Entries();
    ASSERT_EQ(leftover.size(), 1u);
    killed.Kill();

    // Names and entries that only look like ours.
    const std::vector<std::string> before = Entries();
    for (const char* name :
         {".velmora-0123456789abcde", ".velmora-0123456789ABCDEF", ".velmora-0123456789abcdef.tmp",
          "velmora-0123456789abcdef", ".velmora-0123456789abcdeg"}) {
        std::ofstream(Folder() + name) << "x";
    }
    ASSERT_EQ(::mkdir((Folder() + ".velmora-00000000000000aa").c_str(), 0777), 0);
    ASSERT_EQ(::symlink(leftover[0].c_str(), (Folder() + ".velmora-00000000000000bb").c_str()), 0);
    // Five plain files plus a folder and a symlink to the leftover's name make seven entries that
    // RemoveLeftovers must leave alone.
    const std::vector<std::string> notOurs = NewEntries(before);
    ASSERT_EQ(notOurs.size(), 7u);

    const std::vector<std::string> beforeLive = Entries();
    Writer live(Folder());
    ASSERT_EQ(live.Report(), 'w');
    const std::vector<std::string> liveFile = NewEntries(beforeLive);
    ASSERT_EQ(liveFile.size(), 1u);

    // Only the killed writer's file may go: the live writer's file stays with its bytes, and every
    // lookalike stays.
    TemporaryFile::RemoveLeftovers(Folder());

    std::vector<std::string> expected = notOurs;
    expected.push_back(liveFile[0]);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Entries(), expected);
    EXPECT_EQ(ReadWhole(Folder() + liveFile[0]), "partial");

    // The live writer finishes as if nothing had happened.
    live.Finish();
    EXPECT_EQ(live.Report(), 'p');
    // The live writer's hidden entry has been replaced by final, which holds the bytes it wrote.
    expected.erase(std::find(expected.begin(), expected.end(), liveFile[0]));
    expected.push_back("final");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Entries(), expected);
    EXPECT_EQ(ReadWhole(Folder() + "final"), "partial");
}

TEST_F(TemporaryFileTest, AFileGivenUpLeavesNothingAndOnePutInPlaceTakesTheName) {
    // Runs once with the system calls, which may create an unnamed file, and once with the
    // hidden-name fallback forced, so both paths are covered.
    for (MediaCalls* calls : {&MediaCalls::System(), static_cast<MediaCalls*>(&noUnnamedFiles)}) {
        const std::string final = Folder() + std::string(255, 'n');
        {
            TemporaryFile given;
            ASSERT_EQ(given.Create(final, *calls), 0);
            ASSERT_TRUE(WriteAll(given.Descriptor(), "given up"));
        }
        // Leaving the block destroys given without PutInPlace, and no entry may remain.
        EXPECT_TRUE(Entries().empty());
        TemporaryFile kept;
        ASSERT_EQ(kept.Create(final, *calls), 0);
        ASSERT_TRUE(WriteAll(kept.Descriptor(), "kept"));
        EXPECT_EQ(kept.PutInPlace(final), 0);
        EXPECT_EQ(Entries(), std::vector<std::string>{std::string(255, 'n')});
        EXPECT_EQ(ReadWhole(final), "kept");
        ASSERT_EQ(::unlink(final.c_str()), 0);
    }
}

// Names near the limit are written; the temporary name never adds to their length.
TEST_F(TemporaryFileTest, AtomicWritesTakeNamesOfUpTo255Bytes) {
    struct Case {
        std::size_t length;
        const char* error;
    };
    // 256 bytes is one past the 255-byte name limit, so the write must fail with the ENAMETOOLONG
    // text and leave no entry.
    const Case cases[] = {
        {1, nullptr}, {254, nullptr}, {255, nullptr}, {256, "File name too long"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        const std::string path = Folder() + std::string(c.length, 's');
        // Each name is written twice, so the second, longer write replaces an existing file.
        for (const char* bytes : {"first", "second, longer"}) {
            const std::optional<std::string> failure = WriteFileAtomically(path, bytes);
            if (c.error != nullptr) {
                EXPECT_EQ(failure, std::optional<std::string>(c.error));
                EXPECT_TRUE(Entries().empty());
            } else {
                EXPECT_EQ(failure, std::nullopt);
                EXPECT_EQ(ReadWhole(path), bytes);
                EXPECT_EQ(Entries(), std::vector<std::string>{std::string(c.length, 's')});
            }
        }
        ::unlink(path.c_str());
    }
}

} // namespace
