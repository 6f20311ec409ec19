#include "queue/FixRun.h"

#include "platform/AppError.h"
#include "platform/AtomicFileWrite.h"
#include "platform/LostRanges.h"
#include "platform/MediaInput.h"
#include "platform/MediaOutput.h"
#include "platform/Shell.h"
#include "platform/Sound.h"
#include "queue/FixRunDisplay.h"
#include "queue/FixRunRows.h"
#include "queue/FixRunSelection.h"
#include "queue/FixRunState.h"
#include "queue/RescueMap.h"
#include "queue/Salvage.h"
#include "queue/SalvageProgress.h"
#include "queue/StepLoop.h"
#include "queue/StepTransfer.h"
#include "queue/StepVerify.h"

#include <optional>

TFixRun::TFixRun(FixRunRows& rows, FixRunDisplay& display, const TOutputOptions& options,
                 TFixRunState& state, Shell& shell, Sound& sound, std::string soundFile,
                 MediaCalls& calls)
    : m_queueRows(rows), m_rows(&rows), m_display(display), m_options(options), m_state(state),
      m_shell(shell), m_sound(sound), m_soundFile(std::move(soundFile)), m_calls(calls) {}

void TFixRun::StartFixRun() {
    Run(m_queueRows);
}

void TFixRun::StartFixRun(const std::vector<int>& rows) {
    TFixRunSelection selection(m_queueRows, rows);
    Run(selection);
}

void TFixRun::Run(FixRunRows& rows) {
    if (m_active) {
        return;
    }
    // Rows added while the run is going wait for the next run.
    const int n = rows.RowCount();
    if (n == 0) {
        return;
    }
    m_active = true;
    m_closing = false;
    m_rows = &rows;
    struct ActiveScope {
        TFixRun& run;
        ~ActiveScope() {
            run.m_active = false;
            run.m_rows = &run.m_queueRows;
        }
    } activeScope{*this};

    m_reports.clear();
    int row = -1;
    try {
        // No row shows what an earlier run did while this one goes, whatever becomes of it.
        for (int cleared = 0; cleared < n; ++cleared) {
            m_rows->ClearRowResult(cleared);
        }
        m_display.ShowInitialFaces();
        m_display.SetFilenameLabel("");
        m_state.FixRunning = true;
        m_display.ShowActivity(true);
        m_display.SetFilePosition(0);
        m_display.SetRunPosition(0);
        m_display.SetRunMaximum(MeasureRows(n));
        m_state.DoneKiB = 0;
        for (row = 0; row < n; ++row) {
            m_display.SetFilePosition(0);
            RunRow(row);
            if (!m_state.FixRunning) {
                break;
            }
        }
    } catch (const AppError& error) {
        ShowIdle();
        if (row >= 0 && row < n) {
            const TFileResult failed = FailedResult(error.what());
            m_rows->MarkRowResult(row, failed);
            m_reports.push_back({m_rows->RowDirectory(row) + m_rows->RowFile(row), failed});
        }
        throw;
    } catch (...) {
        ShowIdle();
        throw;
    }
    ShowIdle();
    if (!m_closing) {
        m_shell.Open(m_rows->RowDirectory(0));
        m_sound.PlayAsync(m_soundFile);
    }
}

std::int64_t TFixRun::MeasureRows(int n) {
    std::int64_t total = 0;
    m_inputEntries.clear();
    m_outputs.Clear();
    m_measured.assign(static_cast<std::size_t>(n), {});
    for (int row = 0; row < n; ++row) {
        const std::string path = m_rows->RowDirectory(row) + m_rows->RowFile(row);
        TMeasuredRow& measured = m_measured[static_cast<std::size_t>(row)];
        try {
            measured.SizeKiB = FileSizeKiB(path);
        } catch (const AppError& error) {
            if (!m_options.ContinueAfterFailure) {
                throw;
            }
            // Its row fails when the run reaches it; the others are measured on.
            measured.Error = error.what();
        }
        total += measured.SizeKiB;
        for (const FileEntry& entry : EntriesReadThrough(path)) {
            m_inputEntries.insert(entry);
        }
    }
    return total;
}

void TFixRun::RunRow(int row) {
    const std::string path = m_rows->RowDirectory(row) + m_rows->RowFile(row);
    const TMeasuredRow& measured = m_measured[static_cast<std::size_t>(row)];
    const std::int64_t doneBefore = m_state.DoneKiB;
    TFileResult result;
    if (measured.Error) {
        result = FailedResult(*measured.Error);
    } else {
        try {
            result = CopyFileForFix(row);
        } catch (const AppError& error) {
            // Read when the failure comes, so a change made during the run holds from here on.
            if (!m_options.ContinueAfterFailure) {
                throw;
            }
            result = FailedResult(error.what());
        }
    }
    if (result.Outcome == FileOutcome::Failed) {
        m_display.ShowVerifying(false);
        // The run's bar goes on past the file as if it had been read.
        m_state.DoneKiB = doneBefore + measured.SizeKiB;
        m_display.SetRunPosition(m_state.DoneKiB);
    }
    if (result.Outcome != FileOutcome::Done || !result.RenamedCopy.empty()) {
        m_reports.push_back({path, result});
    }
    if (result.Outcome == FileOutcome::Done && result.RenamedCopy.empty()) {
        m_rows->MarkRowDone(row);
    } else {
        m_rows->MarkRowResult(row, result);
    }
}

TFileResult TFixRun::FailedResult(const std::string& error) {
    TFileResult failed;
    failed.Outcome = FileOutcome::Failed;
    failed.Error = error;
    return failed;
}

void TFixRun::StopForClose() {
    m_closing = true;
    m_state.FixRunning = false;
}

void TFixRun::ShowIdle() {
    m_state.FixRunning = false;
    m_display.ShowVerifying(false);
    m_display.ShowActivity(false);
}

bool TFixRun::HadLosses() const {
    for (const TFileReport& report : m_reports) {
        if (report.Result.LostBytes > 0) {
            return true;
        }
    }
    return false;
}

TFileResult TFixRun::CopyFileForFix(int row) {
    const std::string directory = m_rows->RowDirectory(row);
    const std::string file = m_rows->RowFile(row);
    const std::string path = directory + file;
    m_display.SetFilenameLabel(path);
    if (row == 0) {
        m_state.DoneKiB = 0;
    }
    // Measured on the open input, so the steps count the file that is read; its stamp shows at
    // the end whether it changed while it was copied.
    MediaInput input(path, m_calls);
    const FileStamp measured = input.Stamp();
    const std::int64_t sizeKiB = measured.Length / 1024;
    m_display.SetFileMaximum(sizeKiB);

    // Taken once per file, so options changed during the run apply from the next file on.
    const TOutputOptions options = m_options;
    const std::string usualPath = OutputPath(directory, file, options);
    const std::string outputPath = ClaimOutputPath(usualPath, path, options);
    input.SetSalvageHint(!options.SalvageReads);
    std::optional<MediaOutput> output;
    if (options.CreateNewOutputFile) {
        output.emplace(outputPath, m_calls);
    }
    MediaOutput* const copy = output ? &*output : nullptr;
    std::int64_t step = 0;
    TSalvageProgress salvageProgress(m_display, m_state, sizeKiB, step);
    std::optional<TSalvage> salvage;
    if (options.SalvageReads) {
        salvage.emplace(input, copy, salvageProgress);
    }
    TStepTransfer transfer(input, copy, salvage ? &*salvage : nullptr);
    TStepLoop(m_display, m_state, TStepLoop::Bars::FileAndRun)
        .Run(step, sizeKiB, [&](std::int64_t& at) {
            transfer.Step();
            // The salvage has read the rest of the file and moved the bars as it went.
            at = transfer.Salvaged() ? sizeKiB : at;
        });
    transfer.Finish();
    if (output) {
        CheckUnchanged(input, measured, path);
    }
    const LostRanges lost = salvage ? salvage->Lost() : LostRanges();
    TFileResult result;
    if (output && options.VerifyCopies && m_state.FixRunning) {
        result.Verified = VerifyCopy(input, *output, lost, transfer.Moved(), sizeKiB);
        CheckUnchanged(input, measured, path);
    }
    input.Close();
    if (output) {
        StoreCopy(*output, outputPath, path, salvage ? &*salvage : nullptr, lost, result);
        result.RenamedCopy = outputPath != usualPath ? outputPath : std::string();
    } else {
        NoteUnreadRanges(lost, result);
    }
    m_state.DoneKiB += sizeKiB;
    result.LostBytes = lost.Total();
    SetOutcome(result, transfer.Moved(), measured.Length, output.has_value(), lost);
    return result;
}

std::string TFixRun::ClaimOutputPath(const std::string& usualPath, const std::string& path,
                                     const TOutputOptions& options) {
    if (!options.CreateNewOutputFile) {
        return usualPath;
    }
    const std::string outputPath = m_outputs.CopyPath(usualPath, path, options.SalvageReads);
    CheckNotQueued(outputPath);
    m_outputs.EnterFolderOf(outputPath);
    return outputPath;
}

void TFixRun::StoreCopy(MediaOutput& output, const std::string& outputPath, const std::string& path,
                        const TSalvage* salvage, const LostRanges& lost, TFileResult& result) {
    if (salvage && !lost.Empty()) {
        WriteRescueMap(outputPath, RescueMapText(salvage->Areas(), salvage->Position()));
        m_outputs.Wrote(RescueMapPath(outputPath), path);
        result.MapPath = RescueMapPath(outputPath);
    }
    // Also after Stop: the copy then holds the bytes of the steps done, or after a salvage has
    // taken over, the input's length with zeros where nothing was read.
    output.Commit();
    m_outputs.Wrote(outputPath, path);
    if (lost.Empty()) {
        m_outputs.RemoveStaleMap(outputPath, path);
    }
}

void TFixRun::NoteUnreadRanges(const LostRanges& lost, TFileResult& result) {
    result.NoCopy = true;
    for (const LostRanges::Range& range : lost.Ranges()) {
        result.UnreadRanges.push_back({range.Offset, range.Length});
    }
}

void TFixRun::SetOutcome(TFileResult& result, std::int64_t moved, std::int64_t inputBytes,
                         bool copied, const LostRanges& lost) const {
    if (!m_state.FixRunning) {
        result.Outcome = FileOutcome::Stopped;
        result.ReadBytes = moved - lost.Total();
        result.InputBytes = inputBytes;
        result.PrefixCopy = copied;
    } else if (!lost.Empty()) {
        result.Outcome = FileOutcome::Salvaged;
    } else if (result.Verified) {
        result.Outcome = FileOutcome::Verified;
    }
}

bool TFixRun::VerifyCopy(MediaInput& input, MediaOutput& copy, const LostRanges& lost,
                         std::int64_t length, std::int64_t sizeKiB) {
    m_display.ShowVerifying(true);
    copy.FlushToDevice();
    m_display.SetFilePosition(0);
    TStepVerify verify(input, copy, lost, length);
    std::int64_t step = 0;
    const bool done =
        TStepLoop(m_display, m_state, TStepLoop::Bars::File).Run(step, sizeKiB, [&](std::int64_t&) {
            verify.Step();
        });
    if (done) {
        verify.Finish();
    }
    m_display.ShowVerifying(false);
    return done;
}

void TFixRun::WriteRescueMap(const std::string& copyPath, const std::string& text) {
    const std::string path = RescueMapPath(copyPath);
    if (IsQueued(path)) {
        throw AppError("The map would replace a queued file\n" + path);
    }
    if (const std::optional<std::string> failure = WriteFileAtomically(path, text)) {
        throw CannotCreateFileError(path, *failure);
    }
}

void TFixRun::CheckUnchanged(const MediaInput& input, const FileStamp& measured,
                             const std::string& path) {
    if (input.Stamp() != measured) {
        throw AppError("The input changed while it was copied\n" + path);
    }
}

bool TFixRun::IsQueued(const std::string& path) const {
    const std::optional<FileEntry> entry = EntryOf(path);
    return entry && m_inputEntries.count(*entry) != 0;
}

void TFixRun::CheckNotQueued(const std::string& outputPath) const {
    if (IsQueued(outputPath)) {
        throw AppError("The copy would replace a queued file\n" + outputPath);
    }
}

std::int64_t TFixRun::FileSizeKiB(const std::string& path) {
    return MediaInput::LengthOf(path) / 1024;
}

std::string TFixRun::OutputPath(const std::string& directory, const std::string& file,
                                const TOutputOptions& options) {
    return OutputPathFor(CopyPrefix, directory, file, options);
}
