/*
 * Walks the damaged media data from a start offset to an end, recording each sample it finds under
 * its reference track. At each position it tries, in order, a video access unit, an audio frame,
 * then a run of fixed-size samples. The constructor builds per-track helpers, indexed by track:
 * picture order readers for video, and frame finders for audio tracks that have decoder
 * parameters. When nothing matches, Resync looks for the next place an access unit, or two audio
 * frames in a row, begins, and counts the bytes skipped. A Cut ends the walk. Each track's
 * OrdersRead stays true only while every count reads.
 */
#include "repair/Mp4RebuildWalk.h"

#include "repair/Mp4RebuildAudio.h"
#include "repair/Mp4RebuildNal.h"
#include "repair/Mp4RebuildPictureOrder.h"
#include "repair/Mp4RebuildReference.h"

#include <algorithm>

namespace {

// How often the walk says how far it is.
constexpr std::int64_t ProgressStep = 4 << 20;
// What a resync reads at once.
constexpr std::size_t ScanBlock = 1 << 20;
// More than a NAL unit's length and header.
constexpr std::size_t HeaderMargin = 16;

} // namespace

// m_audio and m_orders get one entry for every track, left null where the track has no helper, so
// a track's index reaches its helper directly.
TMp4RebuildWalk::TMp4RebuildWalk(TFileBytes& file, std::int64_t start, std::int64_t end,
                                 bool wholeEnd, const TMp4RebuildReference& reference)
    : m_window(file, end), m_start(start), m_wholeEnd(wholeEnd), m_reference(reference) {
    const std::vector<TMp4RebuildTrack>& tracks = reference.Tracks();
    for (std::size_t t = 0; t < tracks.size(); ++t) {
        const TMp4RebuildTrack& track = tracks[t];
        m_audio.emplace_back();
        m_orders.emplace_back();
        if (track.Kind == TMp4RebuildKind::Video) {
            m_video.push_back(static_cast<int>(t));
            m_orders.back() = TMp4RebuildPictureOrder::Create(track.Nal.Hevc, track.Configuration);
        }
        if (track.Kind == TMp4RebuildKind::Audio && track.Parameters) {
            m_audio.back() =
                std::make_unique<TMp4RebuildAudio>(*track.Parameters, track.LongestChunk);
        }
    }
}

TMp4RebuildWalk::~TMp4RebuildWalk() = default;

TMp4RebuildWalkResult TMp4RebuildWalk::Walk(const std::atomic<bool>& stop,
                                            const std::function<void(std::int64_t)>& progress,
                                            std::int64_t limit) {
    TMp4RebuildWalkResult result;
    result.Tracks.resize(m_reference.Tracks().size());
    for (const auto& order : m_orders) {
        result.OrdersRead.push_back(order != nullptr);
    }
    // A limit of INT64_MAX means the whole window; otherwise the walk stops limit bytes past the
    // start.
    const std::int64_t end = std::min(m_window.End(), limit == INT64_MAX ? limit : m_start + limit);
    std::int64_t at = m_start;
    std::int64_t reported = at;
    int previous = -1;
    while (at < end && !stop.load(std::memory_order_relaxed)) {
        const Found found = SampleAt(at, previous);
        if (found.Cut) {
            break;
        }
        if (found.Track < 0) {
            // Only an unlimited walk resyncs; a limited one ends at the first place where no
            // sample matches.
            const std::int64_t next = limit == INT64_MAX ? Resync(at + 1, stop) : -1;
            if (next < 0) {
                break;
            }
            ++result.Stretches;
            result.SkippedBytes += next - at;
            at = next;
            // previous is reset so that, after a gap, FixedAt tries every fixed-size track.
            previous = -1;
            continue;
        }
        Add(found, at, result);
        at += found.Size;
        previous = found.Track;
        // Progress is reported about every 4 MiB walked, counted from the start.
        if (progress && at - reported >= ProgressStep) {
            reported = at;
            progress(at - m_start);
        }
    }
    result.End = at;
    // stop is read once more after the loop, so a stop set as the walk reached its end still
    // counts as stopped.
    result.Stopped = stop.load();
    return result;
}

void TMp4RebuildWalk::Add(const Found& found, std::int64_t at, TMp4RebuildWalkResult& result) {
    // Each sample's size is the found size divided by its count; FixedRun only returns whole
    // multiples of the track's fixed size.
    TMp4RebuiltSamples samples{at, static_cast<std::uint32_t>(found.Size / found.Count),
                               found.Count, found.Key, 0};
    if (TMp4RebuildPictureOrder* order = m_orders[static_cast<std::size_t>(found.Track)].get()) {
        std::size_t available = 0;
        // At most SliceHeaderBytes of the first slice are read, fewer when the slice is shorter. A
        // null pointer means no count.
        const unsigned char* slice =
            m_window.Bytes(found.FirstSlice,
                           std::min(static_cast<std::size_t>(found.FirstSliceSize),
                                    TMp4RebuildPictureOrder::SliceHeaderBytes),
                           available);
        const std::optional<std::int64_t> count =
            slice == nullptr ? std::nullopt : order->Next(slice, available);
        // A count that cannot be read is stored as 0. It also turns the track's OrdersRead off for
        // the whole walk, so its offsets then come from the reference's pattern.
        samples.Order = count.value_or(0);
        result.OrdersRead[static_cast<std::size_t>(found.Track)] =
            result.OrdersRead[static_cast<std::size_t>(found.Track)] && count.has_value();
    }
    result.Tracks[static_cast<std::size_t>(found.Track)].push_back(samples);
}

TMp4RebuildWalk::Found TMp4RebuildWalk::SampleAt(std::int64_t at, int previous) {
    const Found video = VideoAt(at);
    // A Cut found while looking for video ends the walk before audio or fixed-size samples are
    // tried. When nothing matches, the video result is returned, with track -1 and no Cut.
    if (video.Track >= 0 || video.Cut) {
        return video;
    }
    const Found audio = AudioAt(at);
    if (audio.Track >= 0) {
        return audio;
    }
    const Found fixed = FixedAt(at, previous);
    if (fixed.Track >= 0) {
        return fixed;
    }
    return video;
}

TMp4RebuildWalk::Found TMp4RebuildWalk::VideoAt(std::int64_t at) {
    Found found;
    // The first video track whose NAL format finds a unit wins. A Cut from any of them is kept
    // when none finds one.
    for (const int track : m_video) {
        const TAccessUnit unit =
            FindAccessUnit(m_window, at, m_reference.Tracks()[static_cast<std::size_t>(track)].Nal);
        if (unit.Size > 0) {
            return {track, unit.Size, 1, unit.Key, false, unit.FirstSlice, unit.FirstSliceSize};
        }
        found.Cut = found.Cut || unit.Cut;
    }
    return found;
}

bool TMp4RebuildWalk::OtherStarts(std::int64_t at) {
    // The window's end counts as a start only when the data ends whole. Elsewhere, only a video
    // access unit starting there counts; audio frames are not checked.
    if (at == m_window.End()) {
        return m_wholeEnd;
    }
    return std::any_of(m_video.begin(), m_video.end(), [&](int track) {
        return FindAccessUnit(m_window, at,
                              m_reference.Tracks()[static_cast<std::size_t>(track)].Nal)
                   .Size > 0;
    });
}

TMp4RebuildWalk::Found TMp4RebuildWalk::AudioAt(std::int64_t at) {
    const auto others = [this](std::int64_t offset) { return OtherStarts(offset); };
    std::size_t available = 0;
    const unsigned char* first = m_window.Bytes(at, 1, available);
    for (std::size_t t = 0; t < m_audio.size() && first != nullptr; ++t) {
        // The first byte's top seven bits pick a bit of FirstBytes; for example, 0xFF tests bit
        // 127. Tracks whose frames never began with such a byte are skipped without calling the
        // decoder. Audio frames are always marked as key samples.
        if (m_audio[t] && m_reference.Tracks()[t].FirstBytes.test(*first >> 1)) {
            if (const std::int64_t length = m_audio[t]->FrameAt(m_window, at, others)) {
                return {static_cast<int>(t), length, 1, true};
            }
        }
    }
    return {};
}

// The fixed-size tracks in the order the reference's chunks make likely after previous.
TMp4RebuildWalk::Found TMp4RebuildWalk::FixedAt(std::int64_t at, int previous) {
    const std::vector<TMp4RebuildTrack>& tracks = m_reference.Tracks();
    std::vector<std::pair<std::uint64_t, int>> likely;
    for (std::size_t t = 0; t < tracks.size(); ++t) {
        const std::uint64_t follows = m_reference.Follows(previous, static_cast<int>(t));
        // After a gap (previous -1), every fixed-size track is tried. Otherwise, only the tracks
        // whose chunks followed previous's chunks in the reference are tried.
        if (tracks[t].Kind == TMp4RebuildKind::Fixed && (follows > 0 || previous < 0)) {
            likely.emplace_back(follows, static_cast<int>(t));
        }
    }
    // Sorting in reverse tries the most frequent successor first, and ties go to the higher track
    // index.
    std::sort(likely.rbegin(), likely.rend());
    for (const auto& [follows, track] : likely) {
        const Found run = FixedRun(track, at);
        if (run.Track >= 0) {
            return run;
        }
    }
    return {};
}

// A run of the track's samples up to where another track's sample starts: of a length the
// reference's chunks have, else the first place within twice its longest; or up to the end of
// the data. The reference's lengths come first, as samples such as PCM may hold bytes that
// look like the start of a picture.
TMp4RebuildWalk::Found TMp4RebuildWalk::FixedRun(int track, std::int64_t at) {
    const TMp4RebuildTrack& reference = m_reference.Tracks()[static_cast<std::size_t>(track)];
    const auto size = static_cast<std::int64_t>(reference.FixedSize);
    const std::int64_t longest = std::max(2 * reference.LongestChunk, size);
    const std::int64_t left = m_window.End() - at;
    // For example, with FixedSize 4 and ChunkLengths 4096 and 2048, the run tries 4096, then 2048,
    // then 4, 8 and so on up to twice the longest chunk.
    for (const std::int64_t length : reference.ChunkLengths) {
        if (length % size == 0 && length <= left && OtherStarts(at + length)) {
            return {track, length, static_cast<std::uint32_t>(length / size), true};
        }
    }
    for (std::int64_t length = size; length <= std::min(longest, left); length += size) {
        if (OtherStarts(at + length)) {
            return {track, length, static_cast<std::uint32_t>(length / size), true};
        }
    }
    // When the remaining data is no longer than the longest allowed run, the run takes every whole
    // sample left. For example, 10 bytes left of 4-byte samples gives 8.
    if (left <= longest && left >= size) {
        const std::int64_t length = left / size * size;
        return {track, length, static_cast<std::uint32_t>(length / size), true};
    }
    return {};
}

std::int64_t TMp4RebuildWalk::Resync(std::int64_t from, const std::atomic<bool>& stop) {
    if (m_video.empty()) {
        return ResyncOnAudio(from, stop);
    }
    // Only the first video track's NAL format is scanned for. Each candidate MayBeginAccessUnit
    // finds must still be confirmed by VideoAt.
    const TNalFormat& nal = m_reference.Tracks()[static_cast<std::size_t>(m_video.front())].Nal;
    for (std::int64_t at = from; at < m_window.End() && !stop.load(std::memory_order_relaxed);) {
        std::size_t available = 0;
        const unsigned char* bytes = m_window.Bytes(at, ScanBlock, available);
        // A start that the block's end cuts is looked at from the next block.
        const bool last = at + static_cast<std::int64_t>(available) >= m_window.End();
        // Outside the window's last block, the final HeaderMargin bytes are not scanned. The next
        // block starts at those bytes, so a start split across two blocks is still seen.
        const std::size_t scan = last ? available : available - HeaderMargin;
        std::size_t i = 0;
        const std::int64_t left = m_window.End() - at;
        while (i < scan && !MayBeginAccessUnit(bytes + i, available - i,
                                               left - static_cast<std::int64_t>(i), nal)) {
            ++i;
        }
        at += static_cast<std::int64_t>(i);
        if (i < scan && VideoAt(at).Track >= 0) {
            return at;
        }
        // A rejected candidate is stepped past by one byte. When no candidate was found, at has
        // already moved by scan bytes.
        at += i < scan ? 1 : 0;
    }
    return -1;
}

// Without video, a place where two audio frames follow each other.
std::int64_t TMp4RebuildWalk::ResyncOnAudio(std::int64_t from, const std::atomic<bool>& stop) {
    // Tries every byte. A place counts only when the frame found there is followed straight away
    // by another frame of the same track.
    for (std::int64_t at = from; at < m_window.End() && !stop.load(std::memory_order_relaxed);
         ++at) {
        const Found first = AudioAt(at);
        if (first.Track >= 0 && AudioAt(at + first.Size).Track == first.Track) {
            return at;
        }
    }
    return -1;
}
