#include "repair/Mp3FrameRuns.h"

#include "check/FileBytes.h"
#include "check/Mp3Frames.h"

#include <algorithm>

namespace {

// A whole frame of the stream whose first header is given.
class StreamFrames final {
public:
    StreamFrames(TFileBytes& file, const unsigned char* first, std::int64_t end)
        : m_file(file), m_end(end), m_signature(Signature(first)) {}

    std::optional<Mp3Frame> At(std::int64_t offset) const {
        unsigned char header[4];
        if (offset + 4 > m_end || !m_file.Read(offset, header, 4) ||
            Signature(header) != m_signature) {
            return std::nullopt;
        }
        return ParseMp3Frame(header);
    }

    // A frame of the stream that the next frame of the stream, or the end, confirms.
    std::optional<Mp3Frame> ConfirmedAt(std::int64_t offset) const {
        std::optional<Mp3Frame> frame = At(offset);
        if (frame && offset + frame->Length != m_end && !At(offset + frame->Length)) {
            return std::nullopt;
        }
        return frame;
    }

    // The next confirmed frame at or after offset; m_end when there is none.
    std::int64_t Next(std::int64_t offset) const {
        while (offset + 4 <= m_end) {
            offset = NextConfirmedMp3Frame(m_file, offset, m_end);
            if (offset + 4 > m_end || ConfirmedAt(offset)) {
                return std::min(offset, m_end);
            }
            ++offset;
        }
        return m_end;
    }

private:
    // The fields that stay the same from frame to frame of one stream: version, layer, CRC
    // protection, sample rate and whether it is mono.
    static std::uint32_t Signature(const unsigned char* h) {
        return std::uint32_t{h[0]} << 24 | std::uint32_t{h[1]} << 16 |
               std::uint32_t(h[2] & 0x0C) << 8 | ((h[3] >> 6) == 3 ? 1u : 0u);
    }

    TFileBytes& m_file;
    const std::int64_t m_end;
    const std::uint32_t m_signature;
};

void Keep(TMp3FrameRuns& runs, std::int64_t offset, std::int64_t length) {
    if (!runs.Runs.empty() && runs.Runs.back().Offset + runs.Runs.back().Length == offset) {
        runs.Runs.back().Length += length;
    } else {
        runs.Runs.push_back({offset, length});
    }
    ++runs.Frames;
    runs.Bytes += length;
}

constexpr int FramesBetweenReports = 4096;

bool CutBy(const std::optional<Mp3Frame>& frame, std::int64_t offset, std::int64_t end) {
    return frame && offset + frame->Length > end;
}

} // namespace

TMp3FrameRuns KeptMp3Frames(TFileBytes& file, const unsigned char* first, std::int64_t start,
                            std::int64_t end, const std::atomic<bool>& stop,
                            const std::function<void(std::int64_t)>& progress) {
    const StreamFrames frames(file, first, end);
    TMp3FrameRuns runs;
    std::int64_t offset = start;
    for (int count = 1; offset < end && !stop.load(); ++count) {
        if (count % FramesBetweenReports == 0 && progress) {
            progress(offset);
        }
        const std::optional<Mp3Frame> frame = frames.At(offset);
        const bool confirmed = frame && frames.ConfirmedAt(offset);
        const std::int64_t next = confirmed ? offset + frame->Length : frames.Next(offset + 1);
        // A frame that junk follows may have lost its end to the junk: it goes too.
        if (!confirmed) {
            if (next == end && CutBy(frame, offset, end)) {
                ++runs.DroppedFrames; // the last frame, cut by the end
                break;
            }
            runs.JunkBytes += next - offset;
            offset = next;
            continue;
        }
        if (frame->CheckedLayer3 && !Mp3CrcHolds(file, offset, *frame)) {
            ++runs.DroppedFrames;
        } else {
            Keep(runs, offset, frame->Length);
        }
        offset += frame->Length;
    }
    return runs;
}

std::vector<std::int64_t> KeptFrameOffsets(TFileBytes& file, const TMp3FrameRuns& runs,
                                           const std::vector<std::int64_t>& indexes) {
    std::vector<std::int64_t> offsets;
    offsets.reserve(indexes.size());
    auto wanted = indexes.begin();
    std::int64_t index = 0;
    std::int64_t written = 0;
    for (const TMp3FrameRuns::Run& run : runs.Runs) {
        for (std::int64_t at = run.Offset; at < run.Offset + run.Length && wanted != indexes.end();
             ++index) {
            for (; wanted != indexes.end() && *wanted == index; ++wanted) {
                offsets.push_back(written + at - run.Offset);
            }
            const std::optional<Mp3Frame> frame = Mp3FrameAt(file, at);
            at += frame ? frame->Length : run.Offset + run.Length - at;
        }
        written += run.Length;
    }
    offsets.resize(indexes.size(), written);
    return offsets;
}
