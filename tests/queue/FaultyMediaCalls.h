#pragma once

#include "platform/MediaCalls.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// Passes every call to the system, except the faults a test plants, and counts the calls.
class FaultyMediaCalls final : public MediaCalls {
public:
    int OpenInput(const char* path) override;
    ssize_t Read(int fd, void* buffer, std::size_t count) override;
    ssize_t Write(int fd, const void* data, std::size_t count) override;
    ssize_t ReadAt(int fd, void* buffer, std::size_t count, off_t offset) override;
    ssize_t CopyRange(int from, int to, std::size_t count) override;
    int OpenUnnamed(const char* folder) override;

    // Runs just before an input is opened: a file swapped after it was looked at.
    std::function<void(const std::string& path)> BeforeOpenInput;
    // Reads fail with this error once this many bytes were read (-1: never).
    std::int64_t ReadFailsAfter = -1;
    int ReadError = 0;
    // Every read of the file at BadPath (plain, positioned or by the kernel copy) that touches
    // one of these byte ranges (offset, length) fails with EIO, as on a worn medium.
    std::string BadPath;
    std::vector<std::pair<std::int64_t, std::int64_t>> BadRanges;
    // How long each of those failures takes, as a worn medium's reads take long to give up.
    std::chrono::milliseconds BadReadDelay{0};
    // The byte at this offset comes back changed when a copy (a file open for writing) is
    // read back: a copy spoilt between its write and its read-back (-1: never).
    std::int64_t FlipReadBackAt = -1;
    // The copy gets one more byte at its end just before its first read-back.
    bool GrowCopyBeforeReadBack = false;
    // Each write stores at most this many bytes; 0 stores what the system stores.
    std::size_t WriteCap = 0;
    // Writes fail with this error once this many bytes were written (-1: never).
    std::int64_t WriteFailsAfter = -1;
    int WriteError = 0;
    // The kernel copy fails with this error once this many bytes were copied (-1: never).
    std::int64_t CopyFailsAfter = -1;
    int CopyError = 0;
    // Unnamed files are refused as by a file system that has none: hidden files are used.
    bool NoUnnamedFiles = false;

    int Reads = 0;
    int ReadAts = 0;
    // Reads that failed on a bad range.
    int BadReads = 0;
    std::int64_t ReadBytes = 0;
    int Writes = 0;
    std::int64_t Written = 0;
    std::int64_t Copied = 0;

private:
    // Whether count bytes at offset of fd touch a bad range; shortens count to stop before
    // the first bad byte when it lies further on.
    bool HitsBadRange(int fd, std::int64_t offset, std::size_t& count) const;
    // Fails a read of a bad range: -1 with EIO, after the delay.
    ssize_t FailBadRead();
};
