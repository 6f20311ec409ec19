// A test file system that serves one file, "media.bin", of a given size, whose reads fail
// with EIO wherever they touch one of the given byte ranges, as reads of a worn medium do, each
// failure after the given delay, as a worn medium's reads take long to give up.
// Usage: velmora_badfs <mount point> <size> [<offset>:<length>[,...] [<ms per failed read>]]
// Runs in the foreground until unmounted.
#define FUSE_USE_VERSION 31

#include "BadRangePattern.h"

#include <fuse3/fuse.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <utility>
#include <vector>

namespace {

const char* const FileName = "/media.bin";
std::int64_t g_size = 0;
std::vector<std::pair<std::int64_t, std::int64_t>> g_bad;
std::chrono::milliseconds g_failedReadDelay{0};

bool TouchesBadRange(std::int64_t offset, std::int64_t length) {
    return std::any_of(g_bad.begin(), g_bad.end(), [&](const auto& range) {
        return offset < range.first + range.second && range.first < offset + length;
    });
}

int GetAttr(const char* path, struct stat* st, fuse_file_info*) {
    std::memset(st, 0, sizeof *st);
    if (std::strcmp(path, "/") == 0) {
        st->st_mode = S_IFDIR | 0755;
        st->st_nlink = 2;
        return 0;
    }
    if (std::strcmp(path, FileName) == 0) {
        st->st_mode = S_IFREG | 0444;
        st->st_nlink = 1;
        st->st_size = g_size;
        return 0;
    }
    return -ENOENT;
}

int ReadDir(const char* path, void* buffer, fuse_fill_dir_t fill, off_t, fuse_file_info*,
            fuse_readdir_flags) {
    if (std::strcmp(path, "/") != 0) {
        return -ENOENT;
    }
    fill(buffer, ".", nullptr, 0, FUSE_FILL_DIR_PLUS);
    fill(buffer, "..", nullptr, 0, FUSE_FILL_DIR_PLUS);
    fill(buffer, FileName + 1, nullptr, 0, FUSE_FILL_DIR_PLUS);
    return 0;
}

int Open(const char* path, fuse_file_info* fi) {
    if (std::strcmp(path, FileName) != 0) {
        return -ENOENT;
    }
    if ((fi->flags & O_ACCMODE) != O_RDONLY) {
        return -EACCES;
    }
    // Every read reaches us with the caller's own offset and size: no page cache, no
    // read-ahead widening a read into a bad range.
    fi->direct_io = 1;
    return 0;
}

int Read(const char*, char* buffer, size_t size, off_t offset, fuse_file_info*) {
    if (offset >= g_size) {
        return 0;
    }
    const std::int64_t length = std::min<std::int64_t>(size, g_size - offset);
    if (TouchesBadRange(offset, length)) {
        std::this_thread::sleep_for(g_failedReadDelay);
        return -EIO;
    }
    for (std::int64_t i = 0; i < length; ++i) {
        buffer[i] = static_cast<char>(BadRangeByte(offset + i));
    }
    return static_cast<int>(length);
}

bool ParseRanges(const std::string& text) {
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = std::min(text.find(',', start), text.size());
        long long offset = 0;
        long long length = 0;
        if (std::sscanf(text.substr(start, end - start).c_str(), "%lld:%lld", &offset, &length) !=
            2) {
            return false;
        }
        g_bad.emplace_back(offset, length);
        start = end + 1;
    }
    return true;
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc < 3 || argc > 5 || (argc >= 4 && !ParseRanges(argv[3]))) {
        std::fprintf(stderr,
                     "usage: %s <mount point> <size> [<offset>:<length>,... [<ms per failed "
                     "read>]]\n",
                     argv[0]);
        return 2;
    }
    g_size = std::atoll(argv[2]);
    if (argc == 5) {
        g_failedReadDelay = std::chrono::milliseconds(std::atoll(argv[4]));
    }
    fuse_operations operations{};
    operations.getattr = GetAttr;
    operations.readdir = ReadDir;
    operations.open = Open;
    operations.read = Read;
    char program[] = "velmora_badfs";
    char foreground[] = "-f";
    char single[] = "-s";
    char* fuseArgs[] = {program, foreground, single, argv[1], nullptr};
    return fuse_main(4, fuseArgs, &operations, nullptr);
}
