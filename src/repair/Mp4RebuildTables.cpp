/*
 * Builds one track's sample table boxes from the runs of samples the walk found and the reference
 * track's timing. RebuildTrackTables drives the work. It counts the samples and repeats the
 * reference's durations into stts runs. When the reference has ctts, it adds up decode times and
 * gets composition offsets, either from picture order counts through OffsetsFromOrder or by
 * cycling the reference's pattern. It then appends stss (only when the reference has one), stsz,
 * stsc and stco or co64. Runs are pairs of a count and a value that merge equal neighbours. Chunk
 * offsets are moved by shift to where the samples sit in the output.
 */
#include "repair/Mp4RebuildTables.h"

#include "check/ByteOrder.h"
#include "check/Mp4Boxes.h"
#include "repair/Mp4RebuildPictureOrder.h"
#include "repair/Mp4RebuildReference.h"
#include "repair/Mp4Tables.h"

#include <algorithm>
#include <numeric>

namespace {

using Runs = std::vector<std::pair<std::uint64_t, std::int64_t>>;

// A value equal to the last run's value only raises that run's count; for example, adding 5, 5 and
// 7 gives (2, 5) and (1, 7).
void AddToRuns(Runs& runs, std::int64_t value, std::uint64_t count = 1) {
    if (!runs.empty() && runs.back().second == value) {
        runs.back().first += count;
    } else {
        runs.emplace_back(count, value);
    }
}

// A full box of runs of a count and a value (stts, ctts).
std::string RunsBox(const char* type, const Runs& runs, int version) {
    // The version goes in the top byte of the full box header, and the flags stay 0.
    std::string payload;
    AppendBigEndian(payload, static_cast<std::uint64_t>(version) << 24, 4);
    AppendBigEndian(payload, runs.size(), 4);
    for (const auto& [count, value] : runs) {
        AppendBigEndian(payload, count, 4);
        // Only the low 32 bits are written, so a negative offset is stored as its two's
        // complement, which reads back as signed under version 1.
        AppendBigEndian(payload, static_cast<std::uint64_t>(value) & 0xFFFFFFFF, 4);
    }
    return Mp4BoxBytes(Mp4Type(type), payload);
}

// Sample numbers start at 1, and every sample of a Key run is listed. For example, runs of 1 key,
// 3 non-key and 1 key sample give entries 1 and 5.
std::string SyncBox(const std::vector<TMp4RebuiltSamples>& samples) {
    std::string table;
    std::uint64_t number = 1;
    std::uint64_t count = 0;
    for (const TMp4RebuiltSamples& run : samples) {
        for (std::uint32_t i = 0; run.Key && i < run.Count; ++i, ++count) {
            AppendBigEndian(table, number + i, 4);
        }
        number += run.Count;
    }
    // The four zero bytes are the version and flags.
    std::string payload(4, '\0');
    AppendBigEndian(payload, count, 4);
    return Mp4BoxBytes(Mp4Type("stss"), payload + table);
}

std::string SizeBox(const std::vector<TMp4RebuiltSamples>& samples, std::uint64_t total,
                    bool fixed) {
    std::string payload(4, '\0');
    const bool same =
        !samples.empty() && std::all_of(samples.begin(), samples.end(), [&](const auto& run) {
            return run.Size == samples.front().Size;
        });
    // Only a fixed-size track whose runs all share one size gets a single default size and no
    // per-sample table. Otherwise the default is 0 and every sample gets an entry.
    AppendBigEndian(payload, same && fixed ? samples.front().Size : 0, 4);
    AppendBigEndian(payload, total, 4);
    for (const TMp4RebuiltSamples& run : samples) {
        for (std::uint32_t i = 0; !(same && fixed) && i < run.Count; ++i) {
            AppendBigEndian(payload, run.Size, 4);
        }
    }
    return Mp4BoxBytes(Mp4Type("stsz"), payload);
}

// Samples that follow each other in the file form a chunk.
std::string ChunkBoxes(const std::vector<TMp4RebuiltSamples>& samples, std::int64_t shift) {
    std::vector<std::int64_t> offsets;
    Runs perChunk;
    std::string runs;
    std::uint64_t runCount = 0;
    // end starts at -1 so the first run always opens a chunk.
    std::int64_t end = -1;
    std::uint64_t inChunk = 0;
    const auto closeChunk = [&] {
        if (inChunk == 0) {
            return;
        }
        // stsc lists a chunk only where the samples-per-chunk count changes. At closing time,
        // offsets.size() is the closed chunk's 1-based number. For example, chunks of 4, 4 and 2
        // samples give (1, 4, 1) and (3, 2, 1).
        if (perChunk.empty() || perChunk.back().second != static_cast<std::int64_t>(inChunk)) {
            AppendBigEndian(runs, offsets.size(), 4);
            AppendBigEndian(runs, inChunk, 4);
            AppendBigEndian(runs, 1, 4);
            ++runCount;
        }
        AddToRuns(perChunk, static_cast<std::int64_t>(inChunk));
        inChunk = 0;
    };
    for (const TMp4RebuiltSamples& run : samples) {
        // A run that starts exactly where the previous one ended continues the same chunk.
        if (run.Offset != end) {
            closeChunk();
            offsets.push_back(run.Offset + shift);
        }
        inChunk += run.Count;
        end = run.Offset + static_cast<std::int64_t>(run.Size) * run.Count;
    }
    closeChunk();
    std::string stsc(4, '\0');
    AppendBigEndian(stsc, runCount, 4);
    // The offsets follow the runs, which the walk records at rising positions, so the last offset
    // is the largest and alone decides between 32 and 64 bits.
    const bool wide = !offsets.empty() && offsets.back() > static_cast<std::int64_t>(UINT32_MAX);
    std::string table(4, '\0');
    AppendBigEndian(table, offsets.size(), 4);
    for (const std::int64_t offset : offsets) {
        AppendBigEndian(table, static_cast<std::uint64_t>(offset), wide ? 8 : 4);
    }
    return Mp4BoxBytes(Mp4Type("stsc"), stsc + runs) +
           Mp4BoxBytes(Mp4Type(wide ? "co64" : "stco"), table);
}

// The composition offsets of the samples, and the shift that keeps them from going below 0.
Runs CompositionRuns(const TMp4RebuildTrack& reference,
                     const std::vector<TMp4RebuiltSamples>& samples, bool ordersRead,
                     const std::vector<std::int64_t>& decodeTimes, std::int64_t& shift) {
    Runs runs;
    const std::vector<std::int64_t>& pattern = reference.CompositionOffsets;
    // Without order counts, the reference's pattern is cycled by run index. For example, pattern
    // 2, 0, 1 gives 2, 0, 1, 2, 0 and so on. The shift is then the reference's edit media time
    // unchanged.
    if (!ordersRead) {
        shift = reference.EditMediaTime;
        for (std::size_t i = 0; i < samples.size(); ++i) {
            AddToRuns(runs, pattern[i % pattern.size()]);
        }
        return runs;
    }
    std::vector<std::int64_t> orders;
    for (const TMp4RebuiltSamples& sample : samples) {
        orders.push_back(sample.Order);
    }
    // The shift starts at the reference's edit media time, but not below 0, and OffsetsFromOrder
    // may raise it.
    shift = std::max<std::int64_t>(reference.EditMediaTime, 0);
    for (const std::int64_t offset : OffsetsFromOrder(orders, decodeTimes, shift)) {
        AddToRuns(runs, offset);
    }
    return runs;
}

// How far past the media duration the last picture shown ends: a picture that keeps its time
// after those shown before it were lost may be shown past the last decode time.
std::int64_t CompositionOverrun(const Runs& offsets, const std::vector<std::int64_t>& decodeTimes) {
    // decodeTimes holds one more entry than there are samples, so sample i ends at decodeTimes[i +
    // 1] plus its offset. For example, decode times 0, 10 and 20 with offsets 20 and 0 give ends
    // 30 and 20, an overrun of 10.
    std::int64_t end = decodeTimes.back();
    std::size_t sample = 0;
    for (const auto& [count, offset] : offsets) {
        for (std::uint64_t i = 0; i < count; ++i, ++sample) {
            end = std::max(end, decodeTimes[sample + 1] + offset);
        }
    }
    return end - decodeTimes.back();
}

// Counts this far apart are of different periods.
constexpr std::int64_t PeriodGap = TMp4RebuildPictureOrder::RestartStep / 2;

// The step between the counts of pictures shown one after the other (H.264 encoders count
// frames in twos, HEVC ones in ones): the greatest common divisor of the gaps within periods.
std::int64_t OrderStep(const std::vector<std::int64_t>& orders,
                       const std::vector<std::size_t>& shown) {
    // Only positive gaps within one period count. For example, counts 0, 2, 4 and 6 give a step of
    // 2. When no such gap exists the step is 1, which keeps the later division by step from
    // dividing by 0.
    std::int64_t step = 0;
    for (std::size_t k = 1; k < shown.size(); ++k) {
        const std::int64_t gap = orders[shown[k]] - orders[shown[k - 1]];
        if (gap > 0 && gap < PeriodGap) {
            step = std::gcd(step, gap);
        }
    }
    return step == 0 ? 1 : step;
}

// The lowest decode index of the period whose first picture shown is shown[from].
std::int64_t FirstDecoded(const std::vector<std::int64_t>& orders,
                          const std::vector<std::size_t>& shown, std::size_t from) {
    std::size_t first = shown[from];
    // The scan runs forward while neighbouring counts stay less than PeriodGap apart, that is,
    // within the same period.
    for (std::size_t k = from + 1;
         k < shown.size() && orders[shown[k]] - orders[shown[k - 1]] < PeriodGap; ++k) {
        first = std::min(first, shown[k]);
    }
    return static_cast<std::int64_t>(first);
}

// The decode time of a place, after the last picture's at the last picture's pace.
std::int64_t TimeOfPlace(const std::vector<std::int64_t>& decodeTimes, std::int64_t place) {
    // For example, with decode times 0, 10 and 20 (last 2), place 4 gives 20 + 2 * 10 = 40. With a
    // single entry the pace is 0.
    const auto last = static_cast<std::int64_t>(decodeTimes.size()) - 1;
    if (place <= last) {
        return decodeTimes[static_cast<std::size_t>(place)];
    }
    const std::int64_t pace = last > 0 ? decodeTimes[static_cast<std::size_t>(last)] -
                                             decodeTimes[static_cast<std::size_t>(last - 1)]
                                       : 0;
    return decodeTimes.back() + (place - last) * pace;
}

} // namespace

std::vector<std::pair<std::uint64_t, std::uint32_t>>
RebuiltDurations(const std::vector<std::uint32_t>& reference, std::uint64_t count) {
    std::vector<std::pair<std::uint64_t, std::uint32_t>> runs;
    // With more than one duration, the last one is left out of the pattern. For example, 10, 10,
    // 10, 7 gives period 3 and one steady run of 10, while 10, 20, 30 repeats as 10, 20, 10, 20.
    const std::size_t period = reference.size() > 1 ? reference.size() - 1 : reference.size();
    const bool steady =
        std::all_of(reference.begin(), reference.begin() + static_cast<long>(period),
                    [&](std::uint32_t d) { return d == reference.front(); });
    if (period == 0 || steady) {
        if (count > 0) {
            // An empty reference gives a duration of 1 per sample.
            runs.emplace_back(count, period == 0 ? 1 : reference.front());
        }
        return runs;
    }
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::uint32_t duration = reference[i % period];
        if (!runs.empty() && runs.back().second == duration) {
            ++runs.back().first;
        } else {
            runs.emplace_back(1, duration);
        }
    }
    return runs;
}

std::vector<std::int64_t> OffsetsFromOrder(const std::vector<std::int64_t>& orders,
                                           const std::vector<std::int64_t>& decodeTimes,
                                           std::int64_t& shift) {
    // shown lists decode indices in display order. The stable sort keeps equal counts in decode
    // order.
    std::vector<std::size_t> shown(orders.size());
    std::iota(shown.begin(), shown.end(), 0);
    std::stable_sort(shown.begin(), shown.end(),
                     [&](std::size_t a, std::size_t b) { return orders[a] < orders[b]; });
    const std::int64_t step = OrderStep(orders, shown);
    std::vector<std::int64_t> offsets(orders.size());
    // Starting at -1, together with the first picture's gap being set to PeriodGap, sends the
    // first picture through the new-period branch.
    std::int64_t place = -1;
    for (std::size_t k = 0; k < shown.size(); ++k) {
        const std::size_t picture = shown[k];
        const std::int64_t gap = k == 0 ? PeriodGap : orders[picture] - orders[shown[k - 1]];
        if (gap < PeriodGap) {
            // A skipped count keeps its place: with step 2, counts 0, 2 and 6 take places 0, 1 and
            // 3.
            place += std::max<std::int64_t>(gap / step, 1);
        } else {
            // A period's pictures are shown from the place of its first decoded on, which
            // need not be its first shown (leading pictures come after their IDR).
            place = std::max(place + 1, FirstDecoded(orders, shown, k));
        }
        // A picture's offset is the decode time of its display place minus its own decode time.
        offsets[picture] = TimeOfPlace(decodeTimes, place) - decodeTimes[picture];
    }
    const std::int64_t lowest =
        offsets.empty() ? 0 : *std::min_element(offsets.begin(), offsets.end());
    // The shift rises just enough to bring the lowest offset to 0; for example, a lowest offset of
    // -20 with shift 0 makes the shift 20.
    shift = std::max(shift, -lowest);
    for (std::int64_t& offset : offsets) {
        offset += shift;
    }
    return offsets;
}

TMp4RebuiltTrack RebuildTrackTables(const TMp4RebuildTrack& reference,
                                    const std::vector<TMp4RebuiltSamples>& samples, bool ordersRead,
                                    std::int64_t shift) {
    TMp4RebuiltTrack track;
    for (const TMp4RebuiltSamples& run : samples) {
        track.Samples += run.Count;
    }
    Runs durations;
    // decodeTimes starts at 0 and gets one entry per sample, but only when a ctts is built.
    std::vector<std::int64_t> decodeTimes{0};
    for (const auto& [count, duration] : RebuiltDurations(reference.Durations, track.Samples)) {
        AddToRuns(durations, duration, count);
        track.MediaDuration += count * duration;
    }
    track.Tables = RunsBox("stts", durations, 0);
    track.EditMediaTime = reference.EditMediaTime;
    if (!reference.CompositionOffsets.empty()) {
        for (const auto& [count, duration] : durations) {
            for (std::uint64_t i = 0; i < count; ++i) {
                decodeTimes.push_back(decodeTimes.back() + duration);
            }
        }
        std::int64_t compositionShift = 0;
        const Runs offsets =
            CompositionRuns(reference, samples, ordersRead, decodeTimes, compositionShift);
        // Any negative run needs a version 1 ctts, whose offsets are read as signed.
        const bool negative = std::any_of(offsets.begin(), offsets.end(),
                                          [](const auto& run) { return run.second < 0; });
        track.Tables += RunsBox("ctts", offsets, negative ? 1 : 0);
        // A reference without an edit (-1) keeps none; otherwise the edit starts at the
        // composition shift, so the first picture shown stays at the start.
        track.EditMediaTime = reference.EditMediaTime < 0 ? -1 : compositionShift;
        track.CompositionShift = CompositionOverrun(offsets, decodeTimes);
    }
    if (reference.SyncTable) {
        track.Tables += SyncBox(samples);
    }
    // The single-size stsz form is allowed only for tracks the reference gave a fixed size.
    track.Tables += SizeBox(samples, track.Samples, reference.FixedSize != 0);
    // shift moves every chunk offset from its place in the input to its place in the output.
    track.Tables += ChunkBoxes(samples, shift);
    return track;
}
