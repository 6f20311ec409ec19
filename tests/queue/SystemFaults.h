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

// Sets the file system's immutable flag on a file or folder (even root cannot write to it,
// create files in it, or open it for writing). Set() is false where the flag is not supported.
class ScopedImmutable final {
public:
    explicit ScopedImmutable(std::string path) : m_path(std::move(path)) {}
    ~ScopedImmutable();
    ScopedImmutable(const ScopedImmutable&) = delete;
    ScopedImmutable& operator=(const ScopedImmutable&) = delete;
    bool Set();

private:
    bool Change(bool on);
    std::string m_path;
    bool m_set = false;
};

// The lowest descriptor number not in use from the given one on.
int LowestFreeDescriptor(int from = 0);
