#pragma once

#include "platform/MediaCalls.h"

#include <cstdint>
#include <functional>
#include <string>

// Passes every call to the system, except the faults a test plants, and counts the calls.
class FaultyMediaCalls final : public MediaCalls {
public:
    int OpenInput(const char* path) override;
    ssize_t Read(int fd, void* buffer, std::size_t count) override;
    ssize_t Write(int fd, const void* data, std::size_t count) override;
    ssize_t CopyRange(int from, int to, std::size_t count) override;
    int OpenUnnamed(const char* folder) override;

    // Runs just before an input is opened: a file swapped after it was looked at.
    std::function<void(const std::string& path)> BeforeOpenInput;
    // Reads fail with this error once this many bytes were read (-1: never).
    std::int64_t ReadFailsAfter = -1;
    int ReadError = 0;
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
    std::int64_t ReadBytes = 0;
    int Writes = 0;
    std::int64_t Written = 0;
    std::int64_t Copied = 0;
};
