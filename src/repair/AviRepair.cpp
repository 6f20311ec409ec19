/*
 * Plans a rewrite of a single-part AVI file as kept and new bytes: a new RIFF header followed by
 * the header list, whose counts and index flag SetCounts has patched; the bytes between hdrl and
 * movi, kept; a new movi LIST header; each chunk WalkMovi found; and a rebuilt idx1. Takes runs
 * the same planning into a throwaway plan, so a file that is repaired is planned twice.
 */
#include "repair/AviRepair.h"

#include "check/ByteOrder.h"
#include "check/FileBytes.h"
#include "repair/AviHeaders.h"
#include "repair/AviMovi.h"
#include "repair/RiffChunks.h"

#include <algorithm>

namespace {

// An all-ones size field means that no size was declared. It is also the largest RIFF or movi size
// the plan can write.
constexpr std::uint32_t Unknown32 = 0xFFFFFFFFu;
// A header list larger than this is no AVI header.
constexpr std::uint32_t MaxHeaderList = 1 << 20;
constexpr std::uint32_t KeyFrameFlag = 0x10;

// The hdrl and movi LIST chunks of the top level. Each stays empty when it is not found.
struct AviLayout {
    std::optional<TRiffChunk> Hdrl;
    std::optional<TRiffChunk> Movi;
};

// Starts past the 12 bytes of "RIFF", its size and "AVI ". A later hdrl replaces an earlier one.
// The walk stops at the first movi, or at the first chunk that cannot be read.
AviLayout ReadLayout(TFileBytes& file) {
    AviLayout layout;
    std::int64_t at = 12;
    while (const std::optional<TRiffChunk> chunk = ReadChunk(file, at, ChunkOrder::Little)) {
        const bool list = chunk->Id == "LIST";
        if (list && HasId(file, chunk->DataAt(), "hdrl")) {
            layout.Hdrl = chunk;
        } else if (list && HasId(file, chunk->DataAt(), "movi")) {
            layout.Movi = chunk;
            break;
        }
        at = chunk->End();
    }
    return layout;
}

std::optional<TAviHeaders> ReadHeaders(TFileBytes& file, const AviLayout& layout) {
    const TRiffChunk& hdrl = *layout.Hdrl;
    // Needs both lists, which the caller checks. A header list that runs into movi is refused,
    // because the plan keeps the bytes from hdrl's end to movi's start and that length must not be
    // negative.
    if (hdrl.Size > MaxHeaderList || hdrl.End() > layout.Movi->At) {
        return std::nullopt;
    }
    std::string bytes(8 + hdrl.Size, '\0');
    if (!file.Read(hdrl.At, bytes.data(), bytes.size())) {
        return std::nullopt;
    }
    return ReadAviHeaders(std::move(bytes));
}

// Where the movi list's chunks end: its declared end, or the file's when it is cut or
// declares no size.
std::int64_t MoviEnd(TFileBytes& file, const TRiffChunk& movi) {
    const std::int64_t declared = movi.DataAt() + movi.Size;
    // A size of 0 or all ones declares no size. With data starting at 2048 and a Size of 1000000
    // in a 600000-byte file, the walk ends at 600000.
    const bool known = movi.Size != 0 && movi.Size != Unknown32;
    return known && declared <= file.Size() ? declared : file.Size();
}

// An OpenDML file goes on in further RIFF parts (AVIX) after a whole first one.
bool HasFurtherParts(TFileBytes& file) {
    const std::optional<TRiffChunk> riff = ReadChunk(file, 0, ChunkOrder::Little);
    return riff && riff->Size != 0 && riff->End() < file.Size() && HasId(file, riff->End(), "RIFF");
}

bool KeyFramesKnown(const TAviHeaders& headers) {
    return std::none_of(headers.Streams.begin(), headers.Streams.end(),
                        [](const TAviHeaders::Stream& stream) {
                            return stream.Video && stream.Coding == AviVideoCoding::Unknown;
                        });
}

void PutLe32(std::string& bytes, std::size_t at, std::uint32_t value) {
    PutLittleEndian(reinterpret_cast<unsigned char*>(bytes.data() + at), value, 4);
}

// The frame counts of avih and of each stream header, and the index flag.
void SetCounts(TAviHeaders& headers, const TAviMovi& movi, bool indexed) {
    std::vector<std::int64_t> chunks(headers.Streams.size());
    std::vector<std::int64_t> bytes(headers.Streams.size());
    for (const TAviMovi::Chunk& chunk : movi.Chunks) {
        ++chunks[static_cast<std::size_t>(chunk.Stream)];
        bytes[static_cast<std::size_t>(chunk.Stream)] += chunk.Header.Size;
    }
    std::optional<std::int64_t> frames;
    for (std::size_t i = 0; i < headers.Streams.size(); ++i) {
        const TAviHeaders::Stream& stream = headers.Streams[i];
        // A stream with a fixed sample size counts samples, not chunks: 44100 bytes in the chunks
        // of a stream with SampleSize 4 give a length of 11025.
        const std::int64_t length =
            stream.SampleSize > 0 ? bytes[i] / stream.SampleSize : chunks[i];
        PutLe32(headers.Bytes, stream.LengthAt, static_cast<std::uint32_t>(length));
        // avih's total frame count is the chunk count of the first video stream. Without video it
        // is left as it was.
        if (stream.Video && !frames) {
            frames = chunks[i];
        }
    }
    if (frames) {
        PutLe32(headers.Bytes, headers.TotalFramesAt, static_cast<std::uint32_t>(*frames));
        if (headers.ExtendedTotalFramesAt != 0) {
            PutLe32(headers.Bytes, headers.ExtendedTotalFramesAt,
                    static_cast<std::uint32_t>(*frames));
        }
    }
    const std::uint32_t flags =
        Le32(reinterpret_cast<const unsigned char*>(headers.Bytes.data() + headers.FlagsAt));
    // Without an index, the has-index and must-use-index flags are cleared, so readers do not look
    // for an idx1 that is not written.
    PutLe32(headers.Bytes, headers.FlagsAt,
            indexed ? flags | AviHasIndex : flags & ~(AviHasIndex | AviMustUseIndex));
}

// idx1: each chunk's id, key frame flag, place from the "movi" id and size.
std::string Idx1(const TAviMovi& movi) {
    std::string index = ChunkHeader("idx1", static_cast<std::uint32_t>(16 * movi.Chunks.size()),
                                    ChunkOrder::Little);
    // Offsets count from the "movi" id, so the first chunk, right after it, is at 4. Each chunk
    // adds its whole span of header, data and pad: a 1001-byte chunk spans 1010 bytes and puts the
    // next one at 1014.
    std::int64_t at = 4;
    for (const TAviMovi::Chunk& chunk : movi.Chunks) {
        index += chunk.Header.Id;
        AppendLittleEndian(index, chunk.Key ? KeyFrameFlag : 0, 4);
        AppendLittleEndian(index, static_cast<std::uint64_t>(at), 4);
        AppendLittleEndian(index, chunk.Header.Size, 4);
        at += chunk.Header.End() - chunk.Header.At;
    }
    return index;
}

std::int64_t MoviBytes(const TAviMovi& movi) {
    std::int64_t bytes = 4;
    for (const TAviMovi::Chunk& chunk : movi.Chunks) {
        bytes += chunk.Header.End() - chunk.Header.At;
    }
    return bytes;
}

// The chunks kept, each with its pad byte (written anew where the file ends before it).
void KeepChunks(const TAviMovi& movi, std::int64_t fileSize, TRepairPlan& plan) {
    for (const TAviMovi::Chunk& chunk : movi.Chunks) {
        // Chunk data always ends within the file, since the walk ends at the file's size at most.
        // So only the pad byte of an odd-sized last chunk can be missing; that chunk is kept one
        // byte short and a zero byte is added.
        const std::int64_t whole =
            chunk.Header.End() <= fileSize ? chunk.Header.End() : chunk.Header.End() - 1;
        plan.Keep(chunk.Header.At, whole - chunk.Header.At);
        if (whole != chunk.Header.End()) {
            plan.Add(std::string(1, '\0'));
        }
    }
}

std::vector<TRepairNote> Notes(const TAviMovi& movi, bool indexed, bool hadIndex) {
    std::vector<TRepairNote> done{{MsgRepairDidSizes, {}}};
    if (indexed) {
        done.push_back({MsgRepairDidIndex, {std::to_string(movi.Chunks.size())}});
    } else if (hadIndex) {
        done.push_back({MsgRepairDidDropIndex, {}});
    }
    if (movi.JunkPlaces > 0) {
        done.push_back({MsgRepairDidResync,
                        {std::to_string(movi.JunkBytes), std::to_string(movi.JunkPlaces)}});
    }
    if (movi.CutBytes > 0) {
        done.push_back({MsgRepairDidCut, {std::to_string(movi.CutBytes)}});
    }
    return done;
}

} // namespace

bool TAviRepair::Takes(const TRepairInput& input) const {
    TRepairPlan plan;
    // The plan is thrown away; only whether the planned answer calls for a structure fix matters
    // here.
    return HasId(input.Bytes, 0, "RIFF") && HasId(input.Bytes, 8, "AVI ") &&
           StructureFixHelps(PlanAviRepair(input.Bytes, input.Stop, plan));
}

TRepairAnswer PlanAviRepair(TFileBytes& file, const std::atomic<bool>& stop, TRepairPlan& plan) {
    const AviLayout layout = ReadLayout(file);
    std::optional<TAviHeaders> headers;
    if (layout.Hdrl && layout.Movi) {
        headers = ReadHeaders(file, layout);
    }
    if (!headers) {
        return TRepairAnswer::Refuse(MsgRepairNothingUsable);
    }
    if (HasFurtherParts(file)) {
        return TRepairAnswer::Refuse(MsgRepairUnsupported);
    }
    const TRiffChunk& movi = *layout.Movi;
    const TAviMovi found = WalkMovi(file, movi.DataAt() + 4, MoviEnd(file, movi), *headers, stop);
    if (found.Chunks.empty()) {
        return TRepairAnswer::Refuse(MsgRepairNothingUsable);
    }
    const bool indexed = KeyFramesKnown(*headers);
    SetCounts(*headers, found, indexed);
    const std::string index = indexed ? Idx1(found) : std::string();
    const std::int64_t moviBytes = MoviBytes(found);
    // The RIFF size covers "AVI ", the rewritten header list, the bytes between hdrl and movi,
    // movi's 8-byte LIST header, its contents and the index.
    const std::int64_t riffSize = 4 + static_cast<std::int64_t>(headers->Bytes.size()) +
                                  (movi.At - layout.Hdrl->End()) + 8 + moviBytes +
                                  static_cast<std::int64_t>(index.size());
    if (riffSize > Unknown32 || moviBytes > Unknown32) {
        return TRepairAnswer::Refuse(MsgRepairUnsupported);
    }
    // Cleared only here, so a refusal above leaves the caller's plan as it was.
    plan = TRepairPlan();
    plan.Add(ChunkHeader("RIFF", static_cast<std::uint32_t>(riffSize), ChunkOrder::Little) +
             "AVI " + headers->Bytes);
    plan.Keep(layout.Hdrl->End(), movi.At - layout.Hdrl->End());
    plan.Add(ChunkHeader("LIST", static_cast<std::uint32_t>(moviBytes), ChunkOrder::Little) +
             "movi");
    KeepChunks(found, file.Size(), plan);
    plan.Add(index);
    if (PlanRepeatsInput(plan, file)) {
        // The structure is whole: what the check found is in the audio or video itself.
        return TRepairAnswer::Refuse(MsgRepairSampleData);
    }
    TRepairAnswer answer;
    answer.Done =
        Notes(found, indexed,
              HasId(file, MoviEnd(file, movi) + (movi.Size & 1), "idx1") || headers->HadSuperIndex);
    return answer;
}

TRepairAnswer TAviRepair::Repair(const TRepairInput& input, int out) {
    TRepairPlan plan;
    TRepairAnswer answer = PlanAviRepair(input.Bytes, input.Stop, plan);
    return answer.Refused ? answer : WriteRepaired(plan, input, out, std::move(answer.Done));
}
