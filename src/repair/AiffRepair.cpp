/*
 * Rebuilds the size fields of an AIFF or AIFF-C file from what is actually present. ReadLayout
 * walks the FORM's big-endian chunks up to SSND and, when SSND's declared size fits, the chunks
 * after it. PlanAiffRepair then derives the frame size from COMM, cuts the sound data to whole
 * frames, and has AiffPlan describe the new file as a TRepairPlan of added header bytes and kept
 * input ranges. Takes and Repair both run the same planning; Repair writes the plan only when it
 * was not refused.
 */
#include "repair/AiffRepair.h"

#include "check/ByteOrder.h"
#include "check/FileBytes.h"
#include "repair/RiffChunks.h"

#include <algorithm>

namespace {

// This is the largest 32-bit chunk size; an SSND of this size, like one of size 0, is taken as not
// stating its length.
constexpr std::uint32_t MaxChunk = 0xFFFFFFFFu;

struct AiffLayout {
    bool Compressed = false;
    // Every chunk before the sound data and, where its size is whole, after it.
    std::vector<TRiffChunk> Chunks;
    std::optional<TRiffChunk> Comm;
    std::optional<TRiffChunk> Ssnd;
    // Bytes of SSND after its offset and block size fields that are present, as declared
    // where whole.
    std::int64_t SoundBytes = 0;
};

bool IsAiff(TFileBytes& file) {
    return HasId(file, 0, "FORM") && (HasId(file, 8, "AIFF") || HasId(file, 8, "AIFC"));
}

// The bytes of one sample frame, by COMM's channels, sample size and, for AIFF-C, its
// compression type; 0 where the frames are not of a fixed size.
std::uint32_t FrameBytes(TFileBytes& file, const AiffLayout& layout) {
    unsigned char comm[22];
    // COMM holds channels, frame count, sample size and an 80-bit rate in 18 bytes; AIFF-C adds a
    // 4-byte compression type at offset 18.
    const std::uint32_t need = layout.Compressed ? 22 : 18;
    if (!layout.Comm || layout.Comm->Size < need || !file.Read(layout.Comm->DataAt(), comm, need)) {
        return 0;
    }
    const std::uint32_t channels = Be16(comm);
    // The sample size in bits is rounded up to whole bytes: 24 bits gives 3 and 12 bits gives 2.
    const std::uint32_t sampleBytes = (Be16(comm + 6) + 7u) / 8;
    if (!layout.Compressed) {
        return channels * sampleBytes;
    }
    const std::string type(reinterpret_cast<const char*>(comm + 18), 4);
    for (const char* plain :
         {"NONE", "twos", "sowt", "raw ", "in24", "in32", "fl32", "FL32", "fl64", "FL64"}) {
        if (type == plain) {
            return channels * sampleBytes;
        }
    }
    const bool law = type == "alaw" || type == "ulaw" || type == "ALAW" || type == "ULAW";
    // A-law and mu-law store one byte per sample, so a frame is one byte per channel; any other
    // type gives 0, and the file is refused.
    return law ? channels : 0;
}

void ReadSound(TFileBytes& file, const TRiffChunk& ssnd, AiffLayout& layout) {
    // present can be less than the declared size when the file is cut short.
    const std::int64_t present = file.Size() - ssnd.DataAt();
    const bool whole = ssnd.Size != 0 && ssnd.Size != MaxChunk && ssnd.Size <= present;
    layout.Ssnd = ssnd;
    // The 8 subtracted are SSND's offset and block size fields; a truncated SSND with 4011 bytes
    // present leaves 4003.
    layout.SoundBytes = (whole ? ssnd.Size : present) - 8;
    if (!whole) {
        return;
    }
    // Only a whole SSND gives a known place where later chunks start; each chunk there must fit in
    // the file, or the scan stops.
    for (std::int64_t at = ssnd.End();;) {
        const std::optional<TRiffChunk> chunk = ReadChunk(file, at, ChunkOrder::Big);
        if (!chunk || chunk->DataAt() + chunk->Size > file.Size()) {
            return;
        }
        if (chunk->Id == "COMM") {
            layout.Comm = chunk;
        }
        layout.Chunks.push_back(*chunk);
        at = chunk->End();
    }
}

AiffLayout ReadLayout(TFileBytes& file) {
    AiffLayout layout;
    layout.Compressed = HasId(file, 8, "AIFC");
    // Chunks begin after the 12 bytes of FORM header and form type.
    for (std::int64_t at = 12;;) {
        const std::optional<TRiffChunk> chunk = ReadChunk(file, at, ChunkOrder::Big);
        if (!chunk) {
            break;
        }
        if (chunk->Id == "SSND") {
            ReadSound(file, *chunk, layout);
            break;
        }
        // A chunk before SSND that runs past the file ends the scan; SSND is then never found, and
        // the repair refuses.
        if (chunk->End() > file.Size()) {
            break;
        }
        if (chunk->Id == "COMM") {
            layout.Comm = chunk;
        }
        layout.Chunks.push_back(*chunk);
        at = chunk->End();
    }
    return layout;
}

// COMM with its frame count set.
std::string CommWithFrames(TFileBytes& file, const TRiffChunk& comm, std::int64_t frames) {
    std::string bytes(static_cast<std::size_t>(comm.End() - comm.At), '\0');
    file.Read(comm.At, bytes.data(), bytes.size());
    std::string count;
    AppendBigEndian(count, static_cast<std::uint64_t>(frames), 4);
    // The frame count sits 2 bytes into COMM's data, which is 10 bytes into the chunk once its
    // 8-byte header is counted.
    return bytes.replace(10, 4, count);
}

void AddChunk(TFileBytes& file, const AiffLayout& layout, const TRiffChunk& chunk,
              std::int64_t frames, TRepairPlan& plan) {
    // Only COMM is rewritten; every other chunk is copied byte for byte.
    if (chunk.At == layout.Comm->At) {
        plan.Add(CommWithFrames(file, chunk, frames));
    } else {
        plan.Keep(chunk.At, chunk.End() - chunk.At);
    }
}

TRepairPlan AiffPlan(TFileBytes& file, const AiffLayout& layout, std::int64_t soundBytes,
                     std::int64_t frames) {
    // The size sums the form type, SSND's header, the offset and block size fields, the sound
    // bytes, and a pad byte when they are odd. For example, 4000 sound bytes give 4020 before the
    // other chunks are added.
    std::int64_t formSize = 4 + 8 + 8 + soundBytes + (soundBytes & 1);
    for (const TRiffChunk& chunk : layout.Chunks) {
        formSize += chunk.End() - chunk.At;
    }
    TRepairPlan plan;
    plan.Add(ChunkHeader("FORM", static_cast<std::uint32_t>(formSize), ChunkOrder::Big));
    plan.Keep(8, 4);
    const TRiffChunk& ssnd = *layout.Ssnd;
    for (const TRiffChunk& chunk : layout.Chunks) {
        // Layout chunks are in file order, so those before SSND are written first and the rest
        // follow the sound data.
        if (chunk.At > ssnd.At) {
            break;
        }
        AddChunk(file, layout, chunk, frames, plan);
    }
    plan.Add(ChunkHeader("SSND", static_cast<std::uint32_t>(8 + soundBytes), ChunkOrder::Big));
    // The offset and block size fields are copied along with the sound data, cut to whole frames.
    plan.Keep(ssnd.DataAt(), 8 + soundBytes);
    plan.Add(std::string(static_cast<std::size_t>(soundBytes & 1), '\0'));
    for (const TRiffChunk& chunk : layout.Chunks) {
        if (chunk.At > ssnd.At) {
            AddChunk(file, layout, chunk, frames, plan);
        }
    }
    return plan;
}

} // namespace

bool TAiffRepair::Takes(const TRepairInput& input) const {
    TRepairPlan plan;
    // Takes runs the whole planning into a throwaway plan and asks whether its answer is one the
    // structure fix helps with.
    return IsAiff(input.Bytes) && StructureFixHelps(PlanAiffRepair(input.Bytes, plan));
}

TRepairAnswer PlanAiffRepair(TFileBytes& file, TRepairPlan& plan) {
    const AiffLayout layout = ReadLayout(file);
    if (!layout.Comm || !layout.Ssnd) {
        return TRepairAnswer::Refuse(MsgRepairNothingUsable);
    }
    const std::uint32_t frameBytes = FrameBytes(file, layout);
    unsigned char offset[4];
    if (frameBytes == 0 || !file.Read(layout.Ssnd->DataAt(), offset, sizeof offset)) {
        return TRepairAnswer::Refuse(MsgRepairUnsupported);
    }
    // SoundBytes counts the offset bytes too, so they are taken off before counting frames; a
    // negative remainder counts as no samples.
    const std::int64_t samples = std::max<std::int64_t>(layout.SoundBytes - Be32(offset), 0);
    const std::int64_t frames = samples / frameBytes;
    // For example, 4003 bytes after the fields, offset 0 and 4-byte frames give 1000 frames and
    // 4000 kept bytes, and 3 bytes are reported as cut.
    const std::int64_t soundBytes = Be32(offset) + frames * frameBytes;
    if (frames == 0) {
        return TRepairAnswer::Refuse(MsgRepairNothingUsable);
    }
    if (soundBytes + 8 > MaxChunk - 64) {
        return TRepairAnswer::Refuse(MsgRepairUnsupported); // AIFF has no 64-bit sizes
    }
    plan = AiffPlan(file, layout, soundBytes, frames);
    // A plan that would write the input unchanged means the sizes were already right.
    if (PlanRepeatsInput(plan, file)) {
        return TRepairAnswer::Refuse(MsgRepairSampleData);
    }
    TRepairAnswer answer;
    answer.Done.push_back({MsgRepairDidSizes, {}});
    if (const std::int64_t dropped = layout.SoundBytes - soundBytes; dropped > 0) {
        answer.Done.push_back({MsgRepairDidCut, {std::to_string(dropped)}});
    }
    return answer;
}

TRepairAnswer TAiffRepair::Repair(const TRepairInput& input, int out) {
    TRepairPlan plan;
    TRepairAnswer answer = PlanAiffRepair(input.Bytes, plan);
    return answer.Refused ? answer : WriteRepaired(plan, input, out, std::move(answer.Done));
}
