#pragma once

#include <cstdint>
#include <string>

// What the fix run shows while it works, and its way of keeping the window alive.
class FixRunDisplay {
public:
    virtual ~FixRunDisplay() = default;
    // The activity panel and its digit timer, both on or both off.
    virtual void ShowActivity(bool shown) = 0;
    virtual void ShowInitialFaces() = 0;
    virtual void UpdateFacePanes() = 0;
    virtual void SetFilenameLabel(const std::string& path) = 0;
    // The current file's bar and the whole run's bar; positions come after every step.
    virtual void SetFileMaximum(std::int64_t maximum) = 0;
    virtual void SetFilePosition(std::int64_t position) = 0;
    virtual void SetRunMaximum(std::int64_t maximum) = 0;
    virtual void SetRunPosition(std::int64_t position) = 0;
    // While a verified copy is read back, the panel says so; the file bar then runs again.
    virtual void ShowVerifying(bool verifying) = 0;
    // Serves pending window messages: clicks, timer ticks, repaints.
    virtual void ProcessMessages() = 0;
};
