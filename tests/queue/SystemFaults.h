#pragma once

#include <string>
#include <sys/resource.h>

// Real faults from the system for the fix run's failure tests, each undone by its destructor.

// Lowers a resource limit's soft value; the old limits come back at destruction.
class ScopedLimit final {
public:
    ScopedLimit(int resource, rlim_t soft);
    ~ScopedLimit();
    ScopedLimit(const ScopedLimit&) = delete;
    ScopedLimit& operator=(const ScopedLimit&) = delete;

private:
    int m_resource;
    rlimit m_saved{};
};

// A small file system of its own (a tmpfs of the given size) mounted on an existing folder, for
// a disk that fills up. Mount() is false where it cannot be mounted (as a normal user).
class ScopedTmpfs final {
public:
    ScopedTmpfs(std::string folder, long bytes) : m_folder(std::move(folder)), m_bytes(bytes) {}
    ~ScopedTmpfs();
    ScopedTmpfs(const ScopedTmpfs&) = delete;
    ScopedTmpfs& operator=(const ScopedTmpfs&) = delete;
    bool Mount();

private:
    std::string m_folder;
    long m_bytes;
    bool m_mounted = false;
};

// The lowest descriptor number not in use from the given one on.
int LowestFreeDescriptor(int from = 0);
