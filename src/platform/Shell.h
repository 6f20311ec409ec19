#pragma once

#include <string>

// The desktop's default open action for a path, folder, web address or "mailto:" address.
class Shell {
public:
    virtual ~Shell() = default;
    // False when the desktop has nothing that could open the target; true once it was handed
    // over (whether the program it went to managed is not known).
    virtual bool Open(const std::string& target) = 0;
};
