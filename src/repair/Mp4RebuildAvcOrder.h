#pragma once

#include "repair/Mp4RebuildPictureOrder.h"

// The picture order counts of an H.264 stream, from its first slices in decode order, for a
// stream whose sequence parameter set uses pic_order_cnt_type 0 (the count's low bits in each
// slice header), as cameras and x264 write it.
class TMp4RebuildAvcOrder final : public TMp4RebuildPictureOrder {
public:
    // avcC: the decoder configuration record of the sample entry, with the parameter sets.
    explicit TMp4RebuildAvcOrder(const std::string& avcC);

    bool Usable() const override { return m_usable; }
    std::optional<std::int64_t> Next(const unsigned char* nal, std::size_t size) override;

private:
    bool ReadSequence(const unsigned char* sps, std::size_t size);

    bool m_usable = false;
    bool m_separateColourPlanes = false;
    bool m_framesOnly = true;
    int m_frameNumBits = 0;
    int m_orderBits = 0;
    // The count of the last reference picture, which the next one's follows on from.
    std::int64_t m_previous = 0;
    // IDR pictures so far: each starts the counts again.
    std::int64_t m_idrs = 0;
};
