#include "check/MediaDecode.h"

#include <QtGlobal>
#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <unistd.h>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/log.h>
}

namespace {

// The error lines FFmpeg logs while one file is checked, from any of its threads.
class LogSink final {
public:
    void Add(std::string line) {
        const std::lock_guard lock(m_mutex);
        ++m_count;
        if (m_first.empty()) {
            m_first = std::move(line);
        }
    }
    // Lines since the last Mark, and the first of them.
    std::int64_t CountSinceMark() {
        const std::lock_guard lock(m_mutex);
        return m_count;
    }
    std::string FirstSinceMark() {
        const std::lock_guard lock(m_mutex);
        return m_first;
    }
    void Mark() {
        const std::lock_guard lock(m_mutex);
        m_count = 0;
        m_first.clear();
    }

private:
    std::mutex m_mutex;
    std::int64_t m_count = 0;
    std::string m_first;
};

std::atomic<LogSink*> g_sink{nullptr};
std::mutex g_oneCheck;

void LogCallback(void* context, int level, const char* format, va_list args) {
    LogSink* sink = g_sink.load();
    if (sink == nullptr) {
        av_log_default_callback(context, level, format, args);
        return;
    }
    if (level > AV_LOG_ERROR) {
        return;
    }
    char text[1024];
    std::vsnprintf(text, sizeof text, format, args);
    std::string line = text;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' ')) {
        line.pop_back();
    }
    if (line.empty()) {
        return;
    }
    const AVClass* avClass = context ? *static_cast<AVClass**>(context) : nullptr;
    if (avClass != nullptr && avClass->item_name != nullptr) {
        line = std::string(avClass->item_name(context)) + ": " + line;
    }
    sink->Add(std::move(line));
}

std::string ErrorText(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// The file as FFmpeg reads it: through the caller's read-only descriptor, never by name.
struct Source {
    int Fd;
    std::int64_t Size;
    std::int64_t Position = 0;
    int Errno = 0;
    const std::atomic<bool>* Stop;
};

int ReadSource(void* opaque, std::uint8_t* buffer, int count) {
    auto* source = static_cast<Source*>(opaque);
    if (source->Stop->load(std::memory_order_relaxed)) {
        return AVERROR_EXIT;
    }
    ssize_t got;
    do {
        got = ::pread(source->Fd, buffer, static_cast<std::size_t>(count), source->Position);
    } while (got < 0 && errno == EINTR);
    if (got < 0) {
        source->Errno = errno;
        return AVERROR(errno);
    }
    if (got == 0) {
        return AVERROR_EOF;
    }
    source->Position += got;
    return static_cast<int>(got);
}

std::int64_t SeekSource(void* opaque, std::int64_t offset, int whence) {
    auto* source = static_cast<Source*>(opaque);
    if (whence & AVSEEK_SIZE) {
        return source->Size;
    }
    std::int64_t target;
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

int Interrupted(void* opaque) {
    return static_cast<Source*>(opaque)->Stop->load(std::memory_order_relaxed) ? 1 : 0;
}

// Playlists and references inside a file would open other files or addresses.
int RefuseOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) {
    return AVERROR(EPERM);
}

struct IoDeleter {
    void operator()(AVIOContext* io) const {
        av_freep(&io->buffer);
        avio_context_free(&io);
    }
};
struct FormatDeleter {
    void operator()(AVFormatContext* format) const { avformat_close_input(&format); }
};
struct CodecDeleter {
    void operator()(AVCodecContext* codec) const { avcodec_free_context(&codec); }
};
struct PacketDeleter {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct FrameDeleter {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
using CodecPtr = std::unique_ptr<AVCodecContext, CodecDeleter>;
using IoPtr = std::unique_ptr<AVIOContext, IoDeleter>;

IoPtr OpenSource(Source& source) {
    constexpr int BufferSize = 256 * 1024;
    auto* buffer = static_cast<unsigned char*>(av_malloc(BufferSize));
    IoPtr io(avio_alloc_context(buffer, BufferSize, 0, &source, ReadSource, nullptr, SeekSource));
    if (!io) {
        av_free(buffer);
    }
    return io;
}

// Some demuxers take a file for its name alone: tty any text named .txt, rawvideo anything
// named .yuv, luodat anything named .dat. Such a match says nothing about the bytes, so the
// content must be known to a demuxer without the name.
int ProbeContent(Source& source) {
    const IoPtr io = OpenSource(source);
    if (!io) {
        return AVERROR(ENOMEM);
    }
    const AVInputFormat* known = nullptr;
    const int score = av_probe_input_buffer2(io.get(), &known, nullptr, nullptr, 0, 0);
    source.Position = 0;
    return score >= 0 && known == nullptr ? AVERROR_INVALIDDATA : score;
}

// Sets the sink for the time of one check.
class SinkScope final {
public:
    explicit SinkScope(LogSink& sink) {
        static std::once_flag installed;
        std::call_once(installed, [] { av_log_set_callback(LogCallback); });
        g_sink.store(&sink);
    }
    ~SinkScope() { g_sink.store(nullptr); }
    Q_DISABLE_COPY_MOVE(SinkScope)
};

int DecoderThreads() {
    const unsigned cores = std::thread::hardware_concurrency();
    return static_cast<int>(std::clamp(cores, 1u, 16u));
}

CodecPtr OpenDecoder(const AVStream& stream) {
    const AVCodec* codec = avcodec_find_decoder(stream.codecpar->codec_id);
    if (codec == nullptr) {
        return nullptr;
    }
    CodecPtr context(avcodec_alloc_context3(codec));
    if (!context || avcodec_parameters_to_context(context.get(), stream.codecpar) < 0) {
        return nullptr;
    }
    context->pkt_timebase = stream.time_base;
    context->thread_count = DecoderThreads();
    context->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
    if (avcodec_open2(context.get(), codec, nullptr) < 0) {
        return nullptr;
    }
    return context;
}

// Counts the errors of one packet: its error lines, or one for a failure that logged none.
class ErrorTally final {
public:
    explicit ErrorTally(LogSink& sink) : m_sink(sink) {}

    void Begin() {
        m_sink.Mark();
        m_failure.clear();
    }
    void Fail(const std::string& message) {
        if (m_failure.empty()) {
            m_failure = message;
        }
    }
    void End(double seconds, std::int64_t byte, TDecodeOutcome& outcome) {
        const std::int64_t logged = m_sink.CountSinceMark();
        const std::int64_t errors = logged > 0 ? logged : (m_failure.empty() ? 0 : 1);
        if (errors == 0) {
            return;
        }
        if (!outcome.FirstError) {
            outcome.FirstError =
                TCheckError{seconds, byte, logged > 0 ? m_sink.FirstSinceMark() : m_failure};
        }
        outcome.ErrorCount += errors;
    }

private:
    LogSink& m_sink;
    std::string m_failure;
};

void ReceiveFrames(AVCodecContext& codec, AVFrame& frame, ErrorTally& tally) {
    for (;;) {
        const int result = avcodec_receive_frame(&codec, &frame);
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) {
            return;
        }
        if (result < 0) {
            tally.Fail(ErrorText(result));
            return;
        }
        if (frame.decode_error_flags != 0 || (frame.flags & AV_FRAME_FLAG_CORRUPT)) {
            tally.Fail("corrupt frame");
        }
        av_frame_unref(&frame);
    }
}

double PacketSeconds(const AVPacket& packet, const AVStream& stream) {
    const std::int64_t stamp = packet.pts != AV_NOPTS_VALUE ? packet.pts : packet.dts;
    if (stamp == AV_NOPTS_VALUE) {
        return -1;
    }
    // Both come from the file: their difference is taken in double, which cannot overflow.
    double ticks = static_cast<double>(stamp);
    if (stream.start_time != AV_NOPTS_VALUE) {
        ticks -= static_cast<double>(stream.start_time);
    }
    return std::max(0.0, ticks * av_q2d(stream.time_base));
}

} // namespace

TDecodeOutcome DecodeMedia(int fd, std::int64_t size, const std::string& name,
                           const std::atomic<bool>& stop, const DecodeProgress& progress) {
    const std::lock_guard oneAtATime(g_oneCheck);
    LogSink sink;
    const SinkScope scope(sink);
    TDecodeOutcome outcome;

    Source source{fd, size, 0, 0, &stop};
    const IoPtr io = OpenSource(source);
    if (!io) {
        outcome.Ending = TDecodeOutcome::End::NotOpened;
        outcome.Reason = ErrorText(AVERROR(ENOMEM));
        return outcome;
    }

    auto ended = [&](TDecodeOutcome::End ending, int code) {
        outcome.Ending = ending;
        if (stop.load()) {
            outcome.Ending = TDecodeOutcome::End::Stopped;
        } else if (source.Errno != 0) {
            outcome.Ending = TDecodeOutcome::End::ReadFailed;
            outcome.Reason = std::strerror(source.Errno);
        } else {
            const std::string logged = sink.FirstSinceMark();
            outcome.Reason = logged.empty() ? ErrorText(code) : logged;
        }
        return outcome;
    };

    if (const int score = ProbeContent(source); score < 0) {
        return ended(TDecodeOutcome::End::NotRecognised, score);
    }
    const AVInputFormat* probed = nullptr;
    if (const int score = av_probe_input_buffer2(io.get(), &probed, name.c_str(), nullptr, 0, 0);
        score < 0 || probed == nullptr) {
        return ended(TDecodeOutcome::End::NotRecognised, score < 0 ? score : AVERROR_INVALIDDATA);
    }
    outcome.Format = probed->name;

    AVFormatContext* opening = avformat_alloc_context();
    opening->pb = io.get();
    opening->flags |= AVFMT_FLAG_CUSTOM_IO;
    opening->io_open = RefuseOpen;
    opening->interrupt_callback = {Interrupted, &source};
    if (const int result = avformat_open_input(&opening, name.c_str(), probed, nullptr);
        result < 0) {
        return ended(TDecodeOutcome::End::NotOpened, result);
    }
    const std::unique_ptr<AVFormatContext, FormatDeleter> format(opening);
    avformat_find_stream_info(format.get(), nullptr);
    if (format->duration != AV_NOPTS_VALUE) {
        outcome.Duration = static_cast<double>(format->duration) / AV_TIME_BASE;
    }

    std::vector<CodecPtr> decoders(format->nb_streams);
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        AVStream& stream = *format->streams[i];
        const AVMediaType type = stream.codecpar->codec_type;
        if (type == AVMEDIA_TYPE_AUDIO || type == AVMEDIA_TYPE_VIDEO) {
            decoders[i] = OpenDecoder(stream);
        }
        if (!decoders[i]) {
            stream.discard = AVDISCARD_ALL;
        }
        outcome.HadStreams = outcome.HadStreams || decoders[i] != nullptr;
    }

    const std::unique_ptr<AVPacket, PacketDeleter> packet(av_packet_alloc());
    const std::unique_ptr<AVFrame, FrameDeleter> frame(av_frame_alloc());
    ErrorTally tally(sink);
    double lastSeconds = -1;
    std::int64_t lastByte = -1;
    // How far the packets have got; the demuxer may have read an index at the end already.
    std::int64_t consumed = 0;
    while (!stop.load(std::memory_order_relaxed)) {
        tally.Begin();
        const std::int64_t readAt = source.Position;
        const int result = av_read_frame(format.get(), packet.get());
        if (result == AVERROR_EOF) {
            break;
        }
        if (result < 0) {
            if (result == AVERROR_EXIT || source.Errno != 0) {
                return ended(TDecodeOutcome::End::Decoded, result);
            }
            // A demuxer that cannot go on: the rest of the file is lost, as for FFmpeg's tools.
            tally.Fail(ErrorText(result));
            tally.End(lastSeconds, readAt, outcome);
            break;
        }
        const AVStream& stream = *format->streams[packet->stream_index];
        lastSeconds = PacketSeconds(*packet, stream);
        lastByte = packet->pos >= 0 ? packet->pos : readAt;
        consumed =
            std::max(consumed, packet->pos >= 0 ? packet->pos + packet->size : source.Position);
        if (AVCodecContext* codec = decoders[packet->stream_index].get()) {
            const int sent = avcodec_send_packet(codec, packet.get());
            if (sent < 0 && sent != AVERROR(EAGAIN)) {
                tally.Fail(ErrorText(sent));
            }
            ReceiveFrames(*codec, *frame, tally);
        }
        av_packet_unref(packet.get());
        tally.End(lastSeconds, lastByte, outcome);
        if (progress) {
            progress(consumed);
        }
    }
    if (stop.load()) {
        outcome.Ending = TDecodeOutcome::End::Stopped;
        return outcome;
    }
    tally.Begin();
    for (const CodecPtr& codec : decoders) {
        if (codec) {
            avcodec_send_packet(codec.get(), nullptr);
            ReceiveFrames(*codec, *frame, tally);
        }
    }
    tally.End(lastSeconds, lastByte, outcome);
    if (progress) {
        progress(size);
    }
    outcome.Ending = TDecodeOutcome::End::Decoded;
    return outcome;
}
