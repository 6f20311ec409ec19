/*
 * Feeds libavformat from a caller's file descriptor through custom AVIO readers and opens one
 * container on it. A shared Source holds the descriptor, the size, the read position, the last
 * read's errno and the stop flag, and the read, seek and interrupt callbacks all work on it. Every
 * AVIOContext built by OpenSource therefore reads at that one shared position. Recognise makes the
 * long-lived reader and picks a demuxer; Open then lends that reader to the container, which is
 * released before it.
 */
#include "check/MediaInput.h"

#include <cerrno>
#include <unistd.h>

extern "C" {
#include <libavformat/avformat.h>
}

// Position is shared by every reader built on this Source, so one reader moves it for all of them.
// Stop points at the caller's flag, which must outlive the input.
struct TMediaInput::Source {
    int Fd;
    std::int64_t Size;
    std::int64_t Position = 0;
    int Errno = 0;
    const std::atomic<bool>* Stop;
};

namespace {

using Source = TMediaInput::Source;

// Reads at Position with pread, so the descriptor's own offset is left alone. A raised stop flag
// ends the read with AVERROR_EXIT before the file is touched.
int ReadSource(void* opaque, std::uint8_t* buffer, int count) {
    auto* source = static_cast<Source*>(opaque);
    if (source->Stop->load(std::memory_order_relaxed)) {
        return AVERROR_EXIT;
    }
    ssize_t got;
    // A read cut short by a signal is retried rather than reported as a failure.
    do {
        got = ::pread(source->Fd, buffer, static_cast<std::size_t>(count), source->Position);
    } while (got < 0 && errno == EINTR);
    if (got < 0) {
        source->Errno = errno;
        return AVERROR(errno);
    }
    // Zero bytes means the end of the file, which libavformat expects as AVERROR_EOF rather than a
    // count of 0.
    if (got == 0) {
        return AVERROR_EOF;
    }
    source->Position += got;
    return static_cast<int>(got);
}

// Only moves Position and reads nothing. A target past Size is accepted, and the next read there
// finds the end of the file.
std::int64_t SeekSource(void* opaque, std::int64_t offset, int whence) {
    auto* source = static_cast<Source*>(opaque);
    // A size query leaves Position where it is.
    if (whence & AVSEEK_SIZE) {
        return source->Size;
    }
    std::int64_t target;
    // AVSEEK_FORCE is masked off because every target is handled the same way. For example,
    // SEEK_END with offset -128 on a 1000-byte file gives 872.
    switch (whence & ~AVSEEK_FORCE) {
    case SEEK_SET:
        target = offset;
        break;
    case SEEK_CUR:
        target = source->Position + offset;
        break;
    case SEEK_END:
        target = source->Size + offset;
        break;
    default:
        return AVERROR(EINVAL);
    }
    if (target < 0) {
        return AVERROR(EINVAL);
    }
    source->Position = target;
    return target;
}

// Polled by libavformat while it works; a nonzero result aborts the operation.
int Interrupted(void* opaque) {
    return static_cast<Source*>(opaque)->Stop->load(std::memory_order_relaxed) ? 1 : 0;
}

// Playlists and references inside a file would open other files or addresses.
int RefuseOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) {
    return AVERROR(EPERM);
}

// Builds a read-only reader over source (write flag 0, no write callback) with a 256 KiB buffer.
// Returns null when either allocation fails.
AVIOContext* OpenSource(Source& source) {
    constexpr int BufferSize = 256 * 1024;
    auto* buffer = static_cast<unsigned char*>(av_malloc(BufferSize));
    if (buffer == nullptr) {
        return nullptr;
    }
    AVIOContext* io =
        avio_alloc_context(buffer, BufferSize, 0, &source, ReadSource, nullptr, SeekSource);
    if (io == nullptr) {
        av_free(buffer);
    }
    return io;
}

} // namespace

// avio_context_free leaves the buffer alone, so the buffer is freed first. io->buffer is used
// because libavformat may replace the buffer it was given.
void TMediaInput::IoDeleter::operator()(AVIOContext* io) const {
    av_freep(&io->buffer);
    avio_context_free(&io);
}

// Because Open sets AVFMT_FLAG_CUSTOM_IO, closing leaves the borrowed reader for IoDeleter to
// free.
void TMediaInput::ContainerDeleter::operator()(AVFormatContext* container) const {
    avformat_close_input(&container);
}

TMediaInput::TMediaInput(int fd, std::int64_t size, const std::atomic<bool>& stop)
    : m_source(std::make_unique<Source>(Source{fd, size, 0, 0, &stop})) {}

TMediaInput::~TMediaInput() = default;

std::int64_t TMediaInput::Size() const {
    return m_source->Size;
}

std::int64_t TMediaInput::Position() const {
    return m_source->Position;
}

int TMediaInput::ReadError() const {
    return m_source->Errno;
}

// The main reader is made on the first call and kept for Open. Each call also makes a throwaway
// reader for the probe by content alone.
const AVInputFormat* TMediaInput::Recognise(const std::string& name, int& code) {
    if (!m_io) {
        m_io.reset(OpenSource(*m_source));
    }
    if (!m_io) {
        code = AVERROR(ENOMEM);
        return nullptr;
    }
    // First by the content alone, on a reader of its own.
    const std::unique_ptr<AVIOContext, IoDeleter> probe(OpenSource(*m_source));
    if (!probe) {
        code = AVERROR(ENOMEM);
        return nullptr;
    }
    const AVInputFormat* known = nullptr;
    // No file name is passed, so only the bytes can pick a demuxer. A demuxer that matches by name
    // alone yields nothing here, and the file counts as unrecognised.
    code = av_probe_input_buffer2(probe.get(), &known, nullptr, nullptr, 0, 0);
    // The throwaway reader moved the shared Position; without this reset the main reader would
    // start mid-file.
    m_source->Position = 0;
    if (code < 0 || known == nullptr) {
        code = code < 0 ? code : AVERROR_INVALIDDATA;
        return nullptr;
    }
    const AVInputFormat* probed = nullptr;
    // Now the name may choose among demuxers that match. On success, code holds the probe's score,
    // not an error.
    code = av_probe_input_buffer2(m_io.get(), &probed, name.c_str(), nullptr, 0, 0);
    if (code < 0 || probed == nullptr) {
        code = code < 0 ? code : AVERROR_INVALIDDATA;
        return nullptr;
    }
    return probed;
}

TMediaInput::Opened TMediaInput::Open(const std::string& name, int& code) {
    const AVInputFormat* probed = Recognise(name, code);
    if (probed == nullptr) {
        // Only an allocation failure counts as not opened; every other failure means no demuxer
        // took the content.
        return code == AVERROR(ENOMEM) ? Opened::NotOpened : Opened::NotRecognised;
    }
    AVFormatContext* opening = avformat_alloc_context();
    if (opening == nullptr) {
        code = AVERROR(ENOMEM);
        return Opened::NotOpened;
    }
    opening->pb = m_io.get();
    // Keeps avformat_close_input from freeing m_io, which IoDeleter owns.
    opening->flags |= AVFMT_FLAG_CUSTOM_IO;
    // Any nested open, such as a playlist entry would request, fails with EPERM.
    opening->io_open = RefuseOpen;
    opening->interrupt_callback = {Interrupted, m_source.get()};
    // A failed open frees the context.
    code = avformat_open_input(&opening, name.c_str(), probed, nullptr);
    if (code < 0) {
        return Opened::NotOpened;
    }
    // Ownership passes only after success, because a failed open has already freed opening.
    m_container.reset(opening);
    return Opened::Yes;
}
