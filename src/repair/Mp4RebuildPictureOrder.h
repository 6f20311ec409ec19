#pragma once

#include <QtGlobal>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// Where each picture of an H.264 or HEVC track is shown, read from the first slice of each
// picture in decode order. The counts only need to sort the pictures into the order they are
// shown in.
class TMp4RebuildPictureOrder {
public:
    // A slice's first bytes that hold its header up to the count's low bits: Next reads no
    // further.
    static constexpr std::size_t SliceHeaderBytes = 64;
    // How far the counts after a restart lie above those before it: far more than a period of
    // pictures spans, so a gap this large tells periods apart.
    static constexpr std::int64_t RestartStep = std::int64_t{1} << 32;

    TMp4RebuildPictureOrder() = default;
    virtual ~TMp4RebuildPictureOrder() = default;
    Q_DISABLE_COPY_MOVE(TMp4RebuildPictureOrder)

    // The reader for the codec, from the sample entry's decoder configuration record (avcC for
    // H.264, hvcC for HEVC) with the parameter sets.
    static std::unique_ptr<TMp4RebuildPictureOrder> Create(bool hevc,
                                                           const std::string& configuration);

    // Whether the stream's counts can be read.
    virtual bool Usable() const = 0;
    // Where the next picture is shown among all of the stream's, from its first slice's NAL unit
    // (header on): its count, after those of the pictures before the last place the stream
    // starts its counts again (an IDR picture); none when the header cannot be read.
    virtual std::optional<std::int64_t> Next(const unsigned char* nal, std::size_t size) = 0;

protected:
    // The count of a picture whose count's low bits, bits of them, are lsb, from the count of
    // the picture it follows on from: the high bits move on when the low bits wrap.
    static std::int64_t FollowOn(std::int64_t lsb, std::int64_t previous, int bits);
    // A count after those of the restarts before it.
    static std::int64_t AfterRestarts(std::int64_t restarts, std::int64_t count) {
        return restarts * RestartStep + count;
    }
};
