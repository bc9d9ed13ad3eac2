// PNG files through libpng's simplified reading interface.
#include <png.h>

#include "host/ImageFormats.h"

namespace host {

// One-bit pixels packed eight to a byte, deflated at most 1032 to 1.
constexpr long long kMostPixelsPerByte = 16384;

bool DecodePng(const std::uint8_t* data, std::size_t size, Image& out)
{
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, data, size))
        return false;
    if (!IsAcceptableImageSize(png.width, png.height, size, kMostPixelsPerByte)) {
        png_image_free(&png);
        return false;
    }
    // BGRA bytes in memory are ARGB words on a little-endian machine.
    png.format = PNG_FORMAT_BGRA;
    out.width = static_cast<int>(png.width);
    out.height = static_cast<int>(png.height);
    out.pixels.assign(static_cast<std::size_t>(out.width) * out.height, 0);
    const bool ok = png_image_finish_read(&png, nullptr, out.pixels.data(), 0, nullptr) != 0;
    png_image_free(&png);
    return ok;
}

} // namespace host
