/*
 * Measures compressed audio frames by giving FFmpeg's decoder one packet of bytes from an offset
 * and reading how much of the packet each decoded frame left. FrameAt keeps one packet going while
 * each call asks for the offset just after the last frame measured (m_at), and restarts the
 * decoder at any other offset. When no next frame measures the current one, LastFrame bisects for
 * the shortest length that decodes, and WholeFrame checks that exactly those bytes form one frame.
 * Each public call opens a log scope on m_log.
 */
#include "repair/Mp4RebuildAudio.h"

#include "repair/Mp4RebuildWindow.h"

#include <algorithm>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace {

// No frame of these codecs is longer (AAC: 6144 bits a channel, 8 channels).
constexpr std::int64_t LongestFrame = 6144;

} // namespace

TMp4RebuildAudio::TMp4RebuildAudio(const AVCodecParameters& parameters, std::int64_t chunkBytes)
    : m_packet(av_packet_alloc()), m_frame(av_frame_alloc()),
      m_packetBytes(std::clamp<std::int64_t>(2 * chunkBytes + LongestFrame, 16 << 10, 4 << 20)) {
    const AVCodec* decoder = avcodec_find_decoder(parameters.codec_id);
    if (decoder == nullptr) {
        // With no decoder m_codec stays null, so Usable is false and FrameAt gives 0.
        return;
    }
    m_codec.reset(avcodec_alloc_context3(decoder));
    m_codec->thread_count = 1;
    m_codec->opaque = &m_log;
    const TLogScope scope(m_log);
    if (avcodec_parameters_to_context(m_codec.get(), &parameters) < 0 ||
        avcodec_open2(m_codec.get(), decoder, nullptr) < 0) {
        // A context that cannot take the parameters or open is dropped, with the same result as no
        // decoder.
        m_codec.reset();
    }
}

std::int64_t TMp4RebuildAudio::Restart(TMp4RebuildWindow& data, std::int64_t offset,
                                       std::int64_t length) {
    std::size_t available = 0;
    const unsigned char* bytes = data.Bytes(offset, static_cast<std::size_t>(length), available);
    // Flushing drops what the decoder still holds from the previous packet, so the frames read
    // next come from these bytes only; the chain of frames is broken, so m_at is cleared.
    avcodec_flush_buffers(m_codec.get());
    m_at = -1;
    if (bytes == nullptr || av_new_packet(m_packet.get(), static_cast<int>(available)) < 0) {
        // No bytes, or no packet to hold them, counts as nothing decoding there.
        return 0;
    }
    std::memcpy(m_packet->data, bytes, available);
    const int sent = avcodec_send_packet(m_codec.get(), m_packet.get());
    av_packet_unref(m_packet.get());
    // A failed send also gives 0; otherwise the first frame's remaining length.
    return sent < 0 ? 0 : NextFrame();
}

std::int64_t TMp4RebuildAudio::NextFrame() {
    const int received = avcodec_receive_frame(m_codec.get(), m_frame.get());
    if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) {
        return 0;
    }
    if (received < 0) {
        return -1;
    }
    // pkt_size is read before the unref, which resets the frame.
    const std::int64_t left = m_frame->pkt_size;
    av_frame_unref(m_frame.get());
    return left;
}

std::int64_t TMp4RebuildAudio::FrameAt(TMp4RebuildWindow& data, std::int64_t offset,
                                       const std::function<bool(std::int64_t)>& otherStarts) {
    if (!Usable()) {
        return 0;
    }
    const TLogScope scope(m_log);
    // Only a frame that starts where the last measured one ended belongs to the packet already in
    // the decoder.
    if (offset != m_at) {
        m_left = Restart(data, offset, m_packetBytes);
        if (m_left <= 0) {
            return 0;
        }
    }
    const std::int64_t after = NextFrame();
    // The difference is this frame's length when it is positive and no longer than any frame. For
    // example, m_left 10000 and after 9600 give a 400-byte frame, m_at becomes offset + 400 and
    // m_left becomes 9600.
    if (after > 0 && after < m_left && m_left - after <= LongestFrame) {
        const std::int64_t length = m_left - after;
        m_at = offset + length;
        m_left = after;
        return length;
    }
    // The next frame is missing, failed or too far away, so this one cannot be measured against
    // it.
    m_at = -1;
    return LastFrame(data, offset, m_left, otherStarts);
}

// The frame before bytes that do not decode: the shortest length from which a frame decodes,
// as a frame cut short never decodes. It is taken when another track's sample starts after it
// or it ends the data; bytes after it that are no sample may be damage that began within it, so
// then it is left out.
std::int64_t TMp4RebuildAudio::LastFrame(TMp4RebuildWindow& data, std::int64_t offset,
                                         std::int64_t left,
                                         const std::function<bool(std::int64_t)>& otherStarts) {
    // Bisection invariant: a frame decodes from `decodes` bytes, and it is first checked with at
    // most LongestFrame bytes. For example, if 200 is the true shortest length out of 500, the
    // tries 250, 125, 188 and so on close in on 200.
    std::int64_t shortest = 1;
    std::int64_t decodes = std::min(left, LongestFrame);
    if (Restart(data, offset, decodes) <= 0) {
        return 0;
    }
    while (shortest < decodes) {
        const std::int64_t middle = shortest + (decodes - shortest) / 2;
        if (Restart(data, offset, middle) > 0) {
            decodes = middle;
        } else {
            shortest = middle + 1;
        }
    }
    const std::int64_t end = offset + decodes;
    // A measured end counts only if the data ends there or another track's sample begins there.
    const bool followed = end == data.End() || otherStarts(end);
    return followed && WholeFrame(data, offset, decodes) ? decodes : 0;
}

bool TMp4RebuildAudio::WholeFrame(TMp4RebuildWindow& data, std::int64_t offset,
                                  std::int64_t length) {
    // The first frame must have the whole packet left before it, and nothing may follow it in the
    // packet.
    const bool decodes = Restart(data, offset, length) == length;
    const bool nothingLeft = decodes && NextFrame() == 0;
    // The decoder now holds this probe's packet, so the next FrameAt must restart.
    m_at = -1;
    return nothingLeft;
}
