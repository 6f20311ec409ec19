#include "platform/MediaFileError.h"

#include <QTemporaryDir>
#include <cerrno>
#include <gtest/gtest.h>

namespace {

TEST(MediaFileError, MapsTheSystemErrorToTheUsersText) {
    QTemporaryDir dir;
    const std::string inExistingFolder = dir.path().toStdString() + "/gone.avi";
    const std::string inMissingFolder = dir.path().toStdString() + "/nofolder/gone.avi";
    struct Case {
        int error;
        std::string path;
        std::string text;
    };
    const Case cases[] = {
        {ENOENT, inExistingFolder, "File not found"},
        {ENOENT, "gone.avi", "File not found"},
        {ENOENT, inMissingFolder, "Invalid filename"},
        {ENOTDIR, inExistingFolder, "Invalid filename"},
        {EACCES, inExistingFolder, "File access denied"},
        {EPERM, inExistingFolder, "File access denied"},
        {EROFS, inExistingFolder, "File access denied"},
        {EMFILE, inExistingFolder, "Too many open files"},
        {ENFILE, inExistingFolder, "Too many open files"},
        {ENOSPC, inExistingFolder, "Disk full"},
        {EFBIG, inExistingFolder, "Disk full"},
        {EDQUOT, inExistingFolder, "Disk full"},
        {EIO, inExistingFolder, "I/O error 5"},
        {EISDIR, inExistingFolder, "File access denied"},
        {ENAMETOOLONG, inExistingFolder, "Invalid filename"},
        {ELOOP, inExistingFolder, "Invalid filename"},
        {EXDEV, inExistingFolder, "I/O error 18"},
    };
    for (const Case& c : cases) {
        // The text first, the file on the next line.
        EXPECT_EQ(MediaFileError(c.error, c.path).what(), c.text + "\n" + c.path) << c.error;
    }
    EXPECT_EQ(std::string(NotARegularFileError(inExistingFolder).what()),
              "File access denied\n" + inExistingFolder);
}

} // namespace
