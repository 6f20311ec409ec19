#pragma once

#include "platform/FileEntry.h"
#include "platform/MediaCalls.h"
#include "queue/FileResult.h"
#include "queue/RunOutputs.h"
#include "settings/OutputOptions.h"

#include <QtGlobal>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

class FixRunDisplay;
class FixRunRows;
class LostRanges;
class MediaInput;
class MediaOutput;
class Shell;
struct FileStamp;
class Sound;
class TSalvage;
struct TFixRunState;

// The check-and-fix pass over the queue: every row's file read from its first byte to its
// last in steps of 1025 bytes and, when the output options ask for it, copied to "[Fixed]"
// + its name. Runs on the caller's thread and keeps the window alive through the display.
class TFixRun final {
public:
    TFixRun(FixRunRows& rows, FixRunDisplay& display, const TOutputOptions& options,
            TFixRunState& state, Shell& shell, Sound& sound, std::string soundFile,
            MediaCalls& calls = MediaCalls::System());
    Q_DISABLE_COPY_MOVE(TFixRun)

    // The whole run; returns when it has ended. A start while a run is going is ignored.
    // A failure returns the run to idle with every file it opened closed, then raises; with
    // ContinueAfterFailure in the options, the failing file's row gets the failure and its
    // reason instead, and the run goes on with the next row.
    void StartFixRun();
    // The same run over these rows of the queue alone, in this order.
    void StartFixRun(const std::vector<int>& rows);
    // Ends the run at its next step, like Stop, but without opening the folder or playing the
    // sound at the end: the program is closing.
    void StopForClose();
    // From the start of a run to its return, also after Stop.
    bool Active() const { return m_active; }
    // What the last run did with each file that got more than the plain tick (verified,
    // salvaged, failed, stopped in), and the text of the box that lists the files with losses
    // or failures (empty: none).
    const std::vector<TFileReport>& Reports() const { return m_reports; }
    std::string Summary(const TMessageList& messages) const {
        return RunSummaryText(m_reports, messages);
    }
    bool HadLosses() const;

    // The file's length in whole KiB.
    static std::int64_t FileSizeKiB(const std::string& path);
    // Where the copy of File from Directory goes under the given options.
    static std::string OutputPath(const std::string& directory, const std::string& file,
                                  const TOutputOptions& options);

private:
    // A file's size as the run measured it before the copies started, or why it could not be.
    struct TMeasuredRow {
        std::int64_t SizeKiB = 0;
        std::optional<std::string> Error;
    };

    void Run(FixRunRows& rows);
    // Measures every row's file; returns the run's total KiB.
    std::int64_t MeasureRows(int n);
    // Processes the row and marks it with what happened.
    void RunRow(int row);
    static TFileResult FailedResult(const std::string& error);
    TFileResult CopyFileForFix(int row);
    // The copy's path under the options, taken for this run; usualPath when no copy is made.
    std::string ClaimOutputPath(const std::string& usualPath, const std::string& path,
                                const TOutputOptions& options);
    // Puts the copy in place, with its rescue map first when the salvage lost bytes.
    void StoreCopy(MediaOutput& output, const std::string& outputPath, const std::string& path,
                   const TSalvage* salvage, const LostRanges& lost, TFileResult& result);
    // Without a copy, the result names the ranges that could not be read.
    static void NoteUnreadRanges(const LostRanges& lost, TFileResult& result);
    void SetOutcome(TFileResult& result, std::int64_t moved, std::int64_t inputBytes, bool copied,
                    const LostRanges& lost) const;
    // Reads the flushed copy back from the device in the copy's steps; false after Stop.
    bool VerifyCopy(MediaInput& input, MediaOutput& copy, const LostRanges& lost,
                    std::int64_t length, std::int64_t sizeKiB);
    // Before the copy is put in place, so that no copy with losses is there without its map.
    void WriteRescueMap(const std::string& copyPath, const std::string& text);
    // Refuses a copy of an input whose length or change time is no longer what was measured.
    static void CheckUnchanged(const MediaInput& input, const FileStamp& measured,
                               const std::string& path);
    bool IsQueued(const std::string& path) const;
    // Refuses a copy that would replace one of the run's inputs.
    void CheckNotQueued(const std::string& outputPath) const;
    void ShowIdle();

    FixRunRows& m_queueRows;
    // The rows of the run going: the queue's, or some of them.
    FixRunRows* m_rows;
    std::vector<TMeasuredRow> m_measured;
    FixRunDisplay& m_display;
    const TOutputOptions& m_options;
    TFixRunState& m_state;
    Shell& m_shell;
    Sound& m_sound;
    const std::string m_soundFile;
    MediaCalls& m_calls;
    // The entries the run's inputs are read through, taken when they are measured.
    std::set<FileEntry> m_inputEntries;
    TRunOutputs m_outputs{[this](const std::string& path) { return IsQueued(path); }};
    std::vector<TFileReport> m_reports;
    bool m_active = false;
    bool m_closing = false;
};
