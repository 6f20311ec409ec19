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
    // Off, a failure ends the run, as it always has; on, the failing file gets its reason and
    // the run goes on with the next one.
    bool ContinueAfterFailure = false;
};

// Where a copy named prefix + file goes for an input in directory (which ends in "/"): beside
// it, in the output folder, or, with no folder chosen, the current directory.
std::string OutputPathFor(const std::string& prefix, const std::string& directory,
                          const std::string& file, const TOutputOptions& options);
