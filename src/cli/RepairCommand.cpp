/*
 * Runs the repair of every collected input on a TRepairWorker inside a local Qt event loop,
 * reporting each file as the worker's signals arrive. FileStarted updates the status line,
 * FileRepaired prints the text or JSON line and folds the outcome into the exit status, and
 * Finished records whether the run was stopped and ends the loop. A timer polls the interrupt flag
 * and asks the worker to stop, since the signal handler only sets that flag.
 */
#include "cli/RepairCommand.h"

#include "check/CheckResult.h"
#include "cli/CliInputs.h"
#include "cli/CliMessages.h"
#include "cli/CliOptions.h"
#include "cli/ExitStatus.h"
#include "cli/Interruption.h"
#include "cli/StatusLine.h"
#include "platform/BytePaths.h"
#include "platform/JsonPath.h"
#include "repair/FileRepair.h"
#include "repair/RepairWords.h"
#include "repair/RepairWorker.h"

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>
#include <cstdio>

namespace {

// How often, in milliseconds, the loop looks at the interrupt flag; a Ctrl+C is acted on within
// about this delay.
constexpr int InterruptPollMs = 50;

const char* OutcomeName(TRepairOutcome::Kind kind) {
    switch (kind) {
    case TRepairOutcome::Kind::Repaired:
        return "repaired";
    case TRepairOutcome::Kind::PartlyRepaired:
        return "partly-repaired";
    case TRepairOutcome::Kind::NotNeeded:
        return "not-needed";
    case TRepairOutcome::Kind::NotRepaired:
        return "not-repaired";
    case TRepairOutcome::Kind::Stopped:
        return "stopped";
    }
    return "";
}

// Before and after are verdict texts; after is null when the outcome holds no later verdict, and
// copy is null when no output path was made.
QByteArray RepairJsonLine(const std::string& path, const TRepairOutcome& outcome,
                          const TVerdictWords& words, const TMessageList& messages) {
    QJsonArray done;
    for (const TRepairNote& note : outcome.Done) {
        done.append(TextOfBytes(NoteText(note, messages)));
    }
    QJsonObject object{
        {"outcome", OutcomeName(outcome.Result)},
        {"before", TextOfBytes(VerdictText(outcome.Before))},
        {"after", outcome.After ? QJsonValue(TextOfBytes(VerdictText(*outcome.After)))
                                : QJsonValue(QJsonValue::Null)},
        {"done", done},
        {"text", TextOfBytes(words.Sentence)},
    };
    PutJsonPath(object, "path", path);
    if (outcome.OutputPath.empty()) {
        object["copy"] = QJsonValue::Null;
    } else {
        PutJsonPath(object, "copy", outcome.OutputPath);
    }
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// Splits each path at its last slash into folder (slash kept) and name: "dir/a.mp4" gives "dir/"
// and "a.mp4", a bare "a.mp4" gives "" and "a.mp4". Each job also carries the reference option.
std::vector<TRepairJob> Jobs(const std::vector<std::string>& paths, const TCliOptions& options) {
    std::vector<TRepairJob> jobs;
    for (const std::string& path : paths) {
        const std::size_t slash = path.find_last_of('/');
        const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
        jobs.push_back({path,
                        OutputPathFor(RepairedPrefix, path.substr(0, nameStart),
                                      path.substr(nameStart), options.Output),
                        options.Reference});
    }
    return jobs;
}

} // namespace

int RunRepairCommand(const TCliOptions& options, PictureCheck& pictures) {
    TStatusLine status(TStatusLine::ModeFor(options.Quiet));
    const std::vector<std::string> paths = CollectCliInputs(options.Paths);
    // No inputs: say so and end without starting the worker.
    if (paths.empty()) {
        status.Message("no media files found");
        return ExitFileProblem;
    }
    const TMessageList messages = CliMessages();
    TRepairWorker worker(pictures);
    QEventLoop loop;
    bool stopped = false;
    bool allGood = true;
    // The index is the file's position in paths, shown one-based.
    QObject::connect(&worker, &TRepairWorker::FileStarted, &loop, [&](int index) {
        status.FileLine(index + 1, static_cast<int>(paths.size()),
                        paths[static_cast<std::size_t>(index)]);
    });
    QObject::connect(
        &worker, &TRepairWorker::FileRepaired, &loop,
        [&](int index, const TRepairOutcome& outcome) {
            const std::string& path = paths[static_cast<std::size_t>(index)];
            const TVerdictWords words = DescribeRepair(outcome, messages);
            if (options.Json) {
                std::printf("%s\n", RepairJsonLine(path, outcome, words, messages).constData());
            } else {
                std::printf("%s: %s\n", path.c_str(), words.Sentence.c_str());
            }
            // Flushed after each file, so a reader at the other end of a pipe sees each line as
            // its file ends.
            std::fflush(stdout);
            // PartlyRepaired, NotRepaired and Stopped all make the run end with ExitFileProblem.
            allGood = allGood && (outcome.Result == TRepairOutcome::Kind::Repaired ||
                                  outcome.Result == TRepairOutcome::Kind::NotNeeded);
        });
    QObject::connect(&worker, &TRepairWorker::Finished, &loop, [&](bool wasStopped) {
        stopped = wasStopped;
        loop.quit();
    });
    QTimer interruptions;
    QObject::connect(&interruptions, &QTimer::timeout, &loop, [&worker] {
        if (Interrupted()) {
            worker.Stop();
        }
    });
    // The handlers and the timer are set up before Start, so signals from the first file on are
    // caught.
    interruptions.start(InterruptPollMs);
    // Every file given may serve another as its reference recording.
    worker.Start(Jobs(paths, options), paths);
    loop.exec();
    // An interrupted run reports ExitInterrupted, however the finished files went.
    if (stopped) {
        status.Message("interrupted");
        return ExitInterrupted;
    }
    return allGood ? ExitAllGood : ExitFileProblem;
}
