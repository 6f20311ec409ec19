/*
 * Writes test pictures, a PNG or a JPEG, whose pixels are computed from their coordinates one row
 * at a time, so only one row buffer is ever held. MakePng and MakeJpegByRows each open the file
 * through Create, set up the library's write state and pass it to WritePng or WriteJpeg. Those
 * writers refill the shared row with FillRow, which gets each value from Sample, and hand it to
 * the library. A library error longjmps back to the writer's setjmp, and the writer then returns
 * false. The caller frees the library state in either case before it throws, and the file closes
 * when its FilePtr leaves scope.
 */
#include "PictureMaker.h"

#include <csetjmp>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <vector>

#include <jpeglib.h>
#include <png.h>

namespace {

// unique_ptr calls its deleter only for a non-null pointer, so fclose never receives null.
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Opens for binary writing and throws when fopen fails, so every caller holds an open file.
FilePtr Create(const std::string& path) {
    FilePtr file(std::fopen(path.c_str(), "wb"));
    if (!file) {
        throw std::runtime_error("cannot write " + path);
    }
    return file;
}

// The sample of channel c at (x, y), in 0..255.
unsigned Sample(long x, long y, int width, int height, int c) {
    // Channel 0 ramps with x and channel 1 with y; x stops at width - 1, so width 256 gives 0 at x
    // 0 and 254 at x 255. Channel 2 is a 16-step pattern of x XOR y times 8, giving 0..120; x 5
    // and y 3 give 6 * 8 = 48.
    switch (c) {
    case 0:
        return static_cast<unsigned>(x * 255 / width);
    case 1:
        return static_cast<unsigned>(y * 255 / height);
    default:
        return static_cast<unsigned>((x ^ y) & 15) * 8;
    }
}

// Fills width * 3 * bytesPerSample bytes, which is the size the caller gives row. At 2 bytes a
// sample both bytes get the same value, so 200 becomes the 16-bit sample 200 * 257 = 51400.
void FillRow(std::vector<unsigned char>& row, long y, int width, int height, int bytesPerSample) {
    std::size_t at = 0;
    for (long x = 0; x < width; ++x) {
        for (int c = 0; c < 3; ++c) {
            const unsigned value = Sample(x, y, width, height, c);
            for (int b = 0; b < bytesPerSample; ++b) {
                row[at++] = static_cast<unsigned char>(value);
            }
        }
    }
}

// libpng leaves a failing call by longjmp to here; this frame holds no C++ object with a
// destructor, and row belongs to the caller.
bool WritePng(png_structp png, png_infop info, std::vector<unsigned char>& row, int width,
              int height, const PngLayout& layout) {
    if (setjmp(png_jmpbuf(png)) != 0) {
        return false;
    }
    // Raises the width and height limits to the largest a PNG allows, so a large picture is not
    // refused by libpng's default limits.
    png_set_user_limits(png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height),
                 layout.BitDepth, PNG_COLOR_TYPE_RGB,
                 layout.Interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // png_text holds non-const char pointers, hence writable arrays; static keeps them alive
    // through png_write_info.
    static char key[] = "Comment";
    static char text[] = "made by Velmora's media generator";
    png_text comment{};
    comment.compression = PNG_TEXT_COMPRESSION_NONE;
    comment.key = key;
    comment.text = text;
    // Set before png_write_info, so the text chunk is written ahead of the image data.
    png_set_text(png, info, &comment, 1);
    // The gradient changes little from one pixel to the next: fast to pack, and small.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_set_compression_level(png, 1);
    png_write_info(png, info);
    // An interlaced picture takes every whole row once per pass and picks its pixels.
    const int passes = png_set_interlace_handling(png);
    for (int pass = 0; pass < passes; ++pass) {
        for (int y = 0; y < height; ++y) {
            FillRow(row, y, width, height, layout.BitDepth / 8);
            png_write_row(png, row.data());
        }
    }
    png_write_end(png, nullptr);
    return true;
}

struct JpegErrors {
    jpeg_error_mgr Base; // first, so libjpeg's pointer to it is a pointer to the whole
    std::jmp_buf Jump;
};

// error_exit must not return to libjpeg. Jumping to WriteJpeg's setjmp turns the error into a
// false result, and the cast holds because Base is the first member.
[[noreturn]] void JpegFailed(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->Jump, 1);
}

// As WritePng, for libjpeg.
bool WriteJpeg(jpeg_compress_struct& info, std::vector<unsigned char>& row, int width, int height) {
    if (setjmp(reinterpret_cast<JpegErrors*>(info.err)->Jump) != 0) {
        return false;
    }
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    // in_color_space must be set before jpeg_set_defaults, which chooses its defaults from it.
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    // Quality 75; TRUE keeps the quantisation tables within baseline limits.
    jpeg_set_quality(&info, 75, TRUE);
    jpeg_start_compress(&info, TRUE);
    // jpeg_write_scanlines advances next_scanline by the one row it takes, so the loop ends after
    // the last row.
    while (info.next_scanline < info.image_height) {
        FillRow(row, info.next_scanline, width, height, 1);
        JSAMPROW line = row.data();
        jpeg_write_scanlines(&info, &line, 1);
    }
    jpeg_finish_compress(&info);
    return true;
}

} // namespace

void MakePng(const std::string& path, int width, int height, const PngLayout& layout) {
    const FilePtr file = Create(path);
    // With null error arguments libpng keeps its own error handling, which longjmps to the buffer
    // set in WritePng. If either struct cannot be made, written stays false and the call ends in
    // the throw below.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    std::vector<unsigned char> row(static_cast<std::size_t>(width) * 3 * (layout.BitDepth / 8));
    bool written = false;
    if (info != nullptr) {
        png_init_io(png, file.get());
        written = WritePng(png, info, row, width, height, layout);
    }
    // Freed before any throw, on success and failure alike; the file closes afterwards, when file
    // leaves scope.
    png_destroy_write_struct(&png, &info);
    // fflush reports write errors still held in the stdio buffer.
    if (!written || std::fflush(file.get()) != 0) {
        throw std::runtime_error("cannot write the PNG picture " + path);
    }
}

void MakeJpegByRows(const std::string& path, int width, int height) {
    const FilePtr file = Create(path);
    jpeg_compress_struct info{};
    JpegErrors errors{};
    // The error manager must be in place before jpeg_create_compress, which can already report
    // through it. error_exit is replaced after jpeg_std_error has filled in the defaults.
    info.err = jpeg_std_error(&errors.Base);
    errors.Base.error_exit = JpegFailed;
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file.get());
    std::vector<unsigned char> row(static_cast<std::size_t>(width) * 3);
    const bool written = WriteJpeg(info, row, width, height);
    jpeg_destroy_compress(&info);
    if (!written || std::fflush(file.get()) != 0) {
        throw std::runtime_error("cannot write the JPEG picture " + path);
    }
}
