/*
 * Checks the texts of MediaFileError and its read and write variants. Each text is the user's
 * message for the system error, then a newline and the path. A read error also names the byte and,
 * for media errors with salvage suggested, adds the hint line.
 */
#include "platform/MediaFileError.h"

#include <QTemporaryDir>
#include <cerrno>
#include <gtest/gtest.h>

namespace {

// ENOENT reads "File not found" when the folder exists and "Invalid filename" when it does not.
// Errors without their own text fall back to "I/O error N", followed by the system's message in
// brackets.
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
        {EIO, inExistingFolder, "I/O error 5 (Input/output error)"},
        {EISDIR, inExistingFolder, "File access denied"},
        {ENAMETOOLONG, inExistingFolder, "Invalid filename"},
        {ELOOP, inExistingFolder, "Invalid filename"},
        {EXDEV, inExistingFolder, "I/O error 18 (Invalid cross-device link)"},
    };
    for (const Case& c : cases) {
        // The text first, the file on the next line.
        EXPECT_EQ(MediaFileError(c.error, c.path).what(), c.text + "\n" + c.path) << c.error;
    }
    EXPECT_EQ(std::string(NotARegularFileError(inExistingFolder).what()),
              "File access denied\n" + inExistingFolder);
}

TEST(MediaFileError, AReadOrWriteErrorNamesTheByteAndAWornMediumsReadTheSalvage) {
    const std::string path = "/media/card/clip.avi";
    // The hint follows the path on its own line.
    const std::string hint = "\n打开 \"选项 > 偏爱... > 输出\" 中的 \"尽量恢复可读数据\" "
                             "可复制此文件中可读的部分, 不可读处以零填充";
    struct Case {
        int error;
        bool suggestSalvage;
        std::string text;
    };
    // EIO, ENXIO and EBADMSG count as a worn medium and get the hint when it is suggested. EINVAL
    // never does, and EACCES keeps its plain text, with neither the byte nor the hint.
    const Case cases[] = {
        {EIO, true, "I/O error 5 (Input/output error) at byte 1052672\n" + path + hint},
        {EIO, false, "I/O error 5 (Input/output error) at byte 1052672\n" + path},
        {ENXIO, true, "I/O error 6 (No such device or address) at byte 1052672\n" + path + hint},
        {EBADMSG, true, "I/O error 74 (Bad message) at byte 1052672\n" + path + hint},
        // Not a worn medium: the salvage would not help.
        {EINVAL, true, "I/O error 22 (Invalid argument) at byte 1052672\n" + path},
        // The spec's own texts stay as they are.
        {EACCES, true, "File access denied\n" + path},
    };
    for (const Case& c : cases) {
        const MediaReadError error(c.error, path, 1052672, c.suggestSalvage);
        EXPECT_EQ(error.what(), c.text) << c.error;
        EXPECT_EQ(error.SystemError(), c.error);
        EXPECT_EQ(error.Offset(), 1052672);
    }
    // A write error names the byte but never carries the hint, and ENOSPC keeps its plain "Disk
    // full" text.
    EXPECT_EQ(MediaWriteError(EIO, path, 4096).what(),
              "I/O error 5 (Input/output error) at byte 4096\n" + path);
    EXPECT_EQ(MediaWriteError(ENOSPC, path, 4096).what(), "Disk full\n" + path);
    // IsMediaError is true for EIO, ENODATA and EREMOTEIO, and false for EINVAL and ENOSPC.
    EXPECT_TRUE(IsMediaError(EIO));
    EXPECT_TRUE(IsMediaError(ENODATA));
    EXPECT_TRUE(IsMediaError(EREMOTEIO));
    EXPECT_FALSE(IsMediaError(EINVAL));
    EXPECT_FALSE(IsMediaError(ENOSPC));
}

} // namespace
