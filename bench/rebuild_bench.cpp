// How much of a recording that lost its index (moov) repair brings back from a reference
// recording made with the same settings. The recordings are made with FFmpeg's libraries
// (H.264 + AAC, HEVC + AAC, H.264 + PCM in MOV, H.264 alone), their media data written in chunks
// of 1 s and 0.5 s of one track at a time, as cameras write it. Each damaged copy is the
// recording cut at a seeded random point in the second half of its media data, which takes the
// index at the end with it; every other copy also has the media data's size set to 0, as a
// recorder that never finished leaves it. Repair runs in process with the reference chosen.
// recovered_s/recorded_s: the seconds the repaired copies hold (their packets' times, read by
// libavformat) over the seconds whose samples lie whole before the cut, by the original's index.
// identical_frames: the repaired copies' decoded video frames that equal (MD5 of the planes) the
// original's frame at the same media time, over the frames whole before the cut.
// rebuild_mb_s: the damaged bytes over the rebuild's wall time (the repair strategy's pass, the
// checks before and after it not counted), the files being in the page cache.
// Usage: rebuild_bench [--full] [--seed N] [--kind h264+aac|hevc+aac|h264+pcm|h264]
//   default: recordings of 30 s and 2 min of every kind; --full adds 10 min.
// Last line: recovered_s/recorded_s=<ratio> identical_frames=<ratio> rebuild_mb_s=<n>

#include "MediaMaker.h"
#include "check/ByteOrder.h"
#include "check/ContentCheck.h"
#include "check/DecoderPointers.h"
#include "check/FileBytes.h"
#include "check/Mp4Boxes.h"
#include "check/gui/QtPictureCheck.h"
#include "platform/gui/LibJpeg.h"
#include "repair/FileRepair.h"
#include "ui/LanguageFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/md5.h>
}

namespace {

constexpr double ReferenceSeconds = 10;

struct Options {
    bool Full = false;
    unsigned Seed = 1;
    // Empty: every kind.
    std::string Kind;
};

Options ParseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--full") == 0) {
            options.Full = true;
        } else if (std::strcmp(argv[i], "--seed") == 0 && i + 1 < argc) {
            options.Seed = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
        } else if (std::strcmp(argv[i], "--kind") == 0 && i + 1 < argc) {
            options.Kind = argv[++i];
        } else {
            std::fprintf(stderr, "usage: rebuild_bench [--full] [--seed N] [--kind NAME]\n");
            std::exit(2);
        }
    }
    return options;
}

[[noreturn]] void Fail(const std::string& why) {
    std::fprintf(stderr, "rebuild_bench: %s\n", why.c_str());
    std::exit(1);
}

// One recording: its kind, length and the length of its chunks.
struct Recording {
    MediaKind Kind;
    const char* Name;
    double Seconds;
    double ChunkSeconds;
};

std::vector<Recording> Recordings(const Options& options) {
    const std::pair<MediaKind, const char*> kinds[] = {{MediaKind::Mp4H264Aac, "h264+aac"},
                                                       {MediaKind::Mp4HevcAac, "hevc+aac"},
                                                       {MediaKind::MovH264Pcm, "h264+pcm"},
                                                       {MediaKind::Mp4H264, "h264"}};
    std::vector<double> lengths = {30, 120};
    if (options.Full) {
        lengths.push_back(600);
    }
    std::vector<Recording> recordings;
    for (const double seconds : lengths) {
        for (const auto& [kind, name] : kinds) {
            if (!options.Kind.empty() && options.Kind != name) {
                continue;
            }
            recordings.push_back({kind, name, seconds, 1});
            // Video alone lies the same way whatever the chunks' length.
            if (kind != MediaKind::Mp4H264) {
                recordings.push_back({kind, name, seconds, 0.5});
            }
        }
    }
    return recordings;
}

struct InputDeleter {
    void operator()(AVFormatContext* format) const { avformat_close_input(&format); }
};
using Input = std::unique_ptr<AVFormatContext, InputDeleter>;

// mediaTimes: the times of the tracks' own media, no edit list applied.
Input OpenMedia(const QString& path, bool mediaTimes = false) {
    AVFormatContext* format = nullptr;
    AVDictionary* options = nullptr;
    if (mediaTimes) {
        av_dict_set(&options, "ignore_editlist", "1", 0);
    }
    const int opened = avformat_open_input(&format, path.toUtf8().constData(), nullptr, &options);
    av_dict_free(&options);
    if (opened < 0) {
        return nullptr;
    }
    Input input(format);
    if (avformat_find_stream_info(format, nullptr) < 0) {
        return nullptr;
    }
    return input;
}

// One demuxed packet: where it lies and the time it covers, in seconds.
struct PacketSpan {
    std::int64_t End = 0; // its last byte's offset + 1
    double Start = 0;
    double Finish = 0;
    bool Video = false;
};

std::vector<PacketSpan> Packets(const QString& path) {
    std::vector<PacketSpan> packets;
    const Input input = OpenMedia(path);
    if (!input) {
        return packets;
    }
    const PacketPtr packet(av_packet_alloc());
    while (av_read_frame(input.get(), packet.get()) >= 0) {
        const AVStream& stream = *input->streams[packet->stream_index];
        const std::int64_t time = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
        if (time != AV_NOPTS_VALUE) {
            const double base = av_q2d(stream.time_base);
            packets.push_back({packet->pos + packet->size, time * base,
                               (time + packet->duration) * base,
                               stream.codecpar->codec_type == AVMEDIA_TYPE_VIDEO});
        }
        av_packet_unref(packet.get());
    }
    return packets;
}

// The seconds from the first packet's start to the last one's end, of the packets that end at
// or before limit.
double Seconds(const std::vector<PacketSpan>& packets,
               std::int64_t limit = std::numeric_limits<std::int64_t>::max()) {
    double first = std::numeric_limits<double>::max();
    double last = std::numeric_limits<double>::lowest();
    for (const PacketSpan& packet : packets) {
        first = std::min(first, packet.Start);
        if (packet.End <= limit) {
            last = std::max(last, packet.Finish);
        }
    }
    return last > first ? last - first : 0;
}

std::int64_t VideoPackets(const std::vector<PacketSpan>& packets, std::int64_t limit) {
    return std::count_if(packets.begin(), packets.end(), [limit](const PacketSpan& packet) {
        return packet.Video && packet.End <= limit;
    });
}

using Md5 = std::array<std::uint8_t, 16>;

Md5 PictureHash(const AVFrame& frame) {
    const auto format = static_cast<AVPixelFormat>(frame.format);
    std::vector<std::uint8_t> planes(static_cast<std::size_t>(
        std::max(0, av_image_get_buffer_size(format, frame.width, frame.height, 1))));
    av_image_copy_to_buffer(planes.data(), static_cast<int>(planes.size()), frame.data,
                            frame.linesize, format, frame.width, frame.height, 1);
    Md5 hash{};
    av_md5_sum(hash.data(), planes.data(), planes.size());
    return hash;
}

// The decoder of the file's first video stream.
CodecPtr VideoDecoder(AVFormatContext& input, int& stream) {
    const AVCodec* codec = nullptr;
    stream = av_find_best_stream(&input, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (stream < 0) {
        return nullptr;
    }
    CodecPtr decoder(avcodec_alloc_context3(codec));
    avcodec_parameters_to_context(decoder.get(), input.streams[stream]->codecpar);
    decoder->thread_count = 0;
    if (avcodec_open2(decoder.get(), codec, nullptr) < 0) {
        return nullptr;
    }
    return decoder;
}

// Each decoded picture's hash by the microsecond it shows at.
using FramesByTime = std::map<std::int64_t, Md5>;

// Feeds one packet (none: the end) to the decoder and hashes the pictures that come out.
void DecodeInto(AVCodecContext& decoder, AVRational timeBase, const AVPacket* packet,
                AVFrame& frame, FramesByTime& hashes) {
    avcodec_send_packet(&decoder, packet);
    while (avcodec_receive_frame(&decoder, &frame) >= 0) {
        hashes[av_rescale_q(frame.best_effort_timestamp, timeBase, AV_TIME_BASE_Q)] =
            PictureHash(frame);
        av_frame_unref(&frame);
    }
}

// The hash of each decoded video frame by its time in the media: a copy's frame is compared with
// the original's that shows at the same time, so the B-frames a cut takes do not shift the rest.
FramesByTime FrameHashes(const QString& path) {
    FramesByTime hashes;
    const Input input = OpenMedia(path, true);
    int stream = -1;
    const auto decoder = input ? VideoDecoder(*input, stream) : nullptr;
    if (!decoder) {
        return hashes;
    }
    const AVRational timeBase = input->streams[stream]->time_base;
    const PacketPtr packet(av_packet_alloc());
    const FramePtr frame(av_frame_alloc());
    while (av_read_frame(input.get(), packet.get()) >= 0) {
        if (packet->stream_index == stream) {
            DecodeInto(*decoder, timeBase, packet.get(), *frame, hashes);
        }
        av_packet_unref(packet.get());
    }
    DecodeInto(*decoder, timeBase, nullptr, *frame, hashes);
    return hashes;
}

// The recording's media data box, from its top-level boxes.
TMp4Box MediaData(const QString& path) {
    const int fd = ::open(path.toUtf8().constData(), O_RDONLY | O_CLOEXEC);
    TFileBytes bytes(fd, QFileInfo(path).size());
    const TMp4TopLevel top = ReadMp4TopLevel(bytes);
    ::close(fd);
    if (top.MediaData.size() != 1) {
        Fail("the recording " + path.toStdString() + " has no single mdat");
    }
    return top.MediaData.front();
}

// Copies the recording's first cut bytes; unfinished: the media data's size says 0, as the
// muxer leaves it until the recording ends.
void WriteDamaged(const QString& original, const QString& damaged, std::int64_t cut,
                  std::int64_t mediaDataStart, bool unfinished) {
    QFile in(original);
    QFile out(damaged);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        Fail("cannot copy " + original.toStdString());
    }
    QByteArray bytes = in.read(cut);
    if (unfinished) {
        PutBigEndian(reinterpret_cast<unsigned char*>(bytes.data()) + mediaDataStart, 0, 4);
    }
    if (out.write(bytes) != bytes.size()) {
        Fail("cannot write " + damaged.toStdString());
    }
}

// A strategy that times the one it wraps: the rebuild's own pass over the file.
class TimedStrategy final : public TRepairStrategy {
public:
    TimedStrategy(std::unique_ptr<TRepairStrategy> inner, double& seconds)
        : m_inner(std::move(inner)), m_seconds(seconds) {}
    bool Takes(const TRepairInput& input) const override { return m_inner->Takes(input); }
    bool MendsWholeFiles() const override { return m_inner->MendsWholeFiles(); }
    TRepairAnswer Repair(const TRepairInput& input, int out) override {
        const auto start = std::chrono::steady_clock::now();
        TRepairAnswer answer = m_inner->Repair(input, out);
        m_seconds +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return answer;
    }

private:
    std::unique_ptr<TRepairStrategy> m_inner;
    double& m_seconds;
};

std::vector<std::unique_ptr<TRepairStrategy>> TimedStrategies(double& seconds) {
    std::vector<std::unique_ptr<TRepairStrategy>> timed;
    for (auto& strategy : CreateRepairStrategies()) {
        timed.push_back(std::make_unique<TimedStrategy>(std::move(strategy), seconds));
    }
    return timed;
}

constexpr double Mega = 1048576.0;

// One damaged copy: the recording it was cut from, where and how.
struct Case {
    Recording Of;
    QString Original;
    QString Damaged;
    std::int64_t Cut = 0;
    bool Unfinished = false;
};

// What the repair of one damaged copy came to.
struct Result {
    double Recorded = 0;
    double Recovered = 0;
    std::int64_t Frames = 0;
    std::int64_t Identical = 0;
    std::int64_t Bytes = 0;
    double RebuildSeconds = 0;
    std::string Refusal;
};

class Bench final {
public:
    Bench(const Options& options, const QDir& work)
        : m_options(options), m_work(work), m_pictures(m_jpeg), m_check(m_pictures),
          m_repair(m_check, TimedStrategies(m_strategySeconds)) {
        TLanguageFile(VELMORA_ENGLISH).TranslateMessages(m_texts);
    }

    Case Damage(const Recording& recording, int number);
    Result Repair(const Case& test);
    void Add(const Case& test, const Result& result);
    void PrintTotals() const;

private:
    QString Reference(const Recording& recording);
    static void CompareFrames(const Case& test, const QString& repaired, Result& result);

    const Options& m_options;
    const QDir& m_work;
    LibJpeg m_jpeg;
    TQtPictureCheck m_pictures;
    TContentCheck m_check;
    double m_strategySeconds = 0;
    TFileRepair m_repair;
    TMessageList m_texts = CreateMessageList();
    std::map<std::pair<MediaKind, double>, QString> m_references;
    Result m_total;
};

// One reference a kind and chunk length, recorded with the same settings as the recordings.
QString Bench::Reference(const Recording& recording) {
    QString& path = m_references[{recording.Kind, recording.ChunkSeconds}];
    if (path.isEmpty()) {
        path = m_work.filePath(QString("reference-%1.%2")
                                   .arg(m_references.size())
                                   .arg(QString::fromStdString(MediaExtension(recording.Kind))));
        MakeMedia(path.toStdString(), recording.Kind, ReferenceSeconds,
                  MediaSettings{.ChunkSeconds = recording.ChunkSeconds, .Quick = true});
    }
    return path;
}

Case Bench::Damage(const Recording& recording, int number) {
    const QString extension = QString::fromStdString(MediaExtension(recording.Kind));
    Case test{.Of = recording,
              .Original = m_work.filePath("recording." + extension),
              .Damaged = m_work.filePath(QString("damaged-%1.%2").arg(number).arg(extension))};
    MakeMedia(test.Original.toStdString(), recording.Kind, recording.Seconds,
              MediaSettings{.ChunkSeconds = recording.ChunkSeconds, .Quick = true});
    const TMp4Box mediaData = MediaData(test.Original);
    std::mt19937 random(m_options.Seed * 1000 + static_cast<unsigned>(number));
    const std::int64_t half = (mediaData.End - mediaData.DataStart) / 2;
    test.Cut =
        mediaData.DataStart + half + std::uniform_int_distribution<std::int64_t>(1, half)(random);
    test.Unfinished = number % 2 == 1;
    WriteDamaged(test.Original, test.Damaged, test.Cut, mediaData.Start, test.Unfinished);
    return test;
}

void Bench::CompareFrames(const Case& test, const QString& repaired, Result& result) {
    const FramesByTime before = FrameHashes(test.Original);
    for (const auto& [time, hash] : FrameHashes(repaired)) {
        const auto original = before.find(time);
        result.Identical += original != before.end() && original->second == hash;
    }
    result.Identical = std::min(result.Identical, result.Frames);
}

Result Bench::Repair(const Case& test) {
    const std::vector<PacketSpan> packets = Packets(test.Original);
    Result result;
    result.Recorded = Seconds(packets, test.Cut);
    result.Frames = VideoPackets(packets, test.Cut);
    const QString repaired = m_work.filePath(RepairedPrefix + QFileInfo(test.Damaged).fileName());
    const TRepairReferences references{Reference(test.Of).toStdString(), {}};
    const std::atomic<bool> stop{false};
    m_strategySeconds = 0;
    const TRepairOutcome outcome = m_repair.RepairFile(
        test.Damaged.toStdString(), repaired.toStdString(), stop, nullptr, references);
    if (outcome.Result != TRepairOutcome::Kind::Repaired &&
        outcome.Result != TRepairOutcome::Kind::PartlyRepaired) {
        result.Refusal = FillIn(m_texts.at(outcome.Refusal.Message), outcome.Refusal.Figures);
        return result;
    }
    result.Bytes = test.Cut;
    result.RebuildSeconds = m_strategySeconds;
    result.Recovered = Seconds(Packets(repaired));
    CompareFrames(test, repaired, result);
    QFile::remove(repaired);
    return result;
}

void Bench::Add(const Case& test, const Result& result) {
    std::printf("%-8s %4.0f s, %.1f s chunks, cut at %6.1f of %6.1f MB%s: ", test.Of.Name,
                test.Of.Seconds, test.Of.ChunkSeconds, test.Cut / Mega,
                QFileInfo(test.Original).size() / Mega, test.Unfinished ? ", mdat size 0" : "");
    if (result.Refusal.empty()) {
        std::printf("recovered %.2f of %.2f s, %lld of %lld frames identical, rebuilt in "
                    "%.3f s\n",
                    result.Recovered, result.Recorded, static_cast<long long>(result.Identical),
                    static_cast<long long>(result.Frames), result.RebuildSeconds);
    } else {
        std::printf("refused: %s\n", result.Refusal.c_str());
    }
    std::fflush(stdout);
    // More than was recorded is not more recovered.
    m_total.Recovered += std::min(result.Recovered, result.Recorded);
    m_total.Recorded += result.Recorded;
    m_total.Identical += result.Identical;
    m_total.Frames += result.Frames;
    m_total.Bytes += result.Bytes;
    m_total.RebuildSeconds += result.RebuildSeconds;
}

void Bench::PrintTotals() const {
    const auto ratio = [](double part, double whole) { return whole > 0 ? part / whole : 0.0; };
    std::printf("recovered_s/recorded_s=%.4f identical_frames=%.4f rebuild_mb_s=%.0f\n",
                ratio(m_total.Recovered, m_total.Recorded),
                ratio(static_cast<double>(m_total.Identical), static_cast<double>(m_total.Frames)),
                ratio(m_total.Bytes / Mega, m_total.RebuildSeconds));
}

// FFmpeg's own answer to a damaged copy: the first line of its error.
void PrintFfmpegAnswer(const QString& damaged) {
    const QString ffmpeg = QStandardPaths::findExecutable("ffmpeg");
    if (ffmpeg.isEmpty()) {
        return;
    }
    QProcess process;
    process.start(ffmpeg, {"-nostdin", "-v", "error", "-i", damaged, "-f", "null", "-"});
    process.waitForFinished(-1);
    const QByteArray error = process.readAllStandardError().trimmed();
    std::printf("ffmpeg on a damaged copy: %s\n",
                process.exitCode() == 0 ? "plays it" : error.left(error.indexOf('\n')).constData());
}

} // namespace

int main(int argc, char** argv) {
    const Options options = ParseOptions(argc, argv);
    // The content check's picture decoders need Qt Gui, never a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication application(argc, argv);
    QTemporaryDir workDir;
    const QDir work(workDir.path());
    try {
        Bench bench(options, work);
        int number = 0;
        for (const Recording& recording : Recordings(options)) {
            const Case test = bench.Damage(recording, ++number);
            if (number == 1) {
                PrintFfmpegAnswer(test.Damaged);
            }
            bench.Add(test, bench.Repair(test));
            QFile::remove(test.Original);
            QFile::remove(test.Damaged);
        }
        bench.PrintTotals();
    } catch (const std::exception& error) {
        Fail(error.what());
    }
    return 0;
}
