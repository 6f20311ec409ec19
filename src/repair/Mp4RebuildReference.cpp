/*
 * Opens a whole MP4 or MOV as a reference and reads its tracks' sample tables. It also learns from
 * the reference's first samples what the samples of a damaged file should look like. Open checks
 * the file and calls Read. Read reads the tracks, then ReadChunks records the chunk layout and
 * which track's chunk follows which. ReadCodecs then opens the file through FFmpeg and gives each
 * track its kind, learning slice headers for video and first bytes for audio. The reference owns
 * its descriptor and the TFileBytes over it.
 */
#include "repair/Mp4RebuildReference.h"

#include "check/DecodeLog.h"
#include "check/FileBytes.h"
#include "check/MediaInput.h"
#include "repair/Mp4RebuildWindow.h"
#include "repair/Mp4Tables.h"

#include <algorithm>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

extern "C" {
#include <libavformat/avformat.h>
}

namespace {

// The sample runs of stts or ctts, a value for each of the first samples.
template <typename Value>
std::vector<Value> ExpandRuns(TFileBytes& file, const TMp4Box& box, std::uint64_t samples) {
    std::vector<Value> values;
    // Fields count from the start of the box's data, after its header: entry_count sits after
    // version and flags, and each 8-byte entry is a sample count and a value.
    const std::uint64_t entries = Mp4Field(file, box, 4, 4).value_or(0);
    for (std::uint64_t i = 0; i < entries && values.size() < samples; ++i) {
        const std::int64_t at = 8 + static_cast<std::int64_t>(i) * 8;
        const std::uint64_t count = Mp4Field(file, box, at, 4).value_or(0);
        // Read as signed 32 bits so negative ctts offsets stay negative in int64; for stts's
        // uint32 the bits come back unchanged.
        const auto value = static_cast<Value>(
            static_cast<std::int32_t>(Mp4Field(file, box, at + 4, 4).value_or(0)));
        // Each run adds its value count times, cut at the samples still wanted; runs that stop
        // short leave the vector shorter than samples.
        values.insert(values.end(), std::min<std::uint64_t>(count, samples - values.size()), value);
    }
    return values;
}

// The media time of the first edit that shows media; -1 without one.
std::int64_t FirstMediaTime(TFileBytes& file, const TMp4Box& elst) {
    // Version 1 has 64-bit segment duration and media time; each entry is those two plus a 4-byte
    // media rate, so entries take 12 or 20 bytes.
    const bool wide = Mp4Field(file, elst, 0, 1).value_or(0) == 1;
    const int field = wide ? 8 : 4;
    const std::uint64_t entries = Mp4Field(file, elst, 4, 4).value_or(0);
    for (std::uint64_t i = 0; i < entries; ++i) {
        const std::int64_t at = 8 + static_cast<std::int64_t>(i) * (2 * field + 4);
        const std::uint64_t time = Mp4Field(file, elst, at + field, field).value_or(0);
        // A media time of all ones marks an empty edit that shows no media, so it is skipped.
        if (time != (wide ? UINT64_MAX : UINT32_MAX)) {
            return static_cast<std::int64_t>(time);
        }
    }
    return -1;
}

std::uint32_t TrackId(TFileBytes& file, const TMp4Box& tkhd) {
    const bool wide = Mp4Field(file, tkhd, 0, 1).value_or(0) == 1;
    // track_ID follows version, flags, creation and modification times: byte 12 in version 0, byte
    // 20 with version 1's 64-bit times.
    return static_cast<std::uint32_t>(Mp4Field(file, tkhd, wide ? 20 : 12, 4).value_or(0));
}

bool CompressedAudio(AVCodecID codec) {
    for (const AVCodecID audio :
         {AV_CODEC_ID_AAC, AV_CODEC_ID_MP3, AV_CODEC_ID_MP2, AV_CODEC_ID_AC3, AV_CODEC_ID_EAC3}) {
        if (codec == audio) {
            return true;
        }
    }
    return false;
}

// The video tracks whose records these are: H.264's avcC, HEVC's hvcC, with the size of the
// NAL units' lengths.
bool VideoRecord(const AVCodecParameters& codec, TNalFormat& nal) {
    const unsigned char* record = codec.extradata;
    if (codec.codec_id == AV_CODEC_ID_H264 && codec.extradata_size >= 7 && record[0] == 1) {
        // The low two bits of avcC byte 4 (hvcC byte 21) give the length size minus one. The brace
        // init sets Hevc and LengthSize and resets every other field to its default.
        nal = {false, (record[4] & 3) + 1};
        return true;
    }
    if (codec.codec_id == AV_CODEC_ID_HEVC && codec.extradata_size >= 23 && record[0] == 1) {
        nal = {true, (record[21] & 3) + 1};
        return true;
    }
    return false;
}

// Chunks of these many lengths are a device's usual ones; the rest are the odd last chunk.
constexpr std::size_t CommonChunkLengths = 4;

// The keys of the counts, the most frequent first, at most count of them.
std::vector<std::int64_t> MostFrequent(const std::map<std::int64_t, std::uint64_t>& counts,
                                       std::size_t count) {
    std::vector<std::pair<std::uint64_t, std::int64_t>> ranked;
    for (const auto& [key, times] : counts) {
        ranked.emplace_back(times, key);
    }
    // stable_sort keeps ties in ascending key order, as the map gave them.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<std::int64_t> keys;
    for (std::size_t i = 0; i < ranked.size() && i < count; ++i) {
        keys.push_back(ranked[i].second);
    }
    return keys;
}

// Where the first count samples of the table lie, and their sizes, in decode order.
void ForFirstSamples(TFileBytes& file, const TMp4Box& stbl, std::uint64_t count,
                     const std::function<void(std::int64_t, std::int64_t)>& visit) {
    const TMp4SampleSizes sizes(file, stbl);
    std::uint64_t seen = 0;
    // Returning false once count samples were seen asks the chunk walk to stop; a sample with no
    // size counts as 0 bytes, so the next one starts at the same place.
    ForEachMp4Chunk(file, stbl, [&](const TMp4Chunk& chunk) {
        std::int64_t at = chunk.Start;
        for (std::uint64_t i = 0; i < chunk.Samples && seen < count; ++i, ++seen) {
            const auto size =
                static_cast<std::int64_t>(sizes.Size(chunk.FirstSample + i).value_or(0));
            visit(at, size);
            at += size;
        }
        return seen < count;
    });
}

} // namespace

void TMp4RebuildTrack::ParametersDeleter::operator()(AVCodecParameters* parameters) const {
    avcodec_parameters_free(&parameters);
}

std::unique_ptr<TMp4RebuildReference> TMp4RebuildReference::Open(const std::string& path) {
    // O_NONBLOCK keeps the open from waiting on a FIFO or device, which the S_ISREG test then
    // rejects.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    struct stat status {};
    if (fd < 0 || ::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        if (fd >= 0) {
            ::close(fd);
        }
        return nullptr;
    }
    std::unique_ptr<TMp4RebuildReference> reference(
        new TMp4RebuildReference(path, fd, status.st_size));
    // When Read fails, the reference is destroyed here and its descriptor closed.
    return reference->Read() ? std::move(reference) : nullptr;
}

TMp4RebuildReference::TMp4RebuildReference(std::string path, int fd, std::int64_t size)
    : m_path(std::move(path)), m_fd(fd), m_bytes(std::make_unique<TFileBytes>(fd, size)) {}

TMp4RebuildReference::~TMp4RebuildReference() {
    // The bytes reader goes first because it reads through m_fd.
    m_bytes.reset();
    ::close(m_fd);
}

bool TMp4RebuildReference::Read() {
    TFileBytes& file = *m_bytes;
    const TMp4TopLevel top = ReadMp4TopLevel(file);
    // An mvex means the movie is fragmented, and its samples are not all in moov's tables.
    if (!top.Moov || Mp4Child(file, *top.Moov, Mp4Type("mvex"))) {
        return false;
    }
    m_moov = *top.Moov;
    // ftyp counts only as the file's first box and only when it lies wholly in the file; without
    // it, brand and file type stay empty.
    if (const std::optional<TMp4Box> first = ReadMp4Box(file, 0, file.Size());
        first && first->Type == Mp4Type("ftyp") && first->End <= file.Size()) {
        m_brand = static_cast<std::uint32_t>(Mp4Field(file, *first, 0, 4).value_or(0));
        m_fileType = Mp4RawBox(file, *first);
    }
    const std::optional<TMp4Box> mvhd = Mp4Child(file, m_moov, Mp4Type("mvhd"));
    m_movieScale = mvhd ? HeaderTimeScale(file, *mvhd).value_or(0) : 0;
    for (const TMp4Box& box : Mp4Children(file, m_moov)) {
        TMp4RebuildTrack track;
        // One unreadable trak rejects the whole reference; boxes other than trak are ignored.
        if (box.Type == Mp4Type("trak") && !ReadTrack(box, track)) {
            return false;
        }
        if (box.Type == Mp4Type("trak")) {
            m_tracks.push_back(std::move(track));
        }
    }
    if (m_movieScale == 0 || m_tracks.empty() || !ReadChunks()) {
        return false;
    }
    ReadCodecs();
    return true;
}

bool TMp4RebuildReference::ReadTrack(const TMp4Box& trak, TMp4RebuildTrack& track) {
    TFileBytes& file = *m_bytes;
    const std::optional<TMp4Box> tkhd = Mp4Child(file, trak, Mp4Type("tkhd"));
    const std::optional<TMp4Box> mdhd = Mp4Path(file, trak, {"mdia", "mdhd"});
    const std::optional<TMp4Box> hdlr = Mp4Path(file, trak, {"mdia", "hdlr"});
    const std::optional<TMp4Box> stbl = Mp4Path(file, trak, {"mdia", "minf", "stbl"});
    const std::optional<TMp4Box> minf = Mp4Path(file, trak, {"mdia", "minf"});
    if (!tkhd || !mdhd || !hdlr || !stbl || !Mp4SelfContained(file, *minf)) {
        return false;
    }
    track.Trak = trak;
    track.Stbl = *stbl;
    track.Id = TrackId(file, *tkhd);
    track.Handler = static_cast<std::uint32_t>(Mp4Field(file, *hdlr, 8, 4).value_or(0));
    track.MediaScale = HeaderTimeScale(file, *mdhd).value_or(0);
    track.Samples = TMp4SampleSizes(file, *stbl).Count();
    if (const std::optional<TMp4Box> stsz = Mp4Child(file, *stbl, Mp4Type("stsz"))) {
        // A nonzero sample_size in stsz means every sample has that size.
        track.FixedSize = Mp4Field(file, *stsz, 4, 4).value_or(0);
    }
    if (const std::optional<TMp4Box> stts = Mp4Child(file, *stbl, Mp4Type("stts"))) {
        track.Durations = ExpandRuns<std::uint32_t>(file, *stts, track.Samples);
    }
    if (const std::optional<TMp4Box> ctts = Mp4Child(file, *stbl, Mp4Type("ctts"))) {
        track.CompositionOffsets = ExpandRuns<std::int64_t>(file, *ctts, track.Samples);
    }
    track.SyncTable = Mp4Child(file, *stbl, Mp4Type("stss")).has_value();
    // Only empty tracks get a kind here; the rest get theirs in ReadCodecs.
    if (track.Samples == 0) {
        track.Kind = TMp4RebuildKind::Empty;
    }
    if (const std::optional<TMp4Box> elst = Mp4Path(file, trak, {"edts", "elst"})) {
        track.EditMediaTime = FirstMediaTime(file, *elst);
    }
    // Rejects a track whose stts covers fewer samples than its sizes count.
    return track.MediaScale != 0 && track.Durations.size() == track.Samples;
}

// Every chunk lies in the file; which track's chunk follows which.
bool TMp4RebuildReference::ReadChunks() {
    TFileBytes& file = *m_bytes;
    std::vector<std::pair<std::int64_t, int>> chunks;
    // inside is shared by all tracks: once a chunk lies outside the file, every later track's walk
    // stops at its first chunk, and Read fails.
    bool inside = true;
    for (std::size_t t = 0; t < m_tracks.size(); ++t) {
        TMp4RebuildTrack& track = m_tracks[t];
        std::map<std::int64_t, std::uint64_t> lengths;
        ForEachMp4Chunk(file, track.Stbl, [&](const TMp4Chunk& chunk) {
            inside = inside && chunk.Start >= 0 && chunk.Start + chunk.Bytes <= file.Size();
            track.LongestChunk = std::max(track.LongestChunk, chunk.Bytes);
            ++lengths[chunk.Bytes];
            chunks.emplace_back(chunk.Start, static_cast<int>(t));
            return inside;
        });
        track.ChunkLengths = MostFrequent(lengths, CommonChunkLengths);
    }
    // Sorted by file offset, the chunks give counts of each track pair in file order. For tracks
    // 0,1,0,1, m_follows gets (-1,0)=1, (0,1)=2 and (1,0)=1, with -1 standing for the file's
    // start.
    std::sort(chunks.begin(), chunks.end());
    int previous = -1;
    for (const auto& chunk : chunks) {
        ++m_follows[{previous, chunk.second}];
        previous = chunk.second;
    }
    return inside;
}

// The codecs as FFmpeg reads the sample entries, matched to the tracks by their ID.
void TMp4RebuildReference::ReadCodecs() {
    // The stop flag is never set, so the media input reads to completion.
    const std::atomic<bool> stop{false};
    TLogSink log;
    const TLogScope scope(log);
    TMediaInput media(m_fd, m_bytes->Size(), stop);
    int code = 0;
    if (media.Open(m_path, code) != TMediaInput::Opened::Yes) {
        return;
    }
    const AVFormatContext* container = media.Container();
    for (unsigned i = 0; i < container->nb_streams; ++i) {
        const AVCodecParameters& codec = *container->streams[i]->codecpar;
        const auto found = std::find_if(m_tracks.begin(), m_tracks.end(), [&](const auto& track) {
            // Streams are matched to traks by FFmpeg's stream id against tkhd's track_ID; streams
            // with no matching track are skipped.
            return track.Id == static_cast<std::uint32_t>(container->streams[i]->id);
        });
        if (found == m_tracks.end()) {
            continue;
        }
        TMp4RebuildTrack& track = *found;
        track.Parameters.reset(avcodec_parameters_alloc());
        avcodec_parameters_copy(track.Parameters.get(), &codec);
        track.Configuration.assign(reinterpret_cast<const char*>(codec.extradata),
                                   static_cast<std::size_t>(std::max(codec.extradata_size, 0)));
        // Empty tracks keep their parameters and configuration but get no other kind.
        if (track.Samples == 0) {
            continue;
        }
        if (VideoRecord(codec, track.Nal)) {
            track.Kind = TMp4RebuildKind::Video;
            // No NAL unit is longer than a chunk of the reference's by much.
            track.Nal.LongestNal = std::max<std::int64_t>(2 * track.LongestChunk, 1 << 18);
            LearnSlices(track);
        } else if (track.FixedSize != 0) {
            track.Kind = TMp4RebuildKind::Fixed;
        } else if (CompressedAudio(codec.codec_id)) {
            track.Kind = TMp4RebuildKind::Audio;
            LearnFirstBytes(track);
        }
    }
}

// Whether the reference's pictures end with their first slice, read from its first samples,
// and which headers its slices have; a track whose samples are no access units cannot be
// walked.
void TMp4RebuildReference::LearnSlices(TMp4RebuildTrack& track) {
    TMp4RebuildWindow window(*m_bytes, m_bytes->Size());
    TNalFormat oneSlice = track.Nal;
    oneSlice.AfterFirstSlice = false;
    bool units = true;
    bool single = true;
    ForFirstSamples(*m_bytes, track.Stbl, 64, [&](std::int64_t at, std::int64_t size) {
        // A sample is alone when its first access unit, ended at the first slice, spans the whole
        // sample; units stays true only if each sample is an access unit read one way or the
        // other.
        const bool alone = FindAccessUnit(window, at, oneSlice).Size == size;
        single = single && alone;
        units = units && (alone || FindAccessUnit(window, at, track.Nal).Size == size);
    });
    // If even one of the first 64 samples needs more than its first slice, every sample is walked
    // past the first slice.
    track.Nal.AfterFirstSlice = !single;
    if (!units) {
        track.Kind = TMp4RebuildKind::Unknown;
    }
    // Enough pictures for every kind a device writes, from the first minutes.
    std::bitset<256> headers;
    // SliceHeaders is still all set during this walk, so no slice is turned away while its header
    // bytes are gathered; the walk in a sample stops at its first invalid or cut NAL unit.
    ForFirstSamples(*m_bytes, track.Stbl, 4096, [&](std::int64_t at, std::int64_t size) {
        AddSliceHeaders(window, at, size, track.Nal, headers);
    });
    track.Nal.SliceHeaders = headers;
}

// The first bytes the reference's audio frames begin with (the syntax element that opens an
// AAC frame, an MP3 or AC-3 frame's sync), their last bit left out.
void TMp4RebuildReference::LearnFirstBytes(TMp4RebuildTrack& track) {
    // Only the first byte of each of the first 256 samples, shifted right by one, is recorded.
    ForFirstSamples(*m_bytes, track.Stbl, 256, [&](std::int64_t at, std::int64_t) {
        unsigned char first = 0;
        if (m_bytes->Read(at, &first, 1)) {
            track.FirstBytes.set(first >> 1);
        }
    });
}

bool TMp4RebuildReference::Walkable() const {
    // One track of Unknown kind makes the whole reference unwalkable.
    return std::none_of(m_tracks.begin(), m_tracks.end(), [](const TMp4RebuildTrack& track) {
        return track.Kind == TMp4RebuildKind::Unknown;
    });
}

std::uint64_t TMp4RebuildReference::Follows(int from, int to) const {
    // A pair never seen in file order counts 0.
    const auto found = m_follows.find({from, to});
    return found == m_follows.end() ? 0 : found->second;
}
