#include "repair/Mp4FragmentLayout.h"

#include "check/FileBytes.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <set>
#include <string_view>

namespace {

using Role = TMp4FragmentPart::Role;

constexpr std::int64_t ScanBlock = 1 << 20;

bool PrintableType(std::uint32_t type) {
    for (int shift = 0; shift < 32; shift += 8) {
        const std::uint32_t byte = (type >> shift) & 0xFF;
        if (byte < 0x20 || byte > 0x7E) {
            return false;
        }
    }
    return true;
}

// The box at offset when it parses and ends within the file.
std::optional<TMp4Box> WholeBox(TFileBytes& file, std::int64_t offset) {
    const std::optional<TMp4Box> box = ReadMp4Box(file, offset, file.Size());
    if (!box || box->End > file.Size() || !PrintableType(box->Type)) {
        return std::nullopt;
    }
    return box;
}

class Walk final {
public:
    Walk(TFileBytes& file, const TMp4FragmentDefaults& defaults, const std::atomic<bool>& stop,
         const std::function<void(std::int64_t)>& progress)
        : m_file(file), m_defaults(defaults), m_stop(stop), m_progress(progress) {}

    TMp4FragmentLayout Run() {
        TMp4FragmentLayout layout;
        for (std::int64_t offset = 0; offset < m_file.Size() && !layout.Stopped;) {
            if (m_progress) {
                m_progress(offset);
            }
            layout.Stopped = m_stop.load();
            if (const std::optional<TMp4Box> box = WholeBox(m_file, offset)) {
                layout.Parts.push_back(Part(*box));
                offset = box->End;
                continue;
            }
            const std::int64_t next = NextMoof(offset + 1, layout.Stopped);
            layout.Parts.push_back({Role::Unreadable, {0, offset, offset, next}, std::nullopt});
            offset = next;
        }
        return layout;
    }

private:
    TMp4FragmentPart Part(const TMp4Box& box) const {
        TMp4FragmentPart part{Role::Kept, box, std::nullopt};
        if (box.Type == Mp4Type("moof")) {
            part.Fragment = ReadMp4Fragment(m_file, box, m_defaults);
        } else if (box.Type == Mp4Type("mfra") || box.Type == Mp4Type("sidx")) {
            part.What = Role::Index;
        }
        return part;
    }

    // The start of the first box from offset on where the fragments go on: a moof that parses
    // whole, or the random-access index that ends the file. The file's end when there is none.
    std::int64_t NextMoof(std::int64_t offset, bool& stopped) const {
        std::string block;
        for (std::int64_t at = offset; at + 4 < m_file.Size() && !stopped; at += ScanBlock) {
            stopped = m_stop.load();
            block.resize(static_cast<std::size_t>(std::min(ScanBlock + 3, m_file.Size() - at)));
            if (!m_file.Read(at, block.data(), block.size())) {
                break;
            }
            std::int64_t found = INT64_MAX;
            for (const char* type : {"moof", "mfra"}) {
                found = std::min(found, FirstResumption(block, type, at, offset));
            }
            if (found != INT64_MAX) {
                return found;
            }
        }
        return m_file.Size();
    }

    // The first box of the type named in block (read at at) that starts from offset on and
    // resumes the fragments; INT64_MAX when none does.
    std::int64_t FirstResumption(const std::string& block, const char* type, std::int64_t at,
                                 std::int64_t offset) const {
        for (std::size_t found = block.find(type); found != std::string::npos;
             found = block.find(type, found + 1)) {
            const std::int64_t start = at + static_cast<std::int64_t>(found) - 4;
            if (start >= offset && Resumes(start)) {
                return start;
            }
        }
        return INT64_MAX;
    }

    bool Resumes(std::int64_t start) const {
        const std::optional<TMp4Box> box = WholeBox(m_file, start);
        if (box && box->Type == Mp4Type("mfra")) {
            return box->End == m_file.Size();
        }
        return box && ReadMp4Fragment(m_file, *box, m_defaults).has_value();
    }

    TFileBytes& m_file;
    const TMp4FragmentDefaults& m_defaults;
    const std::atomic<bool>& m_stop;
    const std::function<void(std::int64_t)>& m_progress;
};

// The starts of the media data boxes (given in file order) that hold the runs; none when a run
// with samples lies outside them.
std::optional<std::vector<std::int64_t>>
Holders(const std::vector<std::pair<std::int64_t, std::int64_t>>& runs,
        const std::vector<TMp4Box>& mediaData) {
    std::vector<std::int64_t> holders;
    for (const auto& [start, end] : runs) {
        const auto after = std::upper_bound(
            mediaData.begin(), mediaData.end(), start,
            [](std::int64_t at, const TMp4Box& mdat) { return at < mdat.DataStart; });
        const bool held = after != mediaData.begin() && end <= std::prev(after)->End;
        if (start != end && !held) {
            return std::nullopt;
        }
        if (start != end) {
            holders.push_back(std::prev(after)->Start);
        }
    }
    return holders;
}

// Marks each fragment kept when its runs all lie in media data boxes, and each media data box
// after the first fragment kept when it holds a kept fragment's samples.
void SortFragments(std::vector<TMp4FragmentPart>& parts) {
    std::vector<TMp4Box> mediaData;
    for (const TMp4FragmentPart& part : parts) {
        if (part.Box.Type == Mp4Type("mdat")) {
            mediaData.push_back(part.Box);
        }
    }
    std::set<std::int64_t> holders;
    for (TMp4FragmentPart& part : parts) {
        if (part.Box.Type != Mp4Type("moof")) {
            continue;
        }
        const std::optional<std::vector<std::int64_t>> held =
            part.Fragment ? Holders(part.Fragment->Data, mediaData) : std::nullopt;
        part.What = held ? Role::Kept : Role::Dropped;
        if (held) {
            holders.insert(held->begin(), held->end());
        }
    }
    bool fragments = false;
    for (TMp4FragmentPart& part : parts) {
        fragments = fragments || part.Box.Type == Mp4Type("moof");
        if (fragments && part.Box.Type == Mp4Type("mdat")) {
            part.What = holders.count(part.Box.Start) != 0 ? Role::Kept : Role::Dropped;
        }
    }
}

bool SegmentHead(const TMp4FragmentPart& part) {
    const std::uint32_t type = part.Box.Type;
    return part.What == Role::Kept &&
           (type == Mp4Type("styp") || type == Mp4Type("emsg") || type == Mp4Type("prft"));
}

bool Media(const TMp4FragmentPart& part) {
    return part.Box.Type == Mp4Type("moof") || part.Box.Type == Mp4Type("mdat");
}

// After the last kept fragment, whatever follows the first part dropped is the file's cut-off
// end, except the indexes.
void SortTail(TMp4FragmentLayout& layout) {
    std::vector<TMp4FragmentPart>& parts = layout.Parts;
    const auto lastKept = std::find_if(parts.rbegin(), parts.rend(), [](const auto& part) {
        return Media(part) && part.What == Role::Kept;
    });
    const auto from = lastKept.base();
    auto tail = std::find_if(from, parts.end(), [](const auto& part) {
        return part.What == Role::Dropped || part.What == Role::Unreadable;
    });
    // A segment's own boxes before its moof (styp, emsg, prft) go with it.
    while (tail != from && tail != parts.end() && SegmentHead(*std::prev(tail))) {
        --tail;
    }
    layout.TailStart = static_cast<std::size_t>(tail - parts.begin());
    for (auto part = tail; part != parts.end(); ++part) {
        if (part->What == Role::Kept) {
            part->What = Role::Dropped;
        }
    }
}

} // namespace

bool TMp4FragmentLayout::Fragmented() const {
    return std::any_of(Parts.begin(), Parts.end(),
                       [](const auto& part) { return part.Box.Type == Mp4Type("moof"); });
}

bool TMp4FragmentLayout::DropsBytes() const {
    return std::any_of(Parts.begin(), Parts.end(), [](const auto& part) {
        return part.What == TMp4FragmentPart::Role::Dropped ||
               part.What == TMp4FragmentPart::Role::Unreadable;
    });
}

TMp4FragmentLayout ReadMp4FragmentLayout(TFileBytes& file, const TMp4FragmentDefaults& defaults,
                                         const std::atomic<bool>& stop,
                                         const std::function<void(std::int64_t)>& progress) {
    TMp4FragmentLayout layout = Walk(file, defaults, stop, progress).Run();
    SortFragments(layout.Parts);
    SortTail(layout);
    return layout;
}
