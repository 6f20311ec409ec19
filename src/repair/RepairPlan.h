#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// A repaired file as what to write, in order: runs of the input's own bytes and new bytes
// (headers, sizes, indexes) between them. Most repairs change a few bytes of a large file; a
// plan holds those few and copies the rest straight from the input.
class TRepairPlan final {
public:
    struct Piece {
        // A run of the input at Offset, or, when Offset is negative, Bytes.
        std::int64_t Offset = -1;
        std::int64_t Length = 0;
        std::string Bytes;
    };

    // A run of the input; joins the run before it when they touch.
    void Keep(std::int64_t offset, std::int64_t length);
    void Add(std::string_view bytes);
    const std::vector<Piece>& Pieces() const { return m_pieces; }
    // Bytes the plan writes.
    std::int64_t Size() const;
    // The bytes the plan gives from a whole input held in memory; for small files and tests.
    std::string Apply(std::string_view input) const;

private:
    std::vector<Piece> m_pieces;
};

// Writes the plan into out from the input file, in large blocks; 0, or the errno (EIO when
// the input holds less than the plan takes, ECANCELED when stop was set). progress gets the
// bytes written so far.
int WritePlan(const TRepairPlan& plan, int input, int out, const std::atomic<bool>& stop,
              const std::function<void(std::int64_t)>& progress);
