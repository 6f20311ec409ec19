#include "HevcUnits.h"

#include <cstdint>

namespace {

constexpr unsigned SequenceSet = 33;
constexpr unsigned PictureSet = 34;

// The bits of an RBSP, most significant first.
class Writer {
public:
    void Bits(std::uint64_t value, int count) {
        for (int i = count - 1; i >= 0; --i) {
            m_bits.push_back((value >> i & 1) != 0);
        }
    }
    // ue(v).
    void Unsigned(std::uint32_t value) {
        const std::uint64_t code = std::uint64_t{value} + 1;
        int length = 0;
        while (code >> length != 0) {
            ++length;
        }
        Bits(0, length - 1);
        Bits(code, length);
    }
    // The NAL unit: its header, then the bits with rbsp_trailing_bits, 0x03 put in wherever
    // two zero bytes would be followed by one of 0 to 3.
    std::string Nal(unsigned type, unsigned temporalId) {
        Bits(1, 1);
        while (m_bits.size() % 8 != 0) {
            Bits(0, 1);
        }
        std::string nal{static_cast<char>(type << 1), static_cast<char>(temporalId + 1)};
        int zeros = 0;
        for (std::size_t at = 0; at < m_bits.size(); at += 8) {
            unsigned byte = 0;
            for (std::size_t i = at; i < at + 8; ++i) {
                byte = byte << 1 | (m_bits[i] ? 1u : 0u);
            }
            if (zeros >= 2 && byte <= 3) {
                nal += '\3';
                zeros = 0;
            }
            zeros = byte == 0 ? zeros + 1 : 0;
            nal += static_cast<char>(byte);
        }
        return nal;
    }

private:
    std::vector<bool> m_bits;
};

// general_profile_space to general_inbld_flag, or a sub-layer's, with ones among the zeros so
// that a reader that miscounts them reads other values after them.
void Profile(Writer& bits) {
    bits.Bits(0x01, 8);              // space, tier, idc Main
    bits.Bits(0x60000000, 32);       // compatibility
    bits.Bits(0x9, 4);               // progressive, interlaced, non-packed, frame only
    bits.Bits(0x5A5A5A5A5A5ull, 44); // constraint flags
}

} // namespace

std::string HevcSequenceNal(const THevcSequenceSet& sequence) {
    Writer bits;
    bits.Bits(0, 4); // sps_video_parameter_set_id
    bits.Bits(static_cast<unsigned>(sequence.SubLayers), 3);
    bits.Bits(1, 1); // sps_temporal_id_nesting_flag
    Profile(bits);
    bits.Bits(93, 8); // general_level_idc
    for (int i = 0; i < sequence.SubLayers; ++i) {
        bits.Bits(sequence.SubLayerProfiles ? 1 : 0, 1);
        bits.Bits(sequence.SubLayerLevels ? 1 : 0, 1);
    }
    for (int i = sequence.SubLayers; i > 0 && i < 8; ++i) {
        bits.Bits(0, 2); // reserved_zero_2bits
    }
    for (int i = 0; i < sequence.SubLayers; ++i) {
        if (sequence.SubLayerProfiles) {
            Profile(bits);
        }
        if (sequence.SubLayerLevels) {
            bits.Bits(90, 8);
        }
    }
    bits.Unsigned(sequence.Id);
    bits.Unsigned(sequence.SeparateColourPlanes ? 3 : 1); // chroma_format_idc
    if (sequence.SeparateColourPlanes) {
        bits.Bits(1, 1);
    }
    bits.Unsigned(320);
    bits.Unsigned(240);
    bits.Bits(sequence.ConformanceWindow ? 1 : 0, 1);
    if (sequence.ConformanceWindow) {
        for (const unsigned offset : {0u, 2u, 0u, 4u}) {
            bits.Unsigned(offset);
        }
    }
    bits.Unsigned(0); // bit_depth_luma_minus8
    bits.Unsigned(2); // bit_depth_chroma_minus8
    bits.Unsigned(static_cast<unsigned>(sequence.OrderBits - 4));
    bits.Bits(0x5, 3); // the fields after it, as far as a reader of the count cares
    return bits.Nal(SequenceSet, 0);
}

std::string HevcPictureNal(const THevcPictureSet& picture) {
    Writer bits;
    bits.Unsigned(picture.Id);
    bits.Unsigned(picture.SequenceId);
    bits.Bits(1, 1); // dependent_slice_segments_enabled_flag
    bits.Bits(picture.OutputFlag ? 1 : 0, 1);
    bits.Bits(static_cast<unsigned>(picture.ExtraBits), 3);
    bits.Bits(0x5, 3);
    return bits.Nal(PictureSet, 0);
}

std::string HevcSliceNal(const THevcSlice& slice, const THevcPictureSet& picture,
                         const THevcSequenceSet& sequence) {
    Writer bits;
    bits.Bits(slice.First ? 1 : 0, 1);
    if (slice.Type >= 16 && slice.Type <= 23) {
        bits.Bits(0, 1); // no_output_of_prior_pics_flag
    }
    bits.Unsigned(picture.Id);
    if (!slice.First) {
        bits.Bits(0, 1);  // dependent_slice_segment_flag
        bits.Bits(17, 6); // slice_segment_address
    }
    bits.Bits((1u << picture.ExtraBits) - 1, picture.ExtraBits); // slice_reserved_flag
    bits.Unsigned(slice.Type >= 16 ? 2 : 1);                     // slice_type I or P
    if (picture.OutputFlag) {
        bits.Bits(1, 1);
    }
    if (sequence.SeparateColourPlanes) {
        bits.Bits(2, 2); // colour_plane_id
    }
    if (slice.Type != 19 && slice.Type != 20) {
        bits.Bits(slice.Lsb, sequence.OrderBits);
    }
    bits.Bits(0xC0FFEE, 24);
    return bits.Nal(slice.Type, slice.TemporalId);
}

std::string HevcRecord(const std::vector<std::string>& units) {
    // configurationVersion, Main profile and level, then 4:2:0, 8 bits, one temporal layer and
    // lengthSizeMinusOne 3.
    std::string record("\x01\x01\x60\x00\x00\x00\x90\x00\x00\x00\x00\x00\x5d\xf0\x00\xfc\xfd\xf8"
                       "\xf8\x00\x00\x0f",
                       22);
    record += static_cast<char>(units.size());
    for (const std::string& unit : units) {
        record += static_cast<char>(0x80 | (static_cast<unsigned char>(unit[0]) >> 1));
        record += std::string("\x00\x01", 2);
        record += static_cast<char>(unit.size() >> 8);
        record += static_cast<char>(unit.size() & 0xFF);
        record += unit;
    }
    return record;
}
