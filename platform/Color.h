#pragma once
// A colour of four floats, nominally 0 to 1 each.

#include <cstdint>

class palColorRGB {
public:
    float r;
    float g;
    float b;
    float a;

    palColorRGB() : r(0.0f), g(0.0f), b(0.0f), a(0.0f) {}
    palColorRGB(float r, float g, float b, float a) : r(r), g(g), b(b), a(a) {}

    palColorRGB& operator+=(const palColorRGB& c)
    {
        r += c.r;
        g += c.g;
        b += c.b;
        a += c.a;
        return *this;
    }
    palColorRGB operator*(float scale) const { return palColorRGB(r * scale, g * scale, b * scale, a * scale); }

    // 32-bit ARGB. The bytes are added, not masked, so a component outside
    // 0..1 spills into its neighbours.
    uint32_t GetHWColor() const;
};
