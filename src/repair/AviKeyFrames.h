#pragma once

#include <cstddef>
#include <string_view>

// How an AVI video stream's frames tell a key frame, by the stream's compression code.
enum class AviVideoCoding {
    Mpeg4Part2, // a VOP whose coding type is intra
    H264,       // an IDR slice
    AllKey,     // every frame stands alone: MJPEG, uncompressed
    Unknown
};

// The coding of a compression code (biCompression or the stream header's handler).
AviVideoCoding VideoCodingOf(std::string_view fourcc);

// Bytes of a frame's start that KeyFrame looks at: headers before the first picture data.
inline constexpr std::size_t KeyFrameLookBytes = 4096;

// Whether the frame that starts with data (its first KeyFrameLookBytes bytes at most) is a key
// frame. An empty chunk (a dropped frame) is none.
bool KeyFrame(AviVideoCoding coding, const unsigned char* data, std::size_t size);
