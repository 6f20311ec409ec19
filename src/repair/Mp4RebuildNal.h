#pragma once

#include <bitset>
#include <cstddef>
#include <cstdint>

class TMp4RebuildWindow;

// H.264 (ITU-T H.264) and HEVC (ITU-T H.265) samples as ISO/IEC 14496-15 stores them: NAL
// units, each after its length in LengthSize bytes. Only headers are read, never the pictures.
struct TNalFormat {
    bool Hevc = false;
    int LengthSize = 4;
    // Whether NAL units may follow a picture's first slice in its sample (more slices, suffix
    // SEI, end of sequence). A device that writes one slice a picture and nothing after it
    // ends each sample there, which keeps the bytes after it from passing for more slices.
    bool AfterFirstSlice = true;
    // Longer NAL units are taken for bytes that only look like a length; a walk that followed
    // one would read far ahead for nothing.
    std::int64_t LongestNal = 64 << 20;
    // The first header byte (H.264: nal_ref_idc and type; HEVC: the type) of every slice the
    // reference holds. Other slices are taken for bytes that only look like one: audio between
    // the pictures passes the other tests now and then.
    std::bitset<256> SliceHeaders = std::bitset<256>().set();
};

// One access unit, a picture with what goes before it, found from its start.
struct TAccessUnit {
    // 0 when no whole access unit starts there.
    std::int64_t Size = 0;
    // A picture a decoder can start from (IDR, or IRAP for HEVC).
    bool Key = false;
    // The unit's last NAL unit runs past the end of the data.
    bool Cut = false;
    // Where the first slice's NAL unit (its header on) lies, and its length.
    std::int64_t FirstSlice = 0;
    std::int64_t FirstSliceSize = 0;
    // The first slice's nal_ref_idc is not 0 (H.264).
    bool Reference = false;
};

// The access unit at offset: NAL units whose headers are valid, the first of them one that
// begins an access unit, holding the first slice of a picture, up to where the next access
// unit begins or the NAL units stop being valid.
TAccessUnit FindAccessUnit(TMp4RebuildWindow& data, std::int64_t offset, const TNalFormat& format);

// Adds the first header byte of each slice in the sample of size bytes at offset to seen.
void AddSliceHeaders(TMp4RebuildWindow& data, std::int64_t offset, std::int64_t size,
                     const TNalFormat& format, std::bitset<256>& seen);

// Whether the bytes at offset may begin an access unit, by the first NAL unit's length and
// header alone: a fast test before FindAccessUnit.
bool MayBeginAccessUnit(const unsigned char* bytes, std::size_t available, std::int64_t left,
                        const TNalFormat& format);
