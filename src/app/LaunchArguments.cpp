/*
 * Splits the launch arguments into help and version flags and a list of absolute paths, and
 * supplies the help text.
 */
#include "app/LaunchArguments.h"

TLaunchArguments ParseLaunchArguments(const std::vector<std::string>& args,
                                      const std::string& currentFolder) {
    TLaunchArguments launch;
    bool optionsEnded = false;
    for (const std::string& arg : args) {
        // Arguments starting with "-" are options until "--", and unknown ones are ignored. After
        // "--" a name such as "-x.mp3" is queued as currentFolder + "/-x.mp3".
        if (!optionsEnded && arg.starts_with('-')) {
            launch.Help = launch.Help || arg == "--help" || arg == "-h";
            launch.Version = launch.Version || arg == "--version";
            optionsEnded = arg == "--";
        } else if (!arg.empty()) {
            // Only a leading "/" counts as absolute: "a/b" under "/home" gives "/home/a/b". Empty
            // arguments are dropped.
            launch.Paths.push_back(arg.starts_with('/') ? arg : currentFolder + "/" + arg);
        }
    }
    return launch;
}

std::string LaunchUsage() {
    return R"(Usage: velmora [FILE|FOLDER]...

Queues the files, and the media files under each folder, in Velmora's window. When Velmora is
already running, the files go to its window, which comes to the front.

  -h, --help     show this help
  --version      show the version

The check and the fix run without a window: velmora-cli --help.
)";
}
