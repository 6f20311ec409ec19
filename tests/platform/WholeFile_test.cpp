/*
 * Checks ReadWholeFile against files in a QTemporaryDir and against Linux devices. It must return
 * every byte when the file fits the limit. Otherwise it must return an error with a ReadFailure
 * kind, an errno value and a Reason() equal to that errno's strerror text, and in the failures
 * checked here Bytes stays empty.
 */
#include "platform/WholeFile.h"
#include "support/Unprivileged.h"

#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

class WholeFileTest : public testing::Test {
protected:
    std::string Path(const std::string& name) const {
        return m_dir.path().toStdString() + "/" + name;
    }

    std::string Write(const std::string& name, const std::string& bytes) const {
        std::ofstream(Path(name), std::ios::binary) << bytes;
        return Path(name);
    }

    std::string Folder() const { return m_dir.path().toStdString(); }

private:
    QTemporaryDir m_dir;
};

TEST_F(WholeFileTest, ReadsEveryByteOfAFileUpToTheLimit) {
    // The explicit length keeps the embedded NUL; the CR LF pair and the 0xFF 0xFE bytes check
    // that nothing is translated or decoded.
    const std::string bytes("a\0b\r\n\xFF\xFE", 7);
    // The second name is raw non-UTF-8 bytes, so the path must reach the system unchanged.
    for (const std::string name : {"plain.ini", "\xD6\xD0\xCE\xC4.ini"}) { // GBK "中文"
        SCOPED_TRACE(name);
        const WholeFile file = ReadWholeFile(Write(name, bytes), 7);
        EXPECT_FALSE(file.Error.has_value());
        EXPECT_EQ(file.Bytes, bytes);
    }
    // One byte over: a 7-byte file read with a limit of 6 fails as TooLarge with EFBIG and returns
    // no bytes.
    const WholeFile big = ReadWholeFile(Write("big.ini", bytes), 6);
    ASSERT_TRUE(big.Error.has_value());
    EXPECT_EQ(big.Error->Failure, ReadFailure::TooLarge);
    EXPECT_EQ(big.Error->SystemError, EFBIG);
    EXPECT_TRUE(big.Bytes.empty());
}

// Devices have no size of their own: the limit is what ends the read.
TEST_F(WholeFileTest, DevicesEndAtTheirEndOrAtTheLimit) {
    const WholeFile empty = ReadWholeFile("/dev/null", 1024);
    EXPECT_FALSE(empty.Error.has_value());
    EXPECT_TRUE(empty.Bytes.empty());

    // /dev/zero never ends, so every limit, including 0 and the values on both sides of 4096, must
    // end in TooLarge.
    for (const std::int64_t limit : {0, 1, 4095, 4096, 1024 * 1024}) {
        SCOPED_TRACE(limit);
        const WholeFile endless = ReadWholeFile("/dev/zero", limit);
        ASSERT_TRUE(endless.Error.has_value());
        EXPECT_EQ(endless.Error->Failure, ReadFailure::TooLarge);
        EXPECT_EQ(endless.Error->Reason(), std::strerror(EFBIG));
    }
}

TEST_F(WholeFileTest, SaysWhyAFileCannotBeRead) {
    Write("file", "x");
    struct Case {
        std::string Path;
        ReadFailure Failure;
        int SystemError;
    };
    // A path that runs through a regular file gives ENOTDIR yet still counts as Missing; Path("")
    // names the folder itself with a trailing slash, which gives EISDIR and counts as Failed.
    const Case cases[] = {
        {Path("missing.ini"), ReadFailure::Missing, ENOENT},
        {Path("no folder/missing.ini"), ReadFailure::Missing, ENOENT},
        {Path("file/missing.ini"), ReadFailure::Missing, ENOTDIR},
        {Path(""), ReadFailure::Failed, EISDIR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Path);
        const WholeFile file = ReadWholeFile(c.Path, 1024);
        ASSERT_TRUE(file.Error.has_value());
        EXPECT_EQ(file.Error->Failure, c.Failure);
        EXPECT_EQ(file.Error->SystemError, c.SystemError);
        EXPECT_EQ(file.Error->Reason(), std::strerror(c.SystemError));
    }
}

TEST_F(WholeFileTest, AFileThisUserMayNotReadFails) {
    const std::string path = Write("locked.ini", "secret");
    // The user reaches the folder and owns the file: only the file's mode stops the read.
    HandToUnprivileged(Folder());
    // Mode 0 makes the open fail with EACCES, and this counts as Failed rather than Missing.
    ASSERT_EQ(::chmod(path.c_str(), 0), 0);
    RunUnprivileged([&] {
        const WholeFile file = ReadWholeFile(path, 1024);
        ASSERT_TRUE(file.Error.has_value());
        EXPECT_EQ(file.Error->Failure, ReadFailure::Failed);
        EXPECT_EQ(file.Error->SystemError, EACCES);
        EXPECT_TRUE(file.Bytes.empty());
    });
}

} // namespace
