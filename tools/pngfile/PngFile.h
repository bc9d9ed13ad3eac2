#pragma once
// Writes 32-bit A8R8G8B8 pixels (bytes B, G, R, A in memory, rows top-down)
// as a PNG file with libpng's simplified interface.

#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host/FileSystem.h"

namespace pngfile {

// The PNG file's bytes; empty when the picture cannot be encoded.
inline std::string EncodeArgb(const std::vector<uint32_t>& argb, int width, int height)
{
    if (width <= 0 || height <= 0 || argb.size() < static_cast<size_t>(width) * height)
        return std::string();
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_BGRA;
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, argb.data(), 0, nullptr) || size == 0)
        return std::string();
    std::string bytes(size, '\0');
    if (!png_image_write_to_memory(&image, &bytes[0], &size, 0, argb.data(), 0, nullptr))
        return std::string();
    bytes.resize(size);
    return bytes;
}

// Encoded first, then replaced in one step, so a failed or interrupted
// write never leaves half a picture behind.
inline bool WriteArgb(const std::string& path, const std::vector<uint32_t>& argb, int width, int height)
{
    const std::string bytes = EncodeArgb(argb, width, height);
    return !bytes.empty() && host::WriteFileAtomic(path, bytes);
}

}  // namespace pngfile
