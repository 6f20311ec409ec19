#pragma once

#include "platform/AppError.h"

#include <string>

// The error of a failed operation on a media file, from the system's error number:
// "File not found", "Invalid filename" (a missing folder, a name too long, too many links),
// "File access denied", "Too many open files", "Disk full", or "I/O error <n>" for anything
// else. The text's second line is the path, so the user knows which of many files failed.
AppError MediaFileError(int systemError, const std::string& path);

// A queued path that names no regular file (a folder, a named pipe, a device): it is not read,
// since a pipe or a device could block the program or never end.
AppError NotARegularFileError(const std::string& path);
