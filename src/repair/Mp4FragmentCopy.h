#pragma once

#include "repair/Mp4FragmentLayout.h"
#include "repair/RepairPlan.h"

#include <QtGlobal>
#include <cstdint>
#include <map>
#include <set>
#include <string>

class TFileBytes;

// The copy of a fragmented file as a plan: the parts its layout keeps, one after another; a
// moof that gives its data's place from the file's start moved with it; mfra rebuilt for the
// fragments kept; a sidx kept only where what it points at stays as it was; and mehd's
// duration set to the kept fragments'.
class TMp4FragmentCopy final {
public:
    TMp4FragmentCopy(TFileBytes& file, const TMp4Box& moov, const TMp4FragmentLayout& layout,
                     std::uint64_t keptDuration);
    Q_DISABLE_COPY_MOVE(TMp4FragmentCopy)

    // Whether the copy differs from the input in its indexes.
    bool IndexesChange() const { return m_indexesChange; }
    bool KeepsFragments() const { return !m_keptMoofs.empty(); }
    // Whether mfra is written anew and how many entries it holds; whether an index is left out.
    bool RebuildsIndex() const { return m_rebuildsIndex; }
    std::uint64_t IndexEntries() const { return m_entries; }
    bool DropsIndex() const { return m_dropsIndex; }
    TRepairPlan Plan() const;

private:
    // Where each written part of the input starts in the copy.
    void Place();
    std::optional<std::int64_t> MoofPlace(std::int64_t moof) const;
    std::string FragmentIndex(std::size_t part, std::uint64_t& entries) const;
    void AddMoov(TRepairPlan& plan) const;
    void AddMoof(TRepairPlan& plan, const TMp4FragmentPart& part) const;

    TFileBytes& m_file;
    const TMp4Box m_moov;
    const TMp4FragmentLayout& m_layout;
    const std::uint64_t m_keptDuration;
    // The index parts written as they are, and the starts of the kept moofs.
    std::set<std::size_t> m_keptIndexes;
    std::set<std::int64_t> m_keptMoofs;
    // Input start of each part written as it is, to its start in the copy.
    std::map<std::int64_t, std::int64_t> m_places;
    std::uint64_t m_entries = 0;
    bool m_rebuildsIndex = false;
    bool m_indexesChange = false;
    bool m_dropsIndex = false;
};
