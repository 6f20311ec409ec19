#pragma once

#include "repair/Mp4RebuildPictureOrder.h"

#include <cstdint>
#include <map>

class TMp4RebuildBits;

// The picture order counts of an HEVC stream (ITU-T H.265 8.3.1), from the first slice segment
// of each picture in decode order and the parameter sets of the sample entry's hvcC record
// (ISO/IEC 14496-15 8.3.3.1). Base layer only.
class TMp4RebuildHevcOrder final : public TMp4RebuildPictureOrder {
public:
    explicit TMp4RebuildHevcOrder(const std::string& hvcC);

    bool Usable() const override { return m_usable; }
    // None too for a slice whose picture parameter set, or its sequence parameter set, is not
    // in the record.
    std::optional<std::int64_t> Next(const unsigned char* nal, std::size_t size) override;

private:
    // What a slice segment header needs of its sequence parameter set.
    struct Sequence {
        int OrderBits = 0;
        bool SeparateColourPlanes = false;
    };
    // And of its picture parameter set.
    struct Picture {
        std::uint32_t SequenceId = 0;
        bool OutputFlag = false;
        int ExtraBits = 0;
    };

    // slice_pic_order_cnt_lsb (0 for an IDR picture) and its length in bits.
    struct LowBits {
        std::int64_t Value = 0;
        int Count = 0;
    };

    std::optional<LowBits> ReadLowBits(const unsigned char* nal, std::size_t size) const;
    void ReadParameterSet(const unsigned char* nal, std::size_t size);
    void ReadSequence(TMp4RebuildBits& bits);
    void ReadPicture(TMp4RebuildBits& bits);

    std::map<std::uint32_t, Sequence> m_sequences;
    std::map<std::uint32_t, Picture> m_pictures;
    bool m_usable = false;
    // The count of the last picture of temporal sub-layer 0 that others may refer to
    // (prevTid0Pic), which the next one's follows on from.
    std::int64_t m_previous = 0;
    // IRAP pictures that start the counts again (IDR, BLA, the first picture) so far.
    std::int64_t m_restarts = 0;
};
