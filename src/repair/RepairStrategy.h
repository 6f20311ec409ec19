#pragma once

#include "check/CheckResult.h"
#include "repair/RepairNote.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TFileBytes;

// Other recordings a repair may take what the damaged file lost from, such as the index (moov)
// of an MP4 recorded by the same device with the same settings.
struct TRepairReferences {
    // The one the user chose for this file, or empty.
    std::string Chosen;
    // The other queued files, from which a strategy picks one that fits when none was chosen.
    std::vector<std::string> Candidates;
};

// The damaged file as a strategy sees it: open read-only, never changed.
struct TRepairInput {
    const std::string& Path;
    int Fd;
    TFileBytes& Bytes;
    // The content check's verdict on the input.
    const TCheckResult& Before;
    // Set when the user stops: a strategy returns soon, its answer is not used.
    const std::atomic<bool>& Stop;
    // Bytes of the input handled so far.
    const std::function<void(std::int64_t)>& Progress;
    const TRepairReferences& References;
};

// One format family's repair, built from the format's own specification. It reads the input
// and writes the whole repaired file; audio and video data are copied, never re-encoded.
class TRepairStrategy {
public:
    TRepairStrategy() = default;
    virtual ~TRepairStrategy() = default;
    TRepairStrategy(const TRepairStrategy&) = delete;
    TRepairStrategy& operator=(const TRepairStrategy&) = delete;

    // Whether the file is of this strategy's family, by its own bytes (not its name).
    virtual bool Takes(const TRepairInput& input) const = 0;
    // Whether the strategy also mends files that decode whole but whose structure says
    // otherwise (sizes of 0, an index left out); such a strategy is asked about files that
    // check as OK too, and takes one only where its rewrite changes it.
    virtual bool MendsWholeFiles() const { return false; }
    // Writes the repaired file into out, a new empty file open for reading and writing, from
    // its start. Refuses where no repair can help: then nothing written is kept.
    virtual TRepairAnswer Repair(const TRepairInput& input, int out) = 0;
};

// Every strategy, in the order they are asked; the first that takes a file repairs it.
std::vector<std::unique_ptr<TRepairStrategy>> CreateRepairStrategies();
