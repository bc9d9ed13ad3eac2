#pragma once
// Pictures and image files built in memory for tests: PNG through libpng,
// DDS headers by hand.

#include <cstdint>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>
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

}  // namespace image_files
