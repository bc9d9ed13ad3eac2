/*
 * Works out texture surface sizes per pixel format and tells which formats can be locked for
 * direct access.
 */
#include "host/Image.h"

namespace host {

std::uint32_t SurfaceBytes(PixelFormat format, int width, int height)
{
    const std::uint32_t w = static_cast<std::uint32_t>(width);
    const std::uint32_t h = static_cast<std::uint32_t>(height);
    // DXT formats store 4x4 pixel blocks, so each side rounds up: a 5x3 surface takes 2x1 blocks,
    // or 16 bytes as Dxt1 at 8 bytes per block.
    const std::uint32_t blocks = ((w + 3) / 4) * ((h + 3) / 4);
    switch (format) {
    case PixelFormat::A8R8G8B8:
    case PixelFormat::X8R8G8B8: return w * h * 4;
    case PixelFormat::R5G6B5:
    case PixelFormat::X1R5G5B5:
    case PixelFormat::A1R5G5B5:
    case PixelFormat::A4R4G4B4: return w * h * 2;
    case PixelFormat::Dxt1: return blocks * 8;
    case PixelFormat::Dxt2:
    case PixelFormat::Dxt3:
    case PixelFormat::Dxt4:
    case PixelFormat::Dxt5: return blocks * 16;
    case PixelFormat::Unknown: break;
    }
    return 0;
}

bool IsLockableFormat(PixelFormat format)
{
    return format == PixelFormat::A8R8G8B8 || format == PixelFormat::X8R8G8B8;
}

} // namespace host
