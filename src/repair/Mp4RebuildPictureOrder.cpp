/*
 * Creates the codec's reader and turns wrapped low bits of picture order counts back into full
 * counts.
 */
#include "repair/Mp4RebuildPictureOrder.h"

#include "repair/Mp4RebuildAvcOrder.h"
#include "repair/Mp4RebuildHevcOrder.h"

std::unique_ptr<TMp4RebuildPictureOrder>
TMp4RebuildPictureOrder::Create(bool hevc, const std::string& configuration) {
    if (hevc) {
        return std::make_unique<TMp4RebuildHevcOrder>(configuration);
    }
    return std::make_unique<TMp4RebuildAvcOrder>(configuration);
}

std::int64_t TMp4RebuildPictureOrder::FollowOn(std::int64_t lsb, std::int64_t previous, int bits) {
    const std::int64_t maxLsb = std::int64_t{1} << bits;
    const std::int64_t previousLsb = previous & (maxLsb - 1);
    std::int64_t msb = previous - previousLsb;
    // With bits 4 (maxLsb 16) and previous 30: previousLsb is 14 and msb 16, so lsb 2 wraps
    // forward to 34; with previous 18, lsb 15 wraps back to 15.
    if (lsb < previousLsb && previousLsb - lsb >= maxLsb / 2) {
        msb += maxLsb;
    } else if (lsb > previousLsb && lsb - previousLsb > maxLsb / 2) {
        msb -= maxLsb;
    }
    return msb + lsb;
}
