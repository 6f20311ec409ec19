#include "repair/Mp4RebuildNal.h"

#include "check/ByteOrder.h"
#include "repair/Mp4RebuildWindow.h"

#include <algorithm>

namespace {

// What a NAL unit is to the access unit around it.
enum class Role {
    Invalid,
    // Begins an access unit when it comes after a picture: parameter sets, delimiters, SEI.
    Starts,
    // The first slice of a picture.
    FirstSlice,
    // A later slice of the same picture.
    LaterSlice,
    // Belongs to the access unit it follows: end of sequence, filler, suffix SEI.
    Inside,
};

struct Nal {
    Role Kind = Role::Invalid;
    bool Key = false;
    bool Reference = false;
};

// H.264's nal_unit_type and nal_ref_idc (7.3.1, 7.4.1); a slice is the first of its picture
// when first_mb_in_slice, the first Exp-Golomb code of its header, is 0 (a single 1 bit).
Nal AvcNal(const unsigned char* header) {
    const unsigned type = header[0] & 0x1F;
    const unsigned reference = header[0] >> 5 & 3;
    const bool firstSlice = (header[1] & 0x80) != 0;
    if ((header[0] & 0x80) != 0) {
        return {};
    }
    switch (type) {
    case 1:
    case 2:
        return {firstSlice ? Role::FirstSlice : Role::LaterSlice, false, reference != 0};
    case 5:
        if (reference == 0) {
            return {};
        }
        return {firstSlice ? Role::FirstSlice : Role::LaterSlice, true, true};
    case 6:
    case 9:
        return {reference == 0 ? Role::Starts : Role::Invalid};
    case 7:
    case 8:
        return {reference != 0 ? Role::Starts : Role::Invalid};
    case 3:
    case 4:
    case 10:
    case 11:
    case 12:
    case 13:
    case 19:
    case 20:
        return {Role::Inside};
    default:
        return {type >= 14 && type <= 18 ? Role::Starts : Role::Invalid};
    }
}

// The role of each of HEVC's nal_unit_types (7.4.2.2): VCL 0-9 and 16-21, then parameter
// sets, delimiter and prefix SEI before a picture; end of sequence or bitstream, filler and
// suffix SEI after it; the reserved and unspecified types are taken for damage.
Role HevcRole(unsigned type, bool firstSlice) {
    if (type <= 9 || (type >= 16 && type <= 21)) {
        return firstSlice ? Role::FirstSlice : Role::LaterSlice;
    }
    if ((type >= 32 && type <= 35) || type == 39 || (type >= 41 && type <= 44)) {
        return Role::Starts;
    }
    const bool inside = (type >= 36 && type <= 38) || type == 40 || (type >= 45 && type <= 47);
    return inside ? Role::Inside : Role::Invalid;
}

// HEVC's NAL unit header: nal_unit_type, nuh_layer_id and nuh_temporal_id_plus1; the base
// layer only. first_slice_segment_in_pic_flag is the first bit of a slice's header.
Nal HevcNal(const unsigned char* header) {
    const unsigned type = header[0] >> 1 & 0x3F;
    const unsigned layer = (header[0] & 1u) << 5 | header[1] >> 3;
    if ((header[0] & 0x80) != 0 || layer != 0 || (header[1] & 7) == 0) {
        return {};
    }
    return {HevcRole(type, (header[2] & 0x80) != 0), type >= 16 && type <= 21, true};
}

bool IsSlice(Role kind) {
    return kind == Role::FirstSlice || kind == Role::LaterSlice;
}

Nal Classify(const unsigned char* header, const TNalFormat& format) {
    const Nal nal = format.Hevc ? HevcNal(header) : AvcNal(header);
    if (IsSlice(nal.Kind) && !format.SliceHeaders.test(header[0])) {
        return {};
    }
    return nal;
}

// The NAL unit's length and header at offset; Invalid when they cannot be one.
struct NalAt {
    Nal Unit;
    std::int64_t Length = 0;
    bool Cut = false;
};

NalAt ReadNal(TMp4RebuildWindow& data, std::int64_t offset, const TNalFormat& format) {
    const int headerSize = format.Hevc ? 3 : 2;
    std::size_t available = 0;
    const unsigned char* bytes =
        data.Bytes(offset, static_cast<std::size_t>(format.LengthSize + headerSize), available);
    if (available < static_cast<std::size_t>(format.LengthSize + headerSize)) {
        return {{}, 0, bytes != nullptr};
    }
    NalAt nal;
    nal.Length = static_cast<std::int64_t>(BigEndian(bytes, format.LengthSize));
    if (nal.Length < headerSize || nal.Length > format.LongestNal) {
        return {};
    }
    nal.Unit = Classify(bytes + format.LengthSize, format);
    nal.Cut = offset + format.LengthSize + nal.Length > data.End();
    return nal;
}

} // namespace

TAccessUnit FindAccessUnit(TMp4RebuildWindow& data, std::int64_t offset, const TNalFormat& format) {
    TAccessUnit unit;
    bool picture = false;
    std::int64_t at = offset;
    while (at < data.End()) {
        const NalAt nal = ReadNal(data, at, format);
        const Role kind = nal.Unit.Kind;
        const bool next = picture && (kind == Role::Starts || kind == Role::FirstSlice);
        if (kind == Role::Invalid || next) {
            break;
        }
        if (nal.Cut) {
            // Cut before the picture is whole: the unit is lost; cut after it: what follows
            // is not the unit's.
            unit.Cut = !picture;
            break;
        }
        if ((!picture && kind == Role::LaterSlice) || (at == offset && kind == Role::Inside)) {
            return unit;
        }
        if (kind == Role::FirstSlice) {
            picture = true;
            unit.Key = nal.Unit.Key;
            unit.Reference = nal.Unit.Reference;
            unit.FirstSlice = at + format.LengthSize;
            unit.FirstSliceSize = nal.Length;
        }
        at += format.LengthSize + nal.Length;
        if (picture && !format.AfterFirstSlice) {
            break;
        }
    }
    if (picture) {
        unit.Size = at - offset;
    }
    return unit;
}

bool MayBeginAccessUnit(const unsigned char* bytes, std::size_t available, std::int64_t left,
                        const TNalFormat& format) {
    const int headerSize = format.Hevc ? 3 : 2;
    if (available < static_cast<std::size_t>(format.LengthSize + headerSize)) {
        return false;
    }
    const auto length = static_cast<std::int64_t>(BigEndian(bytes, format.LengthSize));
    if (length < headerSize || length > std::min(left - format.LengthSize, format.LongestNal)) {
        return false;
    }
    const Role kind = Classify(bytes + format.LengthSize, format).Kind;
    return kind == Role::Starts || kind == Role::FirstSlice;
}

void AddSliceHeaders(TMp4RebuildWindow& data, std::int64_t offset, std::int64_t size,
                     const TNalFormat& format, std::bitset<256>& seen) {
    const std::int64_t end = offset + size;
    for (std::int64_t at = offset; at < end;) {
        const NalAt nal = ReadNal(data, at, format);
        if (nal.Unit.Kind == Role::Invalid || nal.Cut) {
            return;
        }
        if (IsSlice(nal.Unit.Kind)) {
            std::size_t available = 0;
            seen.set(*data.Bytes(at + format.LengthSize, 1, available));
        }
        at += format.LengthSize + nal.Length;
    }
}
