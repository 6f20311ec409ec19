#include "repair/JpegRepair.h"

#include "check/ByteOrder.h"
#include "check/FileBytes.h"
#include "repair/RepairPlan.h"

#include <algorithm>
#include <cstring>

namespace {

// Markers of ITU-T T.81, after their 0xFF.
constexpr unsigned char StartOfImage = 0xD8;
constexpr unsigned char EndOfImage = 0xD9;
constexpr unsigned char StartOfScan = 0xDA;
constexpr unsigned char Fill = 0xFF;
constexpr std::size_t ScanBlock = 64 * 1024;

// Markers without a length: TEM and the restart markers, which stand inside scan data too.
bool Standalone(unsigned char marker) {
    return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7);
}

// Where a scan's entropy-coded data that start at offset end: at the next marker other than a
// restart (a 0xFF followed by neither 0x00 nor a restart), or at the end of the file.
std::int64_t EndOfScanData(TFileBytes& file, std::int64_t offset, const std::atomic<bool>& stop) {
    std::vector<unsigned char> block(ScanBlock);
    while (offset + 1 < file.Size() && !stop.load()) {
        const auto count =
            static_cast<std::size_t>(std::min<std::int64_t>(ScanBlock, file.Size() - offset));
        if (!file.Read(offset, block.data(), count)) {
            break;
        }
        for (std::size_t i = 0; i + 1 < count; ++i) {
            if (block[i] == Fill && block[i + 1] != 0 && !Standalone(block[i + 1])) {
                return offset + static_cast<std::int64_t>(i);
            }
        }
        // The block's last byte is looked at again with the byte after it.
        offset += static_cast<std::int64_t>(count) - 1;
    }
    return file.Size();
}

// How far the picture's markers and scans are whole.
struct JpegWalk {
    bool Ended = false;
    bool Scanned = false;
    // The end of the last whole segment or of the scan data that are there.
    std::int64_t Readable = 2;
};

// Steps over the marker segment at offset; false when the file ends inside it or no marker
// stands there.
bool StepOverSegment(TFileBytes& file, std::int64_t& offset, JpegWalk& walk,
                     const std::atomic<bool>& stop) {
    unsigned char marker[4];
    if (!file.Read(offset, marker, 2) || marker[0] != Fill) {
        return false;
    }
    if (marker[1] == Fill) {
        offset += 1;
        return true;
    }
    if (marker[1] == EndOfImage) {
        walk.Ended = true;
        return false;
    }
    if (Standalone(marker[1])) {
        offset += 2;
    } else if (!file.Read(offset, marker, 4) || offset + 2 + Be16(marker + 2) > file.Size()) {
        return false;
    } else {
        offset += 2 + Be16(marker + 2);
    }
    if (marker[1] == StartOfScan) {
        walk.Scanned = true;
        offset = EndOfScanData(file, offset, stop);
    }
    walk.Readable = offset;
    return true;
}

JpegWalk WalkJpeg(TFileBytes& file, const std::atomic<bool>& stop) {
    JpegWalk walk;
    std::int64_t offset = 2;
    while (StepOverSegment(file, offset, walk, stop)) {
    }
    // A 0xFF at the very end is half a marker.
    unsigned char last = 0;
    if (walk.Readable == file.Size() && file.Read(walk.Readable - 1, &last, 1) && last == Fill) {
        walk.Readable -= 1;
    }
    return walk;
}

} // namespace

bool TJpegRepair::Takes(const TRepairInput& input) const {
    unsigned char head[3];
    return input.Bytes.Read(0, head, sizeof head) && head[0] == Fill && head[1] == StartOfImage &&
           head[2] == Fill;
}

TRepairAnswer TJpegRepair::Repair(const TRepairInput& input, int out) {
    const JpegWalk walk = WalkJpeg(input.Bytes, input.Stop);
    if (walk.Ended) {
        return TRepairAnswer::Refuse(MsgRepairSampleData);
    }
    if (!walk.Scanned) {
        return TRepairAnswer::Refuse(MsgRepairNothingUsable);
    }
    TRepairPlan plan;
    plan.Keep(0, walk.Readable);
    plan.Add(std::string{static_cast<char>(Fill), static_cast<char>(EndOfImage)});
    if (const int error = WritePlan(plan, input.Fd, out, input.Stop, input.Progress)) {
        return TRepairAnswer::Refuse(MsgRepairCannotWrite, {std::strerror(error)});
    }
    TRepairAnswer answer;
    if (const std::int64_t dropped = input.Bytes.Size() - walk.Readable; dropped > 0) {
        answer.Done.push_back({MsgRepairDidCut, {std::to_string(dropped)}});
    }
    answer.Done.push_back({MsgRepairDidEndMarker, {}});
    answer.Partial = true;
    return answer;
}
