#pragma once

#include "platform/AppError.h"

#include <string>

// The error of a failed operation on a media file, from the system's error number:
// "File not found", "Invalid filename" (a missing folder), "File access denied",
// "Too many open files", "Disk full", or "I/O error <n>" for anything else.
AppError MediaFileError(int systemError, const std::string& path);
