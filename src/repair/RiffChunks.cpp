/*
 * Helpers shared by the RIFF and AIFF repair strategies: reading and writing chunk headers in
 * either byte order, checking whether a plan only reproduces the input, judging whether a rewrite
 * of the structure is worth it, and writing a plan out as a repair answer.
 */
#include "repair/RiffChunks.h"

#include "check/ByteOrder.h"
#include "check/FileBytes.h"
#include "repair/RepairStrategy.h"

#include <algorithm>
#include <cstring>

namespace {

bool PrintableId(const unsigned char* id) {
    for (int i = 0; i < 4; ++i) {
        // All four id bytes must be printable ASCII, so zeros or sample data end a chunk walk.
        if (id[i] < 0x20 || id[i] > 0x7E) {
            return false;
        }
    }
    return true;
}

// Whether the file's bytes at offset are the given ones.
bool SameBytes(TFileBytes& file, std::int64_t at, const std::string& bytes) {
    std::string held(bytes.size(), '\0');
    // A short read also counts as different.
    return file.Read(at, held.data(), held.size()) && held == bytes;
}

} // namespace

std::optional<TRiffChunk> ReadChunk(TFileBytes& file, std::int64_t at, ChunkOrder order) {
    unsigned char header[8];
    if (!file.Read(at, header, sizeof header) || !PrintableId(header)) {
        return std::nullopt;
    }
    TRiffChunk chunk;
    chunk.Id.assign(reinterpret_cast<const char*>(header), 4);
    // The size is bytes 4 to 7 of the header, in the file's byte order.
    chunk.Size = order == ChunkOrder::Little ? Le32(header + 4) : Be32(header + 4);
    chunk.At = at;
    return chunk;
}

std::string ChunkHeader(std::string_view id, std::uint32_t size, ChunkOrder order) {
    // At most four characters are kept; a shorter id gives a shorter header.
    std::string header(id.substr(0, 4));
    if (order == ChunkOrder::Little) {
        AppendLittleEndian(header, size, 4);
    } else {
        AppendBigEndian(header, size, 4);
    }
    return header;
}

bool HasId(TFileBytes& file, std::int64_t at, std::string_view id) {
    char held[4];
    return file.Read(at, held, sizeof held) && std::memcmp(held, id.data(), 4) == 0;
}

bool PlanRepeatsInput(const TRepairPlan& plan, TFileBytes& file) {
    std::int64_t at = 0;
    for (const TRepairPlan::Piece& piece : plan.Pieces()) {
        // Added bytes must equal the input at the running offset, and a kept piece must start
        // exactly there; a plan keeping 0..100 then adding bytes equal to input 100..108 repeats a
        // 108-byte input.
        const bool same = piece.Offset < 0 ? SameBytes(file, at, piece.Bytes) : piece.Offset == at;
        if (!same) {
            return false;
        }
        at += piece.Length;
    }
    // The plan must also reach the input's end; a shorter plan cuts the tail.
    return at == file.Size();
}

bool StructureFixHelps(const TRepairAnswer& planned) {
    if (planned.Refused) {
        // A refusal counts against the rewrite only when it puts the damage in the samples.
        return planned.Refusal.Message != MsgRepairSampleData;
    }
    // A resync note means stretches were damaged, which the remux handles better.
    return std::none_of(planned.Done.begin(), planned.Done.end(),
                        [](const TRepairNote& note) { return note.Message == MsgRepairDidResync; });
}

TRepairAnswer WriteRepaired(const TRepairPlan& plan, const TRepairInput& input, int out,
                            std::vector<TRepairNote> done) {
    // A nonzero result is an errno value, turned into text for the refusal.
    if (const int error = WritePlan(plan, input.Fd, out, input.Stop, input.Progress)) {
        return TRepairAnswer::Refuse(MsgRepairCannotWrite, {std::strerror(error)});
    }
    TRepairAnswer answer;
    answer.Done = std::move(done);
    return answer;
}
