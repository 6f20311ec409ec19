/*
 * Checks that the video samples found by a walk decode with the reference's codec parameters. For
 * each video track that has parameters, it opens FFmpeg's decoder, sends the first key sample and
 * up to PicturesTried samples in all, and drains the frames. It fails on any send or read error,
 * or on anything the decoder logs to the scoped sink. Other tracks are passed over.
 */
#include "repair/Mp4RebuildDecodeFit.h"

#include "check/DecodeLog.h"
#include "check/DecoderPointers.h"
#include "check/FileBytes.h"
#include "repair/Mp4RebuildReference.h"
#include "repair/Mp4RebuildWalk.h"

#include <algorithm>

namespace {

// A key picture and those that follow it: enough for the parameter sets to show a mismatch.
constexpr std::size_t PicturesTried = 3;

// Decodes the track's pictures from its first key picture on; false at the first error.
bool DecodesCleanly(TFileBytes& damaged, const std::vector<TMp4RebuiltSamples>& samples,
                    const TMp4RebuildTrack& track) {
    const auto key = std::find_if(samples.begin(), samples.end(),
                                  [](const TMp4RebuiltSamples& sample) { return sample.Key; });
    const AVCodec* decoder = avcodec_find_decoder(track.Parameters->codec_id);
    // A track with no key sample has nothing to test and passes; a codec without a decoder fails.
    if (key == samples.end() || decoder == nullptr) {
        return key == samples.end();
    }
    TLogSink log;
    const TLogScope scope(log);
    const CodecPtr codec(avcodec_alloc_context3(decoder));
    codec->thread_count = 1;
    codec->opaque = &log;
    const PacketPtr packet(av_packet_alloc());
    const FramePtr frame(av_frame_alloc());
    if (avcodec_parameters_to_context(codec.get(), track.Parameters.get()) < 0 ||
        avcodec_open2(codec.get(), decoder, nullptr) < 0) {
        return false;
    }
    // At most PicturesTried samples, fewer when the track ends sooner.
    const auto end = key + static_cast<std::ptrdiff_t>(
                               std::min<std::size_t>(PicturesTried, samples.end() - key));
    for (auto sample = key; sample != end; ++sample) {
        if (av_new_packet(packet.get(), static_cast<int>(sample->Size)) < 0 ||
            !damaged.Read(sample->Offset, packet->data, sample->Size)) {
            return false;
        }
        const bool sent = avcodec_send_packet(codec.get(), packet.get()) >= 0;
        av_packet_unref(packet.get());
        while (sent && avcodec_receive_frame(codec.get(), frame.get()) >= 0) {
            av_frame_unref(frame.get());
        }
        // Errors the decoder only logs count as failure too.
        if (!sent || log.Total() > 0) {
            return false;
        }
    }
    // The null packet flushes delayed frames, whose decoding may log errors too.
    avcodec_send_packet(codec.get(), nullptr);
    while (avcodec_receive_frame(codec.get(), frame.get()) >= 0) {
        av_frame_unref(frame.get());
    }
    return log.Total() == 0;
}

} // namespace

bool PicturesDecodeWith(TFileBytes& damaged, const TMp4RebuildWalkResult& walked,
                        const TMp4RebuildReference& reference) {
    const std::vector<TMp4RebuildTrack>& tracks = reference.Tracks();
    // walked.Tracks[t] is taken as the samples of reference track t.
    for (std::size_t t = 0; t < tracks.size(); ++t) {
        if (tracks[t].Kind == TMp4RebuildKind::Video && tracks[t].Parameters &&
            !DecodesCleanly(damaged, walked.Tracks[t], tracks[t])) {
            return false;
        }
    }
    return true;
}
