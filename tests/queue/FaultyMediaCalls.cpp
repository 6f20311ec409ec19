#include "FaultyMediaCalls.h"

#include <algorithm>
#include <cerrno>

int FaultyMediaCalls::OpenInput(const char* path) {
    if (BeforeOpenInput) {
        BeforeOpenInput(path);
    }
    return MediaCalls::OpenInput(path);
}

ssize_t FaultyMediaCalls::Read(int fd, void* buffer, std::size_t count) {
    ++Reads;
    if (ReadFailsAfter >= 0) {
        if (ReadBytes >= ReadFailsAfter) {
            errno = ReadError;
            return -1;
        }
        count = std::min<std::size_t>(count, static_cast<std::size_t>(ReadFailsAfter - ReadBytes));
    }
    const ssize_t got = MediaCalls::Read(fd, buffer, count);
    if (got > 0) {
        ReadBytes += got;
    }
    return got;
}

ssize_t FaultyMediaCalls::Write(int fd, const void* data, std::size_t count) {
    ++Writes;
    if (WriteFailsAfter >= 0) {
        if (Written >= WriteFailsAfter) {
            errno = WriteError;
            return -1;
        }
        count = std::min<std::size_t>(count, static_cast<std::size_t>(WriteFailsAfter - Written));
    }
    if (WriteCap > 0) {
        count = std::min(count, WriteCap);
    }
    const ssize_t written = MediaCalls::Write(fd, data, count);
    if (written > 0) {
        Written += written;
    }
    return written;
}

ssize_t FaultyMediaCalls::CopyRange(int from, int to, std::size_t count) {
    if (CopyFailsAfter >= 0) {
        if (Copied >= CopyFailsAfter) {
            errno = CopyError;
            return -1;
        }
        count = std::min<std::size_t>(count, static_cast<std::size_t>(CopyFailsAfter - Copied));
    }
    const ssize_t copied = MediaCalls::CopyRange(from, to, count);
    if (copied > 0) {
        Copied += copied;
    }
    return copied;
}

int FaultyMediaCalls::OpenUnnamed(const char* folder) {
    if (NoUnnamedFiles) {
        errno = EOPNOTSUPP;
        return -1;
    }
    return MediaCalls::OpenUnnamed(folder);
}
