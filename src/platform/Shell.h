#pragma once

#include <string>

// The desktop's default open action for a path, folder, web address or "mailto:" address.
// The outcome is not reported: a target nobody can open is silently ignored.
class Shell {
public:
    virtual ~Shell() = default;
    virtual void Open(const std::string& target) = 0;
};
