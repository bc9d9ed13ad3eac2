// Renderer demo: coloured and textured quads in batches, a line grid and a
// second-texture quad, until Escape or the window is closed. With
// SAMPLE_AUTO_EXIT_SECONDS set it ends by itself after that many seconds.
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/PAL.h"

namespace {

const int ScreenWidth = 1024;
const int ScreenHeight = 768;
const int EscapeKey = 0x1B;

PAL* pal = nullptr;
HTEXTURE checker = 0;
HTEXTURE stripes = 0;
float autoExitSeconds = 0.0f;

// A texture whose pixels come from colorAt(x, y).
template <typename F>
HTEXTURE MakeTexture(int size, F colorAt) {
    const HTEXTURE texture = pal->Texture_Create(size, size);
    uint32_t* pixels = texture ? pal->Texture_Lock(texture, false) : nullptr;
    if (!pixels)
        return texture;
    const int pitch = pal->Texture_GetWidth(texture);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            pixels[y * pitch + x] = colorAt(x, y);
    pal->Texture_Unlock(texture);
    return texture;
}

palQuad MakeQuad(float x, float y, float size, uint32_t color, HTEXTURE texture, int blend) {
    palQuad quad = {};
    const float xs[4] = {x, x + size, x + size, x}, ys[4] = {y, y, y + size, y + size};
    const float us[4] = {0, 1, 1, 0}, vs[4] = {0, 0, 1, 1};
    for (int i = 0; i < 4; ++i)
        quad.v[i] = palVertex{xs[i], ys[i], 0.5f, color, us[i], vs[i], us[i], vs[i]};
    quad.tex = texture;
    quad.blend = blend;
    quad.tex2ScaleX = quad.tex2ScaleY = 1.0f;
    return quad;
}

uint32_t Rainbow(float phase, uint32_t alpha) {
    const auto channel = [&](float shift) {
        return static_cast<uint32_t>(127.5f + 127.5f * std::sin(phase + shift));
    };
    return (alpha << 24) | (channel(0.0f) << 16) | (channel(2.1f) << 8) | channel(4.2f);
}

bool Frame() {
    if (pal->Input_KeyDown(EscapeKey))
        return true;
    return autoExitSeconds > 0.0f && pal->Timer_GetTime() >= autoExitSeconds;
}

bool Render() {
    const float t = pal->Timer_GetTime();
    if (!pal->Gfx_BeginScene())
        return false;
    pal->Gfx_Clear(0xFF101820);

    // A grid of lines.
    for (int x = 0; x <= ScreenWidth; x += 64)
        pal->Gfx_RenderLine(x + 0.5f, 0, x + 0.5f, ScreenHeight, 0xFF304050);
    for (int y = 0; y <= ScreenHeight; y += 64)
        pal->Gfx_RenderLine(0, y + 0.5f, ScreenWidth, y + 0.5f, 0xFF304050);

    // A batch of untextured coloured quads circling the centre.
    for (int i = 0; i < 200; ++i) {
        const float angle = t * 0.7f + i * 0.0314f;
        const float radius = 120.0f + 2.0f * i;
        const palQuad quad = MakeQuad(ScreenWidth / 2 + std::cos(angle) * radius - 8,
                                      ScreenHeight / 2 + std::sin(angle) * radius - 8, 16,
                                      Rainbow(i * 0.05f + t, 0xC0), 0, BLEND_DEFAULT);
        pal->Gfx_RenderQuad(&quad);
    }

    // Textured quads, alpha-blended and added.
    for (int i = 0; i < 12; ++i) {
        const float x = 40.0f + i * 80.0f, y = 40.0f + 20.0f * std::sin(t * 2 + i);
        const palQuad blended = MakeQuad(x, y, 64, 0xFFFFFFFF, checker, BLEND_DEFAULT);
        pal->Gfx_RenderQuad(&blended);
        const palQuad added = MakeQuad(x, y + 620, 64, Rainbow(t + i, 0xFF), checker,
                                       BLEND_COLORADD | BLEND_ALPHABLEND);
        pal->Gfx_RenderQuad(&added);
    }

    // A quad with a second texture sliding across it.
    palQuad layered = MakeQuad(ScreenWidth / 2 - 96, ScreenHeight / 2 - 96, 192, 0xFFFFFFFF, checker, BLEND_DEFAULT);
    layered.tex2 = stripes;
    layered.tex2OffX = std::fmod(t * 0.25f, 1.0f) - 0.5f;
    pal->Gfx_RenderQuad(&layered);

    pal->Gfx_EndScene();
    return false;
}

}  // namespace

int main() {
    if (const char* seconds = std::getenv("SAMPLE_AUTO_EXIT_SECONDS"))
        autoExitSeconds = static_cast<float>(std::atof(seconds));

    pal = palCreate(PAL_VERSION);
    pal->System_SetStateBool(PAL_WINDOWED, true);
    pal->System_SetStateBool(PAL_USESOUND, false);
    pal->System_SetStateBool(PAL_HIDEMOUSE, false);
    pal->System_SetStateInt(PAL_SCREENWIDTH, ScreenWidth);
    pal->System_SetStateInt(PAL_SCREENHEIGHT, ScreenHeight);
    pal->System_SetStateString(PAL_TITLE, "Quad demo");
    pal->System_SetStateFunc(PAL_FRAMEFUNC, Frame);
    pal->System_SetStateFunc(PAL_RENDERFUNC, Render);
    pal->System_SetStateInt(PAL_FPS, 100);

    if (!pal->System_Initiate()) {
        std::fprintf(stderr, "quad_demo: %s\n", pal->System_GetErrorMessage());
        pal->Release();
        return 1;
    }
    checker = MakeTexture(64, [](int x, int y) {
        const bool light = ((x / 8) + (y / 8)) % 2 == 0;
        const bool edge = x == 0 || y == 0 || x == 63 || y == 63;
        return edge ? 0x00000000u : light ? 0xFFE0E0E0u : 0xA0406080u;
    });
    stripes = MakeTexture(32, [](int x, int) { return x < 16 ? 0xFFFF8040u : 0xFF40C0FFu; });

    pal->System_Start();
    pal->Texture_Free(checker);
    pal->Texture_Free(stripes);
    pal->System_Shutdown();
    pal->Release();
    return 0;
}
