#pragma once
// The pixel arithmetic of the movie picture, one pixel at a time: colour
// conversion, chroma key and soft edges. Inline, since the picture
// conversion runs them for every pixel of every frame.

#include <algorithm>
#include <cstdint>

namespace TIRQFramework {
namespace MovieColor {

// Y, Cb and Cr bytes packed as Y << 16 | Cb << 8 | Cr.
inline uint32_t PackYCbCr(int y, int cb, int cr)
{
    return static_cast<uint32_t>(y) << 16 | static_cast<uint32_t>(cb) << 8 | static_cast<uint32_t>(cr);
}

inline int ClampByte(int value)
{
    return std::min(255, std::max(0, value));
}

// An opaque A8R8G8B8 pixel from a packed Y'CbCr value (video range).
inline uint32_t ToArgb(uint32_t packedYCbCr)
{
    const int c = static_cast<int>(packedYCbCr >> 16 & 0xFF) - 16;
    const int d = static_cast<int>(packedYCbCr >> 8 & 0xFF) - 128;
    const int e = static_cast<int>(packedYCbCr & 0xFF) - 128;
    const int r = ClampByte((298 * c + 409 * e + 128) >> 8);
    const int g = ClampByte((298 * c - 100 * d - 208 * e + 128) >> 8);
    const int b = ClampByte((298 * c + 516 * d + 128) >> 8);
    return 0xFF000000u | static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(b);
}

struct KeySettings {
    int channel = 1;  // 0 red, 1 green, 2 blue
    uint8_t threshold = 50;
    uint8_t add = 10;
    uint8_t full = 200;
};

// Takes the key channel's excess over the other two into transparency and
// replaces the key channel by their mean when it is the strictly largest.
inline uint32_t ApplyKey(uint32_t argb, const KeySettings& key)
{
    int channels[3] = {static_cast<int>(argb >> 16 & 0xFF), static_cast<int>(argb >> 8 & 0xFF),
                       static_cast<int>(argb & 0xFF)};
    const int keyChannel = std::min(2, std::max(0, key.channel));
    const int k = channels[keyChannel];
    const int a = channels[(keyChannel + 1) % 3];
    const int b = channels[(keyChannel + 2) % 3];
    if (k <= a || k <= b)
        return argb;
    const int mean = (a + b) / 2;
    const int excess = k - mean;
    int alpha = static_cast<int>(argb >> 24);
    if (excess > key.threshold) {
        const int v = excess <= key.full ? std::min(excess + key.add, 255) : 255;
        alpha = 255 - v;
    }
    // The key colour spills onto the subject; the mean takes it out.
    channels[keyChannel] = mean;
    return static_cast<uint32_t>(alpha) << 24 | static_cast<uint32_t>(channels[0]) << 16 |
           static_cast<uint32_t>(channels[1]) << 8 | static_cast<uint32_t>(channels[2]);
}

// An alpha above this is taken as opaque outside the soft corners.
constexpr int kOpaqueFrom = 241;

// The pixel with the alpha of a soft border of widths sx, sy around a
// w x h picture, at (x, y) in the picture. The border's alpha replaces the
// pixel's own; outside the corners an alpha above 240 becomes opaque.
inline uint32_t ApplySoftEdge(uint32_t argb, int x, int y, int w, int h, int sx, int sy)
{
    const bool left = x < sx;
    const bool right = !left && x > w - sx;
    const bool top = y < sy;
    const bool bottom = !top && y > h - sy;
    const int64_t dx = left ? x : w - x;
    const int64_t dy = top ? y : h - y;
    int alpha = static_cast<int>(argb >> 24);
    if ((left || right) && (top || bottom)) {
        alpha = static_cast<int>(dx * dy * 255 / (static_cast<int64_t>(sx) * sy));
    } else {
        if (left || right)
            alpha = static_cast<int>(dx * 255 / sx);
        else if (top || bottom)
            alpha = static_cast<int>(dy * 255 / sy);
        if (alpha >= kOpaqueFrom)
            alpha = 255;
    }
    return (argb & 0x00FFFFFFu) | static_cast<uint32_t>(alpha) << 24;
}

}  // namespace MovieColor
}  // namespace TIRQFramework
