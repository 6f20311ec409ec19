/*
 * Builds the write plan for a fragmented MP4 from its layout. The constructor first records the
 * kept moofs and keeps each sidx only where SegmentIndexHolds agrees. Place then computes where
 * every written part lands in the copy; this needs each rebuilt mfra's size, which in turn asks
 * MoofPlace for moof positions. After that, each mfra is rebuilt with the final places, to count
 * its entries and see whether it differs from the input. Plan walks the parts in the same order
 * and with the same lengths as Place, so the places that AddMoof relies on match what is written.
 */
#include "repair/Mp4FragmentCopy.h"

#include "check/ByteOrder.h"
#include "check/FileBytes.h"
#include "repair/Mp4FragmentIndex.h"
#include "repair/Mp4Tables.h"

namespace {

using Role = TMp4FragmentPart::Role;

std::int64_t Length(const TMp4Box& box) {
    return box.End - box.Start;
}

} // namespace

TMp4FragmentCopy::TMp4FragmentCopy(TFileBytes& file, const TMp4Box& moov,
                                   const TMp4FragmentLayout& layout, std::uint64_t keptDuration)
    : m_file(file), m_moov(moov), m_layout(layout), m_keptDuration(keptDuration) {
    for (std::size_t i = 0; i < layout.Parts.size(); ++i) {
        const TMp4FragmentPart& part = layout.Parts[i];
        // Only moofs recorded here get a place from MoofPlace.
        if (part.Box.Type == Mp4Type("moof") && part.What == Role::Kept) {
            m_keptMoofs.insert(part.Box.Start);
        }
        if (part.What == Role::Index && part.Box.Type == Mp4Type("sidx")) {
            const bool holds = SegmentIndexHolds(file, part.Box, layout);
            if (holds) {
                m_keptIndexes.insert(i);
            }
            // A sidx that no longer holds is left out, which counts as dropping an index.
            m_dropsIndex = m_dropsIndex || !holds;
        }
    }
    // Places must exist before the rebuild below, because the rebuilt entries point at the moofs'
    // new positions.
    Place();
    for (std::size_t i = 0; i < layout.Parts.size(); ++i) {
        const TMp4FragmentPart& part = layout.Parts[i];
        if (part.What == Role::Index && part.Box.Type == Mp4Type("mfra")) {
            // This call sets m_entries; an empty result means no index could be built, so it
            // counts as dropped.
            const std::string rebuilt = FragmentIndex(i, m_entries);
            m_dropsIndex = m_dropsIndex || rebuilt.empty();
            m_rebuildsIndex =
                m_rebuildsIndex || (!rebuilt.empty() && rebuilt != Mp4RawBox(file, part.Box));
        }
    }
    m_indexesChange = m_rebuildsIndex || m_dropsIndex;
}

void TMp4FragmentCopy::Place() {
    std::int64_t out = 0;
    for (std::size_t i = 0; i < m_layout.Parts.size(); ++i) {
        const TMp4FragmentPart& part = m_layout.Parts[i];
        // Kept parts keep their input length in the copy, since AddMoov and AddMoof only overwrite
        // fields in place.
        if (part.What == Role::Kept || m_keptIndexes.count(i) != 0) {
            m_places[part.Box.Start] = out;
            out += Length(part.Box);
        } else if (part.What == Role::Index && part.Box.Type == Mp4Type("mfra")) {
            std::uint64_t entries = 0;
            // The rebuilt mfra's size advances the copy position; its entry count is not needed
            // here.
            out += static_cast<std::int64_t>(FragmentIndex(i, entries).size());
        }
    }
}

std::optional<std::int64_t> TMp4FragmentCopy::MoofPlace(std::int64_t moof) const {
    // Moofs that are not kept have no place.
    if (m_keptMoofs.count(moof) == 0) {
        return std::nullopt;
    }
    // While the parts are being placed, a moof after mfra has no place yet; any offset of the
    // same width gives the index its size.
    const auto placed = m_places.find(moof);
    return placed != m_places.end() ? placed->second : moof;
}

std::string TMp4FragmentCopy::FragmentIndex(std::size_t part, std::uint64_t& entries) const {
    return RebuiltFragmentIndex(
        m_file, m_layout.Parts[part].Box, [this](std::int64_t moof) { return MoofPlace(moof); },
        entries);
}

TRepairPlan TMp4FragmentCopy::Plan() const {
    TRepairPlan plan;
    std::uint64_t entries = 0;
    for (std::size_t i = 0; i < m_layout.Parts.size(); ++i) {
        const TMp4FragmentPart& part = m_layout.Parts[i];
        // Moov is tested before fragments, so it goes through AddMoov for its duration.
        if (part.What == Role::Kept && part.Box.Start == m_moov.Start) {
            AddMoov(plan);
        } else if (part.What == Role::Kept && part.Fragment) {
            AddMoof(plan, part);
        } else if (part.What == Role::Kept || m_keptIndexes.count(i) != 0) {
            plan.Keep(part.Box.Start, Length(part.Box));
        } else if (part.What == Role::Index && part.Box.Type == Mp4Type("mfra")) {
            plan.Add(FragmentIndex(i, entries));
        }
    }
    return plan;
}

// moov with mehd's fragment duration set; it keeps its size.
void TMp4FragmentCopy::AddMoov(TRepairPlan& plan) const {
    const std::optional<TMp4Box> mehd = Mp4Path(m_file, m_moov, {"mvex", "mehd"});
    // A version byte of 1 means a 64-bit duration; otherwise the duration is 32-bit. The field
    // follows the version and flags, which is why 4 is added.
    const int width = mehd && Mp4Field(m_file, *mehd, 0, 1) == 1u ? 8 : 4;
    const std::int64_t at = mehd ? mehd->DataStart + 4 : m_moov.End;
    // Without mehd, or when the field would run past the box, moov is copied unchanged.
    if (!mehd || at + width > mehd->End) {
        plan.Keep(m_moov.Start, Length(m_moov));
        return;
    }
    std::string duration;
    AppendBigEndian(duration, m_keptDuration, width);
    plan.Keep(m_moov.Start, at - m_moov.Start);
    plan.Add(duration);
    // The duration is written with the field's own width, so moov keeps its size.
    plan.Keep(at + width, m_moov.End - at - width);
}

// The moof with each offset from the file's start moved as far as the fragment moves.
void TMp4FragmentCopy::AddMoof(TRepairPlan& plan, const TMp4FragmentPart& part) const {
    // For example, a moof moved from 5000 to 4200 has a shift of -800; added as unsigned, the
    // shift wraps and lowers each offset by 800.
    const std::int64_t shift = m_places.at(part.Box.Start) - part.Box.Start;
    std::int64_t at = part.Box.Start;
    for (const std::int64_t field :
         shift != 0 ? part.Fragment->AbsoluteOffsets : std::vector<std::int64_t>{}) {
        unsigned char old[8];
        std::string moved;
        m_file.Read(field, old, sizeof old);
        AppendBigEndian(moved, Be64(old) + static_cast<std::uint64_t>(shift), 8);
        plan.Keep(at, field - at);
        plan.Add(moved);
        at = field + 8;
    }
    plan.Keep(at, part.Box.End - at);
}
