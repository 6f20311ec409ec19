/*
 * Test helpers that cause real system faults. They lower a resource limit until destruction and
 * mount a size-capped tmpfs that is detached on destruction. They also find the lowest unused file
 * descriptor.
 */
#include "SystemFaults.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

ScopedLimit::ScopedLimit(int resource, rlim_t soft) : m_resource(resource) {
    ::getrlimit(m_resource, &m_saved);
    rlimit lowered = m_saved;
    lowered.rlim_cur = soft;
    ::setrlimit(m_resource, &lowered);
}

ScopedLimit::~ScopedLimit() {
    ::setrlimit(m_resource, &m_saved);
}

ScopedTmpfs::~ScopedTmpfs() {
    // Unmounts only what Mount() mounted; MNT_DETACH detaches even while files are still open.
    if (m_mounted) {
        ::umount2(m_folder.c_str(), MNT_DETACH);
    }
}

bool ScopedTmpfs::Mount() {
    const std::string options = "size=" + std::to_string(m_bytes) + ",mode=0777";
    m_mounted =
        ::mount("tmpfs", m_folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
    return m_mounted;
}

int LowestFreeDescriptor(int from) {
    int fd = from;
    // F_GETFD returns -1 for a descriptor that is not open, so the loop stops at the first free
    // number at or after from.
    while (::fcntl(fd, F_GETFD) != -1) {
        ++fd;
    }
    return fd;
}
