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

// The nearest straight colour; a channel above alpha reads as full.
inline Rgba Straight(uint32_t p)
{
    const uint32_t a = p >> 24;
    if (a == 0)
        return Rgba{0, 0, 0, 0};
    if (a == 255)
        return Rgba{static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p), 255};
    const auto channel = [a](uint32_t v) {
        const uint32_t s = (v * 255 + a / 2) / a;
        return static_cast<uint8_t>(s > 255 ? 255 : s);
    };
    return Rgba{channel((p >> 16) & 0xFF), channel((p >> 8) & 0xFF), channel(p & 0xFF), static_cast<uint8_t>(a)};
}

// `count` pixels with `color` applied to their straight colours.
void TintPixels(const uint32_t* from, size_t count, const ColorTransform& color, uint32_t* to);

} // namespace swf
