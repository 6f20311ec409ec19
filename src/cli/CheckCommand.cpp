/*
 * Runs the check command. It hands the collected files to a TCheckWorker and runs a local event
 * loop until the worker signals Finished. The worker's signals feed the status line with the file
 * being checked and a byte percentage; each checked file is printed and stored in its own slot. A
 * timer in the same loop polls for an interruption and stops the worker. Afterwards the reports
 * are written from whatever was checked, and the exit status is chosen.
 */
#include "cli/CheckCommand.h"

#include "check/CheckWorker.h"
#include "cli/CliInputs.h"
#include "cli/CliOptions.h"
#include "cli/CliReports.h"
#include "cli/ExitStatus.h"
#include "cli/Interruption.h"
#include "cli/StatusLine.h"

#include <QEventLoop>
#include <QTimer>
#include <map>

namespace {

constexpr int InterruptPollMs = 50;

std::string Percent(qint64 part, qint64 whole) {
    // Integer percent, e.g. 750 of 3000 bytes gives "25%"; with a total of zero or less it prints
    // nothing.
    return whole > 0 ? std::to_string(part * 100 / whole) + "%" : "";
}

class TCheckCommand final {
public:
    TCheckCommand(const TCliOptions& options, PictureCheck& pictures)
        : m_options(options), m_paths(CollectCliInputs(options.Paths)), m_results(m_paths.size()),
          m_status(TStatusLine::ModeFor(options.Quiet)), m_worker(pictures, nullptr, options.Jobs) {
    }

    int Run();

private:
    void OnStarted(int index);
    void OnProgress(int index, qint64 consumed);
    void OnChecked(int index, const TCheckResult& result);
    // Prints the results that are ready in the files' order.
    // The report's rows in the files' order; after a stop, the files not checked too.
    std::vector<TReportRow> ReportRows() const;

    const TCliOptions& m_options;
    const std::vector<std::string> m_paths;
    // One slot per path; a slot left empty marks a file that was never checked.
    std::vector<std::optional<TCheckResult>> m_results;
    std::size_t m_checked = 0;
    TStatusLine m_status;
    TCheckWorker m_worker;
    qint64 m_total = 0;
    qint64 m_checkedBytes = 0;
    // Bytes read so far of each file in progress, by index; when a file is checked it leaves the
    // map and its full size moves into m_checkedBytes.
    std::map<int, qint64> m_consumed;
    int m_started = 0;
};

int TCheckCommand::Run() {
    if (m_paths.empty()) {
        m_status.Message("no media files found");
        return ExitFileProblem;
    }
    QEventLoop loop;
    bool stopped = false;
    QObject::connect(&m_worker, &TCheckWorker::Measured, &loop,
                     [this](qint64 total) { m_total = total; });
    QObject::connect(&m_worker, &TCheckWorker::FileStarted, &loop,
                     [this](int index) { OnStarted(index); });
    QObject::connect(&m_worker, &TCheckWorker::Progress, &loop,
                     [this](int index, qint64 consumed) { OnProgress(index, consumed); });
    QObject::connect(&m_worker, &TCheckWorker::FileChecked, &loop,
                     [this](int index, const TCheckResult& result) { OnChecked(index, result); });
    // Only Finished ends the loop, so the reports below see every result the worker delivered.
    QObject::connect(&m_worker, &TCheckWorker::Finished, &loop, [&](bool wasStopped) {
        stopped = wasStopped;
        loop.quit();
    });
    QTimer interruptions;
    QObject::connect(&interruptions, &QTimer::timeout, &loop, [this] {
        if (Interrupted()) {
            m_worker.Stop();
        }
    });
    // The poll runs in the same loop as the worker's signals. Stop only asks the worker to end,
    // and the loop still waits for Finished.
    interruptions.start(InterruptPollMs);
    m_worker.Start(m_paths);
    loop.exec();

    const std::vector<TReportRow> rows = ReportRows();
    const bool reportsWritten = WriteCliReports(m_options, rows, m_status);
    // The reports were already written above, so an interrupted run still leaves reports of what
    // was checked, and the interruption outranks any file problem.
    if (stopped) {
        m_status.Message("interrupted: " + std::to_string(m_checked) + " of " +
                         std::to_string(m_paths.size()) + " files checked");
        return ExitInterrupted;
    }
    // A report that could not be written counts as a file problem even when every file is OK.
    return reportsWritten && AllOk(rows) ? ExitAllGood : ExitFileProblem;
}

void TCheckCommand::OnStarted(int index) {
    ++m_started;
    m_status.FileLine(index + 1, static_cast<int>(m_paths.size()),
                      m_paths[static_cast<std::size_t>(index)]);
    // Registering the file at zero bytes puts it into the byte sum right away.
    OnProgress(index, 0);
}

void TCheckCommand::OnProgress(int index, qint64 consumed) {
    m_consumed[index] = consumed;
    // Throttled by the status line, but m_consumed is updated on every call so the next shown sum
    // is exact.
    if (!m_status.Due()) {
        return;
    }
    // E.g. 10 MB of checked files plus two files in progress at 3 MB and 2 MB gives 15 MB; against
    // a 60 MB total the line shows 25%.
    qint64 done = m_checkedBytes;
    for (const auto& [file, bytes] : m_consumed) {
        done += bytes;
    }
    m_status.Status("checking " + std::to_string(m_started) + "/" + std::to_string(m_paths.size()) +
                    " " + Percent(done, m_total) + "  " + m_paths[static_cast<std::size_t>(index)]);
}

void TCheckCommand::OnChecked(int index, const TCheckResult& result) {
    m_checkedBytes += result.Size;
    m_consumed.erase(index);
    // The results come in the files' order.
    m_results[static_cast<std::size_t>(index)] = result;
    ++m_checked;
    PrintCheckedFile(m_options, {m_paths[static_cast<std::size_t>(index)], result});
}

std::vector<TReportRow> TCheckCommand::ReportRows() const {
    std::vector<TReportRow> rows;
    for (std::size_t i = 0; i < m_paths.size(); ++i) {
        rows.push_back(
            {m_paths[i], m_results[i].value_or(TCheckResult{}), m_results[i].has_value()});
    }
    return rows;
}

} // namespace

int RunCheckCommand(const TCliOptions& options, PictureCheck& pictures) {
    return TCheckCommand(options, pictures).Run();
}
