#include "check/MediaDecode.h"

#include "check/DecodeLog.h"
#include "check/DecoderPointers.h"
#include "check/MediaInput.h"

#include <QtGlobal>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace {

std::string ErrorText(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

int AllCores() {
    const unsigned cores = std::thread::hardware_concurrency();
    return static_cast<int>(std::clamp(cores, 1u, 16u));
}

CodecPtr OpenDecoder(const AVStream& stream, int threads, TLogSink& sink) {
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
        TLogScope::SendThreadLinesTo(sink);
    }
    if (avcodec_open2(context.get(), codec, nullptr) < 0) {
        return nullptr;
    }
    return context;
}

// Counts the errors of one packet: its error lines, or one for a failure that logged none.
class ErrorTally final {
public:
    explicit ErrorTally(TLogSink& sink) : m_sink(sink) {}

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
    TLogSink& m_sink;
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
                TLogSink& sink)
        : m_input(fd, size, stop), m_threads(threads), m_stop(stop), m_sink(sink), m_tally(sink) {}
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
            progress(m_input.Size());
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
        } else if (m_input.ReadError() != 0) {
            m_outcome.Ending = TDecodeOutcome::End::ReadFailed;
            m_outcome.SystemError = m_input.ReadError();
            m_outcome.Reason = std::strerror(m_input.ReadError());
        } else {
            const std::string logged = m_sink.FirstSinceMark();
            m_outcome.Reason = logged.empty() ? ErrorText(code) : logged;
        }
        return false;
    }

    // Recognises the content, then opens the container on it.
    bool Open(const std::string& name) {
        int code = 0;
        switch (m_input.Open(name, code)) {
        case TMediaInput::Opened::NotRecognised:
            return Ended(TDecodeOutcome::End::NotRecognised, code);
        case TMediaInput::Opened::NotOpened:
            return Ended(TDecodeOutcome::End::NotOpened, code);
        case TMediaInput::Opened::Yes:
            break;
        }
        m_format = m_input.Container();
        m_outcome.Format = m_format->iformat->name;
        m_format->opaque = &m_sink;
        return FindStreams();
    }

    // Stream details that a damaged file lacks are no reason to give up: the packet loop finds
    // what is wrong. A stop or a failed read is.
    bool FindStreams() {
        const int result = avformat_find_stream_info(m_format, nullptr);
        if (m_format->duration != AV_NOPTS_VALUE) {
            m_outcome.Duration = static_cast<double>(m_format->duration) / AV_TIME_BASE;
        }
        if (result < 0 && (m_stop.load() || m_input.ReadError() != 0)) {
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
            const std::int64_t readAt = m_input.Position();
            const int result = av_read_frame(m_format, m_packet.get());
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
        if (result == AVERROR_EXIT || m_input.ReadError() != 0) {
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
            std::max(m_consumed, packet.pos >= 0 ? packet.pos + packet.size : m_input.Position());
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

    // Released in reverse: the decoders before the container they read.
    TMediaInput m_input;
    AVFormatContext* m_format = nullptr;
    const int m_threads;
    const std::atomic<bool>& m_stop;
    TLogSink& m_sink;
    ErrorTally m_tally;
    TDecodeOutcome m_outcome;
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
    TLogSink sink;
    const TLogScope scope(sink);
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
