#pragma once

#include "check/Mp4Boxes.h"
#include "repair/Mp4RebuildNal.h"

#include <QtGlobal>
#include <bitset>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct AVCodecParameters;
class TFileBytes;

// How the samples of a track are found in media data that lost its index.
enum class TMp4RebuildKind {
    // The reference holds no samples of the track; it stays without any.
    Empty,
    // H.264 or HEVC access units, by their NAL units.
    Video,
    // Compressed audio frames, measured by FFmpeg's decoder.
    Audio,
    // Samples of one size (PCM, many metadata tracks), in runs between other tracks' samples.
    Fixed,
    // Samples the walk cannot find.
    Unknown,
};

// What a recording's index says of one of its tracks.
struct TMp4RebuildTrack {
    struct ParametersDeleter {
        void operator()(AVCodecParameters* parameters) const;
    };

    TMp4Box Trak;
    TMp4Box Stbl;
    std::uint32_t Id = 0;
    std::uint32_t Handler = 0;
    TMp4RebuildKind Kind = TMp4RebuildKind::Unknown;
    TNalFormat Nal;
    // The decoder configuration record (avcC, hvcC) or the audio decoder's configuration.
    std::string Configuration;
    std::unique_ptr<AVCodecParameters, ParametersDeleter> Parameters;
    // Audio: the first bytes of the reference's frames, by their first seven bits.
    std::bitset<128> FirstBytes;
    std::uint64_t FixedSize = 0;
    std::uint64_t Samples = 0;
    std::uint32_t MediaScale = 0;
    // Each sample's duration (stts) and composition offset (ctts, empty without one).
    std::vector<std::uint32_t> Durations;
    std::vector<std::int64_t> CompositionOffsets;
    bool SyncTable = false;
    // The media time of the first edit that shows media, -1 without one.
    std::int64_t EditMediaTime = -1;
    // The longest run of the track's samples in one place, in bytes.
    std::int64_t LongestChunk = 0;
    // The lengths in bytes of its chunks, the most frequent first: a device writes a track's
    // chunks alike.
    std::vector<std::int64_t> ChunkLengths;
};

// A whole MP4 or MOV recording whose index a file that lost its own is rebuilt from: its
// tracks, sample entries, timing and the order its tracks' chunks follow each other in.
class TMp4RebuildReference final {
public:
    // Null when the file cannot be read or is not an MP4/MOV whose index is whole and whose
    // samples all lie in it.
    static std::unique_ptr<TMp4RebuildReference> Open(const std::string& path);
    ~TMp4RebuildReference();
    Q_DISABLE_COPY_MOVE(TMp4RebuildReference)

    const std::string& Path() const { return m_path; }
    TFileBytes& Bytes() { return *m_bytes; }
    const TMp4Box& Moov() const { return m_moov; }
    // ftyp's major brand, 0 without ftyp; the whole box, empty without one.
    std::uint32_t Brand() const { return m_brand; }
    const std::string& FileType() const { return m_fileType; }
    std::uint32_t MovieScale() const { return m_movieScale; }
    const std::vector<TMp4RebuildTrack>& Tracks() const { return m_tracks; }
    // Whether every track with samples can be walked.
    bool Walkable() const;
    // How often a chunk of track to follows one of track from in the reference (-1: the start).
    std::uint64_t Follows(int from, int to) const;

private:
    TMp4RebuildReference(std::string path, int fd, std::int64_t size);
    bool Read();
    bool ReadTrack(const TMp4Box& trak, TMp4RebuildTrack& track);
    bool ReadChunks();
    void ReadCodecs();
    void LearnSlices(TMp4RebuildTrack& track);
    void LearnFirstBytes(TMp4RebuildTrack& track);

    const std::string m_path;
    const int m_fd;
    std::unique_ptr<TFileBytes> m_bytes;
    TMp4Box m_moov;
    std::uint32_t m_brand = 0;
    std::string m_fileType;
    std::uint32_t m_movieScale = 0;
    std::vector<TMp4RebuildTrack> m_tracks;
    std::map<std::pair<int, int>, std::uint64_t> m_follows;
};
