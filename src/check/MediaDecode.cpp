#include "check/MediaDecode.h"

#include "check/DecoderPointers.h"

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
        ++m_total;
        if (m_first.empty()) {
            m_first = std::move(line);
        }
    }
    // Lines since the check began, also those that a decoder's own threads logged after the
    // packet that caused them was counted.
    std::int64_t Total() {
        const std::lock_guard lock(m_mutex);
        return m_total;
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
    std::int64_t m_total = 0;
    std::string m_first;
};

// Several files are checked at once, each on a thread of its own, and FFmpeg's log is
// process-wide: a line goes to the check of the thread that logs it. A decoder's own threads
// log through their copy of the decoder's context, which carries the check's sink as its
// opaque value; anything else they log goes to the check that last started such threads.
thread_local LogSink* t_sink = nullptr;
// Guarded by its mutex, so that a sink is not dropped while a line is added to it.
std::mutex g_threadedMutex;
LogSink* g_threadedSink = nullptr;

LogSink* SinkOfContext(void* context) {
    const AVClass* avClass = context ? *static_cast<AVClass**>(context) : nullptr;
    if (avClass == avcodec_get_class()) {
        return static_cast<LogSink*>(static_cast<AVCodecContext*>(context)->opaque);
    }
    if (avClass == avformat_get_class()) {
        return static_cast<LogSink*>(static_cast<AVFormatContext*>(context)->opaque);
    }
    return nullptr;
}

// The line as the check shows it: the logging context's name, then the text.
std::string LineText(void* context, const char* format, va_list args) {
    char text[1024];
    std::vsnprintf(text, sizeof text, format, args);
    std::string line = text;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' ')) {
        line.pop_back();
    }
    if (line.empty()) {
        return line;
    }
    const AVClass* avClass = context ? *static_cast<AVClass**>(context) : nullptr;
    if (avClass != nullptr && avClass->item_name != nullptr) {
        line = std::string(avClass->item_name(context)) + ": " + line;
    }
    return line;
}

void LogCallback(void* context, int level, const char* format, va_list args) {
    LogSink* sink = t_sink != nullptr ? t_sink : SinkOfContext(context);
    if (sink == nullptr) {
        const std::lock_guard lock(g_threadedMutex);
        if (g_threadedSink == nullptr) {
            av_log_default_callback(context, level, format, args);
        } else if (level <= AV_LOG_ERROR) {
            if (std::string line = LineText(context, format, args); !line.empty()) {
                g_threadedSink->Add(std::move(line));
            }
        }
        return;
    }
    if (level > AV_LOG_ERROR) {
        return;
    }
    if (std::string line = LineText(context, format, args); !line.empty()) {
        sink->Add(std::move(line));
    }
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
using IoPtr = std::unique_ptr<AVIOContext, IoDeleter>;
using FormatPtr = std::unique_ptr<AVFormatContext, FormatDeleter>;

IoPtr OpenSource(Source& source) {
    constexpr int BufferSize = 256 * 1024;
    auto* buffer = static_cast<unsigned char*>(av_malloc(BufferSize));
    if (buffer == nullptr) {
        return nullptr;
    }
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

// Sets the calling thread's sink for the time of one check.
class SinkScope final {
public:
    explicit SinkScope(LogSink& sink) : m_sink(sink) {
        static std::once_flag installed;
        std::call_once(installed, [] { av_log_set_callback(LogCallback); });
        t_sink = &sink;
    }
    ~SinkScope() {
        t_sink = nullptr;
        const std::lock_guard lock(g_threadedMutex);
        if (g_threadedSink == &m_sink) {
            g_threadedSink = nullptr;
        }
    }
    Q_DISABLE_COPY_MOVE(SinkScope)

private:
    LogSink& m_sink;
};

int AllCores() {
    const unsigned cores = std::thread::hardware_concurrency();
    return static_cast<int>(std::clamp(cores, 1u, 16u));
}

CodecPtr OpenDecoder(const AVStream& stream, int threads, LogSink& sink) {
    const AVCodec* codec = avcodec_find_decoder(stream.codecpar->codec_id);
    if (codec == nullptr) {
        return nullptr;
    }
    CodecPtr context(avcodec_alloc_context3(codec));
    if (!context || avcodec_parameters_to_context(context.get(), stream.codecpar) < 0) {
        return nullptr;
    }
    context->pkt_timebase = stream.time_base;
    context->opaque = &sink;
    context->thread_count = threads;
    context->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
    if (threads > 1) {
        const std::lock_guard lock(g_threadedMutex);
        g_threadedSink = &sink;
    }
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

// One file's decode in its four stages: open, decoder set-up, packet loop, drain. Each stage
// that cannot go on sets the outcome's ending and says so.
class MediaDecode final {
public:
    MediaDecode(int fd, std::int64_t size, int threads, const std::atomic<bool>& stop,
                LogSink& sink)
        : m_source{fd, size, 0, 0, &stop}, m_threads(threads), m_stop(stop), m_sink(sink),
          m_tally(sink) {}
    Q_DISABLE_COPY_MOVE(MediaDecode)

    // A decoder with frame threads logs a packet's errors while later packets are read, so
    // neither their count nor the first one's place would be the same on every run: such a
    // decode gives up at its first error, for a count on one thread.
    bool NeedsRecount() const { return m_recount; }

    TDecodeOutcome Run(const std::string& name, const DecodeProgress& progress) {
        // What the demuxer logs while it opens the file and probes its streams is damage too,
        // such as an Ogg page that fails its CRC early in the file.
        m_tally.Begin();
        if (!Open(name) || !SetUpDecoders()) {
            return m_outcome;
        }
        m_tally.End(-1, -1, m_outcome);
        if (!ReadPackets(progress) || m_recount) {
            return m_outcome;
        }
        if (m_stop.load()) {
            m_outcome.Ending = TDecodeOutcome::End::Stopped;
            return m_outcome;
        }
        Drain();
        if (m_recount) {
            return m_outcome;
        }
        if (progress) {
            progress(m_source.Size);
        }
        m_outcome.Ending = TDecodeOutcome::End::Decoded;
        return m_outcome;
    }

private:
    // Ends the decode early: a stop and a failed read win over the library's code.
    bool Ended(TDecodeOutcome::End ending, int code) {
        m_outcome.Ending = ending;
        if (m_stop.load()) {
            m_outcome.Ending = TDecodeOutcome::End::Stopped;
        } else if (m_source.Errno != 0) {
            m_outcome.Ending = TDecodeOutcome::End::ReadFailed;
            m_outcome.SystemError = m_source.Errno;
            m_outcome.Reason = std::strerror(m_source.Errno);
        } else {
            const std::string logged = m_sink.FirstSinceMark();
            m_outcome.Reason = logged.empty() ? ErrorText(code) : logged;
        }
        return false;
    }

    // Recognises the content, then opens the container on it.
    bool Open(const std::string& name) {
        m_io = OpenSource(m_source);
        if (!m_io) {
            m_outcome.Ending = TDecodeOutcome::End::NotOpened;
            m_outcome.Reason = ErrorText(AVERROR(ENOMEM));
            return false;
        }
        if (const int score = ProbeContent(m_source); score < 0) {
            return Ended(TDecodeOutcome::End::NotRecognised, score);
        }
        const AVInputFormat* probed = nullptr;
        const int score = av_probe_input_buffer2(m_io.get(), &probed, name.c_str(), nullptr, 0, 0);
        if (score < 0 || probed == nullptr) {
            return Ended(TDecodeOutcome::End::NotRecognised,
                         score < 0 ? score : AVERROR_INVALIDDATA);
        }
        m_outcome.Format = probed->name;
        return OpenContainer(name, *probed) && FindStreams();
    }

    bool OpenContainer(const std::string& name, const AVInputFormat& probed) {
        AVFormatContext* opening = avformat_alloc_context();
        if (opening == nullptr) {
            return Ended(TDecodeOutcome::End::NotOpened, AVERROR(ENOMEM));
        }
        opening->pb = m_io.get();
        opening->flags |= AVFMT_FLAG_CUSTOM_IO;
        opening->io_open = RefuseOpen;
        opening->interrupt_callback = {Interrupted, &m_source};
        // A failed open frees the context.
        if (const int result = avformat_open_input(&opening, name.c_str(), &probed, nullptr);
            result < 0) {
            return Ended(TDecodeOutcome::End::NotOpened, result);
        }
        m_format.reset(opening);
        m_format->opaque = &m_sink;
        return true;
    }

    // Stream details that a damaged file lacks are no reason to give up: the packet loop finds
    // what is wrong. A stop or a failed read is.
    bool FindStreams() {
        const int result = avformat_find_stream_info(m_format.get(), nullptr);
        if (m_format->duration != AV_NOPTS_VALUE) {
            m_outcome.Duration = static_cast<double>(m_format->duration) / AV_TIME_BASE;
        }
        if (result < 0 && (m_stop.load() || m_source.Errno != 0)) {
            return Ended(TDecodeOutcome::End::Decoded, result);
        }
        return true;
    }

    // A decoder for every audio and video stream the libraries know; the others are skipped.
    bool SetUpDecoders() {
        m_packet.reset(av_packet_alloc());
        m_frame.reset(av_frame_alloc());
        if (!m_packet || !m_frame) {
            return Ended(TDecodeOutcome::End::NotOpened, AVERROR(ENOMEM));
        }
        m_decoders.resize(m_format->nb_streams);
        for (unsigned i = 0; i < m_format->nb_streams; ++i) {
            AVStream& stream = *m_format->streams[i];
            const AVMediaType type = stream.codecpar->codec_type;
            if (type == AVMEDIA_TYPE_AUDIO || type == AVMEDIA_TYPE_VIDEO) {
                m_decoders[i] = OpenDecoder(stream, m_threads, m_sink);
            }
            if (m_decoders[i] && (m_decoders[i]->active_thread_type & FF_THREAD_FRAME)) {
                m_frameThreads = true;
            }
            if (!m_decoders[i]) {
                stream.discard = AVDISCARD_ALL;
            }
            m_outcome.HadStreams = m_outcome.HadStreams || m_decoders[i] != nullptr;
        }
        return true;
    }

    // Every packet to the file's end, its errors counted; false when the decode ended early.
    bool ReadPackets(const DecodeProgress& progress) {
        while (!m_stop.load(std::memory_order_relaxed)) {
            m_tally.Begin();
            const std::int64_t readAt = m_source.Position;
            const int result = av_read_frame(m_format.get(), m_packet.get());
            if (result == AVERROR_EOF) {
                // The read that finds the end may log what it found there, such as an element
                // cut short.
                m_tally.End(m_lastSeconds, readAt, m_outcome);
                return true;
            }
            if (result < 0) {
                return DemuxerStopped(result, readAt);
            }
            NotePacket(*m_packet, readAt);
            DecodePacket(*m_packet);
            av_packet_unref(m_packet.get());
            m_tally.End(m_lastSeconds, m_lastByte, m_outcome);
            if (FoundErrorOnThreads()) {
                return true;
            }
            if (progress) {
                progress(m_consumed);
            }
        }
        return true;
    }

    bool FoundErrorOnThreads() {
        m_recount = m_frameThreads && (m_outcome.ErrorCount > 0 || m_sink.Total() > 0);
        return m_recount;
    }

    bool DemuxerStopped(int result, std::int64_t readAt) {
        if (result == AVERROR_EXIT || m_source.Errno != 0) {
            return Ended(TDecodeOutcome::End::Decoded, result);
        }
        // A demuxer that cannot go on: the rest of the file is lost, as for FFmpeg's tools.
        m_tally.Fail(ErrorText(result));
        m_tally.End(m_lastSeconds, readAt, m_outcome);
        return true;
    }

    // Where the packet lies in time and in the file; the demuxer may have read an index at the
    // end already, so progress follows the packets.
    void NotePacket(const AVPacket& packet, std::int64_t readAt) {
        const AVStream& stream = *m_format->streams[packet.stream_index];
        m_lastSeconds = PacketSeconds(packet, stream);
        if (m_lastSeconds >= 0 && m_decoders[packet.stream_index]) {
            const double end =
                m_lastSeconds + std::max<double>(0, static_cast<double>(packet.duration) *
                                                        av_q2d(stream.time_base));
            m_outcome.DecodedDuration = std::max(m_outcome.DecodedDuration, end);
        }
        m_lastByte = packet.pos >= 0 ? packet.pos : readAt;
        m_consumed =
            std::max(m_consumed, packet.pos >= 0 ? packet.pos + packet.size : m_source.Position);
    }

    void DecodePacket(const AVPacket& packet) {
        AVCodecContext* codec = m_decoders[packet.stream_index].get();
        if (codec == nullptr) {
            return;
        }
        const int sent = avcodec_send_packet(codec, &packet);
        if (sent < 0 && sent != AVERROR(EAGAIN)) {
            m_tally.Fail(ErrorText(sent));
        }
        ReceiveFrames(*codec, *m_frame, m_tally);
    }

    // The frames the decoders still hold at the file's end, their errors counted with the last
    // packet's place.
    void Drain() {
        m_tally.Begin();
        for (const CodecPtr& codec : m_decoders) {
            if (!codec) {
                continue;
            }
            if (const int sent = avcodec_send_packet(codec.get(), nullptr);
                sent < 0 && sent != AVERROR_EOF) {
                m_tally.Fail(ErrorText(sent));
            }
            ReceiveFrames(*codec, *m_frame, m_tally);
        }
        m_tally.End(m_lastSeconds, m_lastByte, m_outcome);
        FoundErrorOnThreads();
    }

    Source m_source;
    const int m_threads;
    const std::atomic<bool>& m_stop;
    LogSink& m_sink;
    ErrorTally m_tally;
    TDecodeOutcome m_outcome;
    // Released in reverse: the decoders and the container before the reader they use.
    IoPtr m_io;
    FormatPtr m_format;
    std::vector<CodecPtr> m_decoders;
    PacketPtr m_packet;
    FramePtr m_frame;
    double m_lastSeconds = -1;
    std::int64_t m_lastByte = -1;
    std::int64_t m_consumed = 0;
    bool m_frameThreads = false;
    bool m_recount = false;
};

} // namespace

namespace {

TDecodeOutcome DecodeOnce(int fd, std::int64_t size, const std::string& name, int threads,
                          const std::atomic<bool>& stop, const DecodeProgress& progress,
                          bool& recount) {
    LogSink sink;
    const SinkScope scope(sink);
    MediaDecode decode(fd, size, threads, stop, sink);
    TDecodeOutcome outcome = decode.Run(name, progress);
    recount = decode.NeedsRecount();
    return outcome;
}

} // namespace

TDecodeOutcome DecodeMedia(int fd, std::int64_t size, const std::string& name,
                           const std::atomic<bool>& stop, const DecodeProgress& progress,
                           int threads) {
    bool recount = false;
    const int first = threads > 0 ? threads : AllCores();
    TDecodeOutcome outcome = DecodeOnce(fd, size, name, first, stop, progress, recount);
    if (recount) {
        outcome = DecodeOnce(fd, size, name, 1, stop, progress, recount);
    }
    return outcome;
}
