/*
 * Builds a repaired file as an ordered list of pieces and writes it out. Keep merges input runs
 * that touch, and Add merges consecutive new bytes. WritePlan writes new bytes directly and copies
 * input runs with pread in 1 MiB blocks, checking stop before each block and reporting the running
 * total of bytes written.
 */
#include "repair/RepairPlan.h"

#include <algorithm>
#include <cerrno>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::size_t BlockBytes = 1 << 20;

// Returns 0 or the errno. A short write resumes from where it stopped: for 10 bytes, a write of 4
// is followed by a write of the remaining 6 from data+4.
int WriteAll(int out, const char* data, std::size_t count) {
    while (count > 0) {
        const ssize_t written = ::write(out, data, count);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        data += written;
        count -= static_cast<std::size_t>(written);
    }
    return 0;
}

} // namespace

void TRepairPlan::Keep(std::int64_t offset, std::int64_t length) {
    if (length <= 0) {
        return;
    }
    if (!m_pieces.empty()) {
        Piece& last = m_pieces.back();
        // Keep(0,100) then Keep(100,50) make one piece {0,150}, while Keep(200,10) then starts a
        // new piece. A piece of new bytes (negative Offset) is never extended by a run.
        if (last.Offset >= 0 && last.Offset + last.Length == offset) {
            last.Length += length;
            return;
        }
    }
    m_pieces.push_back({offset, length, {}});
}

void TRepairPlan::Add(std::string_view bytes) {
    if (bytes.empty()) {
        return;
    }
    // Consecutive Adds append to one piece, and its Length stays equal to its Bytes' size.
    if (!m_pieces.empty() && m_pieces.back().Offset < 0) {
        m_pieces.back().Bytes.append(bytes);
        m_pieces.back().Length += static_cast<std::int64_t>(bytes.size());
        return;
    }
    m_pieces.push_back({-1, static_cast<std::int64_t>(bytes.size()), std::string(bytes)});
}

std::int64_t TRepairPlan::Size() const {
    std::int64_t size = 0;
    for (const Piece& piece : m_pieces) {
        size += piece.Length;
    }
    return size;
}

std::string TRepairPlan::Apply(std::string_view input) const {
    std::string out;
    for (const Piece& piece : m_pieces) {
        if (piece.Offset < 0) {
            out += piece.Bytes;
        } else {
            out += input.substr(static_cast<std::size_t>(piece.Offset),
                                static_cast<std::size_t>(piece.Length));
        }
    }
    return out;
}

int WritePlan(const TRepairPlan& plan, int input, int out, const std::atomic<bool>& stop,
              const std::function<void(std::int64_t)>& progress) {
    std::vector<char> block(BlockBytes);
    std::int64_t written = 0;
    for (const TRepairPlan::Piece& piece : plan.Pieces()) {
        if (piece.Offset < 0) {
            if (const int error = WriteAll(out, piece.Bytes.data(), piece.Bytes.size())) {
                return error;
            }
            written += piece.Length;
            continue;
        }
        // Stop is checked only between input blocks. Pieces of new bytes are always written whole.
        for (std::int64_t done = 0; done < piece.Length;) {
            if (stop.load()) {
                return ECANCELED;
            }
            // A run of 2.5 MiB is read as 1 MiB, 1 MiB, then 0.5 MiB.
            const auto want =
                static_cast<std::size_t>(std::min<std::int64_t>(piece.Length - done, BlockBytes));
            const ssize_t got = ::pread(input, block.data(), want, piece.Offset + done);
            if (got < 0 && errno == EINTR) {
                continue;
            }
            // A read of 0 bytes means the input ended inside the run. Nothing else reports that,
            // so it is returned as EIO.
            if (got <= 0) {
                return got < 0 ? errno : EIO;
            }
            if (const int error = WriteAll(out, block.data(), static_cast<std::size_t>(got))) {
                return error;
            }
            done += got;
            written += got;
            // The total passed to progress includes the new bytes written before this block.
            if (progress) {
                progress(written);
            }
        }
    }
    return 0;
}
