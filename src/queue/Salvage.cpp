#include "queue/Salvage.h"

#include "platform/MediaInput.h"
#include "platform/MediaOutput.h"

#include <algorithm>

namespace {

constexpr std::int64_t SectorBytes = TSalvage::SectorBytes;
constexpr std::int64_t ClusterBytes = TSalvage::ClusterBytes;

std::int64_t SectorEnd(std::int64_t pos) {
    return (pos / SectorBytes + 1) * SectorBytes;
}

std::int64_t SectorStart(std::int64_t pos) {
    return pos / SectorBytes * SectorBytes;
}

std::int64_t WholeSectors(std::int64_t bytes) {
    return (bytes + SectorBytes - 1) / SectorBytes * SectorBytes;
}

} // namespace

TSalvage::TSalvage(MediaInput& input, MediaOutput* output, SalvageWatch& watch)
    : m_input(input), m_output(output), m_watch(watch) {}

TSalvage::~TSalvage() = default;

LostRanges TSalvage::Lost() const {
    return m_areas ? m_areas->Unfinished() : LostRanges();
}

void TSalvage::RescueFrom(std::int64_t offset) {
    const std::int64_t size = m_input.Length();
    m_areas = std::make_unique<RescueAreas>(size);
    m_areas->Mark(0, offset, RescueStatus::Finished);
    m_buffer = std::make_unique<char[]>(ClusterBytes);
    // ddrescue's defaults: the first skip a 100,000th of the input, at least 64 KiB; at most 1%.
    m_initialSkip = std::max<std::int64_t>(64 * 1024, WholeSectors(size / 100'000));
    m_maxSkip = std::max(m_initialSkip, WholeSectors(size / 100));
    m_position = {offset, RescueStatus::NonTried, 1, false};
    if (m_output) {
        m_output->SetLength(size);
    }
    if (CopyForwards(1, true) && CopyBackwards(2) && CopyForwards(5, false) && Trim() && Scrape()) {
        m_position.Phase = RescueStatus::Finished;
        m_position.Pass = 1;
        m_position.Backwards = false;
    }
}

bool TSalvage::CopyForwards(int pass, bool skipping) {
    std::int64_t skip = m_initialSkip;
    std::int64_t pos = 0;
    while (const auto area = m_areas->NextFrom(pos, RescueStatus::NonTried)) {
        pos = area->Pos;
        const std::int64_t end = std::min(area->End(), (pos / ClusterBytes + 1) * ClusterBytes);
        if (!Next(pos, RescueStatus::NonTried, pass, false)) {
            return false;
        }
        const std::int64_t got = Read(pos, end - pos);
        if (pos + got == end) {
            skip = m_initialSkip;
            pos = end;
            continue;
        }
        m_areas->Mark(pos + got, end - pos - got, RescueStatus::NonTrimmed);
        pos = end;
        if (skipping) {
            pos += skip;
            skip = std::min(skip * 2, m_maxSkip);
        }
    }
    return true;
}

bool TSalvage::CopyBackwards(int pass) {
    std::int64_t end = m_areas->Size();
    while (const auto area = m_areas->LastBefore(end, RescueStatus::NonTried)) {
        end = area->End();
        const std::int64_t pos = std::max(area->Pos, (end - 1) / ClusterBytes * ClusterBytes);
        if (!Next(end, RescueStatus::NonTried, pass, true)) {
            return false;
        }
        const std::int64_t got = Read(pos, end - pos);
        if (pos + got == end) {
            end = pos;
            continue;
        }
        m_areas->Mark(pos + got, end - pos - got, RescueStatus::NonTrimmed);
        // The rest of this area waits for the last pass.
        end = area->Pos;
    }
    return true;
}

bool TSalvage::Trim() {
    std::int64_t from = 0;
    while (const auto area = m_areas->NextFrom(from, RescueStatus::NonTrimmed)) {
        from = area->End();
        const std::int64_t begin = TrimLeadingEdge(area->Pos, area->End());
        if (begin < 0) {
            return false;
        }
        const std::int64_t end = TrimTrailingEdge(begin, area->End());
        if (end < 0) {
            return false;
        }
        m_areas->Mark(begin, end - begin, RescueStatus::NonScraped);
    }
    return true;
}

std::int64_t TSalvage::TrimLeadingEdge(std::int64_t begin, std::int64_t end) {
    // An edge next to a bad sector is trimmed already.
    if (m_areas->Is(begin - 1, RescueStatus::BadSector)) {
        return begin;
    }
    while (begin < end) {
        const std::int64_t sectorEnd = std::min(SectorEnd(begin), end);
        if (!Next(begin, RescueStatus::NonTrimmed, 1, false)) {
            return -1;
        }
        const bool read = ReadSector(begin, sectorEnd);
        begin = sectorEnd;
        if (!read) {
            break;
        }
    }
    return begin;
}

std::int64_t TSalvage::TrimTrailingEdge(std::int64_t begin, std::int64_t end) {
    if (m_areas->Is(end, RescueStatus::BadSector)) {
        return end;
    }
    while (end > begin) {
        const std::int64_t sectorStart = std::max(SectorStart(end - 1), begin);
        if (!Next(end, RescueStatus::NonTrimmed, 1, true)) {
            return -1;
        }
        const bool read = ReadSector(sectorStart, end);
        end = sectorStart;
        if (!read) {
            break;
        }
    }
    return end;
}

bool TSalvage::Scrape() {
    std::int64_t from = 0;
    while (const auto area = m_areas->NextFrom(from, RescueStatus::NonScraped)) {
        from = area->End();
        for (std::int64_t pos = area->Pos; pos < area->End();) {
            const std::int64_t sectorEnd = std::min(SectorEnd(pos), area->End());
            if (!Next(pos, RescueStatus::NonScraped, 1, false)) {
                return false;
            }
            ReadSector(pos, sectorEnd);
            pos = sectorEnd;
        }
    }
    return true;
}

bool TSalvage::ReadSector(std::int64_t pos, std::int64_t end) {
    const std::int64_t got = Read(pos, end - pos);
    if (pos + got == end) {
        return true;
    }
    m_areas->Mark(pos + got, end - pos - got, RescueStatus::BadSector);
    return false;
}

std::int64_t TSalvage::Read(std::int64_t pos, std::int64_t count) {
    const std::int64_t got = m_input.ReadUntilFailureAt(m_buffer.get(), count, pos);
    if (got > 0) {
        m_areas->Mark(pos, got, RescueStatus::Finished);
        if (m_output) {
            m_output->WriteAt(m_buffer.get(), got, pos);
        }
    }
    return got;
}

bool TSalvage::Next(std::int64_t pos, RescueStatus phase, int pass, bool backwards) {
    m_position = {pos, phase, pass, backwards};
    return m_watch.Continue(*m_areas);
}
