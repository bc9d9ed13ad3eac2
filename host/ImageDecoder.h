#pragma once
// Decoding of image files held in memory (PNG, JPEG, BMP/DIB, TGA, DDS) into
// 32-bit ARGB pixels.

#include <cstddef>
#include <cstdint>

#include "host/Image.h"

namespace host {

// Result codes in the 32-bit form the drawing device reports failures in.
constexpr std::int32_t kImageOk = 0;
constexpr std::int32_t kImageInvalidData = static_cast<std::int32_t>(0x88760B59u);
constexpr std::int32_t kImageOutOfMemory = static_cast<std::int32_t>(0x8007000Eu);
constexpr std::int32_t kImageFormatNotAvailable = static_cast<std::int32_t>(0x8876086Au);

// Largest width or height accepted; bigger pictures are refused as invalid.
constexpr int kMaxImageSide = 8192;

struct DecodedImage
{
    Image image;
    // The form the file stores its pixels in. Only DDS files report anything
    // but A8R8G8B8; a DDS form without a texture format reports Unknown.
    PixelFormat fileFormat = PixelFormat::A8R8G8B8;
};

// Decodes the file in data[0..size). Returns kImageOk or a failure code;
// corrupt or truncated data fails cleanly.
std::int32_t DecodeImage(const void* data, std::size_t size, DecodedImage& out);

// True when the data starts with the DDS file signature "DDS ".
bool IsDdsData(const void* data, std::size_t size);

} // namespace host
