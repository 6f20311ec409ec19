#pragma once

#include "platform/LostRanges.h"
#include "queue/RescueAreas.h"

#include <QtGlobal>
#include <cstdint>
#include <memory>

class MediaInput;
class MediaOutput;

// What the salvage asks of the run before each read: its turn to serve the window, and whether
// to go on.
class SalvageWatch {
public:
    virtual ~SalvageWatch() = default;
    // False ends the salvage before the read.
    virtual bool Continue(const RescueAreas& areas) = 0;
};

// The copy of an input from its first failed read on, after the strategy GNU ddrescue publishes
// in its manual: the good parts first, getting out of bad areas fast, each sector read alone at
// most once.
// - Copying reads the untried areas in clusters: pass 1 forwards, skipping ahead past each failed
//   cluster by a distance that doubles with every failure and falls back when a cluster reads
//   well; pass 2 backwards over what was skipped, leaving an area at its first failure; pass 5
//   forwards over what is still left, without skipping (ddrescue's passes 3 and 4 are for slow
//   areas, which this salvage does not look for). Failed clusters are non-trimmed.
// - Trimming reads each non-trimmed area sector by sector from its leading edge forwards and
//   from its trailing edge backwards, each until a bad sector; the inside is then non-scraped.
// - Scraping reads every non-scraped sector alone.
// Bytes read go to their place in the copy, which has the input's length with zeros elsewhere.
class TSalvage final {
public:
    static constexpr std::int64_t SectorBytes = 512;
    static constexpr std::int64_t ClusterBytes = 64 * 1024;

    // output may be null: the input is then only read.
    TSalvage(MediaInput& input, MediaOutput* output, SalvageWatch& watch);
    ~TSalvage();
    Q_DISABLE_COPY_MOVE(TSalvage)

    // Takes over where a read failed: the copy holds the bytes before offset. Returns when
    // every byte is read or known bad, or when the watch ends it.
    void RescueFrom(std::int64_t offset);

    // Whether RescueFrom ran; the areas and position exist from then on.
    bool Engaged() const { return m_areas != nullptr; }
    const RescueAreas& Areas() const { return *m_areas; }
    const RescuePosition& Position() const { return m_position; }
    // Every byte the copy holds as zeros; empty when the salvage never ran.
    LostRanges Lost() const;

private:
    bool CopyForwards(int pass, bool skipping);
    bool CopyBackwards(int pass);
    bool Trim();
    // Reads the leading edge of [begin, end) forwards; returns where the unread part begins,
    // or -1 when stopped.
    std::int64_t TrimLeadingEdge(std::int64_t begin, std::int64_t end);
    std::int64_t TrimTrailingEdge(std::int64_t begin, std::int64_t end);
    bool Scrape();
    // Reads one sector (or the part of it from pos to end); a failure makes the rest of it a
    // bad sector. Returns whether all of it was read.
    bool ReadSector(std::int64_t pos, std::int64_t end);
    // Reads [pos, pos + count) into the copy; returns the bytes read before the first failure.
    std::int64_t Read(std::int64_t pos, std::int64_t count);
    // Records the position and asks the watch whether to go on.
    bool Next(std::int64_t pos, RescueStatus phase, int pass, bool backwards);

    MediaInput& m_input;
    MediaOutput* const m_output;
    SalvageWatch& m_watch;
    std::unique_ptr<RescueAreas> m_areas;
    RescuePosition m_position;
    std::unique_ptr<char[]> m_buffer;
    std::int64_t m_initialSkip = 0;
    std::int64_t m_maxSkip = 0;
};
