#pragma once

#include "repair/RepairOutcome.h"
#include "repair/RepairStrategy.h"

#include <QtGlobal>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TContentCheck;

// Repairs one file into a copy: checks the input, lets the first strategy that takes it write
// the copy into a temporary file beside outputPath, checks that, and puts it in place only
// when it checks as OK. The input is never changed; a copy that is not OK is never kept.
class TFileRepair final {
public:
    TFileRepair(TContentCheck& check, std::vector<std::unique_ptr<TRepairStrategy>> strategies);
    Q_DISABLE_COPY_MOVE(TFileRepair)

    // progress gets bytes of the input handled so far.
    TRepairOutcome RepairFile(const std::string& path, const std::string& outputPath,
                              const std::atomic<bool>& stop,
                              const std::function<void(std::int64_t)>& progress,
                              const TRepairReferences& references = {});

private:
    // The progress of the three stages a repair goes through.
    class Stages;

    // The first strategy that takes the file; whole: the file checks as OK.
    TRepairStrategy* StrategyFor(const TRepairInput& job, bool whole) const;
    TRepairOutcome Repair(TRepairOutcome outcome, const std::string& path,
                          const std::string& outputPath, const std::atomic<bool>& stop,
                          const Stages& stages, const TRepairReferences& references);

    TContentCheck& m_check;
    std::vector<std::unique_ptr<TRepairStrategy>> m_strategies;
};

// What a repaired copy's name begins with; it goes where the fix run's copy would.
inline constexpr char RepairedPrefix[] = "[Repaired]";
