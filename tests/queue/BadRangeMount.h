#pragma once

#include <QTemporaryDir>
#include <QtGlobal>
#include <chrono>
#include <cstdint>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

// The bad-range test file system mounted on a temporary folder for the life of the object:
// one file, File(), of the given size, whose reads fail with EIO wherever they touch a bad
// range, each failure after failedReadDelay. Where FUSE is missing or mounting is impossible,
// SkipReason() says why.
class BadRangeMount final {
public:
    BadRangeMount(std::int64_t size, const std::vector<std::pair<std::int64_t, std::int64_t>>& bad,
                  std::chrono::milliseconds failedReadDelay = {});
    ~BadRangeMount();
    Q_DISABLE_COPY_MOVE(BadRangeMount)

    // Empty when the file system is mounted.
    const std::string& SkipReason() const { return m_skipReason; }
    std::string File() const { return m_mountPoint + "/media.bin"; }

private:
    bool WaitForMount(std::int64_t size);

    QTemporaryDir m_dir;
    std::string m_mountPoint;
    std::string m_skipReason;
    pid_t m_server = -1;
    bool m_mounted = false;
};
