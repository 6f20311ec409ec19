/*
 * Decides whether an MP4 or MOV without a moov can be rebuilt from a reference recording, and does
 * the rebuild. Takes and Repair each work out the damaged layout through LayoutOf. Repair then
 * opens the chosen reference, or picks one from the candidates, and hands both to Rebuild. Rebuild
 * walks the media data with TMp4RebuildWalk and turns the samples it found into a TRepairPlan: the
 * kept input bytes, a new media data header and a new moov. It then writes that plan. Progress is
 * split in halves of the input's size: the walk fills the first half and the writing fills the
 * second.
 */
#include "repair/Mp4RebuildRepair.h"

#include "check/ByteOrder.h"
#include "check/DeclaredSize.h"
#include "check/FileBytes.h"
#include "repair/Mp4RebuildMoov.h"
#include "repair/Mp4RebuildPick.h"
#include "repair/Mp4RebuildReference.h"
#include "repair/Mp4RebuildWalk.h"
#include "repair/Mp4Tables.h"
#include "repair/RepairPlan.h"

#include <cerrno>
#include <cstring>

namespace {

// The first box's type sits after its 32-bit size, at bytes 4 to 8. A file too short to read 8
// bytes counts as not ISO.
bool IsoFile(TFileBytes& file) {
    unsigned char head[8];
    return file.Read(0, head, sizeof head) && IsoFirstBox(head + 4);
}

// A layout comes back only for ISO files whose top level has neither a moov nor an index
// elsewhere. For any other file, nullopt makes both Takes and Repair turn it down.
std::optional<TMp4DamagedLayout> LayoutOf(const TRepairInput& input) {
    if (!IsoFile(input.Bytes)) {
        return std::nullopt;
    }
    const TMp4TopLevel top = ReadMp4TopLevel(input.Bytes);
    if (top.Moov || top.IndexElsewhere) {
        return std::nullopt;
    }
    return ReadDamagedLayout(input.Bytes);
}

// Only '/' splits the path, so "/a/b/clip.mp4" gives "clip.mp4", and a path without a slash comes
// back whole.
std::string FileName(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// What goes before the samples: the input's boxes up to its media data (or the reference's
// ftyp when the input has none), and a media data box header for size bytes of samples.
std::string MediaHeader(std::uint64_t size, bool wide) {
    std::string header;
    // The 64-bit form has a size field of 1, then the type, then an 8-byte size that counts its
    // 16-byte header. It is used when the input's header was wide, or when size plus 8 does not
    // fit 32 bits. For example, size 100 gives a compact header whose size field is 108.
    if (wide || size + 8 > UINT32_MAX) {
        AppendBigEndian(header, 1, 4);
        AppendBigEndian(header, Mp4Type("mdat"), 4);
        AppendBigEndian(header, size + 16, 8);
    } else {
        AppendBigEndian(header, size + 8, 4);
        AppendBigEndian(header, Mp4Type("mdat"), 4);
    }
    return header;
}

class Rebuild final {
public:
    Rebuild(const TRepairInput& input, const TMp4DamagedLayout& layout,
            TMp4RebuildReference& reference)
        : m_input(input), m_layout(layout), m_reference(reference) {}

    TRepairAnswer Run(int out) {
        const std::int64_t size = m_input.Bytes.Size();
        // The walk reports bytes from DataStart, halved, so walking the whole input reaches at
        // most half the bar.
        const auto walked = [&](std::int64_t bytes) {
            if (m_input.Progress) {
                m_input.Progress(bytes / 2);
            }
        };
        const TMp4DamagedLayout& layout = m_layout;
        TMp4RebuildWalk walk(m_input.Bytes, layout.MediaData.DataStart, layout.DataEnd,
                             layout.Declared, m_reference);
        const TMp4RebuildWalkResult result = walk.Walk(m_input.Stop, walked);
        if (result.Stopped) {
            return TRepairAnswer::Refuse(MsgRepairStopped);
        }
        // A walk that found no sample ends at DataStart, which leaves nothing to write.
        if (result.End <= layout.MediaData.DataStart) {
            return TRepairAnswer::Refuse(MsgRepairNothingUsable);
        }
        const TRepairPlan plan = Plan(result);
        // For example, with an input of 1000 bytes and half the plan written, progress is 500 +
        // 0.5 * 500 = 750.
        const auto written = [&](std::int64_t bytes) {
            if (m_input.Progress && plan.Size() > 0) {
                const double part = static_cast<double>(bytes) / static_cast<double>(plan.Size());
                m_input.Progress(size / 2 +
                                 static_cast<std::int64_t>(part * static_cast<double>(size / 2)));
            }
        };
        // WritePlan returns 0 on success and an errno value otherwise; ECANCELED is reported as a
        // stop rather than a write error.
        if (const int error = WritePlan(plan, m_input.Fd, out, m_input.Stop, written)) {
            return error == ECANCELED
                       ? TRepairAnswer::Refuse(MsgRepairStopped)
                       : TRepairAnswer::Refuse(MsgRepairCannotWrite, {std::strerror(error)});
        }
        return Notes(result);
    }

private:
    TRepairPlan Plan(const TMp4RebuildWalkResult& result) const {
        const TMp4Box& media = m_layout.MediaData;
        const std::int64_t data = result.End - media.DataStart;
        // A 16-byte gap between the box start and its data means the input used the 64-bit size,
        // and the new header keeps that form.
        const bool wide = media.DataStart - media.Start == 16;
        TRepairPlan plan;
        // The reference's ftyp is put first only when the input's first box is not an ftyp.
        if (m_input.Bytes.Size() > 0 && !HasFileType()) {
            plan.Add(m_reference.FileType());
        }
        // The input's bytes before its media data box are copied as they are.
        plan.Keep(0, media.Start);
        const std::string header = MediaHeader(static_cast<std::uint64_t>(data), wide);
        plan.Add(header);
        // shift is how far each sample moves. For example, an input with no ftyp whose media data
        // starts at 0 (DataStart 8), given a 28-byte reference ftyp, has a plan size of 28 + 8 =
        // 36, so shift is 28.
        const std::int64_t shift = plan.Size() - media.DataStart;
        // Only the walked bytes up to result.End are kept; anything after them is dropped.
        plan.Keep(media.DataStart, data);
        std::vector<TMp4RebuiltTrack> tracks;
        // result.Tracks and OrdersRead have one entry per reference track, in the reference's
        // order.
        for (std::size_t t = 0; t < result.Tracks.size(); ++t) {
            tracks.push_back(RebuildTrackTables(m_reference.Tracks()[t], result.Tracks[t],
                                                result.OrdersRead[t], shift));
        }
        // The new moov goes after the samples, so its chunk offsets are only right with the shift
        // worked out above.
        plan.Add(RebuiltMoov(m_reference, tracks));
        return plan;
    }

    bool HasFileType() const {
        unsigned char head[8];
        return m_input.Bytes.Read(0, head, sizeof head) && Be32(head + 4) == Mp4Type("ftyp");
    }

    TRepairAnswer Notes(const TMp4RebuildWalkResult& result) const {
        TRepairAnswer answer;
        answer.Done.push_back({MsgRepairDidReference, {FileName(m_reference.Path())}});
        if (result.Stretches > 0) {
            answer.Done.push_back(
                {MsgRepairDidSkipStretches,
                 {std::to_string(result.SkippedBytes), std::to_string(result.Stretches)}});
            // Pictures after a damaged stretch may miss what they refer to.
            answer.Partial = true;
        }
        // The bytes between where the walk ended and the end of the data are reported as cut.
        if (result.End < m_layout.DataEnd) {
            answer.Done.push_back(
                {MsgRepairDidCut, {std::to_string(m_layout.DataEnd - result.End)}});
        }
        return answer;
    }

    const TRepairInput& m_input;
    const TMp4DamagedLayout& m_layout;
    TMp4RebuildReference& m_reference;
};

} // namespace

// A reference the user chose is enough to take the file; whether it fits is checked in Repair.
// Without one, the file is taken only when some candidate is picked.
bool TMp4RebuildRepair::Takes(const TRepairInput& input) const {
    const std::optional<TMp4DamagedLayout> layout = LayoutOf(input);
    if (!layout) {
        return false;
    }
    if (!input.References.Chosen.empty()) {
        return true;
    }
    return PickReference(input.Bytes, *layout, input.References.Candidates, input.Stop) != nullptr;
}

TRepairAnswer TMp4RebuildRepair::Repair(const TRepairInput& input, int out) {
    const std::optional<TMp4DamagedLayout> layout = LayoutOf(input);
    if (!layout) {
        return TRepairAnswer::Refuse(MsgRepairNeedsReference);
    }
    const std::string& chosen = input.References.Chosen;
    std::unique_ptr<TMp4RebuildReference> reference =
        chosen.empty()
            ? PickReference(input.Bytes, *layout, input.References.Candidates, input.Stop)
            : TMp4RebuildReference::Open(chosen);
    // When the user's chosen reference cannot be opened or has a negative fit, the repair refuses
    // and names that file. It does not fall back to the candidates.
    if (!chosen.empty() &&
        (!reference || ReferenceFit(input.Bytes, *layout, *reference, input.Stop) < 0)) {
        return TRepairAnswer::Refuse(MsgRepairReferenceUnfit, {FileName(chosen)});
    }
    // Reached when no reference was chosen and no candidate fitted.
    if (!reference) {
        return TRepairAnswer::Refuse(MsgRepairNeedsReference);
    }
    return Rebuild(input, *layout, *reference).Run(out);
}
