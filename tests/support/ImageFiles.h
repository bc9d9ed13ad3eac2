#pragma once
// Pictures and image files for tests: PNG through libpng, JPEG through
// libjpeg, TGA and DDS headers by hand. Pixels are A8R8G8B8 words, row 0 at
// the top; in memory such words are bytes B, G, R, A, which both encoders
// take as they are.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <jpeglib.h>
#include <png.h>

#include "host/Image.h"

namespace image_files {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t kDxt1 = 0x31545844, kDxt3 = 0x33545844, kDxt5 = 0x35545844;

// A picture whose every pixel differs: alpha varies along x, colour along y.
inline host::Image Gradient(int width, int height)
{
    host::Image image;
    image.width = width;
    image.height = height;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.pixels.push_back(std::uint32_t(x * 255 / width) << 24 | std::uint32_t(y % 256) << 16 |
                                   std::uint32_t(x % 256) << 8 | std::uint32_t((x + y) % 256));
    return image;
}

inline Bytes EncodePng(const host::Image& image)
{
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = image.width;
    png.height = image.height;
    png.format = PNG_FORMAT_BGRA;
    png_alloc_size_t size = 0;
    EXPECT_TRUE(png_image_write_to_memory(&png, nullptr, &size, 0, image.pixels.data(), 0, nullptr));
    Bytes out(size);
    EXPECT_TRUE(png_image_write_to_memory(&png, out.data(), &size, 0, image.pixels.data(), 0, nullptr));
    out.resize(size);
    return out;
}

// High quality, so flat areas come back within a few steps of the source.
inline Bytes EncodeJpeg(const host::Image& image)
{
    jpeg_compress_struct jpeg{};
    jpeg_error_mgr errors{};
    jpeg.err = jpeg_std_error(&errors);
    jpeg_create_compress(&jpeg);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&jpeg, &buffer, &size);
    jpeg.image_width = image.width;
    jpeg.image_height = image.height;
    jpeg.input_components = 4;
    jpeg.in_color_space = JCS_EXT_BGRA;
    jpeg_set_defaults(&jpeg);
    jpeg_set_quality(&jpeg, 95, TRUE);
    jpeg_start_compress(&jpeg, TRUE);
    while (jpeg.next_scanline < jpeg.image_height) {
        JSAMPROW row = (JSAMPROW)&image.pixels[std::size_t(jpeg.next_scanline) * image.width];
        jpeg_write_scanlines(&jpeg, &row, 1);
    }
    jpeg_finish_compress(&jpeg);
    Bytes out(buffer, buffer + size);
    jpeg_destroy_compress(&jpeg);
    free(buffer);
    return out;
}

inline void Put32(Bytes& b, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = std::uint8_t(v >> (8 * i));
}

// A DDS header for a width x height surface followed by `data`.
inline Bytes MakeDds(int width, int height, std::uint32_t pfFlags, std::uint32_t fourCC, std::uint32_t bits,
                     std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a, const Bytes& data)
{
    Bytes out(128, 0);
    std::memcpy(out.data(), "DDS ", 4);
    Put32(out, 4, 124);
    Put32(out, 8, 0x1007);
    Put32(out, 12, height);
    Put32(out, 16, width);
    Put32(out, 76, 32);
    Put32(out, 80, pfFlags);
    Put32(out, 84, fourCC);
    Put32(out, 88, bits);
    Put32(out, 92, r);
    Put32(out, 96, g);
    Put32(out, 100, b);
    Put32(out, 104, a);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

// Files on disk.

enum class Format { Png, Jpeg, Tga };

inline bool WritePng(const std::string& path, int width, int height, const std::vector<uint32_t>& argb)
{
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = width;
    png.height = height;
    png.format = PNG_FORMAT_BGRA;
    return png_image_write_to_file(&png, path.c_str(), 0, argb.data(), 0, nullptr) != 0;
}

inline bool WriteJpeg(const std::string& path, int width, int height, const std::vector<uint32_t>& argb)
{
    host::Image image;
    image.width = width;
    image.height = height;
    image.pixels = argb;
    const Bytes bytes = EncodeJpeg(image);
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && ok;
}

// Uncompressed 32-bit, rows stored top first.
inline bool WriteTga(const std::string& path, int width, int height, const std::vector<uint32_t>& argb)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const uint8_t header[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                static_cast<uint8_t>(width), static_cast<uint8_t>(width >> 8),
                                static_cast<uint8_t>(height), static_cast<uint8_t>(height >> 8), 32, 0x28};
    const bool ok = std::fwrite(header, 1, sizeof header, file) == sizeof header &&
                    std::fwrite(argb.data(), 4, argb.size(), file) == argb.size();
    return std::fclose(file) == 0 && ok;
}

inline bool Write(const std::string& path, Format format, int width, int height, const std::vector<uint32_t>& argb)
{
    switch (format) {
    case Format::Png:
        return WritePng(path, width, height, argb);
    case Format::Jpeg:
        return WriteJpeg(path, width, height, argb);
    case Format::Tga:
        return WriteTga(path, width, height, argb);
    }
    return false;
}

inline bool WriteSolid(const std::string& path, Format format, int width, int height, uint32_t argb)
{
    return Write(path, format, width, height, std::vector<uint32_t>(static_cast<size_t>(width) * height, argb));
}

}  // namespace image_files
