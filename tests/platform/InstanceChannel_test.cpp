/*
 * Checks the single-instance channel: TInstanceListener listens on a Unix socket and emits
 * PathsHanded for each accepted hand-over, while HandToRunningInstance connects, sends a list of
 * paths and reports whether they were taken. The listener is served by this thread's event loop,
 * so hand-overs run on another thread while QTest::qWaitFor processes events. Further tests cover
 * malformed messages, stale socket files, starts by another user and InstanceSocketPath's choice
 * of folder.
 */
#include "platform/InstanceChannel.h"
#include "support/Unprivileged.h"

#include <QTemporaryDir>
#include <QTest>
#include <future>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

class InstanceChannel : public testing::Test {
protected:
    // listener is declared after socketPath and built from it, so the member order dir,
    // socketPath, listener must stay as it is.
    InstanceChannel() : socketPath(dir.path().toStdString() + "/velmora.socket") {
        QObject::connect(
            &listener, &TInstanceListener::PathsHanded,
            [this](const std::vector<std::string>& paths) { handed.push_back(paths); });
    }

    // Hands the paths over from another thread, as a second start does, while this one serves
    // the listener; the hand-over's answer.
    bool HandOver(const std::vector<std::string>& paths) {
        // The blocking call runs on a worker thread while qWaitFor keeps processing events, so the
        // listener can accept and answer.
        auto answer = std::async(
            std::launch::async, [this, paths] { return HandToRunningInstance(socketPath, paths); });
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
        return answer.get();
    }

    QTemporaryDir dir;
    const std::string socketPath;
    TInstanceListener listener{socketPath};
    std::vector<std::vector<std::string>> handed;
};

TEST_F(InstanceChannel, ASecondStartHandsItsPathsByTheirBytes) {
    ASSERT_TRUE(listener.Listen());
    // Non-UTF-8 bytes, an embedded newline and a 5000-byte path must all arrive unchanged, so the
    // framing cannot rely on line ends.
    const std::vector<std::string> paths{"/music/a.mp3", "/music/caf\xE9 \xB2\xE2.mp3",
                                         "/video/with\nnewline.mp4", std::string(5000, 'x')};
    EXPECT_TRUE(HandOver(paths));
    // An empty list still counts as a hand-over and is emitted as an empty list.
    EXPECT_TRUE(HandOver({}));
    ASSERT_EQ(handed.size(), 2u);
    EXPECT_EQ(handed[0], paths);
    EXPECT_TRUE(handed[1].empty()) << "a start without files only raises the window";
}

TEST_F(InstanceChannel, NobodyListeningTakesNothing) {
    EXPECT_FALSE(HandToRunningInstance(socketPath, {"/a.mp3"}));
    // An empty socket path fails as well.
    EXPECT_FALSE(HandToRunningInstance("", {"/a.mp3"}));
}

TEST_F(InstanceChannel, OneListenerPerSocketAndAStaleSocketIsReplaced) {
    ASSERT_TRUE(listener.Listen());
    TInstanceListener second(socketPath);
    EXPECT_FALSE(second.Listen()) << "a live program keeps its socket";

    // A program that ended without removing its socket leaves a file nobody answers at.
    QTemporaryDir other;
    const std::string stale = other.path().toStdString() + "/velmora.socket";
    {
        // Bound but never listened on, then closed, so the socket file stays behind with nothing
        // accepting on it; Listen must replace it.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // Copied without a terminator, relying on the zero-initialised address; the path must fit
        // in sun_path.
        stale.copy(address.sun_path, stale.size());
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ::close(fd);
    }
    TInstanceListener replacing(stale);
    EXPECT_TRUE(replacing.Listen());
}

TEST_F(InstanceChannel, WhatIsNotAHandOverIsDropped) {
    ASSERT_TRUE(listener.Listen());
    // Each message is one the listener must reject: none may be emitted, and each connection must
    // close without a reply.
    for (const std::string& message :
         {std::string("hello\n"), std::string("velmora-open 1 -5\n"),
          std::string("velmora-open 1 999999999999\n"), std::string("velmora-open 1 4\nabcd"),
          std::string("velmora-open 1 10\nshort\0", 23)}) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        socketPath.copy(address.sun_path, socketPath.size());
        ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ASSERT_EQ(::send(fd, message.data(), message.size(), 0),
                  static_cast<ssize_t>(message.size()));
        ::shutdown(fd, SHUT_WR);
        // recv does not block, so qWaitFor polls until it returns data or end of stream; 0 means
        // the listener closed without sending a byte.
        char answer[8] = {};
        bool closed = false;
        EXPECT_TRUE(QTest::qWaitFor([&] {
            const ssize_t got = ::recv(fd, answer, sizeof answer, MSG_DONTWAIT);
            closed = got == 0;
            return got >= 0;
        }));
        EXPECT_TRUE(closed) << "no answer to " << message;
        ::close(fd);
    }
    EXPECT_TRUE(handed.empty());
}

TEST_F(InstanceChannel, AnotherUsersStartCannotHandFiles) {
    // Runs only as root, because RunUnprivileged switches to a second user.
    if (::getuid() != 0) {
        GTEST_SKIP() << "needs a second user: the suite drops to one when it runs as root";
    }
    ASSERT_TRUE(listener.Listen());
    // The socket's folder admits its user only; even a socket others could reach answers only
    // a start of the same user.
    ::chmod(dir.path().toLocal8Bit().constData(), 0755);
    ::chmod(socketPath.c_str(), 0777);
    auto other = std::async(std::launch::async, [this] {
        RunUnprivileged(
            [this] { EXPECT_FALSE(HandToRunningInstance(socketPath, {"/etc/shadow"})); });
    });
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return other.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    other.get();
    EXPECT_TRUE(handed.empty());
}

TEST(InstanceSocketPath, OnePerProgramFolderInAFolderOnlyTheUserEnters) {
    QTemporaryDir runtime;
    const std::string runtimePath = runtime.path().toStdString();
    ::chmod(runtimePath.c_str(), 0700);
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    const std::string a = InstanceSocketPath("/opt/velmora/");
    // rfind(prefix, 0) == 0 checks that the path starts with the runtime folder followed by
    // "velmora-".
    EXPECT_EQ(a.rfind(runtimePath + "/velmora-", 0), 0u) << a;
    EXPECT_EQ(a, InstanceSocketPath("/opt/velmora/"));
    // The same program folder gives the same path, and a different one gives a different path.
    EXPECT_NE(a, InstanceSocketPath("/home/me/.local/lib/velmora/"));

    // A runtime folder others may enter is not used.
    ::chmod(runtimePath.c_str(), 0755);
    const std::string fallback = InstanceSocketPath("/opt/velmora/");
    // The fallback is a per-user folder "/tmp/velmora-<uid>/", which must be created with mode
    // 0700.
    EXPECT_EQ(fallback.rfind("/tmp/velmora-" + std::to_string(::getuid()) + "/", 0), 0u)
        << fallback;
    struct stat status {};
    ASSERT_EQ(::stat(fallback.substr(0, fallback.rfind('/')).c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    qunsetenv("XDG_RUNTIME_DIR");
}

} // namespace
