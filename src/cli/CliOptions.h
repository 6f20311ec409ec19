#pragma once

#include "settings/OutputOptions.h"

#include <optional>
#include <string>
#include <vector>

enum class CliCommand { Check, Fix, Repair, ReportMerge, Help, Version };

// What the command line asks for. Paths are the arguments' bytes, kept exactly.
struct TCliOptions {
    CliCommand Command = CliCommand::Help;
    std::vector<std::string> Paths;
    // The fix run's and the repair's copies: beside each input unless --output names a folder;
    // no fix-run copies with --no-copies.
    TOutputOptions Output;
    // repair: the healthy recording from the same device that an MP4 without its index is rebuilt
    // from; without one it is picked from the other files given.
    std::string Reference;
    std::string CsvPath;
    std::string HtmlPath;
    bool Json = false;
    // Files checked at once; 0 for one per core.
    int Jobs = 0;
    bool Quiet = false;
};

struct TCliParse {
    std::optional<TCliOptions> Options;
    // Why the arguments were refused, when they were.
    std::string Error;
};

// args without the program's name.
TCliParse ParseCliArguments(const std::vector<std::string>& args);

// The text of --help.
std::string CliUsage();
