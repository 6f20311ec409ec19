/*
 * Finds where a damaged file's media data lies and picks, among candidate reference files, the one
 * whose tracks best explain that data. ReadDamagedLayout runs first, and its layout feeds
 * ReferenceFit. ReferenceFit walks up to the first 4 MiB of the media data as the reference's
 * samples and checks that the first pictures decode with its configuration. PickReference opens
 * each candidate in turn and keeps the highest score. The stop flag ends the search between
 * candidates and is passed on into each walk.
 */
#include "repair/Mp4RebuildPick.h"

#include "check/ByteOrder.h"
#include "check/FileBytes.h"
#include "repair/Mp4RebuildDecodeFit.h"
#include "repair/Mp4RebuildReference.h"
#include "repair/Mp4RebuildWalk.h"

namespace {

// How much of the media data a candidate is tried on.
constexpr std::int64_t FitBytes = 4 << 20;

} // namespace

std::optional<TMp4DamagedLayout> ReadDamagedLayout(TFileBytes& file) {
    TMp4DamagedLayout layout;
    std::optional<TMp4Box> media;
    // The scan ends at the first mdat, so boxes after it are never looked at; a moov or moof
    // before it makes the file one that still has an index.
    for (std::int64_t offset = 0; offset < file.Size() && !media;) {
        const std::optional<TMp4Box> box = ReadMp4Box(file, offset, file.Size());
        if (!box) {
            return std::nullopt;
        }
        // Only an ftyp at the file's very start gives the brand; field 0 of its data is the major
        // brand.
        if (box->Type == Mp4Type("ftyp") && offset == 0) {
            layout.Brand = static_cast<std::uint32_t>(Mp4Field(file, *box, 0, 4).value_or(0));
        }
        if (box->Type == Mp4Type("moov") || box->Type == Mp4Type("moof")) {
            return std::nullopt;
        }
        if (box->Type == Mp4Type("mdat")) {
            media = box;
        }
        offset = box->End;
    }
    if (!media || media->DataStart >= file.Size()) {
        return std::nullopt;
    }
    layout.MediaData = *media;
    // A size of 0 runs to the file's end, which says nothing of where the samples end.
    unsigned char size[4] = {};
    // The raw 32-bit size at the box's start: 0 means the box runs to the file's end, and a failed
    // read counts the same as unsized.
    const bool sized = file.Read(media->Start, size, sizeof size) && Be32(size) != 0;
    // A declared end is used only when it lies past the data's start and inside the file;
    // otherwise the file's end stands in as DataEnd.
    layout.Declared = sized && media->End > media->DataStart && media->End <= file.Size();
    layout.DataEnd = layout.Declared ? media->End : file.Size();
    return layout;
}

std::int64_t ReferenceFit(TFileBytes& damaged, const TMp4DamagedLayout& layout,
                          const TMp4RebuildReference& reference, const std::atomic<bool>& stop) {
    if (!reference.Walkable() ||
        (layout.Brand != 0 && reference.Brand() != 0 && layout.Brand != reference.Brand())) {
        return -1;
    }
    const std::int64_t start = layout.MediaData.DataStart;
    TMp4RebuildWalk walk(damaged, start, layout.DataEnd, layout.Declared, reference);
    const TMp4RebuildWalkResult result = walk.Walk(stop, {}, FitBytes);
    const std::int64_t walked = result.End - start;
    // Some of the data may be damaged: an eighth of it read as samples is a fit.
    if (walked <= 0 || walked < std::min(FitBytes, layout.DataEnd - start) / 8 ||
        !PicturesDecodeWith(damaged, result, reference)) {
        return -1;
    }
    // Every track found in the data counts for more than any number of bytes.
    std::int64_t tracks = 0;
    for (const auto& samples : result.Tracks) {
        tracks += samples.empty() ? 0 : 1;
    }
    // Shifting by 40 bits puts the track count above any byte count below 2^40: two tracks over 1
    // MiB scores 2·2^40 + 2^20 and beats one track over 4 MiB.
    return (tracks << 40) + walked;
}

std::unique_ptr<TMp4RebuildReference> PickReference(TFileBytes& damaged,
                                                    const TMp4DamagedLayout& layout,
                                                    const std::vector<std::string>& candidates,
                                                    const std::atomic<bool>& stop) {
    std::unique_ptr<TMp4RebuildReference> best;
    std::int64_t bestFit = -1;
    // Candidates are tried in order, and a strict greater-than keeps the earlier one on a tie.
    for (const std::string& candidate : candidates) {
        if (stop.load()) {
            break;
        }
        std::unique_ptr<TMp4RebuildReference> reference = TMp4RebuildReference::Open(candidate);
        // A candidate that fails to open scores -1, as does one that does not fit; since bestFit
        // starts at -1, neither can become best, so best stays null unless some candidate fits.
        const std::int64_t fit = reference ? ReferenceFit(damaged, layout, *reference, stop) : -1;
        if (fit > bestFit) {
            bestFit = fit;
            best = std::move(reference);
        }
    }
    return best;
}
