/*
 * Pads decoded pictures onto surfaces whose sides NextPowerOfTwo rounds up.
 */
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
    // The zero fill is the transparent black padding. Rows are copied at the wider stride: a 3x5
    // picture lands on a 4x8 surface with row y starting at word y*4.
    surface.pixels.assign(static_cast<std::size_t>(surface.width) * surface.height, 0);
    for (int y = 0; y < image.height; ++y)
        std::copy_n(&image.pixels[static_cast<std::size_t>(y) * image.width], image.width,
                    &surface.pixels[static_cast<std::size_t>(y) * surface.width]);
    return surface;
}

} // namespace host
