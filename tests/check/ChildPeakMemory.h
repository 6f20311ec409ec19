#pragma once

#include <cstdint>
#include <functional>
#include <string>

// What a body run in a child process gave back, and how far the child's peak resident memory
// rose above what it had when it was forked: the memory the body itself needed.
struct ChildRun {
    std::string Text;
    std::int64_t PeakRiseBytes = -1;
};

// Runs body in a forked child, so that its peak is its own and a body that needs a lot of
// memory cannot swell the test process. A child that does not end normally fails the test.
ChildRun RunInChild(const std::function<std::string()>& body);
