/*
 * Expands the command-line paths into the file list. Each folder is replaced by the media files
 * collected under it with the default media filter. Every other path is kept as given, in its
 * place.
 */
#include "cli/CliInputs.h"

#include "platform/BytePaths.h"
#include "queue/DroppedFiles.h"
#include "queue/MediaFilter.h"

std::vector<std::string> CollectCliInputs(const std::vector<std::string>& paths) {
    std::vector<std::string> files;
    for (const std::string& path : paths) {
        if (KindOf(path) == PathKind::Folder) {
            const std::vector<std::string> found =
                CollectDroppedFiles({path}, QString::fromUtf8(DefaultMediaFilter));
            files.insert(files.end(), found.begin(), found.end());
        } else {
            files.push_back(path);
        }
    }
    return files;
}
