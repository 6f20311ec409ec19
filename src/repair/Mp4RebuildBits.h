#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The bits of a NAL unit's payload, most significant first, with the emulation prevention
// bytes (0x03 after two zero bytes) taken out, and the Exp-Golomb codes of H.264 and HEVC.
// Reading past the end gives zeros and sets Overrun.
class TMp4RebuildBits final {
public:
    TMp4RebuildBits(const unsigned char* payload, std::size_t size);

    std::uint32_t Bits(int count);
    bool Bit() { return Bits(1) != 0; }
    // ue(v) and se(v).
    std::uint32_t Unsigned();
    std::int32_t Signed();
    void Skip(int count);
    bool Overrun() const { return m_overrun; }

private:
    std::vector<unsigned char> m_bytes;
    std::size_t m_bit = 0;
    bool m_overrun = false;
};
