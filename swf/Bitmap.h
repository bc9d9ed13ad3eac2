#pragma once
// Decoding of the file's bitmap tags into premultiplied 32-bit pixels
// (alpha in the high byte, the layout the rasteriser draws from).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace swf {

// Bitmaps larger than this on a side, or in all, are refused before any
// pixel memory is taken.
constexpr int kMaxBitmapSide = 8192;
constexpr int64_t kMaxBitmapPixels = 16 * 1024 * 1024;

struct Bitmap {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels; // premultiplied ARGB, rows top-down
};

bool BitmapSizeAllowed(int64_t width, int64_t height);

// Inflates zlib data into exactly `size` bytes; false when it is short or broken.
bool Inflate(const uint8_t* data, size_t size, std::vector<uint8_t>& out, size_t expected);

// DefineBitsLossless (version 1) and DefineBitsLossless2 (version 2) bodies
// after the character id.
bool DecodeLossless(const uint8_t* data, size_t size, int version, Bitmap& out, std::string& error);

// JPEG, PNG or GIF data, told apart by their signatures. `tables` is the
// movie's JPEGTables body for DefineBits, else null.
bool DecodeImage(const uint8_t* data, size_t size, const uint8_t* tables, size_t tablesSize, Bitmap& out,
                 std::string& error);

// Applies zlib-compressed 8-bit alpha (one byte a pixel) to an opaque bitmap
// whose colour is stored premultiplied by that alpha.
bool ApplyAlpha(Bitmap& bitmap, const uint8_t* data, size_t size);

} // namespace swf
