/*
 * Derives H.264 picture order counts for pic_order_cnt_type 0. The constructor reads the first
 * sequence parameter set in the avcC record and keeps the bit widths and flags that slice headers
 * need. Next then parses each slice header as far as pic_order_cnt_lsb and extends it to a full
 * count with the helpers shared with the HEVC reader. Slices must come in decode order, because
 * each count follows on from the last reference picture's and each IDR raises the restart number.
 */
#include "repair/Mp4RebuildAvcOrder.h"

#include "check/ByteOrder.h"
#include "repair/Mp4RebuildBits.h"

#include <algorithm>

namespace {

// The profiles whose sequence parameter sets carry the chroma format and scaling lists.
bool HighProfile(std::uint32_t profile) {
    // profile_idc values whose sequence parameter set holds chroma_format_idc and the scaling
    // matrix fields.
    for (const std::uint32_t high :
         {100u, 110u, 122u, 244u, 44u, 83u, 86u, 118u, 128u, 138u, 139u, 134u, 135u}) {
        if (profile == high) {
            return true;
        }
    }
    return false;
}

void SkipScalingList(TMp4RebuildBits& bits, int size) {
    // Only advances past the list: each delta_scale se(v) is read while next is nonzero, and once
    // next becomes 0 no more codes are read, although the loop still runs to size.
    std::int32_t last = 8;
    std::int32_t next = 8;
    for (int i = 0; i < size && !bits.Overrun(); ++i) {
        if (next != 0) {
            next = (last + bits.Signed() + 256) % 256;
        }
        last = next == 0 ? last : next;
    }
}

// Returns whether the planes are coded apart (chroma_format_idc 3 with the flag set).
bool SkipChromaAndScaling(TMp4RebuildBits& bits) {
    const std::uint32_t chroma = bits.Unsigned();
    // separate_colour_plane_flag is present only for chroma_format_idc 3; the short-circuit keeps
    // the bit position right for other formats.
    const bool separate = chroma == 3 && bits.Bit();
    bits.Unsigned(); // bit_depth_luma_minus8
    bits.Unsigned(); // bit_depth_chroma_minus8
    bits.Skip(1);    // qpprime_y_zero_transform_bypass_flag
    if (bits.Bit()) {
        // 4:4:4 streams have 12 lists and others 8; the first 6 are 4x4 lists (16 values) and the
        // rest 8x8 lists (64 values).
        for (int i = 0; i < (chroma == 3 ? 12 : 8); ++i) {
            if (bits.Bit()) {
                SkipScalingList(bits, i < 6 ? 16 : 64);
            }
        }
    }
    return separate;
}

} // namespace

TMp4RebuildAvcOrder::TMp4RebuildAvcOrder(const std::string& avcC) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(avcC.data());
    // configurationVersion, profile, compatibility, level, length size, then the count of
    // sequence parameter sets and the first one after its 16-bit length.
    if (avcC.size() < 8 || (bytes[5] & 0x1F) == 0) {
        return;
    }
    // The first set's 16-bit length is at bytes 6 and 7, and the set itself starts at byte 8, so
    // it must end within the record.
    const std::size_t length = Be16(bytes + 6);
    if (8 + length <= avcC.size() && length > 1) {
        // Skips the one-byte NAL header at byte 8.
        m_usable = ReadSequence(bytes + 9, length - 1);
    }
}

bool TMp4RebuildAvcOrder::ReadSequence(const unsigned char* sps, std::size_t size) {
    TMp4RebuildBits bits(sps, size);
    const std::uint32_t profile = bits.Bits(8);
    bits.Skip(16);   // constraint flags, level_idc
    bits.Unsigned(); // seq_parameter_set_id
    if (HighProfile(profile)) {
        m_separateColourPlanes = SkipChromaAndScaling(bits);
    }
    // log2_max_frame_num_minus4 + 4; for example, a coded 0 means frame_num takes 4 bits.
    m_frameNumBits = static_cast<int>(bits.Unsigned()) + 4;
    // Other types carry no order count low bits, so the track stays unusable.
    if (bits.Unsigned() != 0) { // pic_order_cnt_type
        return false;
    }
    m_orderBits = static_cast<int>(bits.Unsigned()) + 4;
    bits.Unsigned(); // max_num_ref_frames
    bits.Skip(1);    // gaps_in_frame_num_value_allowed_flag
    bits.Unsigned(); // pic_width_in_mbs_minus1
    bits.Unsigned(); // pic_height_in_map_units_minus1
    m_framesOnly = bits.Bit();
    // An overrun means the set was cut short; widths above 16 bits are refused.
    return !bits.Overrun() && m_frameNumBits <= 16 && m_orderBits <= 16;
}

std::optional<std::int64_t> TMp4RebuildAvcOrder::Next(const unsigned char* nal, std::size_t size) {
    if (!m_usable || size < 2) {
        return std::nullopt;
    }
    // nal_unit_type 5 is IDR; a nonzero nal_ref_idc marks a reference picture.
    const bool idr = (nal[0] & 0x1F) == 5;
    const bool reference = (nal[0] >> 5 & 3) != 0;
    // Only the first SliceHeaderBytes bytes are unescaped and read.
    TMp4RebuildBits bits(nal + 1, std::min(size - 1, SliceHeaderBytes));
    bits.Unsigned(); // first_mb_in_slice
    bits.Unsigned(); // slice_type
    bits.Unsigned(); // pic_parameter_set_id
    // colour_plane_id takes 2 bits.
    bits.Skip(m_separateColourPlanes ? 2 : 0);
    bits.Skip(m_frameNumBits);
    // field_pic_flag is present only when frame_mbs_only_flag is 0.
    if (!m_framesOnly && bits.Bit()) { // field_pic_flag
        bits.Skip(1);                  // bottom_field_flag
    }
    if (idr) {
        bits.Unsigned(); // idr_pic_id
    }
    const std::int64_t lsb = bits.Bits(m_orderBits);
    if (bits.Overrun()) {
        return std::nullopt;
    }
    // State changes only after a header has parsed, so a bad slice leaves the counts alone.
    if (idr) {
        m_previous = 0;
        ++m_idrs;
    }
    const std::int64_t count = FollowOn(lsb, m_previous, m_orderBits);
    // Only reference pictures become the base that later counts follow on from.
    if (reference) {
        m_previous = count;
    }
    return AfterRestarts(m_idrs, count);
}
