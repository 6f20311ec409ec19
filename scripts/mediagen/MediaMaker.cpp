/*
 * Writes synthetic media files with FFmpeg's encoders and muxers, and still pictures through Qt.
 * MakeMedia looks up the Recipe for a kind, builds a Writer on the path, adds a video and/or audio
 * Track, then calls Write. Write fills each Track's frame with a generated gradient or tone,
 * encodes it, and hands the packets to the muxer in presentation-time order; with ChunkSeconds
 * above 0 the packets wait in each Track's queue and are written in rounds, one track's chunk
 * after another. Writer owns the format context and every codec, frame and packet through deleters
 * that call FFmpeg's matching free functions. Tracks must all be added before Write, since Write
 * writes the header.
 */
#include "MediaMaker.h"

#include "PictureMaker.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <deque>
#include <memory>
#include <stdexcept>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/opt.h>
}

namespace {

// FFmpeg calls report failure as a negative code; this turns it into a runtime_error carrying what
// failed and FFmpeg's text for the code.
void Check(int result, const char* what) {
    if (result < 0) {
        char text[AV_ERROR_MAX_STRING_SIZE] = {};
        av_strerror(result, text, sizeof text);
        throw std::runtime_error(std::string(what) + ": " + text);
    }
}

// Each deleter hands the pointer to the FFmpeg free function that takes its address, so a
// unique_ptr releases the object the way FFmpeg expects.
struct CodecDeleter {
    void operator()(AVCodecContext* codec) const { avcodec_free_context(&codec); }
};
struct FrameDeleter {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct PacketDeleter {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
// Closes the output's I/O context only when it was opened, then frees the format context together
// with its streams.
struct OutputDeleter {
    void operator()(AVFormatContext* format) const {
        if (format->pb != nullptr) {
            avio_closep(&format->pb);
        }
        avformat_free_context(format);
    }
};

// One encoded stream of the file being written.
struct Track {
    std::unique_ptr<AVCodecContext, CodecDeleter> Codec;
    // Owned by the format context, not by the Track, and freed with it.
    AVStream* Stream = nullptr;
    std::unique_ptr<AVFrame, FrameDeleter> Frame{av_frame_alloc()};
    std::int64_t Next = 0; // pts of the next frame, in the codec's time base
    std::int64_t End = 0;  // pts after the last frame
    // Encoded packets that wait for their chunk, in decoding order.
    std::deque<std::unique_ptr<AVPacket, PacketDeleter>> Waiting;
};

// The encoders' speed: quick takes the fastest presets that still write B-frames; and x265's
// own parameters.
void SetOptions(AVCodecContext& codec, const MediaSettings& settings) {
    // The options go into the encoder's private data before avcodec_open2 reads them; encoders not
    // named here keep their defaults.
    const std::string name = codec.codec->name;
    const bool quick = settings.Quick;
    if (name == "libx264") {
        av_opt_set(codec.priv_data, "preset", quick ? "superfast" : "veryfast", 0);
    } else if (name == "libx265") {
        av_opt_set(codec.priv_data, "preset", quick ? "ultrafast" : "veryfast", 0);
        // x265's log level always comes first and any user parameters follow after a colon, e.g.
        // "log-level=error:open-gop=0".
        std::string params = "log-level=error";
        if (!settings.HevcParams.empty()) {
            params += ":" + settings.HevcParams;
        }
        av_opt_set(codec.priv_data, "x265-params", params.c_str(), 0);
    } else if (name == "aac" && quick) {
        av_opt_set(codec.priv_data, "aac_coder", "fast", 0);
    }
}

class Writer final {
public:
    // The timecode metadata is set here because Write's header reads it; the file is opened at
    // once, so a later failing step still leaves it created.
    Writer(const std::string& path, const char* format, const MediaSettings& settings)
        : m_settings(settings) {
        AVFormatContext* output = nullptr;
        // format names the muxer, e.g. "mp4"; if allocation fails, Check throws before the null
        // context is handed to m_output.
        Check(avformat_alloc_output_context2(&output, nullptr, format, path.c_str()), "muxer");
        m_output.reset(output);
        if (settings.Timecode) {
            av_dict_set(&m_output->metadata, "timecode", "01:00:00:00", 0);
        }
        Check(avio_open(&m_output->pb, path.c_str(), AVIO_FLAG_WRITE), "open");
    }

    // The time base 1/25 makes pts count frames: 4 seconds give End 100, so frames 0 to 99, and
    // gop_size 25 puts a key frame at every second.
    Track& AddVideo(const char* encoder, AVPixelFormat pixelFormat, double seconds) {
        Track& track = Add(encoder);
        AVCodecContext& codec = *track.Codec;
        codec.width = m_settings.Width;
        codec.height = m_settings.Height;
        codec.time_base = {1, 25};
        codec.framerate = {25, 1};
        codec.pix_fmt = pixelFormat;
        codec.gop_size = 25;
        codec.bit_rate = m_settings.Bitrate;
        // 0 lets the encoder choose its own number of threads.
        codec.thread_count = 0;
        track.End = static_cast<std::int64_t>(seconds * 25);
        // Open comes after the settings, because avcodec_open2 reads them and Open copies them
        // into the stream.
        Open(track);
        if (m_settings.Timecode) {
            // The muxer counts the timecode's frames at the stream's rate.
            track.Stream->avg_frame_rate = codec.framerate;
        }
        // Set after Open, whose parameter copy would otherwise overwrite the tag.
        if (codec.codec_id == AV_CODEC_ID_HEVC) {
            // Parameter sets in the sample entry only, as phones and cameras write HEVC.
            track.Stream->codecpar->codec_tag = MKTAG('h', 'v', 'c', '1');
        }
        AVFrame& frame = *track.Frame;
        frame.format = codec.pix_fmt;
        frame.width = codec.width;
        frame.height = codec.height;
        // One frame buffer is allocated here and refilled for every frame.
        Check(av_frame_get_buffer(&frame, 0), "video frame");
        return track;
    }

    // The time base 1/rate makes pts count samples: 2 seconds at 44100 give End 88200.
    Track& AddAudio(const char* encoder, AVSampleFormat sampleFormat, int rate, double seconds,
                    bool variableBitrate) {
        Track& track = Add(encoder);
        AVCodecContext& codec = *track.Codec;
        codec.sample_fmt = sampleFormat;
        codec.sample_rate = rate;
        codec.bit_rate = 128'000;
        if (variableBitrate) {
            // A quality instead of a rate: LAME's -V 4.
            codec.flags |= AV_CODEC_FLAG_QSCALE;
            // global_quality is in lambda units, so 4 * FF_QP2LAMBDA asks for quality 4.
            codec.global_quality = 4 * FF_QP2LAMBDA;
        }
        av_channel_layout_default(&codec.ch_layout, 2);
        codec.time_base = {1, rate};
        track.End = static_cast<std::int64_t>(seconds * rate);
        Open(track);
        AVFrame& frame = *track.Frame;
        frame.format = sampleFormat;
        frame.sample_rate = rate;
        // An encoder that needs frames of a fixed size reports it once opened; when it reports 0,
        // frames of 1152 samples are used.
        frame.nb_samples = codec.frame_size > 0 ? codec.frame_size : 1152;
        av_channel_layout_copy(&frame.ch_layout, &codec.ch_layout);
        Check(av_frame_get_buffer(&frame, 0), "audio frame");
        return track;
    }

    // Encodes every track to its end, interleaved by time, and closes the file.
    void Write(const char* muxerOptions) {
        AVDictionary* options = nullptr;
        Check(av_dict_parse_string(&options, muxerOptions, "=", ":", 0), "muxer options");
        // The options dictionary is freed before the result is checked, so it is released even
        // when the header fails.
        const int header = avformat_write_header(m_output.get(), &options);
        av_dict_free(&options);
        Check(header, "header");
        for (;;) {
            Track* next = nullptr;
            // Picks the unfinished track whose next pts is earliest, compared across time bases:
            // video frame 1 at 0.04 s goes before audio pts 2048 at 44100 Hz, about 0.046 s. On a
            // tie the earlier track stays chosen, since the test is strictly less.
            for (Track& track : m_tracks) {
                if (track.Next < track.End &&
                    (next == nullptr || av_compare_ts(track.Next, track.Codec->time_base,
                                                      next->Next, next->Codec->time_base) < 0)) {
                    next = &track;
                }
            }
            if (next == nullptr) {
                break;
            }
            // Fill advances Next, so each track is chosen again only until it reaches End.
            Fill(*next);
            Encode(*next, next->Frame.get());
            // After each frame, any rounds of chunks that have become complete go out.
            WriteChunks(false);
        }
        // A null frame drains each encoder of the packets it still holds back, such as those of
        // B-frames.
        for (Track& track : m_tracks) {
            Encode(track, nullptr);
        }
        // With every encoder drained, all rounds still waiting are written.
        WriteChunks(true);
        Check(av_write_trailer(m_output.get()), "trailer");
    }

private:
    Track& Add(const char* encoder) {
        const AVCodec* codec = avcodec_find_encoder_by_name(encoder);
        if (codec == nullptr) {
            throw std::runtime_error(std::string("no encoder ") + encoder);
        }
        // emplace_back may move earlier Tracks, so a Track reference returned by AddVideo or
        // AddAudio holds only until the next track is added.
        Track& track = m_tracks.emplace_back();
        track.Codec.reset(avcodec_alloc_context3(codec));
        track.Stream = avformat_new_stream(m_output.get(), nullptr);
        return track;
    }

    void Open(Track& track) {
        // Muxers that keep codec setup in their header need the encoder to put it aside; the flag
        // must be set before avcodec_open2.
        if (m_output->oformat->flags & AVFMT_GLOBALHEADER) {
            track.Codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        }
        SetOptions(*track.Codec, m_settings);
        Check(avcodec_open2(track.Codec.get(), track.Codec->codec, nullptr), "encoder");
        Check(avcodec_parameters_from_context(track.Stream->codecpar, track.Codec.get()),
              "parameters");
        // The muxer may still change the stream's time base when it writes the header, which is
        // why Encode rescales each packet.
        track.Stream->time_base = track.Codec->time_base;
    }

    // A moving gradient with a little noise, or a gliding tone.
    static void Fill(Track& track) {
        AVFrame& frame = *track.Frame;
        // The encoder may still hold the previous frame's buffer; making the frame writable gives
        // a fresh buffer in that case, so the packets already encoded stay intact.
        Check(av_frame_make_writable(&frame), "writable");
        frame.pts = track.Next;
        if (track.Codec->codec_type == AVMEDIA_TYPE_VIDEO) {
            const int t = static_cast<int>(track.Next);
            // A xorshift state seeded from the frame number, so the noise differs from frame to
            // frame yet repeats from run to run.
            std::uint32_t noise = 2463534242u + static_cast<std::uint32_t>(t);
            for (int y = 0; y < frame.height; ++y) {
                std::uint8_t* row = frame.data[0] + y * frame.linesize[0];
                for (int x = 0; x < frame.width; ++x) {
                    noise ^= noise << 13;
                    noise ^= noise >> 17;
                    noise ^= noise << 5;
                    // Luma wraps modulo 256, a diagonal gradient that moves 3 levels a frame with
                    // up to 15 levels of noise.
                    row[x] = static_cast<std::uint8_t>(x + y + t * 3 + (noise & 15));
                }
            }
            // Chroma planes are half width and height as in 4:2:0; a grey format has no plane 1,
            // so the loop stops at once.
            for (int plane = 1; plane < 3 && frame.data[plane] != nullptr; ++plane) {
                for (int y = 0; y < frame.height / 2; ++y) {
                    std::uint8_t* row = frame.data[plane] + y * frame.linesize[plane];
                    for (int x = 0; x < frame.width / 2; ++x) {
                        row[x] = static_cast<std::uint8_t>(128 + plane * y - t);
                    }
                }
            }
            track.Next += 1;
            return;
        }
        const int channels = frame.ch_layout.nb_channels;
        for (int i = 0; i < frame.nb_samples; ++i) {
            // A tone rising from 440 Hz at 0.3 of full scale, the same value on every channel.
            const double time = static_cast<double>(track.Next + i) / frame.sample_rate;
            const double value = 0.3 * std::sin(2 * M_PI * (440 + 100 * time) * time);
            for (int c = 0; c < channels; ++c) {
                switch (frame.format) {
                case AV_SAMPLE_FMT_FLTP:
                    reinterpret_cast<float*>(frame.data[c])[i] = static_cast<float>(value);
                    break;
                case AV_SAMPLE_FMT_S16P:
                    reinterpret_cast<std::int16_t*>(frame.data[c])[i] =
                        static_cast<std::int16_t>(value * 32767);
                    break;
                // Packed samples interleave the channels in plane 0, e.g. left then right for each
                // sample.
                default: // packed 16-bit
                    reinterpret_cast<std::int16_t*>(frame.data[0])[i * channels + c] =
                        static_cast<std::int16_t>(value * 32767);
                    break;
                }
            }
        }
        track.Next += frame.nb_samples;
    }

    void Encode(Track& track, AVFrame* frame) {
        Check(avcodec_send_frame(track.Codec.get(), frame), "encode");
        // One packet is reused for every receive: its data is either moved into the waiting queue
        // or handed to the muxer.
        const std::unique_ptr<AVPacket, PacketDeleter> packet(av_packet_alloc());
        for (;;) {
            const int result = avcodec_receive_packet(track.Codec.get(), packet.get());
            // EAGAIN means the encoder needs more input; EOF means a drained encoder has nothing
            // left.
            if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) {
                return;
            }
            Check(result, "encode");
            // Packets come out in the codec's time base and must reach the muxer in the stream's.
            av_packet_rescale_ts(packet.get(), track.Codec->time_base, track.Stream->time_base);
            packet->stream_index = track.Stream->index;
            if (m_settings.ChunkSeconds > 0) {
                const auto& waiting = track.Waiting.emplace_back(av_packet_alloc());
                av_packet_move_ref(waiting.get(), packet.get());
            } else {
                Check(av_interleaved_write_frame(m_output.get(), packet.get()), "write");
            }
        }
    }

    // Whether the packet's dts lies before the end of the round of chunks written next.
    bool InRound(const Track& track, const AVPacket& packet) const {
        // The end of round r in AV_TIME_BASE units: ChunkSeconds 0.5 and round 2 give 1.5 s, that
        // is 1500000.
        const auto end =
            std::llround(static_cast<double>(m_round + 1) * m_settings.ChunkSeconds * AV_TIME_BASE);
        return av_compare_ts(packet.dts, track.Stream->time_base, end,
                             AVRational{1, AV_TIME_BASE}) < 0;
    }

    // Writes the rounds of chunks that are complete, each track's packets of the round one
    // after the other, unreordered; all: the encoders are drained, so every round is complete.
    void WriteChunks(bool all) {
        while (RoundComplete(all)) {
            for (Track& track : m_tracks) {
                while (!track.Waiting.empty() && InRound(track, *track.Waiting.front())) {
                    // av_write_frame keeps the queue's order instead of interleaving, so one
                    // track's whole chunk precedes the next track's.
                    Check(av_write_frame(m_output.get(), track.Waiting.front().get()), "write");
                    track.Waiting.pop_front();
                }
            }
            ++m_round;
        }
    }

    // Whether the round's packets are all encoded: each track has one past its end waiting.
    bool RoundComplete(bool all) const {
        // Without all, a track with no packet past the round could still produce packets in it, so
        // the round waits. The result is false once nothing waits, which ends WriteChunks's loop.
        bool waiting = false;
        for (const Track& track : m_tracks) {
            if (!all && (track.Waiting.empty() || InRound(track, *track.Waiting.back()))) {
                return false;
            }
            waiting = waiting || !track.Waiting.empty();
        }
        return waiting;
    }

    const MediaSettings m_settings;
    std::unique_ptr<AVFormatContext, OutputDeleter> m_output;
    std::vector<Track> m_tracks;
    // The round of chunks written next.
    std::int64_t m_round = 0;
};

// A red-green gradient with an XOR pattern in blue, saved at quality 90.
void MakeJpeg(const std::string& path, int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image.setPixel(x, y, qRgb(x * 255 / width, y * 255 / height, (x ^ y) & 255));
        }
    }
    if (!image.save(QString::fromStdString(path), "JPG", 90)) {
        throw std::runtime_error("cannot write " + path);
    }
}

// How each kind is made: its name ending, and for audio and video the muxer, the video encoder
// with its pixel format (none for sound alone) and the audio encoder (none for pictures alone)
// with its sample format and rate.
struct Recipe {
    MediaKind Kind;
    const char* Extension;
    const char* Muxer;
    const char* Video;
    const char* Audio;
    AVSampleFormat SampleFormat;
    AVPixelFormat PixelFormat = AV_PIX_FMT_YUV420P;
    int SampleRate = 44100;
    // The muxer's options, as "key=value:key=value".
    const char* MuxerOptions = "";
    bool VariableBitrate = false;
};

// Fields left out take Recipe's defaults: 4:2:0 pixels, 44100 Hz, no muxer options and a fixed bit
// rate.
constexpr Recipe Recipes[] = {
    {MediaKind::Mp4H264Aac, "mp4", "mp4", "libx264", "aac", AV_SAMPLE_FMT_FLTP},
    {MediaKind::Mp3, "mp3", "mp3", nullptr, "libmp3lame", AV_SAMPLE_FMT_S16P},
    {MediaKind::Wav, "wav", "wav", nullptr, "pcm_s16le", AV_SAMPLE_FMT_S16},
    {MediaKind::AviMpeg4, "avi", "avi", "mpeg4", "libmp3lame", AV_SAMPLE_FMT_S16P},
    {MediaKind::Jpeg, "jpg", nullptr, nullptr, nullptr, AV_SAMPLE_FMT_NONE},
    {MediaKind::Png, "png", nullptr, nullptr, nullptr, AV_SAMPLE_FMT_NONE},
    {MediaKind::OggVorbis, "ogg", "ogg", nullptr, "libvorbis", AV_SAMPLE_FMT_FLTP},
    {MediaKind::Flac, "flac", "flac", nullptr, "flac", AV_SAMPLE_FMT_S16},
    {MediaKind::Matroska, "mkv", "matroska", "mpeg4", "libvorbis", AV_SAMPLE_FMT_FLTP},
    {MediaKind::OggOpus, "opus", "ogg", nullptr, "libopus", AV_SAMPLE_FMT_S16, AV_PIX_FMT_YUV420P,
     48000},
    {MediaKind::WebM, "webm", "webm", "libvpx", "libopus", AV_SAMPLE_FMT_S16, AV_PIX_FMT_YUV420P,
     48000},
    {MediaKind::Gif, "gif", "gif", "gif", nullptr, AV_SAMPLE_FMT_NONE, AV_PIX_FMT_GRAY8},
    {MediaKind::MpegTs, "ts", "mpegts", "libx264", "aac", AV_SAMPLE_FMT_FLTP},
    {MediaKind::Flv, "flv", "flv", "libx264", "aac", AV_SAMPLE_FMT_FLTP},
    {MediaKind::Mp4FastStart, "mp4", "mp4", "libx264", "aac", AV_SAMPLE_FMT_FLTP,
     AV_PIX_FMT_YUV420P, 44100, "movflags=+faststart"},
    {MediaKind::Mp3Vbr, "mp3", "mp3", nullptr, "libmp3lame", AV_SAMPLE_FMT_S16P, AV_PIX_FMT_YUV420P,
     44100, "", true},
    {MediaKind::Mp4HevcAac, "mp4", "mp4", "libx265", "aac", AV_SAMPLE_FMT_FLTP, AV_PIX_FMT_YUV420P,
     48000},
    {MediaKind::MovH264Pcm, "mov", "mov", "libx264", "pcm_s16le", AV_SAMPLE_FMT_S16,
     AV_PIX_FMT_YUV420P, 48000},
    {MediaKind::Mp4H264, "mp4", "mp4", "libx264", nullptr, AV_SAMPLE_FMT_NONE},
    // A fragment begins at each key frame, one a second.
    {MediaKind::Mp4Fragments, "mp4", "mp4", "libx264", "aac", AV_SAMPLE_FMT_FLTP,
     AV_PIX_FMT_YUV420P, 48000, "movflags=frag_keyframe+empty_moov"},
};

// A linear search; a kind with no entry throws logic_error.
const Recipe& RecipeOf(MediaKind kind) {
    for (const Recipe& recipe : Recipes) {
        if (recipe.Kind == kind) {
            return recipe;
        }
    }
    throw std::logic_error("no recipe for a media kind");
}

} // namespace

std::string MediaExtension(MediaKind kind) {
    return RecipeOf(kind).Extension;
}

void MakeMedia(const std::string& path, MediaKind kind, double seconds,
               const MediaSettings& settings) {
    // The encoders' statistics are of no interest here.
    av_log_set_level(AV_LOG_ERROR);
    // Still pictures need no encoder or muxer, so they are made before any recipe lookup.
    if (kind == MediaKind::Jpeg) {
        MakeJpeg(path, settings.Width, settings.Height);
        return;
    }
    if (kind == MediaKind::Png) {
        MakePng(path, settings.Width, settings.Height);
        return;
    }
    const Recipe& recipe = RecipeOf(kind);
    Writer writer(path, recipe.Muxer, settings);
    // The video track is added first, so it becomes the output's first stream.
    if (recipe.Video != nullptr) {
        writer.AddVideo(recipe.Video, recipe.PixelFormat, seconds);
    }
    if (recipe.Audio != nullptr) {
        writer.AddAudio(recipe.Audio, recipe.SampleFormat, recipe.SampleRate, seconds,
                        recipe.VariableBitrate);
    }
    writer.Write(recipe.MuxerOptions);
}
