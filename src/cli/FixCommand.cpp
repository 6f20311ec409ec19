/*
 * Runs the fix command through TFixRun, giving it a row list, a display and a desktop that suit a
 * terminal. TCliRows splits each file into folder and name, prints a line for each result as the
 * run reports it, and tracks whether every file ended Done or Verified. TCliDisplay turns the
 * run's positions into a throttled status line. From ProcessMessages it ends the run on an
 * interruption by clearing FixRunning in the shared TFixRunState. RunFixCommand validates any
 * output folder, collects the files, runs once and turns the outcome into an exit status.
 */
#include "cli/FixCommand.h"

#include "cli/CliInputs.h"
#include "cli/CliMessages.h"
#include "cli/CliOptions.h"
#include "cli/ExitStatus.h"
#include "cli/FixJson.h"
#include "cli/Interruption.h"
#include "cli/StatusLine.h"
#include "platform/AppError.h"
#include "platform/Shell.h"
#include "platform/Sound.h"
#include "queue/FixRun.h"
#include "queue/FixRunDisplay.h"
#include "queue/FixRunRows.h"
#include "queue/FixRunState.h"
#include "queue/QueuedPath.h"
#include "settings/ValidateOutputDirectory.h"

#include <algorithm>
#include <cstdio>

namespace {

// Nothing on the desktop to open and nothing to play from a terminal.
class TNoDesktop final : public Shell, public Sound {
public:
    // Nothing is opened, so Open always reports failure.
    bool Open(const std::string&) override { return false; }
    void PlayAsync(const std::string&) override {}
};

// The files as the run's rows; each finished row is printed at once.
class TCliRows final : public FixRunRows {
public:
    TCliRows(const TCliOptions& options, const std::vector<std::string>& files)
        : m_options(options) {
        for (const std::string& file : files) {
            m_rows.push_back(SplitQueuedPath(file));
        }
    }

    int RowCount() const override { return static_cast<int>(m_rows.size()); }
    std::string RowDirectory(int row) const override { return Row(row).Directory; }
    std::string RowFile(int row) const override { return Row(row).File; }
    // Nothing to clear: results are printed, not kept.
    void ClearRowResult(int) override {}
    // The plain tick: read through, and copied unless no copies were asked for.
    void MarkRowDone(int row) override {
        TFileResult done;
        done.NoCopy = !m_options.Output.CreateNewOutputFile;
        MarkRowResult(row, done);
    }
    void MarkRowResult(int row, const TFileResult& result) override;

    int Finished() const { return m_finished; }
    bool AllGood() const { return m_allGood; }

private:
    const TQueuedPath& Row(int row) const { return m_rows[static_cast<std::size_t>(row)]; }
    // The copy on disk for this result, if there is one.
    std::optional<std::string> CopyOf(int row, const TFileResult& result) const;

    const TCliOptions& m_options;
    const TMessageList m_messages = CliMessages();
    std::vector<TQueuedPath> m_rows;
    int m_finished = 0;
    bool m_allGood = true;
};

void TCliRows::MarkRowResult(int row, const TFileResult& result) {
    // Every reported result counts as finished whatever its outcome, and this count goes into the
    // interruption message.
    ++m_finished;
    const FileOutcome outcome = result.Outcome;
    // Once a file ends any other way, AllGood stays false for the rest of the run.
    m_allGood = m_allGood && (outcome == FileOutcome::Done || outcome == FileOutcome::Verified);
    const std::string path = RowDirectory(row) + RowFile(row);
    const std::optional<std::string> copy = CopyOf(row, result);
    if (m_options.Json) {
        std::printf("%s\n", FixJsonLine(path, result, copy, m_messages).constData());
    } else {
        std::string line = path + ": " + FileResultDetail(result, m_messages);
        // A detail of several lines is kept on one line, so each file gives exactly one line of
        // output.
        std::replace(line.begin(), line.end(), '\n', ';');
        if (copy) {
            line += " -> " + *copy;
        }
        std::printf("%s\n", line.c_str());
    }
    // Flushed per file so a pipe sees each result as soon as it is reported.
    std::fflush(stdout);
}

std::optional<std::string> TCliRows::CopyOf(int row, const TFileResult& result) const {
    // A stopped file has a copy only if its partial prefix was kept. Any other outcome but Failed
    // has one unless no copies were asked for.
    const bool written = result.Outcome == FileOutcome::Stopped
                             ? result.PrefixCopy
                             : result.Outcome != FileOutcome::Failed && !result.NoCopy;
    if (!written) {
        return std::nullopt;
    }
    // The name a renamed copy actually got takes precedence over the computed output path.
    if (!result.RenamedCopy.empty()) {
        return result.RenamedCopy;
    }
    return TFixRun::OutputPath(RowDirectory(row), RowFile(row), m_options.Output);
}

// The run's progress on standard error; the interruption check rides on the run's message pump.
class TCliDisplay final : public FixRunDisplay {
public:
    TCliDisplay(TStatusLine& status, TFixRunState& state, int files)
        : m_status(status), m_state(state), m_files(files) {}

    void ShowActivity(bool) override {}
    void ShowInitialFaces() override {}
    void UpdateFacePanes() override {}
    void SetFilenameLabel(const std::string& path) override;
    void SetFileMaximum(std::int64_t maximum) override { m_fileMaximum = maximum; }
    void SetFilePosition(std::int64_t position) override;
    void SetRunMaximum(std::int64_t maximum) override { m_runMaximum = maximum; }
    void SetRunPosition(std::int64_t position) override { m_runPosition = position; }
    void ShowVerifying(bool verifying) override { m_verifying = verifying; }
    void ProcessMessages() override;

    bool WasInterrupted() const { return m_interrupted; }

private:
    TStatusLine& m_status;
    TFixRunState& m_state;
    const int m_files;
    int m_file = 0;
    std::string m_path;
    std::int64_t m_fileMaximum = 0;
    std::int64_t m_runMaximum = 0;
    std::int64_t m_runPosition = 0;
    bool m_verifying = false;
    bool m_interrupted = false;
};

void TCliDisplay::SetFilenameLabel(const std::string& path) {
    // Empty names are ignored, so m_file counts only the files started and numbers them from 1.
    if (path.empty()) {
        return;
    }
    m_path = path;
    ++m_file;
    m_status.FileLine(m_file, m_files, path);
}

void TCliDisplay::SetFilePosition(std::int64_t position) {
    if (!m_status.Due()) {
        return;
    }
    const auto percent = [](std::int64_t part, std::int64_t whole) {
        // A maximum of zero or less shows "100%"; e.g. position 30 of 120 gives "25%".
        return std::to_string(whole > 0 ? part * 100 / whole : 100) + "%";
    };
    m_status.Status(std::string(m_verifying ? "verifying " : "fixing ") + std::to_string(m_file) +
                    "/" + std::to_string(m_files) + " " + percent(position, m_fileMaximum) +
                    " (all " + percent(m_runPosition, m_runMaximum) + ")  " + m_path);
}

void TCliDisplay::ProcessMessages() {
    // The interruption reaches the run by clearing FixRunning in the shared state. It is recorded
    // only while the run is still going, so a signal after the run has ended is not reported.
    if (Interrupted() && m_state.FixRunning) {
        m_interrupted = true;
        m_state.FixRunning = false;
    }
}

} // namespace

int RunFixCommand(const TCliOptions& options) {
    TStatusLine status(TStatusLine::ModeFor(options.Quiet));
    const TOutputOptions& output = options.Output;
    // Only a folder given with --output is checked; an unusable one is a usage error, raised
    // before any file is touched.
    if (output.OutputDirOption == 1 && !ValidateOutputDirectory(output.OutputDirectory)) {
        status.Message("the output folder " + output.OutputDirectory + " cannot be used");
        return ExitUsage;
    }
    const std::vector<std::string> files = CollectCliInputs(options.Paths);
    if (files.empty()) {
        status.Message("no media files found");
        return ExitFileProblem;
    }
    TFixRunState state;
    TCliRows rows(options, files);
    TCliDisplay display(status, state, rows.RowCount());
    TNoDesktop desktop;
    // The one TNoDesktop object is passed as both the shell and the sound.
    TFixRun run(rows, display, output, state, desktop, desktop, std::string());
    try {
        run.StartFixRun();
    } catch (const AppError& error) {
        status.Message(error.what());
        return ExitFileProblem;
    }
    // The interruption is checked before the results, so exit status 3 outranks a file problem.
    if (display.WasInterrupted()) {
        status.Message("interrupted: " + std::to_string(rows.Finished()) + " of " +
                       std::to_string(rows.RowCount()) + " files done");
        return ExitInterrupted;
    }
    return rows.AllGood() ? ExitAllGood : ExitFileProblem;
}
