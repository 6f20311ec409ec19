/*
 * Decodes a FLAC stream's frames one by one and hashes their samples to compare with the
 * STREAMINFO MD5 signature. FindAudioMd5Mismatch opens a single-threaded decoder from the 34-byte
 * STREAMINFO and reads each frame's bytes through TFileBytes into a packet. It hands each decoded
 * frame to SignatureInput, which narrows the samples back to the stream's bit depth and hashes
 * them. The comparison comes only after the last frame. An unreadable or undecodable frame is
 * reported at its start byte instead, and a missing decoder or unusable sample layout gives no
 * finding.
 */
#include "check/FlacAudioMd5.h"

#include "check/DecoderPointers.h"
#include "check/FileBytes.h"

#include <QCryptographicHash>
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/mem.h>
}

namespace {

constexpr std::size_t StreamInfoSize = 34;
constexpr std::size_t Md5Offset = 18;
constexpr std::size_t Md5Size = 16;

// FFmpeg's FLAC decoder, given the STREAMINFO block as FLAC's own extra data. Its messages are
// lifted above every log level: a frame that does not decode is reported here, by its byte.
CodecPtr OpenDecoder(const unsigned char* streamInfo) {
    const AVCodec* flac = avcodec_find_decoder(AV_CODEC_ID_FLAC);
    if (flac == nullptr) {
        return nullptr;
    }
    CodecPtr codec(avcodec_alloc_context3(flac));
    if (!codec) {
        return nullptr;
    }
    codec->extradata =
        static_cast<std::uint8_t*>(av_mallocz(StreamInfoSize + AV_INPUT_BUFFER_PADDING_SIZE));
    if (codec->extradata == nullptr) {
        return nullptr;
    }
    std::memcpy(codec->extradata, streamInfo, StreamInfoSize);
    codec->extradata_size = StreamInfoSize;
    // With one thread, each packet's frame comes out of the receive call right after its send, as
    // the loop below relies on.
    codec->thread_count = 1;
    codec->log_level_offset = 1000;
    if (avcodec_open2(codec.get(), flac, nullptr) < 0) {
        return nullptr;
    }
    return codec;
}

// Hashes decoded frames as FLAC's signature input: FFmpeg widens each sample to 16 or 32 bits
// by shifting it left, the signature takes it at the stream's own size.
class SignatureInput final {
public:
    explicit SignatureInput(int bitsPerSample)
        : m_bits(bitsPerSample), m_bytes((bitsPerSample + 7) / 8) {}

    // False for a sample layout that cannot hold the stream's samples.
    bool Add(const AVFrame& frame) {
        const auto format = static_cast<AVSampleFormat>(frame.format);
        const int width = av_get_bytes_per_sample(format) * 8;
        // A 24-bit stream in a 16-bit sample format, for example, is rejected because 24 > 16.
        if ((width != 16 && width != 32) || m_bits > width) {
            return false;
        }
        const int channels = frame.ch_layout.nb_channels;
        // The buffer holds one frame at a time: 4,096 samples of 2 channels at 3 bytes give 24,576
        // bytes.
        m_buffer.resize(static_cast<std::size_t>(frame.nb_samples) * channels * m_bytes);
        const bool planar = av_sample_fmt_is_planar(format) != 0;
        if (width == 16) {
            planar ? InterleaveBytes<std::int16_t, true>(frame, channels)
                   : InterleaveBytes<std::int16_t, false>(frame, channels);
        } else {
            planar ? InterleaveBytes<std::int32_t, true>(frame, channels)
                   : InterleaveBytes<std::int32_t, false>(frame, channels);
        }
        m_hash.addData(QByteArrayView(m_buffer.data(), static_cast<qsizetype>(m_buffer.size())));
        return true;
    }

    bool Matches(const unsigned char* signature) {
        const QByteArray result = m_hash.result();
        return std::memcmp(result.constData(), signature, Md5Size) == 0;
    }

private:
    template <typename Sample, bool Planar>
    void InterleaveBytes(const AVFrame& frame, int channels) {
        // Turns the byte count, 1 to 4 for depths of 1 to 32 bits, into a template argument so the
        // innermost loop has a fixed length.
        switch (m_bytes) {
        case 1:
            return Interleave<Sample, Planar, 1>(frame, channels);
        case 2:
            return Interleave<Sample, Planar, 2>(frame, channels);
        case 3:
            return Interleave<Sample, Planar, 3>(frame, channels);
        default:
            return Interleave<Sample, Planar, 4>(frame, channels);
        }
    }

    // The frame's samples, channel by channel within each sample time, into the buffer.
    template <typename Sample, bool Planar, int Bytes>
    void Interleave(const AVFrame& frame, int channels) {
        // For 24 bits in int32_t the shift is 8: a sample of -2 stored as 0xFFFFFE00 shifts back
        // arithmetically to -2, and its low three bytes FE FF FF are written.
        const int shift = 8 * static_cast<int>(sizeof(Sample)) - m_bits;
        unsigned char* out = m_buffer.data();
        const auto* const* planes = reinterpret_cast<const Sample* const*>(frame.extended_data);
        for (int i = 0; i < frame.nb_samples; ++i) {
            for (int c = 0; c < channels; ++c) {
                const Sample value = Planar ? planes[c][i] : planes[0][i * channels + c];
                const auto bits = static_cast<std::uint32_t>(value >> shift);
                for (int b = 0; b < Bytes; ++b) {
                    *out++ = static_cast<unsigned char>(bits >> (8 * b));
                }
            }
        }
    }

    const int m_bits;
    const int m_bytes;
    std::vector<unsigned char> m_buffer;
    QCryptographicHash m_hash{QCryptographicHash::Md5};
};

std::string FrameText(std::int64_t offset) {
    return "the frame at byte " + GroupedNumber(offset);
}

} // namespace

std::optional<TCheckError> FindAudioMd5Mismatch(TFileBytes& file, const unsigned char* streamInfo,
                                                const std::vector<std::int64_t>& frames,
                                                std::int64_t end) {
    const unsigned char* signature = streamInfo + Md5Offset;
    if (std::all_of(signature, signature + Md5Size, [](unsigned char b) { return b == 0; })) {
        return std::nullopt;
    }
    const CodecPtr codec = OpenDecoder(streamInfo);
    const PacketPtr packet(av_packet_alloc());
    const FramePtr decoded(av_frame_alloc());
    if (!codec || !packet || !decoded) {
        return std::nullopt; // no decoder to compare with is no finding about the file
    }
    // Bits per sample less one are the 5 bits after the channel count, the low bit of byte 12 and
    // the high nibble of byte 13; 0x00 and 0xF0 give 15 + 1 = 16.
    SignatureInput input(((streamInfo[12] & 1) << 4 | streamInfo[13] >> 4) + 1);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const std::int64_t start = frames[i];
        const std::int64_t stop = i + 1 < frames.size() ? frames[i + 1] : end;
        // Two equal neighbouring starts give an empty frame, which is skipped.
        const auto size = static_cast<int>(stop - start);
        if (size <= 0) {
            continue;
        }
        if (av_new_packet(packet.get(), size) < 0) {
            return std::nullopt;
        }
        if (!file.Read(start, packet->data, static_cast<std::size_t>(size))) {
            return ErrorAtByte(start, "the file cannot be read at byte " + GroupedNumber(start));
        }
        const bool decodes = avcodec_send_packet(codec.get(), packet.get()) >= 0 &&
                             avcodec_receive_frame(codec.get(), decoded.get()) >= 0;
        // Releases the packet's buffer before the next iteration's av_new_packet allocates a fresh
        // one.
        av_packet_unref(packet.get());
        if (!decodes) {
            return ErrorAtByte(start, FrameText(start) + " does not decode");
        }
        // A layout that cannot hold the samples leaves no complete hash to compare, so there is no
        // finding.
        if (!input.Add(*decoded)) {
            return std::nullopt;
        }
    }
    if (input.Matches(signature)) {
        return std::nullopt;
    }
    // Reached only once every frame decoded; the fault has no byte, since the signature covers the
    // whole audio.
    return TCheckError{-1, -1,
                       "the decoded audio does not match the MD5 signature in its STREAMINFO"};
}
