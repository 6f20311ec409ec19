#pragma once

#include <string>

// Pictures written a row at a time with libpng and libjpeg, so that any size takes little
// memory: a colour gradient with a fine pattern over it.

struct PngLayout {
    bool Interlaced = false; // Adam7
    int BitDepth = 8;        // 8 or 16 bits a sample, RGB
};

// A PNG with a tEXt chunk before its picture data. Throws std::runtime_error when it cannot be
// written.
void MakePng(const std::string& path, int width, int height, const PngLayout& layout = {});
// A baseline JPEG in YCbCr with 2x2 chroma subsampling, decodable a line at a time.
void MakeJpegByRows(const std::string& path, int width, int height);
