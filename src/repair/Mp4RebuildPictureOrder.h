#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

// The picture order counts of an H.264 stream, from its first slices in decode order, for a
// stream whose sequence parameter set uses pic_order_cnt_type 0 (the count's low bits in each
// slice header), as cameras and x264 write it.
class TMp4RebuildPictureOrder final {
public:
    // avcC: the decoder configuration record of the sample entry, with the parameter sets.
    explicit TMp4RebuildPictureOrder(const std::string& avcC);

    // Whether the stream's counts can be read.
    bool Usable() const { return m_usable; }
    // Where the next picture is shown among all of the stream's, from its first slice's NAL unit
    // (header on): its count, after those of the pictures before its IDR picture; none when the
    // header cannot be read.
    std::optional<std::int64_t> Next(const unsigned char* nal, std::size_t size);

private:
    bool ReadSequence(const unsigned char* sps, std::size_t size);

    bool m_usable = false;
    bool m_separateColourPlanes = false;
    bool m_framesOnly = true;
    int m_frameNumBits = 0;
    int m_orderBits = 0;
    std::int64_t m_previousMsb = 0;
    std::int64_t m_previousLsb = 0;
    // IDR pictures so far: each starts the counts again.
    std::int64_t m_idrs = 0;
};
