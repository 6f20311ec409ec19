#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

class TFileBytes;

// The media data of a file read in large blocks, for a walk that asks for a few bytes at a time
// at offsets that mostly grow.
class TMp4RebuildWindow final {
public:
    // The bytes up to end are the media data's.
    TMp4RebuildWindow(TFileBytes& file, std::int64_t end);

    std::int64_t End() const { return m_end; }
    // Up to count bytes at offset, fewer near the end: a pointer valid until the next call, and
    // available set to how many it holds.
    const unsigned char* Bytes(std::int64_t offset, std::size_t count, std::size_t& available);

private:
    TFileBytes& m_file;
    const std::int64_t m_end;
    std::unique_ptr<unsigned char[]> m_block;
    std::size_t m_capacity = 0;
    std::int64_t m_start = 0;
    std::size_t m_filled = 0;
};
