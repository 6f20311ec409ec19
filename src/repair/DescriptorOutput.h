#pragma once

#include <QtGlobal>
#include <cstdint>
#include <memory>

struct AVIOContext;

// An FFmpeg writer on a file descriptor open for writing, with seeks, so that a muxer goes back
// to fill in sizes and indexes as it does in a file it opened itself.
class TDescriptorOutput final {
public:
    explicit TDescriptorOutput(int fd);
    ~TDescriptorOutput();
    Q_DISABLE_COPY_MOVE(TDescriptorOutput)

    // Null when it could not be made.
    AVIOContext* Io() const { return m_io.get(); }
    // The system's error number of the first failed write; 0 while every write succeeded.
    int WriteError() const;

    struct Target;

private:
    struct IoDeleter {
        void operator()(AVIOContext* io) const;
    };

    std::unique_ptr<Target> m_target;
    std::unique_ptr<AVIOContext, IoDeleter> m_io;
};
