#pragma once
// The sprite scene that bench_renderer draws through the platform layer and
// bench_sprite_ceiling draws with the least OpenGL can do: N copies of one
// 64x64 texture, each turned by its own angle, alpha-blended over a black
// 1024 x 768 screen. Positions and angles are fixed (a low-discrepancy
// spread), so every run draws the same image.
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/PAL.h"

namespace sprite_scene {

const int ScreenWidth = 1024;
const int ScreenHeight = 768;
const int SpriteSize = 64;
const uint32_t ClearColor = 0xFF000000;
const uint32_t Diffuse = 0xC0FFFFFF;  // three-quarter alpha

// A checkerboard of an opaque and a half-transparent colour.
inline std::vector<uint32_t> TexturePixels() {
    std::vector<uint32_t> pixels(SpriteSize * SpriteSize);
    for (int i = 0; i < SpriteSize * SpriteSize; ++i)
        pixels[i] = ((i / 8 + i / 512) % 2) ? 0xFFE0C080 : 0x80406080;
    return pixels;
}

// The quads of count sprites drawn with texture, each turned about its centre.
inline std::vector<palQuad> Quads(int count, HTEXTURE texture) {
    std::vector<palQuad> quads(count);
    const float half = SpriteSize / 2.0f;
    const float corners[4][2] = {{-half, -half}, {half, -half}, {half, half}, {-half, half}};
    const float us[4] = {0, 1, 1, 0}, vs[4] = {0, 0, 1, 1};
    for (int i = 0; i < count; ++i) {
        double whole;
        const float cx = half + static_cast<float>(std::modf(i * 0.6180339887, &whole)) * (ScreenWidth - SpriteSize);
        const float cy = half + static_cast<float>(std::modf(i * 0.7548776662, &whole)) * (ScreenHeight - SpriteSize);
        const float angle = static_cast<float>(std::modf(i * 0.5698402910, &whole) * 2.0 * M_PI);
        const float c = std::cos(angle), s = std::sin(angle);
        palQuad& quad = quads[i];
        quad = palQuad();
        for (int k = 0; k < 4; ++k) {
            const float dx = corners[k][0], dy = corners[k][1];
            quad.v[k] = palVertex{cx + dx * c - dy * s, cy + dx * s + dy * c, 0.5f, Diffuse, us[k], vs[k], 0, 0};
        }
        quad.tex = texture;
        quad.blend = BLEND_DEFAULT;
    }
    return quads;
}

// Channels that differ by more than tolerance, counted in pixels.
inline long DifferingPixels(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int tolerance = 2) {
    if (a.size() != b.size())
        return static_cast<long>(a.size() > b.size() ? a.size() : b.size());
    long count = 0;
    for (size_t i = 0; i < a.size(); ++i)
        for (int shift = 0; shift < 24; shift += 8) {
            const int d = static_cast<int>((a[i] >> shift) & 0xFF) - static_cast<int>((b[i] >> shift) & 0xFF);
            if (d > tolerance || -d > tolerance) {
                ++count;
                break;
            }
        }
    return count;
}

}  // namespace sprite_scene
