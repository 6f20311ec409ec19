#pragma once

#include <cstdint>
#include <string>

// Whole numbers as media formats store them: RIFF and Ogg little-endian, MP4, MP3 and Matroska
// big-endian. Readers take bytes that are there; writers append to a header being built or
// overwrite in place.

inline std::uint16_t Le16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

inline std::uint32_t Le32(const unsigned char* p) {
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// count bytes, at most 8, most significant first.
inline std::uint64_t BigEndian(const unsigned char* p, int count) {
    std::uint64_t value = 0;
    for (int i = 0; i < count; ++i) {
        value = value << 8 | p[i];
    }
    return value;
}

inline std::uint16_t Be16(const unsigned char* p) {
    return static_cast<std::uint16_t>(BigEndian(p, 2));
}

inline std::uint32_t Be32(const unsigned char* p) {
    return static_cast<std::uint32_t>(BigEndian(p, 4));
}

inline std::uint64_t Be64(const unsigned char* p) {
    return BigEndian(p, 8);
}

inline void PutLittleEndian(unsigned char* p, std::uint64_t value, int count) {
    for (int i = 0; i < count; ++i) {
        p[i] = static_cast<unsigned char>(value >> (8 * i));
    }
}

inline void PutBigEndian(unsigned char* p, std::uint64_t value, int count) {
    for (int i = 0; i < count; ++i) {
        p[count - 1 - i] = static_cast<unsigned char>(value >> (8 * i));
    }
}

inline void AppendLittleEndian(std::string& out, std::uint64_t value, int count) {
    for (int i = 0; i < count; ++i) {
        out.push_back(static_cast<char>(value >> (8 * i)));
    }
}

inline void AppendBigEndian(std::string& out, std::uint64_t value, int count) {
    for (int i = count - 1; i >= 0; --i) {
        out.push_back(static_cast<char>(value >> (8 * i)));
    }
}
