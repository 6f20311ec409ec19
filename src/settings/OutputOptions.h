#pragma once

#include <cstdint>
#include <string>

// Whether the fix run writes "[Fixed]" copies, and where.
struct TOutputOptions {
    bool CreateNewOutputFile = false;
    std::int32_t OutputDirOption = 0; // 0: the input's folder, 1: OutputDirectory
    std::string OutputDirectory;
    // Additions, off unless the user turns them on: read each copy back from the device and
    // compare it with the input; go on past unreadable input blocks, writing zeros for them.
    bool VerifyCopies = false;
    bool SalvageReads = false;
};
