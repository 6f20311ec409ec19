/*
 * Measures how much media the repair keeps and drops, from each parsed fragment's decode time and
 * summed sample durations. MeasureFragmentTimes feeds every fragment, in file order, to its
 * track's Timeline, which tracks the starts, ends, kept media and tail. Each track's figures are
 * then turned into seconds with its media time scale, and the largest across tracks is kept. The
 * kept end is rescaled to the movie's time scale.
 */
#include "repair/Mp4FragmentTimes.h"

#include <algorithm>

extern "C" {
#include <libavutil/mathematics.h>
}

namespace {

// One track's time line, in its media's time scale.
struct Timeline {
    bool Started = false;
    // The start of the track's first fragment before the dropped end.
    std::uint64_t First = 0;
    // Where the last fragment seen ends, and the furthest end before the dropped end.
    std::uint64_t Running = 0;
    std::uint64_t End = 0;
    std::uint64_t Kept = 0;
    std::uint64_t KeptEnd = 0;
    std::uint64_t Tail = 0;

    void Add(const TMp4FragmentTrack& track, TMp4FragmentPart::Role role, bool tail) {
        // A fragment without tfdt is taken to start where the track's previous fragment ended.
        const std::uint64_t start = track.DecodeTime.value_or(Running);
        Running = start + track.Duration;
        // Fragments in the dropped end add only to Tail; they move neither First, End nor Kept.
        if (tail) {
            Tail += track.Duration;
            return;
        }
        First = Started ? First : start;
        Started = true;
        End = std::max(End, Running);
        if (role == TMp4FragmentPart::Role::Kept) {
            Kept += track.Duration;
            KeptEnd = std::max(KeptEnd, Running);
        }
    }
    // The span from first start to furthest end, less the kept media, so a lost middle fragment
    // shows up as the gap. With First 0, End 1000 and Kept 700 this is 300; it is held at 0 when
    // Kept exceeds the span.
    std::uint64_t Between() const { return End - First > Kept ? End - First - Kept : 0; }
};

double Seconds(std::uint64_t duration, std::uint32_t scale) {
    return scale > 0 ? static_cast<double>(duration) / scale : 0;
}

} // namespace

TMp4FragmentTimes MeasureFragmentTimes(const TMp4FragmentLayout& layout,
                                       const TMp4FragmentDefaults& defaults,
                                       std::uint32_t movieScale) {
    std::map<std::uint32_t, Timeline> tracks;
    for (std::size_t i = 0; i < layout.Parts.size(); ++i) {
        const TMp4FragmentPart& part = layout.Parts[i];
        if (!part.Fragment) {
            continue;
        }
        for (const TMp4FragmentTrack& track : part.Fragment->Tracks) {
            tracks[track.TrackId].Add(track, part.What, i >= layout.TailStart);
        }
    }
    TMp4FragmentTimes times;
    for (const auto& [id, timeline] : tracks) {
        // at cannot miss here: a fragment only parses for track numbers found in defaults.
        const std::uint32_t scale = defaults.at(id).TimeScale;
        times.TailSeconds = std::max(times.TailSeconds, Seconds(timeline.Tail, scale));
        times.BetweenSeconds = std::max(times.BetweenSeconds, Seconds(timeline.Between(), scale));
        // Rescales KeptEnd from the media scale to the movie scale, with the media scale raised to
        // at least 1. KeptEnd 90000 at scale 90000 with movieScale 1000 gives 1000.
        times.KeptDuration = std::max(
            times.KeptDuration,
            static_cast<std::uint64_t>(av_rescale(static_cast<std::int64_t>(timeline.KeptEnd),
                                                  movieScale, std::max<std::uint32_t>(scale, 1))));
    }
    return times;
}
