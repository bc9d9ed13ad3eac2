#pragma once
// A started platform instance on a real OpenGL context (SDL's offscreen
// driver under CTest), windowed at a small size, without sound.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "host/GfxDevice.h"
#include "platform/PAL_Impl.h"

class PalFixture : public ::testing::Test {
protected:
    static constexpr int Width = 64;
    static constexpr int Height = 48;

    void SetUp() override {
        pal = static_cast<PAL_Impl*>(palCreate(PAL_VERSION));
        ASSERT_NE(pal, nullptr);
        pal->System_SetStateBool(PAL_WINDOWED, true);
        pal->System_SetStateBool(PAL_USESOUND, false);
        pal->System_SetStateInt(PAL_SCREENWIDTH, Width);
        pal->System_SetStateInt(PAL_SCREENHEIGHT, Height);
        Configure();
        ASSERT_TRUE(pal->System_Initiate()) << pal->System_GetErrorMessage();
        device = pal->GetDevice();
    }

    void TearDown() override {
        if (pal)
            pal->Release();
    }

    // States to set before System_Initiate.
    virtual void Configure() {}

    // The back buffer after a frame, row 0 at the top.
    std::vector<uint32_t> BackBuffer() {
        std::vector<uint32_t> pixels;
        int w = 0, h = 0;
        EXPECT_TRUE(device->ReadBackBuffer(pixels, w, h));
        EXPECT_EQ(w, Width);
        EXPECT_EQ(h, Height);
        return pixels;
    }

    uint32_t Pixel(const std::vector<uint32_t>& pixels, int x, int y) { return pixels[y * Width + x]; }

    // A texture filled with one colour.
    HTEXTURE SolidTexture(int w, int h, uint32_t argb) {
        const HTEXTURE texture = device->CreateTexture(w, h);
        std::vector<uint32_t> pixels(static_cast<size_t>(w) * h, argb);
        EXPECT_TRUE(device->UploadTexture(texture, 0, 0, w, h, pixels.data(), w));
        return texture;
    }

    // A texture of w x h pixels given column by column colour function.
    template <typename F>
    HTEXTURE PatternTexture(int w, int h, F colorAt) {
        const HTEXTURE texture = device->CreateTexture(w, h);
        std::vector<uint32_t> pixels;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                pixels.push_back(colorAt(x, y));
        EXPECT_TRUE(device->UploadTexture(texture, 0, 0, w, h, pixels.data(), w));
        return texture;
    }

    // Draws one frame: clear, then whatever draw does.
    template <typename F>
    std::vector<uint32_t> DrawFrame(uint32_t clearColor, F draw) {
        EXPECT_TRUE(pal->Gfx_BeginScene());
        pal->Gfx_Clear(clearColor);
        draw();
        pal->Gfx_EndScene();
        return BackBuffer();
    }

    static palQuad Quad(float x1, float y1, float x2, float y2, uint32_t color, HTEXTURE tex = 0,
                        int blend = BLEND_DEFAULT) {
        palQuad q = {};
        const float xs[4] = {x1, x2, x2, x1}, ys[4] = {y1, y1, y2, y2};
        const float us[4] = {0, 1, 1, 0}, vs[4] = {0, 0, 1, 1};
        for (int i = 0; i < 4; ++i)
            q.v[i] = palVertex{xs[i], ys[i], 0.5f, color, us[i], vs[i], us[i], vs[i]};
        q.tex = tex;
        q.blend = blend;
        q.tex2ScaleX = q.tex2ScaleY = 1.0f;
        return q;
    }

    // Channels within tolerance of each other (blending rounds).
    static ::testing::AssertionResult ColorNear(uint32_t actual, uint32_t expected, int tolerance = 2) {
        for (int shift = 0; shift < 32; shift += 8) {
            const int a = (actual >> shift) & 0xFF, e = (expected >> shift) & 0xFF;
            if (a - e > tolerance || e - a > tolerance)
                return ::testing::AssertionFailure() << std::hex << "0x" << actual << " is not near 0x" << expected;
        }
        return ::testing::AssertionSuccess();
    }

    PAL_Impl* pal = nullptr;
    host::GfxDevice* device = nullptr;
};
