/*
 * Checks a Matroska or WebM file by walking its EBML elements. FindMatroskaFaults reads the EBML
 * header at byte 0 and then each top-level element up to the end of the file. It passes each
 * segment to a SegmentWalk, which reads the segment's children in order, finds where clusters of
 * unknown size end, and checks each top-level child. The first problem found ends the whole check,
 * reported either as a truncation or as a fault.
 */
#include "check/MatroskaElements.h"

#include "check/FileBytes.h"
#include "check/FormatCrc.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

// IDs are written with their length marker kept, as ReadVint gives them when keepMarker is true;
// 0xBF, for example, is a one-byte ID.
constexpr std::uint32_t EbmlHeaderId = 0x1A45DFA3;
constexpr std::uint32_t SegmentId = 0x18538067;
constexpr std::uint32_t ClusterId = 0x1F43B675;
constexpr std::uint32_t CuesId = 0x1C53BB6B;
constexpr std::uint32_t SeekHeadId = 0x114D9B74;
constexpr std::uint32_t Crc32Id = 0xBF;
constexpr std::uint32_t CuePointId = 0xBB;
constexpr std::uint32_t CueTrackPositionsId = 0xB7;
constexpr std::uint32_t CueClusterPositionId = 0xF1;
constexpr std::uint32_t SeekId = 0x4DBB;
constexpr std::uint32_t SeekPositionId = 0x53AC;
// The segment's children, whose start also ends a cluster of unknown size.
constexpr std::uint32_t TopLevelIds[] = {SeekHeadId, 0x1549A966, 0x1654AE6B, CuesId,
                                         0x1254C367, 0x1043A770, 0x1941A469, ClusterId};

// A size whose value bits are all ones; ReadElement leaves Size at this value then, and End() has
// no meaning until Size is set.
constexpr std::int64_t UnknownSize = -1;

// Start is the offset of the ID and DataStart the offset just after the size field; a child's data
// therefore always starts past the child's own offset, so every walk moves forward.
struct Element {
    std::uint32_t Id = 0;
    std::int64_t Start = 0;
    std::int64_t DataStart = 0;
    std::int64_t Size = UnknownSize;
    std::int64_t End() const { return DataStart + Size; }
};

using Fault = std::optional<TCheckError>;

std::string At(std::int64_t offset) {
    return "at byte " + GroupedNumber(offset);
}

// A variable-size integer: its length is told by the first set bit of its first byte. The ID
// keeps that marker bit, a size loses it. False when no marker lies within maxLength bytes or
// the bytes are not there.
bool ReadVint(TFileBytes& file, std::int64_t offset, int maxLength, bool keepMarker, int& length,
              std::uint64_t& value) {
    // The first byte alone fixes the length, so it is read before the rest.
    unsigned char bytes[8];
    if (!file.Read(offset, bytes, 1)) {
        return false;
    }
    length = 1;
    // Example: a first byte of 0x42 has 0x80 clear and 0x40 set, so length is 2; a zero byte
    // pushes length past maxLength and the read fails.
    while (length <= maxLength && !(bytes[0] & (0x80 >> (length - 1)))) {
        ++length;
    }
    // The whole number is read again from offset, first byte included.
    if (length > maxLength || !file.Read(offset, bytes, static_cast<std::size_t>(length))) {
        return false;
    }
    // A size drops the marker: 0x42 keeps 0x02 (0x42 & 0x3F) before the second byte is shifted in.
    // At length 8 the mask is 0, so the first byte adds nothing.
    value = keepMarker ? bytes[0] : bytes[0] & (0xFF >> length);
    for (int i = 1; i < length; ++i) {
        value = value << 8 | bytes[i];
    }
    return true;
}

// The element whose ID starts at offset; none where its ID or size is no valid number or an
// ID is one that the format reserves.
std::optional<Element> ReadElement(TFileBytes& file, std::int64_t offset) {
    int idLength = 0;
    int sizeLength = 0;
    std::uint64_t id = 0;
    std::uint64_t size = 0;
    if (!ReadVint(file, offset, 4, true, idLength, id) ||
        !ReadVint(file, offset + idLength, 8, false, sizeLength, size)) {
        return std::nullopt;
    }
    // The bits of the ID below its marker: 7 per byte, so 0x7F for a one-byte ID.
    const std::uint64_t idBits = (std::uint64_t{1} << (7 * idLength)) - 1;
    const std::uint64_t idValue = id & idBits;
    // IDs whose bits below the marker are all zeros or all ones, such as 0x80 or 0xFF, are
    // rejected.
    if (idValue == 0 || idValue == idBits) {
        return std::nullopt;
    }
    Element element;
    element.Id = static_cast<std::uint32_t>(id);
    element.Start = offset;
    element.DataStart = offset + idLength + sizeLength;
    // All value bits set marks an unknown size; a one-byte size of 0xFF, for example, gives 0x7F
    // here.
    if (size != (std::uint64_t{1} << (7 * sizeLength)) - 1) {
        // Capping the size keeps DataStart + Size inside int64 for any offset in a real file.
        if (size > static_cast<std::uint64_t>(INT64_MAX / 2)) {
            return std::nullopt;
        }
        element.Size = static_cast<std::int64_t>(size);
    }
    return element;
}

// Big-endian, 0 to 8 bytes; an empty element reads as 0, and an unknown or longer size gives none.
std::optional<std::uint64_t> ReadUnsigned(TFileBytes& file, const Element& element) {
    unsigned char bytes[8];
    if (element.Size < 0 || element.Size > 8 ||
        !file.Read(element.DataStart, bytes, static_cast<std::size_t>(element.Size))) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    for (std::int64_t i = 0; i < element.Size; ++i) {
        value = value << 8 | bytes[i];
    }
    return value;
}

Fault NoElement(std::int64_t offset) {
    return ErrorAtByte(offset, "no element where one should start, " + At(offset));
}

// Calls visit with each child of parent, whose data must hold them whole.
Fault ForEachChild(TFileBytes& file, const Element& parent,
                   const std::function<Fault(const Element&)>& visit) {
    // Every step advances to the child's end, so a child of size 0 still moves the walk on.
    for (std::int64_t offset = parent.DataStart; offset < parent.End();) {
        const std::optional<Element> child = ReadElement(file, offset);
        if (!child) {
            return NoElement(offset);
        }
        // Inside a parent, only a cluster among the segment's children may have an unknown size.
        if (child->Size == UnknownSize || child->End() > parent.End()) {
            return ErrorAtByte(offset, "the element " + At(offset) +
                                           " runs past the end of the element it lies in");
        }
        if (Fault fault = visit(*child)) {
            return fault;
        }
        offset = child->End();
    }
    return std::nullopt;
}

// A CRC-32 element first in a master element holds the CRC of the rest of its data.
Fault CrcFault(TFileBytes& file, const Element& element) {
    // Without a leading 4-byte CRC-32 element there is nothing to check, and that is no fault.
    const std::optional<Element> first = ReadElement(file, element.DataStart);
    unsigned char stored[4];
    if (!first || first->Id != Crc32Id || first->Size != 4 ||
        !file.Read(first->DataStart, stored, 4)) {
        return std::nullopt;
    }
    std::uint32_t crc = LsbFirstCrc32::Start;
    std::vector<unsigned char> block(64 * 1024);
    // The CRC covers everything after the CRC-32 element up to the parent's end, read in 64 KiB
    // blocks.
    for (std::int64_t offset = first->End(); offset < element.End();) {
        const auto count =
            static_cast<std::size_t>(std::min<std::int64_t>(block.size(), element.End() - offset));
        if (!file.Read(offset, block.data(), count)) {
            return ErrorAtByte(offset, "the file cannot be read " + At(offset));
        }
        crc = LsbFirstCrc32::Update(crc, block.data(), count);
        offset += static_cast<std::int64_t>(count);
    }
    // The stored value is little-endian; the cast keeps the top byte's shift out of the sign bit
    // of int.
    const std::uint32_t expected =
        stored[0] | stored[1] << 8 | stored[2] << 16 | static_cast<std::uint32_t>(stored[3]) << 24;
    if (LsbFirstCrc32::Finish(crc) == expected) {
        return std::nullopt;
    }
    return ErrorAtByte(element.Start, "the element " + At(element.Start) + " fails its CRC-32");
}

// The header and the segment count here too, so a cluster of unknown size also ends where either
// of them starts.
bool TopLevelId(std::uint32_t id) {
    return std::find(std::begin(TopLevelIds), std::end(TopLevelIds), id) != std::end(TopLevelIds) ||
           id == SegmentId || id == EbmlHeaderId;
}

class SegmentWalk final {
public:
    // With an unknown size the segment runs to the end of the file.
    SegmentWalk(TFileBytes& file, const Element& segment)
        : m_file(file), m_dataStart(segment.DataStart),
          m_end(segment.Size == UnknownSize ? file.Size() : segment.End()) {}

    TFormatFindings Run() {
        for (std::int64_t offset = m_dataStart; offset < m_end;) {
            std::optional<Element> element = ReadElement(m_file, offset);
            if (!element) {
                return {std::nullopt, NoElement(offset)};
            }
            if (element->Size == UnknownSize) {
                if (element->Id != ClusterId) {
                    return {std::nullopt,
                            ErrorAtByte(offset, "the element " + At(offset) + " has no size")};
                }
                // The scan may return an end past the file's size, which the next check reports as
                // a truncation.
                element->Size = UnknownClusterEnd(*element) - element->DataStart;
            }
            // A segment of unknown size, as a live recording writes it, runs to the end of
            // the file; an element past that is cut.
            if (element->End() > m_file.Size()) {
                // Gives the end the element needed and the file's real size.
                return {TTruncation{"bytes", element->End(), m_file.Size()}, std::nullopt};
            }
            // Reached only for a segment of known size, since otherwise m_end is the file's size.
            if (element->End() > m_end) {
                return {std::nullopt, ErrorAtByte(offset, "the element " + At(offset) +
                                                              " runs past the end of its segment")};
            }
            if (Fault fault = Check(*element)) {
                return {std::nullopt, fault};
            }
            offset = element->End();
        }
        return {};
    }

private:
    // Children that are not top-level, such as padding, are not checked; a top-level one has its
    // CRC checked before its contents.
    Fault Check(const Element& element) {
        if (!TopLevelId(element.Id)) {
            return std::nullopt;
        }
        if (Fault fault = CrcFault(m_file, element)) {
            return fault;
        }
        switch (element.Id) {
        case ClusterId:
            // A cluster's children only have to fit inside it, each one whole.
            return ForEachChild(m_file, element, [](const Element&) { return Fault(); });
        case CuesId:
            // Index entries go CuePoint, then CueTrackPositions, then CueClusterPosition, and each
            // must land on a cluster.
            return Positions(element, CuePointId, CueTrackPositionsId, CueClusterPositionId, true);
        case SeekHeadId:
            // A seek entry holds its position directly (inner level 0), and the position only has
            // to lie within the file.
            return Positions(element, SeekId, 0, SeekPositionId, false);
        default:
            return std::nullopt;
        }
    }

    // A cluster of unknown size ends where an element that cannot lie in it starts, or where
    // its last element ends, past the end of the file when that is cut.
    std::int64_t UnknownClusterEnd(const Element& cluster) {
        // Example: a cluster whose data starts at 100, holding children at 100–150 and 150–260 in
        // a 200-byte file, ends at 260, so Run reports a truncation of 260 against 200.
        std::int64_t offset = cluster.DataStart;
        while (offset < m_end) {
            const std::optional<Element> child = ReadElement(m_file, offset);
            // An unreadable child, a child of unknown size, or a top-level ID ends the cluster at
            // that child's offset.
            if (!child || child->Size == UnknownSize || TopLevelId(child->Id)) {
                break;
            }
            offset = child->End();
        }
        return offset;
    }

    // The positions in entries (of entryId, through an optional inner level) of the index or
    // seek head, from the segment's data on.
    Fault Positions(const Element& parent, std::uint32_t entryId, std::uint32_t innerId,
                    std::uint32_t positionId, bool atCluster) {
        // The lambda calls itself through its reference capture to descend one inner level; an
        // innerId of 0 means entries hold their positions directly.
        const std::function<Fault(const Element&)> position = [&](const Element& field) {
            if (field.Id == innerId && innerId != 0) {
                return ForEachChild(m_file, field, position);
            }
            const std::optional<std::uint64_t> value =
                field.Id == positionId ? ReadUnsigned(m_file, field) : std::nullopt;
            // Other fields are skipped, and so is a position element longer than 8 bytes.
            return value ? Target(parent, *value, atCluster) : Fault();
        };
        // Children of other IDs, such as a CRC-32 element, are skipped.
        return ForEachChild(m_file, parent, [&](const Element& entry) {
            return entry.Id == entryId ? ForEachChild(m_file, entry, position) : Fault();
        });
    }

    Fault Target(const Element& index, std::uint64_t position, bool atCluster) {
        // Positions count from the segment's data. Clamping to the room left keeps the sum from
        // overflowing: a huge position lands exactly at the file's size and is reported.
        const std::int64_t room = m_file.Size() - m_dataStart;
        const std::int64_t target =
            m_dataStart + static_cast<std::int64_t>(std::min<std::uint64_t>(position, room));
        // Example: with segment data at 52 and a 900-byte file, position 1000 clamps to 848,
        // giving a target of 900, which lies past the last byte.
        if (target >= m_file.Size()) {
            return ErrorAtByte(index.Start, "truncated: the element " + At(index.Start) +
                                                " points past the end of the file");
        }
        const std::optional<Element> there = ReadElement(m_file, target);
        if (atCluster && (!there || there->Id != ClusterId)) {
            return ErrorAtByte(index.Start, "the index " + At(index.Start) + " points to byte " +
                                                GroupedNumber(target) +
                                                ", where no cluster starts");
        }
        return std::nullopt;
    }

    TFileBytes& m_file;
    // The base from which every index and seek position counts.
    const std::int64_t m_dataStart;
    const std::int64_t m_end;
};

} // namespace

TFormatFindings FindMatroskaFaults(TFileBytes& file) {
    const std::optional<Element> header = ReadElement(file, 0);
    // Without an EBML header of known size at byte 0, the file is given no findings at all.
    if (!header || header->Id != EbmlHeaderId || header->Size == UnknownSize) {
        return {};
    }
    for (std::int64_t offset = header->End(); offset < file.Size();) {
        const std::optional<Element> element = ReadElement(file, offset);
        if (!element) {
            return {std::nullopt, NoElement(offset)};
        }
        // A top-level element of unknown size runs to the end of the file, so the loop ends after
        // it.
        const std::int64_t end = element->Size == UnknownSize ? file.Size() : element->End();
        if (end > file.Size()) {
            return {TTruncation{"bytes", end, file.Size()}, std::nullopt};
        }
        // A segment with no findings lets the walk go on to the next top-level element.
        if (element->Id == SegmentId) {
            TFormatFindings found = SegmentWalk(file, *element).Run();
            if (found.Truncation || found.Fault) {
                return found;
            }
        }
        offset = end;
    }
    // Reached when the header itself ends past the file, because the loop above then never runs.
    if (header->End() > file.Size()) {
        return {TTruncation{"bytes", header->End(), file.Size()}, std::nullopt};
    }
    return {};
}
