#pragma once

#include "platform/LostRanges.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// What is known of each byte of a salvaged input, in the status characters of GNU ddrescue's
// mapfile, so a stopped salvage still tells what it did not try.
enum class RescueStatus : char {
    NonTried = '?',   // not read yet
    NonTrimmed = '*', // failed as part of a large read; its edges not read sector by sector
    NonScraped = '/', // trimmed; its inside not read sector by sector
    BadSector = '-',  // failed when read alone
    Finished = '+',   // read and copied
};

// The input's bytes [0, size) as contiguous areas, each of one status, neighbours of the same
// status joined.
class RescueAreas final {
public:
    struct Area {
        std::int64_t Pos;
        std::int64_t Size;
        RescueStatus Status;
        std::int64_t End() const { return Pos + Size; }
        bool operator==(const Area&) const = default;
    };

    // All of it not tried yet.
    explicit RescueAreas(std::int64_t size);

    // Gives [pos, pos + size) the status; parts outside the input are left out.
    void Mark(std::int64_t pos, std::int64_t size, RescueStatus status);

    std::int64_t Size() const { return m_size; }
    const std::vector<Area>& Areas() const { return m_areas; }
    // The area holding the byte at pos; pos must lie inside the input.
    const Area& At(std::int64_t pos) const;
    // The first bytes of the status at or after pos, as one area that starts no earlier than pos.
    std::optional<Area> NextFrom(std::int64_t pos, RescueStatus status) const;
    // The last bytes of the status before end, as one area that ends no later than end.
    std::optional<Area> LastBefore(std::int64_t end, RescueStatus status) const;
    // Whether the byte at pos lies inside the input and has the status.
    bool Is(std::int64_t pos, RescueStatus status) const;
    // The bytes that have the status.
    std::int64_t Total(RescueStatus status) const { return m_totals[Index(status)]; }
    // Every byte that is not finished: zeros in the copy.
    LostRanges Unfinished() const;

private:
    static std::size_t Index(RescueStatus status);
    // Cuts the area holding offset so that one starts there; gives that area's index, or the
    // number of areas when offset is the end.
    std::size_t SplitAt(std::int64_t offset);
    std::size_t IndexOf(std::int64_t pos) const;

    std::int64_t m_size;
    std::vector<Area> m_areas;
    std::array<std::int64_t, 5> m_totals{};
};

// Where a salvage is, as a ddrescue mapfile's status line tells it: the position being tried
// (the start of a block read forwards, its end when read backwards), the phase as the status of
// the areas it works on (Finished once it has ended) and the pass of the copying phase.
struct RescuePosition {
    std::int64_t Pos = 0;
    RescueStatus Phase = RescueStatus::NonTried;
    int Pass = 1;
    bool Backwards = false;
};
