#pragma once

#include <string>

// A file's bytes as they are on disk; empty when it cannot be read.
std::string ReadWhole(const std::string& path);
