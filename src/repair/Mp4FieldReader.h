#pragma once

#include "check/Mp4Boxes.h"

#include <cstdint>

// A box's fields read one after another from the start of its data; once one is missing,
// Ok() stays false and the rest read as 0.
class TMp4FieldReader final {
public:
    TMp4FieldReader(TFileBytes& file, const TMp4Box& box) : m_file(file), m_box(box) {}

    std::uint64_t Next(int bytes) {
        const std::optional<std::uint64_t> value = Mp4Field(m_file, m_box, m_at, bytes);
        m_ok = m_ok && value.has_value();
        m_at += bytes;
        return value.value_or(0);
    }
    // The field when present says it is there, else otherwise.
    std::uint64_t NextIf(bool present, int bytes, std::uint64_t otherwise) {
        return present ? Next(bytes) : otherwise;
    }
    // Where the next field starts, from the start of the box's data.
    std::int64_t At() const { return m_at; }
    bool Ok() const { return m_ok; }

private:
    TFileBytes& m_file;
    const TMp4Box m_box;
    std::int64_t m_at = 0;
    bool m_ok = true;
};
