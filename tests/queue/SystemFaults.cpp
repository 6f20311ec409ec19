#include "SystemFaults.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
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

ScopedImmutable::~ScopedImmutable() {
    if (m_set) {
        Change(false);
    }
}

bool ScopedImmutable::Set() {
    m_set = Change(true);
    return m_set;
}

bool ScopedImmutable::Change(bool on) {
    const int fd = ::open(m_path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return false;
    }
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
}

int LowestFreeDescriptor(int from) {
    int fd = from;
    while (::fcntl(fd, F_GETFD) != -1) {
        ++fd;
    }
    return fd;
}
