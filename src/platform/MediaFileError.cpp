#include "platform/MediaFileError.h"

#include <cerrno>
#include <sys/stat.h>

namespace {

// A name that does not exist is "Invalid filename" when its folder is missing too.
bool FolderOfExists(const std::string& path) {
    const std::string::size_type slash = path.rfind('/');
    if (slash == std::string::npos) {
        return true;
    }
    const std::string folder = slash == 0 ? std::string("/") : path.substr(0, slash);
    struct stat info {};
    return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string TextOf(int systemError, const std::string& path) {
    switch (systemError) {
    case ENOENT:
        return FolderOfExists(path) ? "File not found" : "Invalid filename";
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return "Invalid filename";
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
        return "File access denied";
    case EMFILE:
    case ENFILE:
        return "Too many open files";
    case ENOSPC:
    case EFBIG:
    case EDQUOT:
        return "Disk full";
    default:
        return "I/O error " + std::to_string(systemError);
    }
}

} // namespace

AppError MediaFileError(int systemError, const std::string& path) {
    return AppError(TextOf(systemError, path) + "\n" + path);
}

AppError NotARegularFileError(const std::string& path) {
    return AppError("File access denied\n" + path);
}
