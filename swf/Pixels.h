#pragma once
// Premultiplied ARGB pixels (alpha in the high byte), the layout the
// rasteriser draws from: conversion from and to straight colour, and colour
// transforms applied to them.

#include <cstddef>
#include <cstdint>

#include "swf/Types.h"

namespace swf {

inline uint32_t Premultiplied(Rgba c)
{
    const uint32_t a = c.a;
    if (a == 255)
        return 0xFF000000u | static_cast<uint32_t>(c.r) << 16 | static_cast<uint32_t>(c.g) << 8 | c.b;
    return a << 24 | ((c.r * a + 127) / 255) << 16 | ((c.g * a + 127) / 255) << 8 | ((c.b * a + 127) / 255);
}

// The nearest straight colour of a pixel, packed the same way; a channel
// above alpha reads as full.
inline uint32_t StraightArgb(uint32_t p)
{
    const uint32_t a = p >> 24;
    if (a == 0)
        return 0;
    if (a == 255)
        return p;
    const auto channel = [a](uint32_t v) {
        const uint32_t s = (v * 255 + a / 2) / a;
        return s > 255 ? 255 : s;
    };
    return a << 24 | channel((p >> 16) & 0xFF) << 16 | channel((p >> 8) & 0xFF) << 8 | channel(p & 0xFF);
}

inline Rgba Straight(uint32_t p)
{
    const uint32_t s = StraightArgb(p);
    return Rgba{static_cast<uint8_t>(s >> 16), static_cast<uint8_t>(s >> 8), static_cast<uint8_t>(s),
                static_cast<uint8_t>(s >> 24)};
}

// `count` pixels with `color` applied to their straight colours.
void TintPixels(const uint32_t* from, size_t count, const ColorTransform& color, uint32_t* to);

} // namespace swf
