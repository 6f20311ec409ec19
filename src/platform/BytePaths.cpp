/*
 * Wraps the POSIX stat, readdir, mkdir and access calls on byte paths, and converts between those
 * bytes and Qt text through the local 8-bit codec.
 */
#include "platform/BytePaths.h"

#include <cerrno>
#include <dirent.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct FolderCloser {
    void operator()(DIR* folder) const { ::closedir(folder); }
};

PathKind KindOfMode(mode_t mode) {
    if (S_ISREG(mode)) {
        return PathKind::File;
    }
    return S_ISDIR(mode) ? PathKind::Folder : PathKind::Other;
}

} // namespace

PathKind KindOf(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? KindOfMode(info.st_mode) : PathKind::Missing;
}

std::vector<FolderEntry> ListFolder(const std::string& folder, int* error) {
    std::vector<FolderEntry> entries;
    // The deleter closes the listing on every return; a failed opendir leaves the pointer empty,
    // and the deleter is then not called.
    const std::unique_ptr<DIR, FolderCloser> listing(::opendir(folder.c_str()));
    if (!listing) {
        if (error != nullptr) {
            *error = errno;
        }
        return entries;
    }
    // The slash is added only when missing, so "/" lists as "/name" and "a" as "a/name".
    const std::string prefix = folder.ends_with('/') ? folder : folder + "/";
    while (const dirent* entry = ::readdir(listing.get())) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") {
            continue;
        }
        const std::string path = prefix + name;
        struct stat own {};
        // lstat tells whether the entry itself is a link, stat what it leads to; a dangling link
        // fails stat and is kept as Missing with zero size and time.
        const bool link = ::lstat(path.c_str(), &own) == 0 && S_ISLNK(own.st_mode);
        struct stat target {};
        if (::stat(path.c_str(), &target) != 0) {
            entries.push_back({name, PathKind::Missing, link});
            continue;
        }
        entries.push_back(
            {name, KindOfMode(target.st_mode), link, target.st_size, target.st_mtim.tv_sec});
    }
    return entries;
}

bool MakeFolder(const std::string& path) {
    // Mode 0777 is further limited by the process umask.
    return ::mkdir(path.c_str(), 0777) == 0;
}

bool MayWrite(const std::string& path) {
    return ::access(path.c_str(), W_OK) == 0;
}

QString TextOfBytes(std::string_view bytes) {
    return QString::fromLocal8Bit(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
}

std::string BytesOfText(QStringView text) {
    return text.toLocal8Bit().toStdString();
}
