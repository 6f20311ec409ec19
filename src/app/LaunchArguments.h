#pragma once

#include <string>
#include <vector>

// What `velmora [FILE|FOLDER]...` asks for. Options Qt knows (-platform, -style, ...) are
// Qt's; a file whose name starts with "-" comes after "--".
struct TLaunchArguments {
    bool Help = false;
    bool Version = false;
    // Absolute, as bytes: the files and folders to queue.
    std::vector<std::string> Paths;
};

// args without the program's name; relative paths are taken from currentFolder.
TLaunchArguments ParseLaunchArguments(const std::vector<std::string>& args,
                                      const std::string& currentFolder);

// The text of --help.
std::string LaunchUsage();
