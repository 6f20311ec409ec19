/*
 * Ends a GIF that is cut short: keeps the bytes up to the last whole block, or up to the whole
 * data of an image that was cut, and adds the markers that close it. A GIF the walk does not find
 * ending early is refused, and so is one with nothing to keep. The result is always marked
 * partial.
 */
#include "repair/GifRepair.h"

#include "check/FileBytes.h"
#include "check/GifBlocks.h"
#include "repair/RepairPlan.h"

#include <cstring>

namespace {

// The empty sub-block that ends an image's data, and the block that ends the file.
constexpr char BlockTerminator = 0x00;
constexpr char Trailer = 0x3B;

} // namespace

bool TGifRepair::Takes(const TRepairInput& input) const {
    char header[6];
    return input.Bytes.Read(0, header, sizeof header) &&
           (std::memcmp(header, "GIF87a", 6) == 0 || std::memcmp(header, "GIF89a", 6) == 0);
}

TRepairAnswer TGifRepair::Repair(const TRepairInput& input, int out) {
    const TGifWalk walk = WalkGif(input.Bytes);
    if (!walk.EndsEarly) {
        return TRepairAnswer::Refuse(MsgRepairSampleData);
    }
    const bool imageCut = walk.CutImageWholeData > 0;
    if (!imageCut && walk.Images == 0) {
        return TRepairAnswer::Refuse(MsgRepairNothingUsable);
    }
    const std::int64_t kept = imageCut ? walk.CutImageWholeData : walk.WholeEnd;
    TRepairPlan plan;
    plan.Keep(0, kept);
    // A cut image needs its zero-length sub-block before the trailer. Keeping 5000 bytes of a
    // 5200-byte file notes 200 dropped.
    plan.Add(imageCut ? std::string{BlockTerminator, Trailer} : std::string(1, Trailer));
    const std::int64_t dropped = input.Bytes.Size() - kept;
    if (const int error = WritePlan(plan, input.Fd, out, input.Stop, input.Progress)) {
        return TRepairAnswer::Refuse(MsgRepairCannotWrite, {std::strerror(error)});
    }
    TRepairAnswer answer;
    if (dropped > 0) {
        answer.Done.push_back({MsgRepairDidCut, {std::to_string(dropped)}});
    }
    answer.Done.push_back({MsgRepairDidEndMarker, {}});
    answer.Partial = true;
    return answer;
}
