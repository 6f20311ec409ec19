#pragma once

#include <cstdint>
#include <string>

// Whether the fix run writes "[Fixed]" copies, and where.
struct TOutputOptions {
    bool CreateNewOutputFile = false;
    std::int32_t OutputDirOption = 0; // 0: the input's folder, 1: OutputDirectory
    std::string OutputDirectory;
};
