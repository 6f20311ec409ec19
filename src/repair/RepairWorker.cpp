/*
 * Repairs a list of jobs on a std::thread of its own and reports through Qt signals. Start joins a
 * finished thread, clears the stop flag and runs Run on moved copies of the jobs and candidates.
 * Run totals the input sizes, then repairs each job in order with one TContentCheck and
 * TFileRepair, passing m_stop down so RepairFile can end early. m_running is cleared just before
 * Finished, and the destructor stops and joins the thread.
 */
#include "repair/RepairWorker.h"

#include "check/ContentCheck.h"
#include "platform/FileEntry.h"
#include "repair/FileRepair.h"

#include <QElapsedTimer>
#include <set>
#include <sys/stat.h>

namespace {

// 20 ms in nanoseconds: the least gap between two Progress signals for a file.
constexpr qint64 ProgressIntervalNs = 20'000'000;

qint64 SizeOf(const std::string& path) {
    struct stat status {};
    // Zero for anything that cannot be stat'ed or is not a regular file, so it adds nothing to the
    // total.
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) ? status.st_size : 0;
}

// The inputs by their entries, so a copy's path is known as one whatever link leads to it.
std::set<FileEntry> InputEntries(const std::vector<TRepairJob>& jobs) {
    std::set<FileEntry> entries;
    for (const TRepairJob& job : jobs) {
        if (const std::optional<FileEntry> entry = EntryOf(job.Input)) {
            entries.insert(*entry);
        }
    }
    return entries;
}

// The job's own choice, and every candidate but the job's input itself.
TRepairReferences ReferencesFor(const TRepairJob& job, const std::vector<std::string>& candidates) {
    // The job's own reference is passed as it is, even when empty.
    TRepairReferences references{job.Reference, {}};
    for (const std::string& candidate : candidates) {
        // Compared as path strings, so another spelling of the same input stays a candidate.
        if (candidate != job.Input) {
            references.Candidates.push_back(candidate);
        }
    }
    return references;
}

} // namespace

TRepairWorker::TRepairWorker(PictureCheck& pictures, QObject* parent)
    : QObject(parent), m_pictures(pictures) {
    // Needed for the outcome to travel through queued connections.
    qRegisterMetaType<TRepairOutcome>();
}

TRepairWorker::~TRepairWorker() {
    Stop();
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

void TRepairWorker::Start(std::vector<TRepairJob> jobs, std::vector<std::string> candidates) {
    if (m_running.load()) {
        return;
    }
    // A finished run's thread is still joinable; assigning a new std::thread over it would
    // terminate the program.
    if (m_thread.joinable()) {
        m_thread.join();
    }
    m_stop.store(false);
    m_running.store(true);
    m_thread = std::thread([this, jobs = std::move(jobs), candidates = std::move(candidates)] {
        Run(jobs, candidates);
    });
}

void TRepairWorker::Run(const std::vector<TRepairJob>& jobs,
                        const std::vector<std::string>& candidates) {
    qint64 total = 0;
    for (const TRepairJob& job : jobs) {
        total += SizeOf(job.Input);
    }
    emit Measured(total);
    // Outputs are matched by entry, so a link or another path that leads to an input is still
    // caught.
    const std::set<FileEntry> inputs = InputEntries(jobs);
    TContentCheck check(m_pictures);
    TFileRepair repair(check, CreateRepairStrategies());
    // The stop flag is checked before each file; files after a stop get no signal at all.
    for (int index = 0; index < static_cast<int>(jobs.size()) && !m_stop.load(); ++index) {
        const TRepairJob& job = jobs[static_cast<std::size_t>(index)];
        emit FileStarted(index, SizeOf(job.Input));
        // The outcome carries only the refusal; the row's words and kind are chosen from this
        // message.
        if (const std::optional<FileEntry> output = EntryOf(job.Output);
            output && inputs.count(*output) != 0) {
            TRepairOutcome outcome;
            outcome.Refusal = {MsgRepairWouldReplaceQueued, {}};
            emit FileRepaired(index, outcome);
            continue;
        }
        QElapsedTimer sent;
        sent.start();
        // Called from RepairFile; the first report comes only once 20 ms have passed, and later
        // ones at most that often.
        const auto progress = [&](std::int64_t done) {
            if (sent.nsecsElapsed() >= ProgressIntervalNs) {
                sent.restart();
                emit Progress(index, done);
            }
        };
        const TRepairOutcome outcome = repair.RepairFile(job.Input, job.Output, m_stop, progress,
                                                         ReferencesFor(job, candidates));
        // A stopped file is reported by no FileRepaired, only by Finished.
        if (outcome.Result != TRepairOutcome::Kind::Stopped) {
            emit FileRepaired(index, outcome);
        }
    }
    // Read before m_running is cleared, so Finished tells whether a stop came in.
    const bool stopped = m_stop.load();
    m_running.store(false);
    emit Finished(stopped);
}
