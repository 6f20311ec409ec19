#pragma once

#include "platform/AppError.h"

#include <cstdint>
#include <string>

// The error of a failed operation on a media file, from the system's error number:
// "File not found", "Invalid filename" (a missing folder, a name too long, too many links),
// "File access denied", "Too many open files", "Disk full", or "I/O error <n>" followed by the
// system's reason for anything else. The text's second line is the path, so the user knows which
// of many files failed.
AppError MediaFileError(int systemError, const std::string& path);

// A read of an input that failed at a byte. An "I/O error" names that byte too; a worn medium's
// error (see IsMediaError) can add a third line naming the salvage option, which copies the
// readable parts. It carries the number and the byte, so the salvage can take over there.
class MediaReadError final : public AppError {
public:
    MediaReadError(int systemError, const std::string& path, std::int64_t offset,
                   bool suggestSalvage);
    int SystemError() const { return m_systemError; }
    std::int64_t Offset() const { return m_offset; }

private:
    int m_systemError;
    std::int64_t m_offset;
};

// A write of a copy that failed at a byte; an "I/O error" names the byte.
AppError MediaWriteError(int systemError, const std::string& path, std::int64_t offset);

// The errors of a medium that cannot deliver some of its blocks (EIO and its kin), the ones the
// salvage reads around.
bool IsMediaError(int systemError);

// A queued path that names no regular file (a folder, a named pipe, a device): it is not read,
// since a pipe or a device could block the program or never end.
AppError NotARegularFileError(const std::string& path);
