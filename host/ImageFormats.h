#pragma once
// The decoders behind DecodeImage, one per file family. Each returns false on
// data it cannot decode and leaves `out` unspecified then.

#include <cstddef>
#include <cstdint>

#include "host/ImageDecoder.h"

namespace host {

bool DecodePng(const std::uint8_t* data, std::size_t size, Image& out);
bool DecodeJpeg(const std::uint8_t* data, std::size_t size, Image& out);
bool DecodeBmpOrTga(const std::uint8_t* data, std::size_t size, Image& out);
// BMP files through SDL's reader, which takes those stb_image refuses.
bool DecodeBmpWithSdl(const std::uint8_t* data, std::size_t size, Image& out);
bool DecodeDds(const std::uint8_t* data, std::size_t size, DecodedImage& out);

// True when a width x height picture may be decoded from a file of
// fileSize bytes in a format that packs at most mostPixelsPerByte pixels into
// a byte, so that a small file claiming a huge picture is refused before its
// pixels are allocated.
inline bool IsAcceptableImageSize(long long width, long long height, std::size_t fileSize,
                                  long long mostPixelsPerByte)
{
    return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide &&
           width * height <= static_cast<long long>(fileSize) * mostPixelsPerByte;
}

} // namespace host
