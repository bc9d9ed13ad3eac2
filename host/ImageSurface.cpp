#include "host/ImageSurface.h"

#include <algorithm>

namespace host {

int NextPowerOfTwo(int n)
{
    int p = 1;
    while (p < n)
        p <<= 1;
    return p;
}

Image PadToPowerOfTwo(const Image& image)
{
    Image surface;
    surface.width = NextPowerOfTwo(image.width);
    surface.height = NextPowerOfTwo(image.height);
    surface.pixels.assign(static_cast<std::size_t>(surface.width) * surface.height, 0);
    for (int y = 0; y < image.height; ++y)
        std::copy_n(&image.pixels[static_cast<std::size_t>(y) * image.width], image.width,
                    &surface.pixels[static_cast<std::size_t>(y) * surface.width]);
    return surface;
}

namespace {

Image HalfSize(const Image& src)
{
    Image dst;
    dst.width = std::max(1, src.width / 2);
    dst.height = std::max(1, src.height / 2);
    dst.pixels.resize(static_cast<std::size_t>(dst.width) * dst.height);
    // A side that is already 1 is not halved: its one texel is taken twice.
    const int stepX = src.width > 1 ? 1 : 0, stepY = src.height > 1 ? 1 : 0;
    for (int y = 0; y < dst.height; ++y) {
        for (int x = 0; x < dst.width; ++x) {
            const std::uint32_t texels[4] = {src.At(2 * x, 2 * y), src.At(2 * x + stepX, 2 * y),
                                             src.At(2 * x, 2 * y + stepY), src.At(2 * x + stepX, 2 * y + stepY)};
            std::uint32_t result = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                std::uint32_t sum = 2;  // rounds to nearest
                for (std::uint32_t t : texels)
                    sum += t >> shift & 0xFF;
                result |= (sum / 4) << shift;
            }
            dst.pixels[static_cast<std::size_t>(y) * dst.width + x] = result;
        }
    }
    return dst;
}

} // namespace

std::vector<Image> BuildMipChain(const Image& top)
{
    std::vector<Image> levels;
    const Image* previous = &top;
    while (previous->width > 1 || previous->height > 1) {
        levels.push_back(HalfSize(*previous));
        previous = &levels.back();
    }
    return levels;
}

} // namespace host
