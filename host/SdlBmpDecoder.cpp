// BMP files through SDL's reader: run-length encoded ones (RLE8, RLE4) and
// those with a colour table before 16-, 24- or 32-bit pixels.
#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "host/ByteOrder.h"
#include "host/ImageFormats.h"

namespace host {
namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::uint32_t kRle8 = 1, kRle4 = 2;

// Unpacked BMPs hold at least one byte per eight pixels. Run-length rows end
// with two bytes each, so blank rows of the widest picture come to 4096
// pixels a byte; a file that skips more with its end-of-picture code (which
// leaves the rest of the picture in colour 0) is refused.
constexpr long long kMostBmpPixelsPerByte = 8;
constexpr long long kMostRunPixelsPerByte = 4096;

std::uint32_t Little(const std::uint8_t* p, int bytes)
{
    return static_cast<std::uint32_t>(ReadLittleEndian(p, bytes));
}

// The picture size and compression from the info header, so that a small
// file claiming a huge picture is refused before SDL allocates it.
bool AcceptableHeader(const std::uint8_t* data, std::size_t size)
{
    if (size < kFileHeaderSize + 16)
        return false;
    const std::uint8_t* info = data + kFileHeaderSize;
    const std::uint32_t infoSize = Little(info, 4);
    long long width, height;
    std::uint32_t compression = 0;
    if (infoSize == 12) {
        width = Little(info + 4, 2);
        height = Little(info + 6, 2);
    } else {
        if (size < kFileHeaderSize + 20)
            return false;
        width = static_cast<std::int32_t>(Little(info + 4, 4));
        height = std::llabs(static_cast<std::int32_t>(Little(info + 8, 4)));
        compression = Little(info + 16, 4);
    }
    const bool runs = compression == kRle8 || compression == kRle4;
    return IsAcceptableImageSize(width, height, size, runs ? kMostRunPixelsPerByte : kMostBmpPixelsPerByte);
}

struct SurfaceFree
{
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceFree>;

} // namespace

bool DecodeBmpWithSdl(const std::uint8_t* data, std::size_t size, Image& out)
{
    if (!AcceptableHeader(data, size) || size > static_cast<std::size_t>(INT32_MAX))
        return false;
    SDL_RWops* stream = SDL_RWFromConstMem(data, static_cast<int>(size));
    if (!stream)
        return false;
    const Surface loaded(SDL_LoadBMP_RW(stream, 1));
    if (!loaded)
        return false;
    const Surface argb(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    if (!argb || SDL_LockSurface(argb.get()) != 0)
        return false;
    out.width = argb->w;
    out.height = argb->h;
    out.pixels.resize(static_cast<std::size_t>(out.width) * out.height);
    for (int y = 0; y < out.height; ++y)
        std::memcpy(&out.pixels[static_cast<std::size_t>(y) * out.width],
                    static_cast<const std::uint8_t*>(argb->pixels) + static_cast<std::size_t>(y) * argb->pitch,
                    static_cast<std::size_t>(out.width) * 4);
    SDL_UnlockSurface(argb.get());
    return out.width > 0 && out.height > 0;
}

} // namespace host
