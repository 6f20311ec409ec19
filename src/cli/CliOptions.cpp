/*
 * Turns velmora-cli arguments into TCliOptions. The first argument names the command, and the rest
 * are read in order as paths or options; after a bare "--" every argument is a path. Each option
 * is applied as it is read, with any value taken from the next argument. Only after everything is
 * read are the given options matched against the command and the paths checked for presence. A
 * refusal returns no options, only the reason; CliUsage holds the help text.
 */
#include "cli/CliOptions.h"

#include <charconv>
#include <functional>
#include <map>

namespace {

// Options that apply to one command only, with the command they belong to.
bool FixOnly(const std::string& option) {
    return option == "--no-copies" || option == "--verify" || option == "--salvage" ||
           option == "--continue-after-failure";
}

// Upper bound for -j and --jobs, quoted in the refusal message.
constexpr int MaxJobs = 256;

bool CheckOnly(const std::string& option) {
    return option == "-j" || option == "--jobs";
}

std::optional<int> ParseJobs(const std::string& text) {
    int jobs = 0;
    // from_chars takes no leading plus sign or spaces, and the whole text must be consumed. So
    // "4x", "", "0" and "300" are refused, while "8" gives 8.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), jobs);
    if (error != std::errc() || end != text.data() + text.size() || jobs < 1 || jobs > MaxJobs) {
        return std::nullopt;
    }
    return jobs;
}

class TArgumentReader final {
public:
    explicit TArgumentReader(const std::vector<std::string>& args) : m_args(args) {}

    bool AtEnd() const { return m_next >= m_args.size(); }
    // Precondition: AtEnd() is false; callers check it first.
    const std::string& Take() { return m_args[m_next++]; }
    // An option needing a value that comes last gets nothing, instead of reading past the
    // arguments.
    std::optional<std::string> TakeValue() {
        if (AtEnd()) {
            return std::nullopt;
        }
        return Take();
    }

private:
    const std::vector<std::string>& m_args;
    std::size_t m_next = 0;
};

TCliParse Refused(std::string why) {
    return {std::nullopt, std::move(why)};
}

// Reads one option; returns why it was refused, or nothing.
std::optional<std::string> ReadOption(const std::string& option, TArgumentReader& reader,
                                      TCliOptions& options) {
    // The map is rebuilt on each call; its lambdas capture options by reference, so calling one
    // sets the field directly.
    const std::map<std::string, std::function<void()>> flags{
        {"--no-copies", [&] { options.Output.CreateNewOutputFile = false; }},
        {"--verify", [&] { options.Output.VerifyCopies = true; }},
        {"--salvage", [&] { options.Output.SalvageReads = true; }},
        {"--continue-after-failure", [&] { options.Output.ContinueAfterFailure = true; }},
        {"--json", [&] { options.Json = true; }},
        {"--quiet", [&] { options.Quiet = true; }},
        {"-q", [&] { options.Quiet = true; }},
    };
    if (const auto flag = flags.find(option); flag != flags.end()) {
        flag->second();
        return std::nullopt;
    }
    if (CheckOnly(option)) {
        // The next argument is taken as the count even when it is another option, so "-j --csv" is
        // refused. A refused count leaves Jobs at 0.
        const std::optional<int> jobs = ParseJobs(reader.TakeValue().value_or(""));
        options.Jobs = jobs.value_or(0);
        return jobs ? std::nullopt
                    : std::optional<std::string>(option + " needs a number from 1 to " +
                                                 std::to_string(MaxJobs));
    }
    // Pointers into options let the value go straight into the chosen field.
    const std::map<std::string, std::string*> files{
        {"--csv", &options.CsvPath},
        {"--html", &options.HtmlPath},
        {"--output", &options.Output.OutputDirectory},
        {"--reference", &options.Reference},
    };
    const auto file = files.find(option);
    if (file == files.end()) {
        return "unknown option " + option;
    }
    const std::optional<std::string> value = reader.TakeValue();
    // An empty value counts as missing; repeating an option overwrites its earlier value.
    if (!value || value->empty()) {
        return option + " needs a value";
    }
    *file->second = *value;
    if (option == "--output") {
        // The value 1 marks a folder given on the command line, and RunFixCommand validates the
        // folder only then.
        options.Output.OutputDirOption = 1;
    }
    return std::nullopt;
}

// Why an option given does not belong to the command, if it does not.
std::optional<std::string> OptionFits(const std::string& option, CliCommand command) {
    if (FixOnly(option) && command != CliCommand::Fix) {
        return option + " is an option of fix";
    }
    // --output belongs to both fix and repair, so it is tested apart from FixOnly's list.
    if (option == "--output" && command != CliCommand::Fix && command != CliCommand::Repair) {
        return option + " is an option of fix and repair";
    }
    if (option == "--reference" && command != CliCommand::Repair) {
        return option + " is an option of repair";
    }
    if (CheckOnly(option) && command != CliCommand::Check) {
        return option + " is an option of check";
    }
    // Only fix and repair refuse these, so check and report merge both accept them.
    if ((option == "--csv" || option == "--html") &&
        (command == CliCommand::Fix || command == CliCommand::Repair)) {
        return option + " writes the report of a check or a merge";
    }
    return std::nullopt;
}

std::optional<std::string> CommandFits(const TCliOptions& options,
                                       const std::vector<std::string>& given) {
    // Only options that ReadOption accepted reach this list, and the first one that does not fit
    // is the one reported.
    for (const std::string& option : given) {
        if (std::optional<std::string> refused = OptionFits(option, options.Command)) {
            return refused;
        }
    }
    if (options.Paths.empty()) {
        return options.Command == CliCommand::ReportMerge
                   ? "report merge needs the .jsonl files to merge"
                   : "no file or folder given";
    }
    // A merge with nowhere to send its result is refused; --json alone is enough.
    if (options.Command == CliCommand::ReportMerge && options.CsvPath.empty() &&
        options.HtmlPath.empty() && !options.Json) {
        return "report merge needs --csv FILE, --html FILE or --json";
    }
    return std::nullopt;
}

// The command the first argument names; help and the version take no further arguments.
std::optional<CliCommand> CommandNamed(const std::string& name, TArgumentReader& reader) {
    if (name == "--help" || name == "-h" || name == "help") {
        return CliCommand::Help;
    }
    if (name == "--version") {
        return CliCommand::Version;
    }
    if (name == "check") {
        return CliCommand::Check;
    }
    if (name == "fix") {
        return CliCommand::Fix;
    }
    if (name == "repair") {
        return CliCommand::Repair;
    }
    // The word after "report" is consumed only if there is one. "report" alone, or followed by
    // anything but "merge", is an unknown command.
    if (name == "report" && !reader.AtEnd() && reader.Take() == "merge") {
        return CliCommand::ReportMerge;
    }
    return std::nullopt;
}

} // namespace

TCliParse ParseCliArguments(const std::vector<std::string>& args) {
    TArgumentReader reader(args);
    if (reader.AtEnd()) {
        return Refused("no command given");
    }
    const std::string& first = reader.Take();
    const std::optional<CliCommand> command = CommandNamed(first, reader);
    if (!command) {
        return Refused("unknown command " + first);
    }
    TCliOptions options;
    // Copies are written unless --no-copies clears this.
    options.Output.CreateNewOutputFile = true;
    options.Command = *command;
    // Help and version ignore every argument after them.
    if (*command == CliCommand::Help || *command == CliCommand::Version) {
        return {options, {}};
    }
    std::vector<std::string> given;
    bool optionsEnded = false;
    while (!reader.AtEnd()) {
        const std::string& argument = reader.Take();
        // A lone "-" and any argument not starting with '-' are paths; after "--", even "-x" is a
        // path.
        if (optionsEnded || argument == "-" || !argument.starts_with('-')) {
            options.Paths.push_back(argument);
        } else if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "--help" || argument == "-h") {
            options.Command = CliCommand::Help;
            return {options, {}};
        } else if (std::optional<std::string> refused = ReadOption(argument, reader, options)) {
            return Refused(*refused);
        } else {
            // Only the option's name is recorded, not its value, for CommandFits.
            given.push_back(argument);
        }
    }
    if (std::optional<std::string> refused = CommandFits(options, given)) {
        return Refused(*refused);
    }
    return {options, {}};
}

std::string CliUsage() {
    return R"(Usage: velmora-cli COMMAND [OPTION]... PATH...

Commands:
  check PATH...          check the content of media files
  fix PATH...            read every file through and write a "[Fixed]" copy of it
  repair PATH...         write a "[Repaired]" copy of each damaged file that plays again; the
                         copy is kept only when its check finds it whole
  report merge FILE...   merge the JSON lines of earlier checks into one report

Folders are searched for media files as a drop on the window does.

Options of check:
  -j, --jobs N           check N files at once (default: one per processor core; a file of
                         64 MB or more is checked alone, on every core)
  --csv FILE             write the report as CSV (UTF-8) to FILE
  --html FILE            write the report as an HTML page to FILE
Options of fix:
  --output DIR           write the copies to DIR instead of beside each input
  --no-copies            read every file through without writing copies
  --verify               read each copy back from the disk and compare it with its input
  --salvage              go on past unreadable blocks, writing zeros for them
  --continue-after-failure
                         after a file fails, go on with the next one (the exit status is
                         still 1)
Options of repair:
  --output DIR           write the copies to DIR instead of beside each input
  --reference FILE       rebuild an MP4 or MOV that lost its index from FILE, a healthy recording
                         made by the same device with the same settings (default: one that fits
                         among the other files given)
Options of report merge:
  --csv FILE, --html FILE, --json
Options of every command:
  --json                 one JSON object per file on standard output
  -q, --quiet            no progress on standard error
  -h, --help             show this help
  --version              show the version

Exit status: 0 all files good, 1 a file is damaged, unreadable or failed, 2 a usage error,
3 interrupted (Ctrl+C or SIGTERM).
)";
}
