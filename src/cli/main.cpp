/*
 * Parses the command line, sets up signal handling and the picture checker, and runs the chosen
 * command, returning its exit status.
 */
#include "BuildConfig.h"
#include "check/gui/QtPictureCheck.h"
#include "cli/CheckCommand.h"
#include "cli/CliOptions.h"
#include "cli/ExitStatus.h"
#include "cli/FixCommand.h"
#include "cli/Interruption.h"
#include "cli/RepairCommand.h"
#include "cli/ReportMerge.h"
#include "platform/ProcessSignals.h"
#include "platform/gui/LibJpeg.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv) {
    // Taken as bytes before Qt sees them: a name that is not UTF-8 stays exactly as given.
    const std::vector<std::string> args(argv + 1, argv + argc);
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("velmora-cli");
    const TCliParse parse = ParseCliArguments(args);
    // A parse error prints the reason and a hint, and exits with ExitUsage before any signal
    // setup.
    if (!parse.Options) {
        std::fprintf(stderr, "velmora-cli: %s\nTry 'velmora-cli --help'.\n", parse.Error.c_str());
        return ExitUsage;
    }
    const TCliOptions& options = *parse.Options;
    IgnoreFileSizeSignal();
    // Set before any command runs, so Interrupted answers during each of them.
    CatchInterruptions();
    // The JPEG library and picture checker are built for every command, though only check and
    // repair take them.
    LibJpeg jpeg;
    TQtPictureCheck pictures(jpeg);
    switch (options.Command) {
    case CliCommand::Check:
        return RunCheckCommand(options, pictures);
    case CliCommand::Fix:
        return RunFixCommand(options);
    case CliCommand::Repair:
        return RunRepairCommand(options, pictures);
    case CliCommand::ReportMerge:
        return RunReportMerge(options);
    case CliCommand::Version:
        std::printf("velmora-cli %s\n", ProgramVersion);
        return ExitAllGood;
    case CliCommand::Help:
        // Help, and any value the switch does not name, falls through to the usage text.
        break;
    }
    std::fputs(CliUsage().c_str(), stdout);
    return ExitAllGood;
}
