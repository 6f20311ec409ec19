#pragma once

#include "repair/RepairNote.h"
#include "repair/RepairPlan.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TFileBytes;
struct TRepairInput;

// One chunk of a RIFF file (little-endian sizes) or of an AIFF file (big-endian ones): a
// four-character id, a 32-bit size, the data, and a pad byte when the size is odd.
struct TRiffChunk {
    std::string Id;
    std::uint32_t Size = 0;
    // Where the chunk's header starts.
    std::int64_t At = 0;

    std::int64_t DataAt() const { return At + 8; }
    // Where the next chunk starts.
    std::int64_t End() const { return At + 8 + Size + (Size & 1); }
};

enum class ChunkOrder { Little, Big };

// The chunk header at offset, when it is there and its id is four printable characters.
std::optional<TRiffChunk> ReadChunk(TFileBytes& file, std::int64_t at, ChunkOrder order);
// A chunk header with the id and the size.
std::string ChunkHeader(std::string_view id, std::uint32_t size, ChunkOrder order);
// Whether the file holds the four characters at offset.
bool HasId(TFileBytes& file, std::int64_t at, std::string_view id);

// Whether the plan writes exactly the input's own bytes, so a rewrite would change nothing.
bool PlanRepeatsInput(const TRepairPlan& plan, TFileBytes& file);

// Whether a rewrite of the structure helps: not when the structure is whole and the damage is in
// the audio or video, nor when stretches of it are damaged. Then the strategy leaves the file to
// the remux, which drops damaged packets.
bool StructureFixHelps(const TRepairAnswer& planned);

// Writes the plan into out; the notes when it is written, a refusal when it cannot be.
TRepairAnswer WriteRepaired(const TRepairPlan& plan, const TRepairInput& input, int out,
                            std::vector<TRepairNote> done);
