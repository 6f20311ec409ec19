/*
 * Decides packet by packet whether a stream's packet goes into the copy, by decoding it and
 * watching both what the decoder returns and what it logs. Passes first drops packets the demuxer
 * flagged corrupt. For video, after any failure it then holds back every packet until a key frame,
 * flushing the decoder before decoding resumes. Decodes sends the packet, drains all ready frames,
 * and fails on any returned error, frame error flag, or message logged since it called Mark.
 */
#include "repair/PacketScreen.h"

#include "check/DecodeLog.h"

extern "C" {
#include <libavformat/avformat.h>
}

namespace {

// One thread, so that a packet's errors are logged before the next packet is sent; the frame
// checksums are checked too, as the format rules check them in the copy.
CodecPtr OpenDecoder(const AVStream& stream) {
    const AVMediaType type = stream.codecpar->codec_type;
    const AVCodec* codec = avcodec_find_decoder(stream.codecpar->codec_id);
    // Streams that are neither audio nor video, or whose codec has no decoder, get no decoder, so
    // Passes lets every unflagged packet of them through.
    if (codec == nullptr || (type != AVMEDIA_TYPE_AUDIO && type != AVMEDIA_TYPE_VIDEO)) {
        return nullptr;
    }
    CodecPtr context(avcodec_alloc_context3(codec));
    if (!context || avcodec_parameters_to_context(context.get(), stream.codecpar) < 0) {
        return nullptr;
    }
    context->pkt_timebase = stream.time_base;
    context->thread_count = 1;
    context->err_recognition |= AV_EF_CRCCHECK;
    if (avcodec_open2(context.get(), codec, nullptr) < 0) {
        return nullptr;
    }
    return context;
}

} // namespace

TPacketScreen::TPacketScreen(const AVStream& stream, TLogSink& sink)
    : m_sink(sink), m_decoder(OpenDecoder(stream)), m_frame(av_frame_alloc()),
      m_pictures(stream.codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {}

bool TPacketScreen::Passes(const AVPacket& packet) {
    if (packet.flags & AV_PKT_FLAG_CORRUPT) {
        // Only pictures wait for a key frame; audio resumes with the very next packet.
        m_waitForKey = m_pictures;
        return false;
    }
    if (!m_decoder || !m_frame) {
        return true;
    }
    if (m_waitForKey) {
        if (!(packet.flags & AV_PKT_FLAG_KEY)) {
            return false;
        }
        // Flushing drops the pictures decoded before the failure, so the key frame starts decoding
        // afresh.
        avcodec_flush_buffers(m_decoder.get());
        m_waitForKey = false;
    }
    if (!Decodes(packet)) {
        m_waitForKey = m_pictures;
        return false;
    }
    return true;
}

bool TPacketScreen::Decodes(const AVPacket& packet) {
    m_sink.Mark();
    const int sent = avcodec_send_packet(m_decoder.get(), &packet);
    // EAGAIN from sending is not counted as a failure; the loop below drains the frames the
    // decoder is holding.
    bool failed = sent < 0 && sent != AVERROR(EAGAIN);
    for (;;) {
        const int result = avcodec_receive_frame(m_decoder.get(), m_frame.get());
        // EAGAIN or EOF means there are no more frames for now, which is not an error.
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) {
            break;
        }
        if (result < 0) {
            failed = true;
            break;
        }
        failed = failed || m_frame->decode_error_flags != 0 ||
                 (m_frame->flags & AV_FRAME_FLAG_CORRUPT) != 0;
        av_frame_unref(m_frame.get());
    }
    // A logged decoder message fails the packet even when every call returned success.
    return !failed && m_sink.CountSinceMark() == 0;
}
