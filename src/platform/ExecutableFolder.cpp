/*
 * Finds the running executable's folder through /proc/self/exe, and the current folder.
 */
#include "platform/ExecutableFolder.h"

#include <climits>
#include <unistd.h>

std::string ExecutableFolder() {
    char path[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path);
    // readlink writes no terminator; a result that fills the whole buffer may be cut, so it gives
    // empty.
    if (length <= 0 || length == static_cast<ssize_t>(sizeof path)) {
        return {};
    }
    const std::string executable(path, static_cast<std::size_t>(length));
    return executable.substr(0, executable.rfind('/') + 1);
}

std::string CurrentFolder() {
    char path[PATH_MAX];
    return ::getcwd(path, sizeof path) != nullptr ? std::string(path) : std::string();
}
