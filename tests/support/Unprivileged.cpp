/*
 * Runs a test body as an unprivileged user when the tests run as root, and hands folders over to
 * that user. The body runs in a forked child that drops its groups and ids, and the child's checks
 * come back as its exit status. When not root, RunUnprivileged only calls the body and
 * HandToUnprivileged does nothing. A folder the body must write into is handed over before the
 * body runs.
 */
#include "support/Unprivileged.h"

#include <cerrno>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr uid_t Nobody = 65534;
constexpr gid_t NoGroup = 65534;

bool DropToNobody() {
    // Groups and gid are set before uid, since after setuid the process can no longer change them;
    // the effective ids are then checked.
    return ::setgroups(0, nullptr) == 0 && ::setgid(NoGroup) == 0 && ::setuid(Nobody) == 0 &&
           ::geteuid() == Nobody && ::getegid() == NoGroup;
}

} // namespace

void RunUnprivileged(const std::function<void()>& body) {
    if (::geteuid() != 0) {
        body();
        return;
    }
    // Flushed before fork, so output already buffered is not written a second time by the child.
    std::fflush(nullptr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0) << "fork failed";
    if (child == 0) {
        if (!DropToNobody()) {
            std::fprintf(stderr, "cannot become the unprivileged user %u\n", Nobody);
            std::fflush(nullptr);
            ::_exit(2);
        }
        // The child must never return into the test runner, whatever the body does.
        try {
            body();
        } catch (const std::exception& error) {
            ADD_FAILURE() << "unexpected exception: " << error.what();
        } catch (...) {
            ADD_FAILURE() << "unexpected exception";
        }
        std::fflush(nullptr);
        // No destructors or exit handlers: they belong to the parent.
        ::_exit(testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    // Retries when a signal interrupts the wait.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // A child killed by a signal has no exit status to check, so that is reported apart.
    ASSERT_TRUE(WIFEXITED(status)) << "the unprivileged child ended by signal "
                                   << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    // Failures recorded in the child do not reach the parent's results, so a non-zero exit stands
    // for them here.
    EXPECT_EQ(WEXITSTATUS(status), 0) << "checks failed in the unprivileged child (see above)";
}

void HandToUnprivileged(const std::string& folder) {
    if (::geteuid() != 0) {
        return;
    }
    namespace fs = std::filesystem;
    fs::path root = fs::absolute(folder);
    if (!root.has_filename()) {
        root = root.parent_path(); // "/a/b/" names the folder b
    }
    // The root folder itself, then each entry with lchown, so symbolic links are changed rather
    // than followed.
    ASSERT_EQ(::chown(root.c_str(), Nobody, NoGroup), 0) << root;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
        ASSERT_EQ(::lchown(entry.path().c_str(), Nobody, NoGroup), 0) << entry.path();
    }
    // Every folder above must let others pass through, or the unprivileged user could not reach
    // the handed folder.
    for (fs::path above = root.parent_path(); !above.empty(); above = above.parent_path()) {
        struct stat info {};
        ASSERT_EQ(::stat(above.c_str(), &info), 0) << above;
        ASSERT_TRUE(info.st_mode & S_IXOTH)
            << above << " cannot be passed through by the unprivileged user";
        // The root's parent is the root itself, so the walk stops there.
        if (above == above.root_path()) {
            break;
        }
    }
}
