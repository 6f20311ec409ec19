/*
 * Runs one strategy outside the engine. It opens the input, sizes it with fstat and asks Takes.
 * Only if the strategy takes the file does it open a truncated scratch file for Repair and read
 * back what was written. The stop flag is const false and the progress function is empty.
 */
#include "StrategyRun.h"

#include "check/FileBytes.h"
#include "support/ReadWhole.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

StrategyRun RunStrategy(TRepairStrategy& strategy, const std::string& path,
                        const std::string& scratch, const TCheckResult& before,
                        const TRepairReferences& references) {
    StrategyRun run;
    const int in = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat status {};
    ::fstat(in, &status);
    TFileBytes bytes(in, status.st_size);
    const std::atomic<bool> stop{false};
    const std::function<void(std::int64_t)> progress;
    const TRepairInput input{path, in, bytes, before, stop, progress, references};
    // When the strategy does not take the file, Answer and Written keep their default values.
    run.Taken = strategy.Takes(input);
    if (run.Taken) {
        const int out = ::open(scratch.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        run.Answer = strategy.Repair(input, out);
        ::close(out);
        run.Written = ReadWhole(scratch);
    }
    ::close(in);
    return run;
}
