/*
 * Repairs an MP3 file by bounding the audio between the leading ID3v2 tag and any trailing APE and
 * ID3v1 tags, finding the first confirmed frame, and passing the rest to KeptMp3Frames, which
 * collects the whole frames of that one stream. When the first frame holds a VBR header, that
 * frame is held out of the frame scan and written again with counts and a table of contents that
 * match the kept frames. The plan copies the leading tag, then the header frame, then the kept
 * runs, then the trailing tags. When no change has been recorded, the repair refuses before
 * anything is written.
 */
#include "repair/Mp3Repair.h"

#include "check/ByteOrder.h"
#include "check/FileBytes.h"
#include "check/Mp3Frames.h"
#include "repair/Mp3FrameRuns.h"
#include "repair/Mp3VbrHeader.h"
#include "repair/RepairPlan.h"

#include <cstring>

namespace {

constexpr int ApeFooterSize = 32;
constexpr std::uint32_t ApeHasHeader = 0x80000000u;

// Where an APE tag ending at end starts; end without one. Its footer gives the size of its
// items and footer, and whether a header of the footer's size comes before them.
std::int64_t StartOfApeTag(TFileBytes& file, std::int64_t end) {
    unsigned char footer[ApeFooterSize];
    if (end < ApeFooterSize || !file.Read(end - ApeFooterSize, footer, ApeFooterSize) ||
        std::memcmp(footer, "APETAGEX", 8) != 0) {
        return end;
    }
    // The footer gives, at byte 12, the size of the items plus the footer; bit 31 of the flags at
    // byte 20 adds a header of 32 bytes before them. For example, 200 with the flag set gives 232,
    // so a tag ending at 10000 starts at 9768.
    const std::int64_t size =
        std::int64_t{Le32(footer + 12)} + ((Le32(footer + 20) & ApeHasHeader) ? ApeFooterSize : 0);
    // A size larger than everything before end cannot be a tag here, so the tag is ignored and end
    // is returned unchanged.
    return size <= end ? end - size : end;
}

// The first frame's header right after the ID3v2 tag, confirmed by the frame after it.
std::optional<Mp3Frame> FirstFrame(TFileBytes& file, std::int64_t start, unsigned char* header) {
    if (!file.Read(start, header, 4)) {
        return std::nullopt;
    }
    std::optional<Mp3Frame> first = ParseMp3Frame(header);
    // A parseable frame must follow at start plus the first frame's length, so four bytes that
    // only look like a header are not taken as the start of the stream.
    if (!first || !Mp3FrameAt(file, start + first->Length)) {
        return std::nullopt;
    }
    return first;
}

// The VBR header in the first frame, when the frame holds one.
std::optional<TMp3VbrHeader> VbrHeaderAt(TFileBytes& file, std::int64_t start,
                                         const Mp3Frame& first) {
    // The whole first frame is read, because the Xing, Info or VBRI tag and its fields lie inside
    // it.
    std::string frame(static_cast<std::size_t>(first.Length), '\0');
    if (!file.Read(start, frame.data(), frame.size())) {
        return std::nullopt;
    }
    return FindMp3VbrHeader(std::move(frame), first);
}

std::string Figure(std::int64_t value) {
    return std::to_string(value);
}

} // namespace

// A file already identified as mp3 is accepted at once; any other file needs a confirmed frame
// right after its ID3v2 tag.
bool TMp3Repair::Takes(const TRepairInput& input) const {
    if (input.Before.Format == "mp3") {
        return true;
    }
    unsigned char header[4];
    return FirstFrame(input.Bytes, Id3v2Length(input.Bytes), header).has_value();
}

TRepairAnswer TMp3Repair::Repair(const TRepairInput& input, int out) {
    TFileBytes& file = input.Bytes;
    // The min keeps a tag length that claims more than the file from putting start past the end.
    const std::int64_t start = std::min(Id3v2Length(file), file.Size());
    // The ID3v1 tag is cut first, so an APE tag that sits just before it is still found.
    const std::int64_t end = StartOfApeTag(file, EndBeforeId3v1Tag(file, start));
    unsigned char header[4];
    std::optional<Mp3Frame> first = FirstFrame(file, start, header);
    std::int64_t audio = start;
    if (!first) {
        // The stream starts further on: its first frame sets what the stream is.
        audio = NextConfirmedMp3Frame(file, start, end);
        first = FirstFrame(file, audio, header);
        if (!first) {
            return TRepairAnswer::Refuse(MsgRepairNothingUsable);
        }
    }
    // This counts the bytes skipped between the tag and the first confirmed frame, so they are
    // reported as junk.
    const std::int64_t leadingJunk = audio - start;
    const std::optional<TMp3VbrHeader> vbr = VbrHeaderAt(file, audio, *first);
    // The header frame is kept out of the scan, so it is counted in neither the audio frames nor
    // the audio bytes it describes.
    if (vbr) {
        audio += first->Length;
    }
    // The first frame's header bytes set the stream's signature, which every kept frame must
    // match.
    const TMp3FrameRuns runs = KeptMp3Frames(file, header, audio, end, input.Stop, input.Progress);
    if (runs.Frames == 0) {
        return TRepairAnswer::Refuse(MsgRepairNothingUsable);
    }
    TRepairAnswer answer;
    TRepairPlan plan;
    plan.Keep(0, start);
    const std::int64_t junk = leadingJunk + runs.JunkBytes;
    if (junk > 0 || runs.DroppedFrames > 0) {
        answer.Done.push_back({MsgRepairDidResync, {Figure(junk), Figure(runs.DroppedFrames)}});
    }
    if (vbr) {
        const std::vector<std::int64_t> offsets =
            KeptFrameOffsets(file, runs, Mp3TocFrames(*vbr, runs.Frames));
        const std::string rewritten = RewriteMp3VbrHeader(*vbr, runs.Frames, runs.Bytes, offsets);
        if (rewritten != vbr->Frame) {
            // The byte figure includes the header frame itself, because the rewritten counts cover
            // the whole stream.
            answer.Done.push_back({MsgRepairDidVbrHeader,
                                   {Figure(runs.Frames), Figure(rewritten.size() + runs.Bytes)}});
        }
        plan.Add(rewritten);
    }
    for (const TMp3FrameRuns::Run& run : runs.Runs) {
        plan.Keep(run.Offset, run.Length);
    }
    // Everything from end on, meaning the APE and ID3v1 tags, is copied unchanged.
    plan.Keep(end, file.Size() - end);
    // No resync and no header change means the file needs no repair, so it is refused rather than
    // copied byte for byte.
    if (answer.Done.empty()) {
        return TRepairAnswer::Refuse(MsgRepairSampleData);
    }
    if (const int error = WritePlan(plan, input.Fd, out, input.Stop, input.Progress)) {
        return TRepairAnswer::Refuse(MsgRepairCannotWrite, {std::strerror(error)});
    }
    return answer;
}
