#include "repair/RemuxRepair.h"

#include "check/ByteOrder.h"
#include "check/DecodeLog.h"
#include "check/FileBytes.h"
#include "check/MediaInput.h"
#include "repair/DescriptorOutput.h"
#include "repair/PacketScreen.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <sstream>

extern "C" {
#include <libavformat/avformat.h>
}

namespace {

// A demuxer's names, such as "matroska,webm", one by one.
std::vector<std::string> Names(const char* list) {
    std::vector<std::string> names;
    std::istringstream in(list);
    for (std::string name; std::getline(in, name, ',');) {
        names.push_back(name);
    }
    return names;
}

// Whether the muxer writes every audio and video stream of input; without input, whether it
// writes a file of its own (not a sequence of pictures).
bool Writes(const AVOutputFormat& muxer, const AVFormatContext* input) {
    if (muxer.flags & AVFMT_NOFILE) {
        return false;
    }
    for (unsigned i = 0; input != nullptr && i < input->nb_streams; ++i) {
        const AVCodecParameters& codec = *input->streams[i]->codecpar;
        const bool media =
            codec.codec_type == AVMEDIA_TYPE_AUDIO || codec.codec_type == AVMEDIA_TYPE_VIDEO;
        if (media && avformat_query_codec(&muxer, codec.codec_id, FF_COMPLIANCE_NORMAL) == 0) {
            return false;
        }
    }
    return true;
}

// The muxer of the container the demuxer reads: the one the name's ending picks when the
// demuxer reads that container too (".webm" of "matroska,webm"), else the first of the
// demuxer's names with a muxer that writes the streams.
const AVOutputFormat* MuxerOf(const AVInputFormat& demuxer, const std::string& path,
                              const AVFormatContext* input) {
    const std::vector<std::string> names = Names(demuxer.name);
    const AVOutputFormat* byName = av_guess_format(nullptr, path.c_str(), nullptr);
    if (byName != nullptr && std::find(names.begin(), names.end(), byName->name) != names.end() &&
        Writes(*byName, input)) {
        return byName;
    }
    for (const std::string& name : names) {
        const AVOutputFormat* muxer = av_guess_format(name.c_str(), nullptr, nullptr);
        if (muxer != nullptr && Writes(*muxer, input)) {
            return muxer;
        }
    }
    return nullptr;
}

struct OutputDeleter {
    void operator()(AVFormatContext* output) const { avformat_free_context(output); }
};

// One stream of the input on its way into the copy.
struct Track {
    // The copy's stream; negative for a stream left out.
    int Out = -1;
    std::optional<TPacketScreen> Screen;
    // Added to every timestamp once they went back, so that they follow on.
    std::int64_t Shift = 0;
    std::int64_t LastDts = AV_NOPTS_VALUE;
    std::int64_t LastDuration = 0;
    // FLAC's samples so far, for its STREAMINFO.
    std::int64_t Samples = 0;
};

// FLAC's STREAMINFO with the total of samples kept and no MD5 signature, which is all zeros
// when unknown: the signature of the whole input does not hold for what is left of it.
void SetStreamInfo(unsigned char* info, std::int64_t samples) {
    const auto total = static_cast<std::uint64_t>(samples) & 0xFFFFFFFFFULL;
    info[13] = static_cast<unsigned char>((info[13] & 0xF0) | (total >> 32));
    PutBigEndian(info + 14, total & 0xFFFFFFFFu, 4);
    std::memset(info + 18, 0, 16);
}

class Remux final {
public:
    Remux(const TRepairInput& input, int out)
        : m_job(input), m_input(input.Fd, input.Bytes.Size(), input.Stop), m_scope(m_sink),
          m_target(out) {}
    Q_DISABLE_COPY_MOVE(Remux)

    TRepairAnswer Run() {
        int code = 0;
        if (m_input.Open(m_job.Path, code) != TMediaInput::Opened::Yes) {
            return TRepairAnswer::Refuse(MsgRepairNothingUsable);
        }
        AVFormatContext& input = *m_input.Container();
        avformat_find_stream_info(&input, nullptr);
        const AVOutputFormat* muxer = MuxerOf(*input.iformat, m_job.Path, &input);
        if (muxer == nullptr || !m_target.Io()) {
            return TRepairAnswer::Refuse(MsgRepairUnsupported);
        }
        if (!OpenOutput(*muxer) || avformat_write_header(m_output.get(), nullptr) < 0) {
            return Failed();
        }
        CopyPackets();
        const int trailer = av_write_trailer(m_output.get());
        if (m_job.Stop.load()) {
            return TRepairAnswer::Refuse(MsgRepairStopped);
        }
        if (trailer < 0 || m_kept == 0 || m_target.WriteError() != 0) {
            return Failed();
        }
        TRepairAnswer answer;
        answer.Done.push_back({MsgRepairDidRemux, {std::to_string(m_dropped)}});
        return answer;
    }

private:
    TRepairAnswer Failed() const {
        if (const int error = m_target.WriteError()) {
            return TRepairAnswer::Refuse(MsgRepairCannotWrite, {std::strerror(error)});
        }
        return TRepairAnswer::Refuse(MsgRepairNothingUsable);
    }

    // The copy's container with a stream for every audio, video and subtitle stream it takes.
    bool OpenOutput(const AVOutputFormat& muxer) {
        AVFormatContext* output = nullptr;
        if (avformat_alloc_output_context2(&output, &muxer, nullptr, nullptr) < 0) {
            return false;
        }
        m_output.reset(output);
        m_output->pb = m_target.Io();
        const AVFormatContext& input = *m_input.Container();
        av_dict_copy(&m_output->metadata, input.metadata, 0);
        m_tracks.resize(input.nb_streams);
        for (unsigned i = 0; i < input.nb_streams; ++i) {
            if (!AddStream(*input.streams[i], m_tracks[i])) {
                return false;
            }
        }
        return m_output->nb_streams > 0;
    }

    bool AddStream(const AVStream& from, Track& track) {
        const AVMediaType type = from.codecpar->codec_type;
        if ((type != AVMEDIA_TYPE_AUDIO && type != AVMEDIA_TYPE_VIDEO &&
             type != AVMEDIA_TYPE_SUBTITLE) ||
            avformat_query_codec(m_output->oformat, from.codecpar->codec_id,
                                 FF_COMPLIANCE_NORMAL) == 0) {
            return true;
        }
        AVStream* to = avformat_new_stream(m_output.get(), nullptr);
        if (to == nullptr || avcodec_parameters_copy(to->codecpar, from.codecpar) < 0) {
            return false;
        }
        to->codecpar->codec_tag = 0;
        to->time_base = from.time_base;
        to->avg_frame_rate = from.avg_frame_rate;
        to->sample_aspect_ratio = from.sample_aspect_ratio;
        to->disposition = from.disposition;
        av_dict_copy(&to->metadata, from.metadata, 0);
        track.Out = to->index;
        track.Screen.emplace(from, m_sink);
        return true;
    }

    // Every packet the demuxer gives to the end; a demuxer that fails a few times in a row
    // has nothing more.
    void CopyPackets() {
        constexpr int MaxFailures = 64;
        const PacketPtr packet(av_packet_alloc());
        for (int failures = 0; packet && failures < MaxFailures && !m_job.Stop.load();) {
            const int result = av_read_frame(m_input.Container(), packet.get());
            if (result == AVERROR_EOF || result == AVERROR_EXIT || m_input.ReadError() != 0) {
                return;
            }
            if (result < 0) {
                ++failures;
                continue;
            }
            failures = 0;
            if (m_job.Progress) {
                m_job.Progress(m_input.Position());
            }
            const bool written = Copy(*packet);
            av_packet_unref(packet.get());
            if (!written) {
                return;
            }
        }
    }

    // False when the copy cannot be written.
    bool Copy(AVPacket& packet) {
        Track& track = m_tracks[static_cast<std::size_t>(packet.stream_index)];
        if (track.Out < 0) {
            return true;
        }
        if (!track.Screen->Passes(packet)) {
            ++m_dropped;
            return true;
        }
        const AVStream& from = *m_input.Container()->streams[packet.stream_index];
        const AVStream& to = *m_output->streams[track.Out];
        av_packet_rescale_ts(&packet, from.time_base, to.time_base);
        packet.stream_index = track.Out;
        packet.pos = -1;
        FollowOn(track, packet);
        if (to.codecpar->codec_id == AV_CODEC_ID_FLAC &&
            std::strcmp(m_output->oformat->name, "flac") == 0) {
            CountFlacSamples(track, packet, to);
        }
        if (av_interleaved_write_frame(m_output.get(), &packet) < 0) {
            // The muxer refuses a packet it cannot place; the copy goes on without it.
            ++m_dropped;
            return m_target.WriteError() == 0;
        }
        ++m_kept;
        return true;
    }

    // Missing timestamps follow the last packet's; once they go back, every later one moves by
    // as much, so that the stream's time goes on where it was.
    void FollowOn(Track& track, AVPacket& packet) const {
        if (packet.dts == AV_NOPTS_VALUE && packet.pts == AV_NOPTS_VALUE) {
            packet.dts = track.LastDts == AV_NOPTS_VALUE
                             ? 0
                             : track.LastDts + std::max<std::int64_t>(track.LastDuration, 1);
            packet.pts = packet.dts;
        } else if (packet.dts != AV_NOPTS_VALUE) {
            packet.dts += track.Shift;
            packet.pts = packet.pts == AV_NOPTS_VALUE ? packet.pts : packet.pts + track.Shift;
        }
        const bool equalAllowed = (m_output->oformat->flags & AVFMT_TS_NONSTRICT) != 0;
        if (packet.dts != AV_NOPTS_VALUE && track.LastDts != AV_NOPTS_VALUE &&
            (packet.dts < track.LastDts || (packet.dts == track.LastDts && !equalAllowed))) {
            const std::int64_t next = track.LastDts + std::max<std::int64_t>(track.LastDuration, 1);
            track.Shift += next - packet.dts;
            packet.pts = packet.pts == AV_NOPTS_VALUE ? packet.pts : packet.pts + next - packet.dts;
            packet.dts = next;
        }
        if (packet.dts != AV_NOPTS_VALUE) {
            track.LastDts = packet.dts;
            track.LastDuration = packet.duration;
        }
    }

    // The FLAC muxer writes the STREAMINFO of the last packet that brings one over its header
    // at the end.
    static void CountFlacSamples(Track& track, AVPacket& packet, const AVStream& to) {
        constexpr int StreamInfoSize = 34;
        track.Samples += std::max<std::int64_t>(packet.duration, 0);
        if (to.codecpar->extradata_size < StreamInfoSize) {
            return;
        }
        std::uint8_t* info =
            av_packet_new_side_data(&packet, AV_PKT_DATA_NEW_EXTRADATA, StreamInfoSize);
        if (info != nullptr) {
            std::memcpy(info, to.codecpar->extradata, StreamInfoSize);
            SetStreamInfo(info, track.Samples);
        }
    }

    const TRepairInput& m_job;
    TMediaInput m_input;
    TLogSink m_sink;
    TLogScope m_scope;
    TDescriptorOutput m_target;
    std::unique_ptr<AVFormatContext, OutputDeleter> m_output;
    std::vector<Track> m_tracks;
    std::int64_t m_kept = 0;
    std::int64_t m_dropped = 0;
};

} // namespace

bool TRemuxRepair::Takes(const TRepairInput& input) const {
    TMediaInput media(input.Fd, input.Bytes.Size(), input.Stop);
    int code = 0;
    const AVInputFormat* demuxer = media.Recognise(input.Path, code);
    return demuxer != nullptr && MuxerOf(*demuxer, input.Path, nullptr) != nullptr;
}

TRepairAnswer TRemuxRepair::Repair(const TRepairInput& input, int out) {
    Remux remux(input, out);
    return remux.Run();
}
