#include "repair/Mp4RebuildHevcOrder.h"

#include "check/ByteOrder.h"
#include "repair/Mp4RebuildBits.h"

#include <algorithm>

namespace {

// hvcC's fields before numOfArrays.
constexpr std::size_t RecordHeader = 22;

// nal_unit_type values (7.4.2.2).
constexpr unsigned RadlN = 6;
constexpr unsigned RaslR = 9;
constexpr unsigned NonReferenceLast = 14;
constexpr unsigned BlaWLp = 16;
constexpr unsigned BlaNLp = 18;
constexpr unsigned IdrWRadl = 19;
constexpr unsigned IdrNLp = 20;
constexpr unsigned IrapLast = 23;
constexpr unsigned SequenceSet = 33;
constexpr unsigned PictureSet = 34;

// profile_tier_level(1, sps_max_sub_layers_minus1) (7.3.3): the general profile and level, then
// those the sub-layers say they have.
void SkipProfileTierLevel(TMp4RebuildBits& bits, int subLayers) {
    constexpr int ProfileBits = 88;
    constexpr int LevelBits = 8;
    bits.Skip(ProfileBits + LevelBits);
    bool profile[8] = {};
    bool level[8] = {};
    for (int i = 0; i < subLayers; ++i) {
        profile[i] = bits.Bit();
        level[i] = bits.Bit();
    }
    bits.Skip(subLayers > 0 ? 2 * (8 - subLayers) : 0); // reserved_zero_2bits
    for (int i = 0; i < subLayers; ++i) {
        bits.Skip((profile[i] ? ProfileBits : 0) + (level[i] ? LevelBits : 0));
    }
}

unsigned NalType(const unsigned char* nal) {
    return nal[0] >> 1 & 0x3F;
}

bool IsIdr(unsigned type) {
    return type == IdrWRadl || type == IdrNLp;
}

// Whether later counts follow on from a picture's: leading pictures (RADL, RASL), sub-layer
// non-reference pictures (the even types) and those of higher temporal sub-layers may be
// dropped, so not from theirs.
bool FollowedOn(unsigned type, unsigned temporalIdPlus1) {
    const bool leading = type >= RadlN && type <= RaslR;
    const bool nonReference = type <= NonReferenceLast && type % 2 == 0;
    return temporalIdPlus1 == 1 && !leading && !nonReference;
}

} // namespace

TMp4RebuildHevcOrder::TMp4RebuildHevcOrder(const std::string& hvcC) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(hvcC.data());
    const std::size_t size = hvcC.size();
    if (size <= RecordHeader) {
        return;
    }
    // numOfArrays, then arrays of a type byte, numNalus and the NAL units after their lengths.
    std::size_t at = RecordHeader + 1;
    for (unsigned array = 0; array < bytes[RecordHeader] && at + 3 <= size; ++array) {
        const std::size_t units = Be16(bytes + at + 1);
        at += 3;
        for (std::size_t i = 0; i < units && at + 2 <= size; ++i) {
            const std::size_t length = std::min<std::size_t>(Be16(bytes + at), size - at - 2);
            ReadParameterSet(bytes + at + 2, length);
            at += 2 + length;
        }
    }
    m_usable = std::any_of(m_pictures.begin(), m_pictures.end(), [&](const auto& picture) {
        return m_sequences.count(picture.second.SequenceId) != 0;
    });
}

void TMp4RebuildHevcOrder::ReadParameterSet(const unsigned char* nal, std::size_t size) {
    if (size < 3 || (nal[0] & 1) != 0 || nal[1] >> 3 != 0) { // nuh_layer_id
        return;
    }
    const unsigned type = NalType(nal);
    TMp4RebuildBits bits(nal + 2, size - 2);
    if (type == SequenceSet) {
        ReadSequence(bits);
    } else if (type == PictureSet) {
        ReadPicture(bits);
    }
}

// seq_parameter_set_rbsp (7.3.2.2) up to log2_max_pic_order_cnt_lsb_minus4.
void TMp4RebuildHevcOrder::ReadSequence(TMp4RebuildBits& bits) {
    bits.Skip(4); // sps_video_parameter_set_id
    const auto subLayers = static_cast<int>(bits.Bits(3));
    bits.Skip(1); // sps_temporal_id_nesting_flag
    SkipProfileTierLevel(bits, subLayers);
    const std::uint32_t id = bits.Unsigned();
    Sequence sequence;
    sequence.SeparateColourPlanes = bits.Unsigned() == 3 && bits.Bit();
    bits.Unsigned();  // pic_width_in_luma_samples
    bits.Unsigned();  // pic_height_in_luma_samples
    if (bits.Bit()) { // conformance_window_flag
        for (int i = 0; i < 4; ++i) {
            bits.Unsigned();
        }
    }
    bits.Unsigned(); // bit_depth_luma_minus8
    bits.Unsigned(); // bit_depth_chroma_minus8
    sequence.OrderBits = static_cast<int>(bits.Unsigned()) + 4;
    if (!bits.Overrun() && sequence.OrderBits <= 16) {
        m_sequences[id] = sequence;
    }
}

// pic_parameter_set_rbsp (7.3.2.3.1) up to num_extra_slice_header_bits.
void TMp4RebuildHevcOrder::ReadPicture(TMp4RebuildBits& bits) {
    const std::uint32_t id = bits.Unsigned();
    Picture picture;
    picture.SequenceId = bits.Unsigned();
    bits.Skip(1); // dependent_slice_segments_enabled_flag: a first slice segment has no flag
    picture.OutputFlag = bits.Bit();
    picture.ExtraBits = static_cast<int>(bits.Bits(3));
    if (!bits.Overrun()) {
        m_pictures[id] = picture;
    }
}

// The slice segment header (7.3.6.1) up to slice_pic_order_cnt_lsb.
std::optional<TMp4RebuildHevcOrder::LowBits>
TMp4RebuildHevcOrder::ReadLowBits(const unsigned char* nal, std::size_t size) const {
    const unsigned type = NalType(nal);
    TMp4RebuildBits bits(nal + 2, std::min(size - 2, SliceHeaderBytes));
    if (!bits.Bit() || (nal[1] & 7) == 0) { // first_slice_segment_in_pic_flag, TemporalId + 1
        return std::nullopt;
    }
    bits.Skip(type >= BlaWLp && type <= IrapLast ? 1 : 0); // no_output_of_prior_pics_flag
    const auto picture = m_pictures.find(bits.Unsigned());
    if (picture == m_pictures.end()) {
        return std::nullopt;
    }
    const auto sequence = m_sequences.find(picture->second.SequenceId);
    if (sequence == m_sequences.end()) {
        return std::nullopt;
    }
    bits.Skip(picture->second.ExtraBits);                     // slice_reserved_flag
    bits.Unsigned();                                          // slice_type
    bits.Skip(picture->second.OutputFlag ? 1 : 0);            // pic_output_flag
    bits.Skip(sequence->second.SeparateColourPlanes ? 2 : 0); // colour_plane_id
    const LowBits low{IsIdr(type) ? 0 : bits.Bits(sequence->second.OrderBits),
                      sequence->second.OrderBits};
    return bits.Overrun() ? std::nullopt : std::optional<LowBits>(low);
}

std::optional<std::int64_t> TMp4RebuildHevcOrder::Next(const unsigned char* nal, std::size_t size) {
    if (!m_usable || size < 3) {
        return std::nullopt;
    }
    const std::optional<LowBits> low = ReadLowBits(nal, size);
    if (!low) {
        return std::nullopt;
    }
    const unsigned type = NalType(nal);
    // IDR and BLA pictures start the counts again (their count is their low bits), and so does
    // the first picture, which has none before it to follow on from.
    const bool restart = IsIdr(type) || (type >= BlaWLp && type <= BlaNLp) || m_restarts == 0;
    const std::int64_t count = restart ? low->Value : FollowOn(low->Value, m_previous, low->Count);
    m_restarts += restart ? 1 : 0;
    // A first picture is followed on from whatever it is, there being nothing else.
    if (restart || FollowedOn(type, nal[1] & 7)) {
        m_previous = count;
    }
    return AfterRestarts(m_restarts, count);
}
