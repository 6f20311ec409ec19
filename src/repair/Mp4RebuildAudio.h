#pragma once

#include "check/DecodeLog.h"
#include "check/DecoderPointers.h"

#include <QtGlobal>
#include <cstdint>
#include <functional>

struct AVCodecParameters;
class TMp4RebuildWindow;

// The lengths of compressed audio frames (AAC, MP3, AC-3: codecs whose frames carry no length
// of their own in an MP4), found with FFmpeg's decoder: the bytes from a frame on go to it as
// one packet, and each frame it gives says how much of the packet was left before it, so the
// difference between two frames is the first one's length.
class TMp4RebuildAudio final {
public:
    // parameters: the track's, as read from the reference's sample entry; chunkBytes: the
    // longest run of its frames the reference holds in one place.
    TMp4RebuildAudio(const AVCodecParameters& parameters, std::int64_t chunkBytes);
    Q_DISABLE_COPY_MOVE(TMp4RebuildAudio)

    bool Usable() const { return m_codec != nullptr; }
    // The length of the frame that starts at offset, 0 when none decodes there. otherStarts
    // says whether another track's sample starts at an offset, for a frame the decoder cannot
    // measure against a next one.
    std::int64_t FrameAt(TMp4RebuildWindow& data, std::int64_t offset,
                         const std::function<bool(std::int64_t)>& otherStarts);

private:
    // Starts the decoder again on length bytes from offset; the length left when a frame
    // decodes.
    std::int64_t Restart(TMp4RebuildWindow& data, std::int64_t offset, std::int64_t length);
    // The length left of the packet when the next frame decodes; 0 when the packet is used up,
    // -1 when what is left of it does not decode.
    std::int64_t NextFrame();
    std::int64_t LastFrame(TMp4RebuildWindow& data, std::int64_t offset, std::int64_t left,
                           const std::function<bool(std::int64_t)>& otherStarts);
    // Whether exactly the length bytes at offset decode as one frame.
    bool WholeFrame(TMp4RebuildWindow& data, std::int64_t offset, std::int64_t length);

    CodecPtr m_codec;
    PacketPtr m_packet;
    FramePtr m_frame;
    TLogSink m_log;
    // What the decoder is given at once: more than a chunk of frames.
    const std::int64_t m_packetBytes;
    // The frame the decoder gave last: where it starts and what was left of the packet there.
    std::int64_t m_at = -1;
    std::int64_t m_left = 0;
};
