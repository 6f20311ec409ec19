#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// The cyclic redundancy checks of Ogg pages and FLAC frames, as their specifications define
// them: the polynomial applied most significant bit first, starting from zero, with nothing
// added at the end. Running the check over data followed by its own stored check gives zero.
template <typename Value, Value Polynomial> class MsbFirstCrc {
public:
    static Value Update(Value crc, const unsigned char* data, std::size_t count) {
        constexpr int Shift = 8 * sizeof(Value) - 8;
        for (std::size_t i = 0; i < count; ++i) {
            crc = static_cast<Value>(crc << 8) ^ Table[((crc >> Shift) ^ data[i]) & 0xFF];
        }
        return crc;
    }

private:
    static constexpr std::array<Value, 256> MakeTable() {
        constexpr Value TopBit = static_cast<Value>(Value(1) << (8 * sizeof(Value) - 1));
        std::array<Value, 256> table{};
        for (unsigned byte = 0; byte < 256; ++byte) {
            auto crc = static_cast<Value>(Value(byte) << (8 * sizeof(Value) - 8));
            for (int bit = 0; bit < 8; ++bit) {
                crc = (crc & TopBit) ? static_cast<Value>((crc << 1) ^ Polynomial)
                                     : static_cast<Value>(crc << 1);
            }
            table[byte] = crc;
        }
        return table;
    }
    static constexpr std::array<Value, 256> Table = MakeTable();
};

using OggCrc = MsbFirstCrc<std::uint32_t, 0x04C11DB7u>;
using FlacCrc8 = MsbFirstCrc<std::uint8_t, 0x07u>;
using FlacCrc16 = MsbFirstCrc<std::uint16_t, 0x8005u>;

// The CRC-32 of ISO 3309 and ITU-T V.42 that Matroska's CRC-32 elements hold (zlib's crc32):
// the reflected polynomial, least significant bit first, starting from all ones and inverted
// at the end. Update carries the value between calls; start from Start, finish with Finish.
class LsbFirstCrc32 {
public:
    static constexpr std::uint32_t Start = 0xFFFFFFFFu;
    static std::uint32_t Update(std::uint32_t crc, const unsigned char* data, std::size_t count);
    static constexpr std::uint32_t Finish(std::uint32_t crc) { return ~crc; }
};

inline std::uint32_t LsbFirstCrc32::Update(std::uint32_t crc, const unsigned char* data,
                                           std::size_t count) {
    static constexpr std::array<std::uint32_t, 256> Table = [] {
        std::array<std::uint32_t, 256> table{};
        for (std::uint32_t byte = 0; byte < 256; ++byte) {
            std::uint32_t value = byte;
            for (int bit = 0; bit < 8; ++bit) {
                value = (value & 1) ? (value >> 1) ^ 0xEDB88320u : value >> 1;
            }
            table[byte] = value;
        }
        return table;
    }();
    for (std::size_t i = 0; i < count; ++i) {
        crc = (crc >> 8) ^ Table[(crc ^ data[i]) & 0xFF];
    }
    return crc;
}

// The CRC-16 that a LAME tag holds over the first bytes of its frame (CRC-16/ARC): the
// polynomial 0x8005 reflected, least significant bit first, starting from zero.
class LameCrc16 {
public:
    static std::uint16_t Update(std::uint16_t crc, const unsigned char* data, std::size_t count) {
        static constexpr std::array<std::uint16_t, 256> Table = [] {
            std::array<std::uint16_t, 256> table{};
            for (unsigned byte = 0; byte < 256; ++byte) {
                unsigned value = byte;
                for (int bit = 0; bit < 8; ++bit) {
                    value = (value & 1) ? (value >> 1) ^ 0xA001u : value >> 1;
                }
                table[byte] = static_cast<std::uint16_t>(value);
            }
            return table;
        }();
        for (std::size_t i = 0; i < count; ++i) {
            crc = static_cast<std::uint16_t>((crc >> 8) ^ Table[(crc ^ data[i]) & 0xFF]);
        }
        return crc;
    }
};
