/*
 * Gives FFmpeg an AVIOContext that writes through pwrite at a position it tracks, and seeks by
 * moving that position, so a muxer can go back over what it wrote. Both callbacks reach Target
 * through the opaque pointer. m_target is declared before m_io, so the context is freed first.
 */
#include "repair/DescriptorOutput.h"

#include <algorithm>
#include <cerrno>
#include <unistd.h>

extern "C" {
#include <libavformat/avio.h>
#include <libavutil/error.h>
#include <libavutil/mem.h>
}

struct TDescriptorOutput::Target {
    int Fd;
    std::int64_t Position = 0;
    std::int64_t Size = 0;
    int Errno = 0;
};

namespace {

using Target = TDescriptorOutput::Target;

// Writes all count bytes, retrying on EINTR; a write of nothing counts as EIO.
int WriteTarget(void* opaque, std::uint8_t* buffer, int count) {
    auto* target = static_cast<Target*>(opaque);
    for (int done = 0; done < count;) {
        const ssize_t written = ::pwrite(target->Fd, buffer + done,
                                         static_cast<std::size_t>(count - done), target->Position);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            target->Errno = written < 0 ? errno : EIO;
            return AVERROR(target->Errno);
        }
        done += static_cast<int>(written);
        target->Position += written;
        // Size is the furthest end written: 100 bytes at 0, then 4 at 10, leave it at 100.
        target->Size = std::max(target->Size, target->Position);
    }
    return count;
}

std::int64_t SeekTarget(void* opaque, std::int64_t offset, int whence) {
    auto* target = static_cast<Target*>(opaque);
    if (whence & AVSEEK_SIZE) {
        // The size given is that furthest end, not the descriptor's.
        return target->Size;
    }
    std::int64_t position;
    switch (whence & ~AVSEEK_FORCE) {
    case SEEK_SET:
        position = offset;
        break;
    case SEEK_CUR:
        position = target->Position + offset;
        break;
    case SEEK_END:
        position = target->Size + offset;
        break;
    default:
        return AVERROR(EINVAL);
    }
    if (position < 0) {
        return AVERROR(EINVAL);
    }
    target->Position = position;
    return position;
}

} // namespace

void TDescriptorOutput::IoDeleter::operator()(AVIOContext* io) const {
    // avio_context_free leaves the buffer, which the context may have replaced, to the caller.
    av_freep(&io->buffer);
    avio_context_free(&io);
}

TDescriptorOutput::TDescriptorOutput(int fd) : m_target(std::make_unique<Target>(Target{fd})) {
    constexpr int BufferSize = 256 * 1024;
    auto* buffer = static_cast<unsigned char*>(av_malloc(BufferSize));
    if (buffer == nullptr) {
        return;
    }
    m_io.reset(avio_alloc_context(buffer, BufferSize, 1, m_target.get(), nullptr, WriteTarget,
                                  SeekTarget));
    if (!m_io) {
        av_free(buffer);
    }
}

TDescriptorOutput::~TDescriptorOutput() = default;

int TDescriptorOutput::WriteError() const {
    return m_target->Errno;
}
