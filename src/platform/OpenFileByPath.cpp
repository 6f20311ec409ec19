/*
 * Opens a file by its path in bytes with open() and hands the descriptor over to a QFile.
 */
#include "platform/OpenFileByPath.h"

#include <fcntl.h>
#include <unistd.h>

bool OpenForReading(QFile& file, const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}
