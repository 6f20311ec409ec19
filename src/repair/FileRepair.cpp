/*
 * Runs one file's repair: the input is checked, a strategy is chosen and writes into a temporary
 * copy, the copy is checked through its descriptor, and the copy is moved to the output path when
 * the second check allows. Each outcome keeps the checks done so far, so a refusal still reports
 * them. The stop flag is read after each check and after the strategy. Stages turns each step's
 * progress into a third of the input's size.
 */
#include "repair/FileRepair.h"

#include "check/ContentCheck.h"
#include "check/FileBytes.h"
#include "platform/TemporaryFile.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Kind = TRepairOutcome::Kind;

TRepairOutcome NotRepaired(TRepairOutcome outcome, TMessage why,
                           std::vector<std::string> figures = {}) {
    outcome.Result = Kind::NotRepaired;
    outcome.Refusal = {why, std::move(figures)};
    return outcome;
}

TRepairOutcome Stopped(TRepairOutcome outcome) {
    outcome.Result = Kind::Stopped;
    outcome.Refusal = {MsgRepairStopped, {}};
    return outcome;
}

// The input, open read-only for as long as a strategy reads it.
class InputFile final {
public:
    // O_NONBLOCK keeps the open from waiting on a FIFO, and O_NOCTTY keeps a terminal from
    // becoming the controlling one.
    explicit InputFile(const std::string& path)
        : m_fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)) {}
    ~InputFile() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    Q_DISABLE_COPY_MOVE(InputFile)
    int Fd() const { return m_fd; }
    // -1 when the open or fstat failed.
    std::int64_t Size() const {
        struct stat status {};
        return m_fd >= 0 && ::fstat(m_fd, &status) == 0 ? status.st_size : -1;
    }

private:
    const int m_fd;
};

} // namespace

// The file's bar runs once through the three stages, a third each: the check of the input,
// the strategy's pass over it and the check of the copy.
class TFileRepair::Stages final {
public:
    Stages(const std::function<void(std::int64_t)>& progress, std::int64_t size)
        : m_progress(progress), m_size(size) {}
    std::function<void(std::int64_t)> Stage(int stage, std::int64_t stageSize) const {
        if (!m_progress) {
            return {};
        }
        // The returned function holds this, so Stages must outlive it. With 900 input bytes, stage
        // 1 half done reports (1 + 0.5) * 900 / 3 = 450. A stage of size 0 counts as finished.
        return [this, stage, stageSize](std::int64_t done) {
            const double part = stageSize > 0 ? static_cast<double>(done) / stageSize : 1.0;
            m_progress(static_cast<std::int64_t>((stage + std::min(part, 1.0)) * m_size / 3));
        };
    }

private:
    const std::function<void(std::int64_t)>& m_progress;
    const std::int64_t m_size;
};

TFileRepair::TFileRepair(TContentCheck& check,
                         std::vector<std::unique_ptr<TRepairStrategy>> strategies)
    : m_check(check), m_strategies(std::move(strategies)) {}

TRepairOutcome TFileRepair::RepairFile(const std::string& path, const std::string& outputPath,
                                       const std::atomic<bool>& stop,
                                       const std::function<void(std::int64_t)>& progress,
                                       const TRepairReferences& references) {
    TRepairOutcome outcome;
    struct stat status {};
    // A size that cannot be read gives 0, so progress reports stay at 0.
    const std::int64_t size = ::stat(path.c_str(), &status) == 0 ? status.st_size : 0;
    const Stages stages(progress, size);
    outcome.Before = m_check.CheckFile(path, stop, stages.Stage(0, size));
    if (stop.load()) {
        return Stopped(std::move(outcome));
    }
    // Both OK and damaged files go on; an OK one reaches only strategies that mend whole files.
    switch (outcome.Before.Verdict) {
    case TCheckResult::Kind::Ok:
        return Repair(std::move(outcome), path, outputPath, stop, stages, references);
    case TCheckResult::Kind::Unreadable:
        return NotRepaired(std::move(outcome), MsgRepairUnreadable);
    case TCheckResult::Kind::UnknownFormat:
        return NotRepaired(std::move(outcome), MsgRepairUnsupported);
    case TCheckResult::Kind::Damaged:
        break;
    }
    // A damaged file whose cause is Empty has nothing to save.
    if (outcome.Before.Why == TCheckResult::Cause::Empty) {
        return NotRepaired(std::move(outcome), MsgRepairNothingUsable);
    }
    return Repair(std::move(outcome), path, outputPath, stop, stages, references);
}

// A file that decodes whole goes only to a strategy that mends its structure.
TRepairStrategy* TFileRepair::StrategyFor(const TRepairInput& job, bool whole) const {
    for (const auto& candidate : m_strategies) {
        if ((!whole || candidate->MendsWholeFiles()) && candidate->Takes(job)) {
            return candidate.get();
        }
    }
    return nullptr;
}

TRepairOutcome TFileRepair::Repair(TRepairOutcome outcome, const std::string& path,
                                   const std::string& outputPath, const std::atomic<bool>& stop,
                                   const Stages& stages, const TRepairReferences& references) {
    // Opened anew for the strategies, which read it through bytes and the descriptor.
    const InputFile input(path);
    if (input.Fd() < 0) {
        return NotRepaired(std::move(outcome), MsgRepairUnreadable);
    }
    TFileBytes bytes(input.Fd(), input.Size());
    const std::function<void(std::int64_t)> strategyProgress = stages.Stage(1, input.Size());
    const TRepairInput job{path, input.Fd(),       bytes,     outcome.Before,
                           stop, strategyProgress, references};
    const bool whole = outcome.Before.Verdict == TCheckResult::Kind::Ok;
    TRepairStrategy* const strategy = StrategyFor(job, whole);
    // A whole file that no strategy takes needs nothing; a damaged one is unsupported.
    if (strategy == nullptr && whole) {
        outcome.Result = Kind::NotNeeded;
        return outcome;
    }
    if (strategy == nullptr) {
        return NotRepaired(std::move(outcome), MsgRepairUnsupported);
    }
    TemporaryFile copy;
    // Create returns a system error number, or 0 on success; the error's text goes into the
    // refusal.
    if (const int error = copy.Create(outputPath)) {
        return NotRepaired(std::move(outcome), MsgRepairCannotWrite, {std::strerror(error)});
    }
    TRepairAnswer answer = strategy->Repair(job, copy.Descriptor());
    if (stop.load()) {
        return Stopped(std::move(outcome));
    }
    // A refusal ends here with the copy not put in place and no result set beyond what the outcome
    // already had.
    if (answer.Refused) {
        outcome.Refusal = std::move(answer.Refusal);
        return outcome;
    }
    outcome.Done = std::move(answer.Done);
    // The copy has no name yet; the check reads it through the descriptor's own entry.
    struct stat written {};
    ::fstat(copy.Descriptor(), &written);
    outcome.After = m_check.CheckFile("/proc/self/fd/" + std::to_string(copy.Descriptor()), stop,
                                      stages.Stage(2, written.st_size));
    if (stop.load()) {
        return Stopped(std::move(outcome));
    }
    const TCheckResult::Kind after = outcome.After->Verdict;
    // A partial repair is kept when the copy still checks as damaged, but not for lacking
    // structure. Any other result that is not OK leaves the copy out of place.
    const bool partial = answer.Partial && after == TCheckResult::Kind::Damaged &&
                         outcome.After->Why != TCheckResult::Cause::NoStructure;
    if (after != TCheckResult::Kind::Ok && !partial) {
        return NotRepaired(std::move(outcome), MsgRepairStillDamaged);
    }
    // Only here does the copy get the output name; a failure reports the system's error text.
    if (const int error = copy.PutInPlace(outputPath)) {
        return NotRepaired(std::move(outcome), MsgRepairCannotWrite, {std::strerror(error)});
    }
    outcome.Result = partial ? Kind::PartlyRepaired : Kind::Repaired;
    outcome.OutputPath = outputPath;
    return outcome;
}
