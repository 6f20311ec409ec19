#include "FfmpegOracle.h"
#include "RepairFixture.h"
#include "support/ReadWhole.h"

#include "MediaMaker.h"
#include "check/ByteOrder.h"

#include <QString>
#include <QStringList>
#include <algorithm>
#include <map>

// The recordings the index rebuild starts from: each kind holds the streams it names, the
// fragmented one a fragment a second, and chunked ones lay their media out a track at a time.

namespace {

struct StreamsCase {
    MediaKind Kind;
    // ffprobe's codec_name,codec_tag_string,width or sample_rate of each stream.
    const char* Streams;
};

class RecordingStreams : public RepairFixture, public ::testing::WithParamInterface<StreamsCase> {};

TEST_P(RecordingStreams, AreTheOnesTheKindNames) {
    const std::string path = Path("recording." + MediaExtension(GetParam().Kind));
    MakeMedia(path, GetParam().Kind, 2, MediaSettings{.Quick = true});
    EXPECT_EQ(Ffprobe(path, "stream=codec_name,codec_tag_string,width,sample_rate"),
              GetParam().Streams);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, RecordingStreams,
    ::testing::Values(StreamsCase{MediaKind::Mp4HevcAac, "hevc,hvc1,320\naac,mp4a,48000\n"},
                      StreamsCase{MediaKind::MovH264Pcm, "h264,avc1,320\npcm_s16le,sowt,48000\n"},
                      StreamsCase{MediaKind::Mp4H264, "h264,avc1,320\n"},
                      StreamsCase{MediaKind::Mp4Fragments, "h264,avc1,320\naac,mp4a,48000\n"}));

// The types of the file's top-level boxes, in order.
std::vector<std::string> TopLevelBoxes(const std::string& bytes) {
    std::vector<std::string> types;
    for (std::size_t at = 0; at + 8 <= bytes.size();) {
        const std::uint32_t size = Be32(reinterpret_cast<const unsigned char*>(bytes.data() + at));
        if (size < 8) {
            break;
        }
        types.push_back(bytes.substr(at + 4, 4));
        at += size;
    }
    return types;
}

using FragmentedRecording = RepairFixture;

TEST_F(FragmentedRecording, HasAnEmptyIndexThenAFragmentEachSecond) {
    MakeMedia(Path("fragments.mp4"), MediaKind::Mp4Fragments, 4, MediaSettings{.Quick = true});
    const std::vector<std::string> boxes = TopLevelBoxes(ReadWhole(Path("fragments.mp4")));
    ASSERT_GE(boxes.size(), 3u);
    EXPECT_EQ(boxes[0], "ftyp");
    EXPECT_EQ(boxes[1], "moov");
    EXPECT_EQ(std::count(boxes.begin(), boxes.end(), "moof"), 4);
    EXPECT_EQ(std::count(boxes.begin(), boxes.end(), "mdat"), 4);
}

struct ChunkCase {
    MediaKind Kind;
    double ChunkSeconds;
};

class ChunkedRecording : public RepairFixture, public ::testing::WithParamInterface<ChunkCase> {};

// Each run of one track's packets in the order they lie in the file: the track and the chunk
// its first packet's dts falls in. (A demuxer may split PCM into packets across the chunks'
// times, so only where a run begins tells its chunk.)
std::vector<std::pair<int, int>> ChunkRuns(const std::string& path, double chunkSeconds) {
    std::map<long long, std::pair<int, int>> chunkAt;
    // ffprobe gives each packet's stream_index, dts_time, pos.
    for (const QString& line :
         QString::fromStdString(Ffprobe(path, "packet=stream_index,dts_time,pos"))
             .split('\n', Qt::SkipEmptyParts)) {
        const QStringList fields = line.split(',');
        const int chunk = std::max(0, static_cast<int>(fields.value(1).toDouble() / chunkSeconds));
        chunkAt[fields.value(2).toLongLong()] = {fields.value(0).toInt(), chunk};
    }
    std::vector<std::pair<int, int>> runs;
    for (const auto& [position, trackAndChunk] : chunkAt) {
        if (runs.empty() || runs.back().first != trackAndChunk.first) {
            runs.push_back(trackAndChunk);
        }
    }
    return runs;
}

TEST_P(ChunkedRecording, LaysOutEachTrackInChunksOfTheGivenLength) {
    constexpr double Seconds = 4;
    const double chunkSeconds = GetParam().ChunkSeconds;
    const std::string path = Path("chunked." + MediaExtension(GetParam().Kind));
    MakeMedia(path, GetParam().Kind, Seconds,
              MediaSettings{.ChunkSeconds = chunkSeconds, .Quick = true});
    std::vector<std::pair<int, int>> expected;
    for (int chunk = 0; chunk < static_cast<int>(Seconds / chunkSeconds); ++chunk) {
        expected.insert(expected.end(), {{0, chunk}, {1, chunk}});
    }
    EXPECT_EQ(ChunkRuns(path, chunkSeconds), expected);
}

INSTANTIATE_TEST_SUITE_P(Lengths, ChunkedRecording,
                         ::testing::Values(ChunkCase{MediaKind::Mp4HevcAac, 1},
                                           ChunkCase{MediaKind::MovH264Pcm, 0.5},
                                           ChunkCase{MediaKind::Mp4H264Aac, 0.5}));

} // namespace
