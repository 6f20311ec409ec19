/*
 * Copies a NAL payload without its emulation prevention bytes, then reads it most significant bit
 * first, as fixed-width fields or Exp-Golomb codes. Past the end, reads give zero bits and set an
 * overrun flag that never clears, so callers can check it once after a run of reads.
 */
#include "repair/Mp4RebuildBits.h"

TMp4RebuildBits::TMp4RebuildBits(const unsigned char* payload, std::size_t size) {
    m_bytes.reserve(size);
    int zeros = 0;
    for (std::size_t i = 0; i < size; ++i) {
        // In 00 00 03 03 only the first 03 is dropped: the zero count restarts after it.
        if (zeros >= 2 && payload[i] == 3) {
            zeros = 0;
            continue;
        }
        zeros = payload[i] == 0 ? zeros + 1 : 0;
        m_bytes.push_back(payload[i]);
    }
}

std::uint32_t TMp4RebuildBits::Bits(int count) {
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i, ++m_bit) {
        const std::size_t byte = m_bit / 8;
        if (byte >= m_bytes.size()) {
            m_overrun = true;
            value <<= 1;
            continue;
        }
        value = value << 1 | ((m_bytes[byte] >> (7 - m_bit % 8)) & 1u);
    }
    return value;
}

std::uint32_t TMp4RebuildBits::Unsigned() {
    int zeros = 0;
    while (!Bit()) {
        // More than 31 leading zeros cannot fit in 32 bits, so the read gives 0 and marks overrun.
        if (m_overrun || ++zeros > 31) {
            m_overrun = true;
            return 0;
        }
    }
    // For example, 00101 gives zeros 2, then (4 - 1) + 1 = 4.
    return ((1u << zeros) - 1) + Bits(zeros);
}

std::int32_t TMp4RebuildBits::Signed() {
    const std::uint32_t code = Unsigned();
    // Codes map 1 to 1, 2 to -1, 3 to 2, 4 to -2.
    const auto magnitude = static_cast<std::int32_t>((code + 1) / 2);
    return (code & 1) != 0 ? magnitude : -magnitude;
}

void TMp4RebuildBits::Skip(int count) {
    m_bit += static_cast<std::size_t>(count);
    // Skipping reads nothing, so only the end check sets the flag.
    if (m_bit > m_bytes.size() * 8) {
        m_overrun = true;
    }
}
