#include "repair/AviMovi.h"

#include "check/FileBytes.h"

#include <algorithm>
#include <cctype>

namespace {

// How far past a damaged place the next chunk is looked for.
constexpr std::int64_t ResyncReach = 64 << 20;

struct Walk {
    TFileBytes& File;
    const std::int64_t End;
    const TAviHeaders& Headers;

    // A data chunk of one of the streams that ends inside the list.
    bool DataChunk(const std::optional<TRiffChunk>& chunk) const {
        return chunk && StreamOf(chunk->Id, Headers.Streams.size()) >= 0 &&
               chunk->DataAt() + chunk->Size <= End;
    }
    // Another chunk of the list (an OpenDML field index, JUNK) that is skipped.
    bool OtherChunk(const std::optional<TRiffChunk>& chunk) const {
        return chunk && (chunk->Id == "JUNK" || chunk->Id.compare(0, 2, "ix") == 0) &&
               chunk->End() <= End;
    }
    // A place a damaged stretch ends: a data chunk followed by another or by the list's end.
    bool ResyncPoint(std::int64_t at) const {
        const auto chunk = ReadChunk(File, at, ChunkOrder::Little);
        if (!DataChunk(chunk)) {
            return false;
        }
        const std::int64_t next = chunk->End();
        return next + 8 > End || DataChunk(ReadChunk(File, next, ChunkOrder::Little));
    }
    // The next resync point after a damaged place at, or End.
    std::int64_t Resync(std::int64_t at) const {
        const std::int64_t reach = std::min(End - 8, at + ResyncReach);
        for (std::int64_t next = at + 2; next <= reach; next += 2) {
            if (ResyncPoint(next)) {
                return next;
            }
        }
        return End;
    }
    bool Key(const TRiffChunk& chunk, int stream) {
        const TAviHeaders::Stream& header = Headers.Streams[static_cast<std::size_t>(stream)];
        if (!header.Video) {
            return true;
        }
        unsigned char start[KeyFrameLookBytes];
        const std::size_t size = std::min<std::size_t>(chunk.Size, sizeof start);
        return File.Read(chunk.DataAt(), start, size) && KeyFrame(header.Coding, start, size);
    }
};

// A data chunk cut at the end of the file, or the index after a list that declares no size,
// ends the walk.
bool LastChunk(const std::optional<TRiffChunk>& chunk, std::size_t streams, std::int64_t fileSize) {
    return chunk && (chunk->Id == "idx1" || (StreamOf(chunk->Id, streams) >= 0 &&
                                             chunk->DataAt() + chunk->Size > fileSize));
}

} // namespace

int StreamOf(const std::string& id, std::size_t streams) {
    if (id.size() != 4 || !std::isdigit(static_cast<unsigned char>(id[0])) ||
        !std::isdigit(static_cast<unsigned char>(id[1])) ||
        !std::islower(static_cast<unsigned char>(id[2])) ||
        !std::islower(static_cast<unsigned char>(id[3]))) {
        return -1;
    }
    const int stream = (id[0] - '0') * 10 + (id[1] - '0');
    return static_cast<std::size_t>(stream) < streams ? stream : -1;
}

TAviMovi WalkMovi(TFileBytes& file, std::int64_t from, std::int64_t end, const TAviHeaders& headers,
                  const std::atomic<bool>& stop) {
    Walk walk{file, end, headers};
    TAviMovi movi;
    std::int64_t at = from;
    while (at + 8 <= end && !stop.load()) {
        const std::optional<TRiffChunk> chunk = ReadChunk(file, at, ChunkOrder::Little);
        if (chunk && chunk->Id == "LIST" && HasId(file, at + 8, "rec ")) {
            at += 12; // the chunks of a record are taken one by one
        } else if (walk.DataChunk(chunk)) {
            const int stream = StreamOf(chunk->Id, headers.Streams.size());
            movi.Chunks.push_back({*chunk, stream, walk.Key(*chunk, stream)});
            at = chunk->End();
        } else if (walk.OtherChunk(chunk)) {
            at = chunk->End();
        } else if (LastChunk(chunk, headers.Streams.size(), file.Size())) {
            movi.CutBytes = chunk->Id == "idx1" ? 0 : file.Size() - at;
            return movi;
        } else {
            const std::int64_t next = walk.Resync(at);
            movi.JunkBytes += next - at;
            ++movi.JunkPlaces;
            at = next;
        }
    }
    if (end == file.Size() && !stop.load()) {
        movi.CutBytes = end - at; // less than a chunk header is left
    }
    return movi;
}
