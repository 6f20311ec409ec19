#pragma once

#include <string>

// The folder of the running executable with a trailing "/", links resolved, as bytes; the
// program's data lies there. Empty when the system cannot say.
std::string ExecutableFolder();
// The current folder, as bytes; empty when it cannot be read.
std::string CurrentFolder();
