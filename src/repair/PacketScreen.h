#pragma once

#include "check/DecoderPointers.h"

class TLogSink;
struct AVStream;

// Tells a stream's packets that decode cleanly from those that do not, by decoding them; the
// decoded pictures and sound are thrown away, nothing is ever encoded.
class TPacketScreen final {
public:
    // Errors the decoder logs reach sink, which the caller's log scope sets for its thread.
    TPacketScreen(const AVStream& stream, TLogSink& sink);

    // Whether the packet belongs in the copy: not flagged corrupt, and decoded without an
    // error. After a picture that fails, later ones refer to it: none passes until the next
    // key frame. Without a decoder for the codec, every packet not flagged corrupt passes.
    bool Passes(const AVPacket& packet);

private:
    bool Decodes(const AVPacket& packet);

    TLogSink& m_sink;
    CodecPtr m_decoder;
    FramePtr m_frame;
    const bool m_pictures;
    bool m_waitForKey = false;
};
