#include "swf/Blend.h"

#include "swf/Pixels.h"

#include <algorithm>
#include <cstdlib>

namespace swf {

namespace {

// B(s, d) on straight 0..255 channels, s the layer's and d the one below.
int BlendChannel(BlendMode mode, int s, int d)
{
    switch (mode) {
    case BlendMode::Multiply:
        return s * d / 255;
    case BlendMode::Screen:
        return 255 - (255 - s) * (255 - d) / 255;
    case BlendMode::Lighten:
        return std::max(s, d);
    case BlendMode::Darken:
        return std::min(s, d);
    case BlendMode::Difference:
        return std::abs(s - d);
    case BlendMode::Add:
        return std::min(255, s + d);
    case BlendMode::Subtract:
        return std::max(0, d - s);
    case BlendMode::Overlay:
        return d < 128 ? 2 * s * d / 255 : 255 - 2 * (255 - s) * (255 - d) / 255;
    case BlendMode::HardLight:
        return s < 128 ? 2 * s * d / 255 : 255 - 2 * (255 - s) * (255 - d) / 255;
    default:
        return s;
    }
}

uint32_t PackBlended(int a, int r, int g, int b)
{
    const auto c = [a](int v) { return static_cast<uint32_t>(std::min(a, std::max(0, v))); };
    return static_cast<uint32_t>(std::max(0, std::min(255, a))) << 24 | c(r) << 16 | c(g) << 8 | c(b);
}

uint32_t Over(uint32_t s, uint32_t d)
{
    const uint32_t sa = s >> 24, keep = 255 - sa;
    const auto ch = [&](int shift) {
        return std::min<uint32_t>(255, ((s >> shift) & 0xFF) + (((d >> shift) & 0xFF) * keep + 127) / 255);
    };
    return ch(24) << 24 | ch(16) << 16 | ch(8) << 8 | ch(0);
}

uint32_t BlendPixel(BlendMode mode, uint32_t s, uint32_t d)
{
    const int sa = static_cast<int>(s >> 24), da = static_cast<int>(d >> 24);
    if (sa == 0)
        return d;
    switch (mode) {
    case BlendMode::Normal:
    case BlendMode::Layer:
        return Over(s, d);
    case BlendMode::Alpha: // keeps what is below where the layer is opaque
    case BlendMode::Erase: { // keeps it where the layer is transparent
        const int keep = mode == BlendMode::Alpha ? sa : 255 - sa;
        const auto ch = [&](int shift) { return ((static_cast<int>((d >> shift) & 0xFF) * keep + 127) / 255); };
        return PackBlended(ch(24), ch(16), ch(8), ch(0));
    }
    case BlendMode::Invert: {
        // What is below turned to its negative, as far as the layer covers it.
        const auto ch = [&](int shift) {
            const int dp = static_cast<int>((d >> shift) & 0xFF);
            return dp + ((da - 2 * dp) * sa + 127) / 255;
        };
        return PackBlended(da, ch(16), ch(8), ch(0));
    }
    default:
        break;
    }
    // Separable modes: where both are there the mode's colour, elsewhere
    // each one as it is.
    const uint32_t ss = StraightArgb(s), ds = StraightArgb(d);
    const auto ch = [&](int shift) {
        const int sp = static_cast<int>((s >> shift) & 0xFF), dp = static_cast<int>((d >> shift) & 0xFF);
        const int both = BlendChannel(mode, static_cast<int>((ss >> shift) & 0xFF), static_cast<int>((ds >> shift) & 0xFF));
        return (sp * (255 - da) + dp * (255 - sa) + both * sa * da / 255 + 127) / 255;
    };
    return PackBlended(sa + da - (sa * da + 127) / 255, ch(16), ch(8), ch(0));
}

} // namespace

BlendMode BlendModeOf(uint8_t value)
{
    return value >= 2 && value <= 14 ? static_cast<BlendMode>(value) : BlendMode::Normal;
}

void BlendPixels(BlendMode mode, const uint32_t* src, uint32_t* dst, int n)
{
    for (int i = 0; i < n; ++i)
        dst[i] = BlendPixel(mode, src[i], dst[i]);
}

} // namespace swf
