#pragma once

#include <cstdint>
#include <string>

// Damaged copies of a media file, as a failing disk or an interrupted copy leaves them.

// count bytes in the middle of the file replaced by pseudo-random ones.
void OverwriteMiddle(const std::string& from, const std::string& to, std::int64_t count);
// The first fraction of the file's bytes.
void TruncateFile(const std::string& from, const std::string& to, double fraction);
// The first count bytes replaced by zeros.
void ZeroHead(const std::string& from, const std::string& to, std::int64_t count);

// Whether a recording's media data box still says its size, or says 0 (up to the file's end)
// as a recorder leaves it until the recording ends.
enum class DataSize { Declared, Zero };
// The MP4/MOV recording as a device that lost power leaves it: no moov, the mdat's size as
// given, and only the first keep of the rest on disk.
void RemoveIndex(const std::string& from, const std::string& to, DataSize size, double keep = 1.0);

// The four ways storage damages a file.
enum class Damage {
    Cut,         // the file ends at a point
    Zeros,       // 4 KiB of zeros in place of its bytes
    FlippedBits, // three bits flipped
    RandomBytes, // 512 random bytes in place of its bytes
};

// "cut", "zeros", "flipped-bits", "random-bytes".
std::string DamageName(Damage damage);
// A copy of the file with the damage, at places drawn from seed between a tenth and nine tenths
// of the file: the same seed gives the same damage on every run.
void DamageFile(const std::string& from, const std::string& to, Damage damage, std::uint32_t seed);
