#include "platform/MediaFileError.h"

#include <cerrno>
#include <sys/stat.h>
#include <system_error>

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

struct ErrorClass {
    int SystemError;
    const char* Text;
};

// The system's errors that the error box names by their class.
constexpr ErrorClass ErrorClasses[] = {
    {ENOTDIR, "Invalid filename"},
    {ENAMETOOLONG, "Invalid filename"},
    {ELOOP, "Invalid filename"},
    {EACCES, "File access denied"},
    {EPERM, "File access denied"},
    {EROFS, "File access denied"},
    {EISDIR, "File access denied"},
    {EMFILE, "Too many open files"},
    {ENFILE, "Too many open files"},
    {ENOSPC, "Disk full"},
    {EFBIG, "Disk full"},
    {EDQUOT, "Disk full"},
};

// The first line of the error box; offset is the byte where a read or write failed, or -1.
std::string TextOf(int systemError, const std::string& path, std::int64_t offset) {
    if (systemError == ENOENT) {
        return FolderOfExists(path) ? "File not found" : "Invalid filename";
    }
    for (const ErrorClass& errorClass : ErrorClasses) {
        if (errorClass.SystemError == systemError) {
            return errorClass.Text;
        }
    }
    // The number alone tells the user nothing: the system's reason follows it.
    std::string text = "I/O error " + std::to_string(systemError) + " (" +
                       std::system_category().message(systemError) + ")";
    if (offset >= 0) {
        text += " at byte " + std::to_string(offset);
    }
    return text;
}

std::string ReadErrorText(int systemError, const std::string& path, std::int64_t offset,
                          bool suggestSalvage) {
    std::string text = TextOf(systemError, path, offset) + "\n" + path;
    if (suggestSalvage && IsMediaError(systemError)) {
        text +=
            "\n打开 \"选项 > 偏爱... > 输出\" 中的 \"尽量恢复可读数据\" 可复制此文件中可读的部分, "
            "不可读处以零填充";
    }
    return text;
}

} // namespace

AppError MediaFileError(int systemError, const std::string& path) {
    return AppError(TextOf(systemError, path, -1) + "\n" + path);
}

MediaReadError::MediaReadError(int systemError, const std::string& path, std::int64_t offset,
                               bool suggestSalvage)
    : AppError(ReadErrorText(systemError, path, offset, suggestSalvage)),
      m_systemError(systemError), m_offset(offset) {}

AppError MediaWriteError(int systemError, const std::string& path, std::int64_t offset) {
    return AppError(TextOf(systemError, path, offset) + "\n" + path);
}

bool IsMediaError(int systemError) {
    return systemError == EIO || systemError == ENXIO || systemError == EBADMSG ||
           systemError == ENODATA || systemError == EREMOTEIO;
}

AppError NotARegularFileError(const std::string& path) {
    return AppError("File access denied\n" + path);
}
