#include "repair/WaveRepair.h"

#include "check/ByteOrder.h"
#include "check/FileBytes.h"
#include "repair/RiffChunks.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::uint32_t Unknown32 = 0xFFFFFFFFu;
// How far into a file whose head is lost its first chunk is looked for.
constexpr std::int64_t HeadSearch = 4096;

struct WaveFormat {
    std::uint16_t Tag = 0;
    std::uint16_t Channels = 0;
    std::uint32_t Rate = 0;
    std::uint32_t ByteRate = 0;
    std::uint16_t BlockAlign = 0;
    std::uint16_t Bits = 0;
};

// The chunks of a WAV file as found, and how many sample bytes it holds.
struct WaveLayout {
    std::optional<WaveFormat> Format;
    // The chunks before the samples (fmt among them), kept as they are.
    std::vector<TRiffChunk> Before;
    std::optional<TRiffChunk> Data;
    std::int64_t Ds64DataSize = -1;
    std::int64_t DataBytes = 0;
    // Whole chunks after a data chunk whose declared size is all there.
    std::vector<TRiffChunk> After;
};

bool IsWaveHeader(TFileBytes& file) {
    return (HasId(file, 0, "RIFF") || HasId(file, 0, "RF64") || HasId(file, 0, "BW64")) &&
           HasId(file, 8, "WAVE");
}

// Linear PCM, float, A-law, mu-law and extensible formats have frames of whole samples.
bool FramesOfSamples(std::uint16_t tag) {
    return tag == 1 || tag == 3 || tag == 6 || tag == 7 || tag == 0xFFFE;
}

std::optional<WaveFormat> ReadFormat(TFileBytes& file, const TRiffChunk& chunk) {
    unsigned char body[16];
    if (chunk.Size < sizeof body || !file.Read(chunk.DataAt(), body, sizeof body)) {
        return std::nullopt;
    }
    const WaveFormat format{Le16(body),     Le16(body + 2),  Le32(body + 4),
                            Le32(body + 8), Le16(body + 12), Le16(body + 14)};
    const bool frames = !FramesOfSamples(format.Tag) ||
                        (format.BlockAlign == format.Channels * ((format.Bits + 7) / 8) &&
                         format.ByteRate == format.Rate * format.BlockAlign);
    if (format.Channels == 0 || format.Rate == 0 || format.BlockAlign == 0 || !frames) {
        return std::nullopt;
    }
    return format;
}

// A chunk id at an even place of the first bytes, after nothing but zeros: what is left of a
// WAV whose head was wiped. A fmt chunk must be a readable one.
std::optional<std::int64_t> ChunkAfterZeros(TFileBytes& file) {
    std::array<unsigned char, HeadSearch> head{};
    const auto size = static_cast<std::size_t>(std::min(HeadSearch, file.Size()));
    if (!file.Read(0, head.data(), size)) {
        return std::nullopt;
    }
    const auto first =
        std::find_if(head.begin(), head.begin() + size, [](unsigned char c) { return c != 0; });
    const std::int64_t at = first - head.begin();
    if (at < 12 || at % 2 != 0) {
        return std::nullopt;
    }
    if (HasId(file, at, "data")) {
        return at;
    }
    const std::optional<TRiffChunk> chunk = ReadChunk(file, at, ChunkOrder::Little);
    if (chunk && chunk->Id == "fmt " && ReadFormat(file, *chunk)) {
        return at;
    }
    return std::nullopt;
}

std::optional<std::int64_t> FirstChunk(TFileBytes& file) {
    return IsWaveHeader(file) ? std::optional<std::int64_t>(12) : ChunkAfterZeros(file);
}

// The data size the header declares; negative when it declares none (0 or all ones, as a
// recorder leaves it before it ends).
std::int64_t DeclaredDataSize(const WaveLayout& layout) {
    const std::uint32_t size = layout.Data->Size;
    if (size == Unknown32 && layout.Ds64DataSize >= 0) {
        return layout.Ds64DataSize;
    }
    return size == 0 || size == Unknown32 ? std::int64_t{-1} : std::int64_t{size};
}

void ReadChunksAfter(TFileBytes& file, std::int64_t at, WaveLayout& layout) {
    while (const std::optional<TRiffChunk> chunk = ReadChunk(file, at, ChunkOrder::Little)) {
        if (chunk->DataAt() + chunk->Size > file.Size()) {
            break;
        }
        layout.After.push_back(*chunk);
        at = chunk->End();
    }
}

void ReadData(TFileBytes& file, WaveLayout& layout) {
    const std::int64_t present = file.Size() - layout.Data->DataAt();
    const std::int64_t declared = DeclaredDataSize(layout);
    if (declared < 0 || declared > present) {
        layout.DataBytes = present;
        return;
    }
    layout.DataBytes = declared;
    ReadChunksAfter(file, layout.Data->DataAt() + declared + (declared & 1), layout);
}

// Reads the chunk at a place before the samples into the layout.
void ReadHeaderChunk(TFileBytes& file, const TRiffChunk& chunk, WaveLayout& layout) {
    if (chunk.Id == "ds64") {
        unsigned char size[8];
        if (chunk.Size >= 16 && file.Read(chunk.DataAt() + 8, size, sizeof size)) {
            layout.Ds64DataSize = static_cast<std::int64_t>(Le32(size)) |
                                  static_cast<std::int64_t>(Le32(size + 4)) << 32;
        }
        return; // written anew where needed
    }
    if (chunk.Id == "fmt ") {
        layout.Format = ReadFormat(file, chunk);
    }
    layout.Before.push_back(chunk);
}

WaveLayout ReadLayout(TFileBytes& file, std::int64_t at) {
    WaveLayout layout;
    while (const std::optional<TRiffChunk> chunk = ReadChunk(file, at, ChunkOrder::Little)) {
        if (chunk->Id == "data") {
            layout.Data = chunk;
            ReadData(file, layout);
            break;
        }
        if (chunk->End() > file.Size()) {
            break;
        }
        ReadHeaderChunk(file, *chunk, layout);
        at = chunk->End();
    }
    return layout;
}

std::int64_t ChunksBytes(const std::vector<TRiffChunk>& chunks) {
    std::int64_t bytes = 0;
    for (const TRiffChunk& chunk : chunks) {
        bytes += chunk.End() - chunk.At;
    }
    return bytes;
}

void KeepChunks(const std::vector<TRiffChunk>& chunks, TRepairPlan& plan) {
    for (const TRiffChunk& chunk : chunks) {
        plan.Keep(chunk.At, chunk.End() - chunk.At);
    }
}

std::string Ds64Chunk(std::int64_t riffSize, std::int64_t dataSize, std::int64_t frames) {
    std::string chunk = ChunkHeader("ds64", 28, ChunkOrder::Little);
    AppendLittleEndian(chunk, static_cast<std::uint64_t>(riffSize), 8);
    AppendLittleEndian(chunk, static_cast<std::uint64_t>(dataSize), 8);
    AppendLittleEndian(chunk, static_cast<std::uint64_t>(frames), 8);
    AppendLittleEndian(chunk, 0, 4);
    return chunk;
}

// The file with its samples cut to samples bytes, whole frames; RF64 when it passes 4 GiB.
TRepairPlan WavePlan(const WaveLayout& layout, std::int64_t samples) {
    const std::int64_t pad = samples & 1;
    std::int64_t riffSize =
        4 + ChunksBytes(layout.Before) + 8 + samples + pad + ChunksBytes(layout.After);
    const bool rf64 = riffSize > Unknown32;
    TRepairPlan plan;
    if (rf64) {
        riffSize += 36;
        plan.Add(ChunkHeader("RF64", Unknown32, ChunkOrder::Little) + "WAVE");
        plan.Add(Ds64Chunk(riffSize, samples, samples / layout.Format->BlockAlign));
    } else {
        plan.Add(ChunkHeader("RIFF", static_cast<std::uint32_t>(riffSize), ChunkOrder::Little) +
                 "WAVE");
    }
    KeepChunks(layout.Before, plan);
    plan.Add(ChunkHeader("data", rf64 ? Unknown32 : static_cast<std::uint32_t>(samples),
                         ChunkOrder::Little));
    plan.Keep(layout.Data->DataAt(), samples);
    plan.Add(std::string(static_cast<std::size_t>(pad), '\0'));
    KeepChunks(layout.After, plan);
    return plan;
}

// Bytes of the input at its end that the plan leaves out.
std::int64_t DroppedAtEnd(const TRepairPlan& plan, std::int64_t size) {
    std::int64_t end = 0;
    for (const TRepairPlan::Piece& piece : plan.Pieces()) {
        if (piece.Offset >= 0) {
            end = std::max(end, piece.Offset + piece.Length);
        }
    }
    return size - end;
}

} // namespace

bool TWaveRepair::Takes(const TRepairInput& input) const {
    TRepairPlan plan;
    return FirstChunk(input.Bytes) && StructureFixHelps(PlanWaveRepair(input.Bytes, plan));
}

TRepairAnswer PlanWaveRepair(TFileBytes& file, TRepairPlan& plan) {
    const WaveLayout layout = ReadLayout(file, FirstChunk(file).value_or(0));
    if (!layout.Format || !layout.Data) {
        return TRepairAnswer::Refuse(MsgRepairNothingUsable);
    }
    const std::int64_t samples = layout.DataBytes - layout.DataBytes % layout.Format->BlockAlign;
    if (samples == 0) {
        return TRepairAnswer::Refuse(MsgRepairNothingUsable);
    }
    plan = WavePlan(layout, samples);
    if (PlanRepeatsInput(plan, file)) {
        // The sizes are right: what the check found is in the samples themselves.
        return TRepairAnswer::Refuse(MsgRepairSampleData);
    }
    TRepairAnswer answer;
    answer.Done.push_back({MsgRepairDidSizes, {}});
    if (const std::int64_t dropped = DroppedAtEnd(plan, file.Size()); dropped > 0) {
        answer.Done.push_back({MsgRepairDidCut, {std::to_string(dropped)}});
    }
    return answer;
}

TRepairAnswer TWaveRepair::Repair(const TRepairInput& input, int out) {
    TRepairPlan plan;
    TRepairAnswer answer = PlanWaveRepair(input.Bytes, plan);
    return answer.Refused ? answer : WriteRepaired(plan, input, out, std::move(answer.Done));
}
