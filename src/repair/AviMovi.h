#pragma once

#include "repair/AviHeaders.h"
#include "repair/RiffChunks.h"

#include <atomic>
#include <cstdint>
#include <vector>

class TFileBytes;

// The stream data chunks of an AVI file's movi list as they are found: whole ones kept, a
// chunk cut at the end of the file left out, damaged stretches skipped to the next chunk.
struct TAviMovi {
    struct Chunk {
        TRiffChunk Header;
        int Stream = 0;
        bool Key = false;
    };
    std::vector<Chunk> Chunks;
    // Bytes skipped over where no chunk could be read, and how many such places.
    std::int64_t JunkBytes = 0;
    std::int64_t JunkPlaces = 0;
    // Bytes of a chunk cut off at the end of the file, left out.
    std::int64_t CutBytes = 0;
};

// Walks the chunks from from (the first after "movi") to end (the list's end, or the file's
// when the list is cut or declares no size).
TAviMovi WalkMovi(TFileBytes& file, std::int64_t from, std::int64_t end, const TAviHeaders& headers,
                  const std::atomic<bool>& stop);

// Which stream a data chunk id ("00dc", "01wb") is of, when it is one of streams streams.
int StreamOf(const std::string& id, std::size_t streams);
