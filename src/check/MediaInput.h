#pragma once

#include <QtGlobal>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

struct AVFormatContext;
struct AVIOContext;
struct AVInputFormat;

// A file opened with FFmpeg's container readers through the caller's read-only descriptor,
// never by name. Nothing is opened but that one file: a playlist or reference inside it is not
// followed. stop interrupts any read.
class TMediaInput final {
public:
    enum class Opened { Yes, NotRecognised, NotOpened };

    TMediaInput(int fd, std::int64_t size, const std::atomic<bool>& stop);
    ~TMediaInput();
    Q_DISABLE_COPY_MOVE(TMediaInput)

    // The demuxer that knows the content; the name only picks among those that know it. Some
    // demuxers take a file for its name alone (tty any text named .txt), which says nothing
    // about the bytes. Nothing, with FFmpeg's error in code, when none does.
    const AVInputFormat* Recognise(const std::string& name, int& code);
    // Recognises the content, then opens the container on it; code: FFmpeg's error when not.
    Opened Open(const std::string& name, int& code);

    // The open container; null before Open succeeds.
    AVFormatContext* Container() const { return m_container.get(); }
    std::int64_t Size() const;
    // Where the readers are in the file.
    std::int64_t Position() const;
    // The system's error number of a failed read; 0 while every read succeeded.
    int ReadError() const;

    struct Source;

private:
    struct IoDeleter {
        void operator()(AVIOContext* io) const;
    };
    struct ContainerDeleter {
        void operator()(AVFormatContext* container) const;
    };

    std::unique_ptr<Source> m_source;
    // Released in reverse: the container before the reader it uses.
    std::unique_ptr<AVIOContext, IoDeleter> m_io;
    std::unique_ptr<AVFormatContext, ContainerDeleter> m_container;
};
