#pragma once
// Writes 32-bit A8R8G8B8 pixels (bytes B, G, R, A in memory, rows top-down)
// as a PNG file with libpng's simplified interface.

#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

namespace pngfile {

inline bool WriteArgb(const std::string& path, const std::vector<uint32_t>& argb, int width, int height)
{
    if (width <= 0 || height <= 0 || argb.size() < static_cast<size_t>(width) * height)
        return false;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_BGRA;
    return png_image_write_to_file(&image, path.c_str(), 0, argb.data(), 0, nullptr) != 0;
}

}  // namespace pngfile
