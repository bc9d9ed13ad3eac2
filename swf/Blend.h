#pragma once
// Blend modes of PlaceObject3: how a rendered layer is put onto what is
// below it, pixel by pixel.

#include <cstdint>

namespace swf {

enum class BlendMode : uint8_t {
    Normal = 1,
    Layer = 2,
    Multiply = 3,
    Screen = 4,
    Lighten = 5,
    Darken = 6,
    Difference = 7,
    Add = 8,
    Subtract = 9,
    Invert = 10,
    Alpha = 11,
    Erase = 12,
    Overlay = 13,
    HardLight = 14
};

// The file's value; unknown values (and 0) are normal.
BlendMode BlendModeOf(uint8_t value);

// Puts n premultiplied ARGB source pixels onto the destination ones.
void BlendPixels(BlendMode mode, const uint32_t* src, uint32_t* dst, int n);

} // namespace swf
