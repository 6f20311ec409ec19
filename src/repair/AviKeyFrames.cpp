#include "repair/AviKeyFrames.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace {

bool Among(const std::string& code, std::initializer_list<const char*> codes) {
    return std::any_of(codes.begin(), codes.end(),
                       [&](const char* known) { return code == known; });
}

// Where the next start code 00 00 01 ends, or size.
std::size_t AfterStartCode(const unsigned char* data, std::size_t from, std::size_t size) {
    for (std::size_t i = from; i + 3 <= size; ++i) {
        if (data[i] == 0 && data[i + 1] == 0 && data[i + 2] == 1) {
            return i + 3;
        }
    }
    return size;
}

// MPEG-4 part 2: the first VOP start code (00 00 01 B6), then two bits of vop_coding_type,
// 00 for an intra VOP.
bool IntraVop(const unsigned char* data, std::size_t size) {
    for (std::size_t at = AfterStartCode(data, 0, size); at + 1 < size;
         at = AfterStartCode(data, at, size)) {
        if (data[at] == 0xB6) {
            return (data[at + 1] >> 6) == 0;
        }
    }
    return false;
}

// H.264 in Annex B byte stream: a NAL unit of type 5, a slice of an IDR picture, before any
// other slice.
bool IdrSlice(const unsigned char* data, std::size_t size) {
    for (std::size_t at = AfterStartCode(data, 0, size); at < size;
         at = AfterStartCode(data, at, size)) {
        const int type = data[at] & 0x1F;
        if (type == 5) {
            return true;
        }
        if (type >= 1 && type <= 4) {
            return false;
        }
    }
    return false;
}

} // namespace

AviVideoCoding VideoCodingOf(std::string_view fourcc) {
    std::string code(fourcc);
    std::transform(code.begin(), code.end(), code.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    if (Among(code, {"FMP4", "XVID", "DIVX", "DX50", "MP4V", "M4S2", "3IV2", "DX40"})) {
        return AviVideoCoding::Mpeg4Part2;
    }
    if (Among(code, {"H264", "X264", "AVC1", "DAVC", "VSSH"})) {
        return AviVideoCoding::H264;
    }
    // Uncompressed frames (BI_RGB, 0) stand alone as JPEG ones do.
    if (Among(code, {"MJPG", "AVRN", "LJPG", "JPEG"}) ||
        fourcc == std::string_view("\0\0\0\0", 4)) {
        return AviVideoCoding::AllKey;
    }
    return AviVideoCoding::Unknown;
}

bool KeyFrame(AviVideoCoding coding, const unsigned char* data, std::size_t size) {
    if (size == 0) {
        return false;
    }
    switch (coding) {
    case AviVideoCoding::Mpeg4Part2:
        return IntraVop(data, size);
    case AviVideoCoding::H264:
        return IdrSlice(data, size);
    case AviVideoCoding::AllKey:
        return true;
    case AviVideoCoding::Unknown:
        break;
    }
    return false;
}
