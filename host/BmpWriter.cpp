/*
 * Builds a BMP file in memory. Put16 and Put32 write a 14-byte file header and a 40-byte info
 * header, little-endian. The pixels follow as blue, green, red bytes, bottom row first, and each
 * row is padded to a multiple of four bytes. SaveBmp encodes the picture and then writes the bytes
 * in one call.
 */
#include "host/BmpWriter.h"

#include "host/FileSystem.h"

namespace host {
namespace {

void Put16(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v)
{
    out[at] = v & 0xFF;
    out[at + 1] = v >> 8 & 0xFF;
}

void Put32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v)
{
    Put16(out, at, v & 0xFFFF);
    Put16(out, at + 2, v >> 16);
}

} // namespace

std::vector<std::uint8_t> EncodeBmp(const std::uint32_t* pixels, int width, int height, int pitch)
{
    constexpr std::size_t kHeaders = 14 + 40;
    // Rounds 3 bytes per pixel up to a multiple of 4; for example, width 5 gives 15 bytes, padded
    // to 16.
    const std::size_t rowBytes = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t(3);
    const std::size_t imageBytes = rowBytes * height;
    // Zero-filled, so the padding bytes and the header fields left unset (compression, palette
    // counts) stay 0.
    std::vector<std::uint8_t> out(kHeaders + imageBytes, 0);

    out[0] = 'B';
    out[1] = 'M';
    Put32(out, 2, static_cast<std::uint32_t>(out.size()));
    Put32(out, 10, kHeaders);
    Put32(out, 14, 40);
    Put32(out, 18, static_cast<std::uint32_t>(width));
    Put32(out, 22, static_cast<std::uint32_t>(height));  // positive: bottom-up
    Put16(out, 26, 1);                                   // planes
    Put16(out, 28, 24);                                  // bits per pixel
    Put32(out, 34, static_cast<std::uint32_t>(imageBytes));
    Put32(out, 38, 2835);  // 72 dots per inch
    Put32(out, 42, 2835);

    for (int y = 0; y < height; ++y) {
        const std::uint32_t* row = pixels + static_cast<std::size_t>(y) * pitch;
        // The top source row goes to the last row of the file.
        std::uint8_t* dst = &out[kHeaders + (height - 1 - y) * rowBytes];
        for (int x = 0; x < width; ++x) {
            *dst++ = row[x] & 0xFF;
            *dst++ = row[x] >> 8 & 0xFF;
            *dst++ = row[x] >> 16 & 0xFF;
        }
    }
    return out;
}

bool SaveBmp(const std::string& path, const std::uint32_t* pixels, int width, int height, int pitch)
{
    const std::vector<std::uint8_t> file = EncodeBmp(pixels, width, height, pitch);
    return WriteFileAtomic(path, std::string(file.begin(), file.end()));
}

} // namespace host
