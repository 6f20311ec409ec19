#pragma once

#include "repair/Mp4RebuildWindow.h"

#include <QtGlobal>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TMp4RebuildAudio;
class TMp4RebuildPictureOrder;
class TMp4RebuildReference;
struct TAccessUnit;

// Samples found in media data, in file order: one, or for samples of one size a run of Count.
struct TMp4RebuiltSamples {
    std::int64_t Offset = 0;
    std::uint32_t Size = 0;
    std::uint32_t Count = 1;
    bool Key = false;
    // Where an H.264 or HEVC picture is shown: its picture order count; 0 when unknown.
    std::int64_t Order = 0;
};

struct TMp4RebuildWalkResult {
    // For each of the reference's tracks, in its order.
    std::vector<std::vector<TMp4RebuiltSamples>> Tracks;
    // Whether each track's picture order counts were all read; false for a track without
    // pictures.
    std::vector<bool> OrdersRead;
    // Where the last whole sample ends.
    std::int64_t End = 0;
    // Damaged stretches skipped before a valid sample, and their bytes.
    std::int64_t Stretches = 0;
    std::int64_t SkippedBytes = 0;
    bool Stopped = false;
};

// Walks media data that lost its index from its start, sample by sample, deciding by the bytes
// at each place which of the reference's tracks a sample of starts there: a video access unit,
// an audio frame that decodes, or else a run of a fixed-size track up to where another track's
// sample starts. Damaged stretches are skipped to the next access unit; the walk ends where
// nothing valid follows, a sample cut by the end left out.
class TMp4RebuildWalk final {
public:
    // wholeEnd: the data ends with a whole sample (its size was declared), not cut off.
    TMp4RebuildWalk(TFileBytes& file, std::int64_t start, std::int64_t end, bool wholeEnd,
                    const TMp4RebuildReference& reference);
    ~TMp4RebuildWalk();
    Q_DISABLE_COPY_MOVE(TMp4RebuildWalk)

    // progress gets the bytes walked; a walk given a limit ends after it, or at the first
    // damaged stretch.
    TMp4RebuildWalkResult Walk(const std::atomic<bool>& stop,
                               const std::function<void(std::int64_t)>& progress,
                               std::int64_t limit = INT64_MAX);

private:
    struct Found {
        int Track = -1;
        std::int64_t Size = 0;
        std::uint32_t Count = 1;
        bool Key = false;
        bool Cut = false;
        std::int64_t FirstSlice = 0;
        std::int64_t FirstSliceSize = 0;
    };

    Found SampleAt(std::int64_t at, int previous);
    Found VideoAt(std::int64_t at);
    Found AudioAt(std::int64_t at);
    Found FixedAt(std::int64_t at, int previous);
    Found FixedRun(int track, std::int64_t at);
    bool OtherStarts(std::int64_t at);
    // The next place from from on where a sample starts; -1 when none does.
    std::int64_t Resync(std::int64_t from, const std::atomic<bool>& stop);
    std::int64_t ResyncOnAudio(std::int64_t from, const std::atomic<bool>& stop);
    void Add(const Found& found, std::int64_t at, TMp4RebuildWalkResult& result);

    TMp4RebuildWindow m_window;
    const std::int64_t m_start;
    const bool m_wholeEnd;
    const TMp4RebuildReference& m_reference;
    std::vector<int> m_video;
    std::vector<std::unique_ptr<TMp4RebuildAudio>> m_audio;
    std::vector<std::unique_ptr<TMp4RebuildPictureOrder>> m_orders;
};
