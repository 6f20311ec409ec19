#include "settings/OutputOptions.h"

std::string OutputPathFor(const std::string& prefix, const std::string& directory,
                          const std::string& file, const TOutputOptions& options) {
    const std::string name = prefix + file;
    switch (options.OutputDirOption) {
    case 0:
        return directory + name;
    case 1:
        return options.OutputDirectory + "/" + name;
    default:
        // No folder: the file lands in the current directory.
        return name;
    }
}
