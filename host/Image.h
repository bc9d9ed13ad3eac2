#pragma once
// A decoded picture in the engine's pixel layout: 32-bit ARGB words
// (A8R8G8B8, stored little-endian as B, G, R, A bytes), rows top-down,
// `width` words per row.

#include <cstdint>
#include <vector>

namespace host {

struct Image
{
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// Texture formats a picture can be stored in. Only the two 32-bit forms can
// be locked for direct pixel access; the others keep their own size in bytes.
enum class PixelFormat
{
    Unknown,    // a form no texture is made in (converted to A8R8G8B8 instead)
    A8R8G8B8,
    X8R8G8B8,
    R5G6B5,
    X1R5G5B5,
    A1R5G5B5,
    A4R4G4B4,
    Dxt1,
    Dxt2,
    Dxt3,
    Dxt4,
    Dxt5,
};

// Bytes that a width x height surface of the format takes (0 for Unknown).
std::uint32_t SurfaceBytes(PixelFormat format, int width, int height);

// True for the 32-bit formats whose pixels can be handed out directly.
bool IsLockableFormat(PixelFormat format);

} // namespace host
