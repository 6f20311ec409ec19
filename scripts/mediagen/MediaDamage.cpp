/*
 * Makes damaged copies of a file: each function reads the whole source into memory, changes or
 * drops bytes, and writes the result to a new path, leaving the source as it was. RemoveIndex
 * walks the top-level boxes of an MP4/MOV file and leaves out the moov box. The other functions
 * work on raw bytes at fixed places or at places drawn from a seed. Pseudo-random values come
 * straight from a std::mt19937 engine with a fixed or given seed, so the same inputs give
 * byte-identical output on every run.
 */
#include "MediaDamage.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Reads the whole file into one buffer; an empty file gives an empty vector.
std::vector<char> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + path);
    }
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Writes only the first count bytes of the buffer, so callers shorten a file by passing a smaller
// count; trunc empties an existing target first.
void WriteAll(const std::string& path, const std::vector<char>& bytes, std::size_t count) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(count));
    if (!out) {
        throw std::runtime_error("cannot write " + path);
    }
}

// Reads length bytes from at as an unsigned big-endian number, e.g. the bytes 00 00 01 00 with
// length 4 give 256.
std::uint64_t BigEndian(const std::vector<char>& bytes, std::size_t at, int length) {
    std::uint64_t value = 0;
    for (int i = 0; i < length; ++i) {
        value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    }
    return value;
}

} // namespace

void RemoveIndex(const std::string& from, const std::string& to, DataSize size, double keep) {
    const std::vector<char> bytes = ReadAll(from);
    std::vector<char> out;
    // Each box starts with a 4-byte size and a 4-byte type; the loop stops once fewer than 8 bytes
    // remain, so such a tail is not copied.
    for (std::size_t at = 0; at + 8 <= bytes.size();) {
        std::size_t length = BigEndian(bytes, at, 4);
        // A size of 1 means the real size is the 64-bit field that follows the type.
        if (length == 1) {
            length = BigEndian(bytes, at + 8, 8);
        }
        // A size of 0 means the box runs to the end of the file.
        length = length == 0 ? bytes.size() - at : length;
        if (length < 8 || length > bytes.size() - at) {
            throw std::runtime_error("not an MP4 file: " + from);
        }
        const std::string type(&bytes[at + 4], 4);
        if (type != "moov") {
            // The box is copied whole, and for DataSize::Zero the first four bytes of the copied
            // mdat, its size field, are set to zero.
            const std::size_t start = out.size();
            out.insert(out.end(), bytes.begin() + static_cast<long>(at),
                       bytes.begin() + static_cast<long>(at + length));
            if (type == "mdat" && size == DataSize::Zero) {
                std::fill(out.begin() + static_cast<long>(start),
                          out.begin() + static_cast<long>(start + 4), '\0');
            }
        }
        at += length;
    }
    // keep scales the whole rebuilt output, not only the mdat: e.g. 1000 bytes of boxes with keep
    // 0.5 write the first 500.
    WriteAll(to, out, static_cast<std::size_t>(static_cast<double>(out.size()) * keep));
}

void OverwriteMiddle(const std::string& from, const std::string& to, std::int64_t count) {
    std::vector<char> bytes = ReadAll(from);
    // A fixed seed, so the middle bytes come out the same on every run; each byte takes the low 8
    // bits of one engine output.
    std::mt19937 random(12345);
    // E.g. 1000 bytes and count 100 overwrite bytes 500 to 599; the bound on bytes.size() stops a
    // count that runs past the end.
    const std::size_t start = bytes.size() / 2;
    for (std::size_t i = start; i < bytes.size() && i < start + static_cast<std::size_t>(count);
         ++i) {
        bytes[i] = static_cast<char>(random());
    }
    WriteAll(to, bytes, bytes.size());
}

void TruncateFile(const std::string& from, const std::string& to, double fraction) {
    const std::vector<char> bytes = ReadAll(from);
    // E.g. fraction 0.25 of 1000 bytes keeps the first 250; the product is truncated toward zero.
    WriteAll(to, bytes, static_cast<std::size_t>(static_cast<double>(bytes.size()) * fraction));
}

void ZeroHead(const std::string& from, const std::string& to, std::int64_t count) {
    std::vector<char> bytes = ReadAll(from);
    // A count larger than the file zeroes every byte of it.
    for (std::size_t i = 0; i < bytes.size() && i < static_cast<std::size_t>(count); ++i) {
        bytes[i] = 0;
    }
    WriteAll(to, bytes, bytes.size());
}

std::string DamageName(Damage damage) {
    switch (damage) {
    case Damage::Cut:
        return "cut";
    case Damage::Zeros:
        return "zeros";
    case Damage::FlippedBits:
        return "flipped-bits";
    case Damage::RandomBytes:
        return "random-bytes";
    }
    throw std::logic_error("no name for a damage");
}

void DamageFile(const std::string& from, const std::string& to, Damage damage, std::uint32_t seed) {
    std::vector<char> bytes = ReadAll(from);
    std::mt19937 random(seed);
    // The standard distributions may differ between libraries; the raw engine does not.
    const auto place = [&] { return bytes.size() / 10 + random() % (bytes.size() * 8 / 10 + 1); };
    const auto overwrite = [&](std::size_t count, auto value) {
        const std::size_t start = place();
        for (std::size_t i = start; i < bytes.size() && i < start + count; ++i) {
            bytes[i] = static_cast<char>(value());
        }
    };
    switch (damage) {
    case Damage::Cut:
        // Cut writes only the bytes before one drawn place and returns, so the full write at the
        // end is skipped.
        WriteAll(to, bytes, place());
        return;
    case Damage::Zeros:
        overwrite(4096, [] { return 0; });
        break;
    case Damage::FlippedBits:
        // Each flip draws its own place and then its bit from the same engine, so two flips can
        // hit the same bit and undo each other.
        for (int bit = 0; bit < 3; ++bit) {
            const std::size_t at = place();
            bytes[at] = static_cast<char>(bytes[at] ^ (1 << (random() % 8)));
        }
        break;
    case Damage::RandomBytes:
        // Each overwritten byte keeps the low 8 bits of one engine output.
        overwrite(512, [&] { return random(); });
        break;
    }
    WriteAll(to, bytes, bytes.size());
}
