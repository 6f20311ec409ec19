/*
 * Builds a new moov box from the reference's. Each box is copied as it is, except that mvhd, tkhd
 * and mdhd get new durations, elst is rewritten, and the sample table boxes listed in Replaced are
 * dropped; each stbl then ends with the track's new Tables bytes. MoovWriter works out every
 * track's duration first, so mvhd can take the longest. It then walks the tree recursively,
 * setting m_track at each trak so that nested boxes know their rebuilt track. tracks[t] must
 * belong to reference.Tracks()[t].
 */
#include "repair/Mp4RebuildMoov.h"

#include "check/ByteOrder.h"
#include "check/FileBytes.h"
#include "repair/Mp4RebuildReference.h"
#include "repair/Mp4Tables.h"

#include <algorithm>

extern "C" {
#include <libavutil/mathematics.h>
}

namespace {

// The boxes of the sample table the new tables take the place of.
bool Replaced(std::uint32_t type) {
    // Every table that describes samples, so that no copied box contradicts the new ones.
    for (const char* name : {"stts", "ctts", "stss", "stsz", "stz2", "stsc", "stco", "co64", "sdtp",
                             "stps", "sbgp", "cslg", "stsh", "padb", "subs"}) {
        if (type == Mp4Type(name)) {
            return true;
        }
    }
    return false;
}

class MoovWriter final {
public:
    MoovWriter(TMp4RebuildReference& reference, const std::vector<TMp4RebuiltTrack>& tracks)
        : m_reference(reference), m_file(reference.Bytes()), m_tracks(tracks) {
        for (std::size_t t = 0; t < tracks.size(); ++t) {
            // Computed before writing because mvhd, which needs the longest duration, can come
            // before the traks.
            m_trackDurations.push_back(TrackDuration(t));
        }
    }

    std::string Write() {
        // The largest value is dereferenced, so at least one track is needed.
        const std::uint64_t movie =
            *std::max_element(m_trackDurations.begin(), m_trackDurations.end());
        std::string payload;
        for (const TMp4Box& child : Mp4Children(m_file, m_reference.Moov())) {
            if (child.Type == Mp4Type("mvhd")) {
                payload += WithDuration(m_file, child, movie);
            } else if (child.Type == Mp4Type("trak")) {
                payload += Trak(child);
            } else {
                payload += Mp4RawBox(m_file, child);
            }
        }
        return Mp4BoxBytes(Mp4Type("moov"), payload);
    }

private:
    // The track's duration in the movie's time scale: its edit, or its media.
    std::uint64_t TrackDuration(std::size_t t) const {
        const TMp4RebuildTrack& reference = m_reference.Tracks()[t];
        const TMp4RebuiltTrack& track = m_tracks[t];
        std::int64_t shown = static_cast<std::int64_t>(track.MediaDuration);
        if (track.EditMediaTime >= 0) {
            // For example, media 9000, shift 1000 and edit media time 2000 show 8000 units; the
            // result never goes below 0.
            shown = std::max<std::int64_t>(shown + track.CompositionShift - track.EditMediaTime, 0);
        }
        // For example, 8000 in a media scale of 1000 becomes 4800 in a movie scale of 600; a media
        // scale of 0 is treated as 1.
        return static_cast<std::uint64_t>(av_rescale(
            shown, m_reference.MovieScale(), std::max<std::uint32_t>(reference.MediaScale, 1)));
    }

    std::string Trak(const TMp4Box& trak) {
        const auto& tracks = m_reference.Tracks();
        const auto found = std::find_if(tracks.begin(), tracks.end(), [&](const auto& track) {
            // A trak is matched to its reference track by the byte offset where the box starts.
            return track.Trak.Start == trak.Start;
        });
        m_track = static_cast<std::size_t>(found - tracks.begin());
        return Container(trak);
    }

    std::string Container(const TMp4Box& box) {
        std::string payload;
        for (const TMp4Box& child : Mp4Children(m_file, box)) {
            payload += Child(child);
        }
        if (box.Type == Mp4Type("stbl")) {
            // The new tables follow the stbl children that were kept.
            payload += m_tracks[m_track].Tables;
        }
        return Mp4BoxBytes(box.Type, payload);
    }

    std::string Child(const TMp4Box& box) {
        const std::uint32_t type = box.Type;
        // Containers are rebuilt rather than copied, so that changes deep inside reach them.
        if (Mp4IndexContainer(type)) {
            return Container(box);
        }
        if (type == Mp4Type("tkhd")) {
            return WithDuration(m_file, box, m_trackDurations[m_track]);
        }
        if (type == Mp4Type("mdhd")) {
            return WithDuration(m_file, box, m_tracks[m_track].MediaDuration);
        }
        if (type == Mp4Type("elst")) {
            return Edits(box);
        }
        return Replaced(type) ? std::string() : Mp4RawBox(m_file, box);
    }

    // The reference's empty edits, then one that shows the whole new media.
    std::string Edits(const TMp4Box& elst) {
        // Version 1 means 64-bit segment durations and media times; each entry is then duration,
        // media time and a 4-byte rate, hence 2 * field + 4 bytes.
        const bool wide = Mp4Field(m_file, elst, 0, 1).value_or(0) == 1;
        const int field = wide ? 8 : 4;
        const std::uint64_t entries = Mp4Field(m_file, elst, 4, 4).value_or(0);
        const std::uint64_t none = wide ? UINT64_MAX : UINT32_MAX;
        std::string table;
        std::uint64_t count = 0;
        std::uint64_t rate = 0x10000;
        for (std::uint64_t i = 0; i < entries; ++i) {
            const std::int64_t at = 8 + static_cast<std::int64_t>(i) * (2 * field + 4);
            const std::uint64_t time = Mp4Field(m_file, elst, at + field, field).value_or(0);
            // Copying stops at the first edit that shows media; its rate is kept for the new edit.
            if (time != none) {
                rate = Mp4Field(m_file, elst, at + 2 * field, 4).value_or(rate);
                break;
            }
            // Empty edits are always written in the 64-bit layout with a media time of all ones,
            // matching the version set below.
            AppendBigEndian(table, Mp4Field(m_file, elst, at, field).value_or(0), 8);
            AppendBigEndian(table, UINT64_MAX, 8);
            AppendBigEndian(table, Mp4Field(m_file, elst, at + 2 * field, 4).value_or(0), 4);
            ++count;
        }
        const TMp4RebuiltTrack& track = m_tracks[m_track];
        // A track with no edit media time gets only the empty edits.
        if (track.EditMediaTime >= 0) {
            AppendBigEndian(table, m_trackDurations[m_track], 8);
            AppendBigEndian(table, static_cast<std::uint64_t>(track.EditMediaTime), 8);
            AppendBigEndian(table, rate, 4);
            ++count;
        }
        std::string payload;
        // Version 1 in the top byte, with flags 0.
        AppendBigEndian(payload, std::uint64_t{1} << 24, 4);
        AppendBigEndian(payload, count, 4);
        return Mp4BoxBytes(Mp4Type("elst"), payload + table);
    }

    TMp4RebuildReference& m_reference;
    TFileBytes& m_file;
    const std::vector<TMp4RebuiltTrack>& m_tracks;
    std::vector<std::uint64_t> m_trackDurations;
    std::size_t m_track = 0;
};

} // namespace

std::string RebuiltMoov(TMp4RebuildReference& reference,
                        const std::vector<TMp4RebuiltTrack>& tracks) {
    return MoovWriter(reference, tracks).Write();
}
