// Frames as the device runs them: one program per state of the two stages,
// the screen drawn straight into the window or through an off-screen
// surface, the frames queued on the device, the vertex ring.
#include <epoxy/gl.h>

#include "PalFixture.h"

namespace renderer_frame_test {

using RendererFrameTest = PalFixture;

const uint32_t Black = 0xFF000000;
const uint32_t White = 0xFFFFFFFF;

// Every combination of stage states in one frame, so that programs switch
// between batches: stage 0 textured or not, colour multiply or add, stage 1
// textured or not.
TEST_F(RendererFrameTest, EveryCombinationOfStageStatesInOneFrame) {
    const HTEXTURE first = SolidTexture(4, 4, 0xFF804020);
    const HTEXTURE second = SolidTexture(4, 4, 0xFF80FF40);
    const uint32_t diffuse = 0xFF404040;
    const struct {
        const char* name;
        HTEXTURE tex, tex2;
        int blend;
        uint32_t expected;
    } cases[] = {
        {"diffuse", 0, 0, BLEND_COLORMUL | BLEND_ALPHABLEND, diffuse},
        {"diffuse, add ignored", 0, 0, BLEND_COLORADD | BLEND_ALPHABLEND, diffuse},
        {"texture x diffuse", first, 0, BLEND_COLORMUL | BLEND_ALPHABLEND, 0xFF201008},
        {"texture + diffuse", first, 0, BLEND_COLORADD | BLEND_ALPHABLEND, 0xFFC08060},
        {"diffuse x second", 0, second, BLEND_COLORMUL | BLEND_ALPHABLEND, 0xFF204010},
        {"texture x diffuse x second", first, second, BLEND_COLORMUL | BLEND_ALPHABLEND, 0xFF101002},
        {"(texture + diffuse) x second", first, second, BLEND_COLORADD | BLEND_ALPHABLEND, 0xFF608018},
        {"texture x diffuse again", first, 0, BLEND_COLORMUL | BLEND_ALPHABLEND, 0xFF201008},
    };
    const int count = sizeof cases / sizeof cases[0];
    const std::vector<uint32_t> pixels = DrawFrame(Black, [&] {
        for (int i = 0; i < count; ++i) {
            palQuad q = Quad(i * 6.0f, 0, i * 6.0f + 6, 6, diffuse, cases[i].tex, cases[i].blend);
            q.tex2 = cases[i].tex2;
            pal->Gfx_RenderQuad(&q);
        }
    });
    for (int i = 0; i < count; ++i)
        EXPECT_TRUE(ColorNear(Pixel(pixels, i * 6 + 3, 3), cases[i].expected)) << cases[i].name;
}

// A transform or a second-stage matrix set while one program is in use
// reaches the programs used after it.
TEST_F(RendererFrameTest, TransformAndSecondMatrixReachEveryProgram) {
    const HTEXTURE texture = SolidTexture(8, 8, White);
    const HTEXTURE halves = PatternTexture(8, 8, [](int x, int) { return x < 4 ? 0xFFFF0000 : 0xFF0000FF; });
    const palQuad textured = Quad(0, 0, 4, 4, 0xFF00FF00, texture);
    const palQuad plain = Quad(0, 10, 4, 14, 0xFFFF00FF);
    palQuad layered = Quad(0, 20, 16, 36, White, texture);
    layered.tex2 = halves;
    const std::vector<uint32_t> pixels = DrawFrame(Black, [&] {
        pal->Gfx_RenderQuad(&layered);  // the second matrix's first use
        pal->Gfx_SetTransform(0, 0, 20, 0, 0, 1, 1);
        pal->Gfx_RenderQuad(&textured);
        pal->Gfx_RenderQuad(&plain);
        pal->Gfx_SetTransform();
        pal->Gfx_RenderQuad(&plain);
        palQuad shifted = layered;
        shifted.tex2OffX = 0.5f;  // the left half covers all
        for (palVertex& v : shifted.v)
            v.x += 30;
        pal->Gfx_RenderQuad(&shifted);
        pal->Gfx_RenderQuad(&textured);
    });
    EXPECT_EQ(Pixel(pixels, 22, 2), 0xFF00FF00u) << "moved, textured";
    EXPECT_EQ(Pixel(pixels, 22, 12), 0xFFFF00FFu) << "moved, untextured";
    EXPECT_EQ(Pixel(pixels, 2, 12), 0xFFFF00FFu) << "back in place, untextured";
    EXPECT_EQ(Pixel(pixels, 2, 2), 0xFF00FF00u) << "back in place, textured";
    EXPECT_EQ(Pixel(pixels, 3, 28), 0xFFFF0000u);
    EXPECT_EQ(Pixel(pixels, 12, 28), 0xFF0000FFu);
    EXPECT_EQ(Pixel(pixels, 42, 28), 0xFFFF0000u) << "the second matrix's offset";
}

TEST_F(RendererFrameTest, ProgramsSwitchOnlyWhereBatchesBreak) {
    const HTEXTURE a = SolidTexture(4, 4, White);
    const HTEXTURE b = SolidTexture(4, 4, 0xFF808080);
    ASSERT_TRUE(pal->Gfx_BeginScene());
    pal->Gfx_Clear(Black);
    device->ResetStats();
    for (int i = 0; i < 12; ++i) {
        // Textures and blend words change; the stages' states do not.
        palQuad q = Quad(0, 0, 4, 4, White, i % 2 ? a : b, i % 3 ? BLEND_DEFAULT : BLEND_ALPHAADD);
        pal->Gfx_RenderQuad(&q);
    }
    for (int i = 0; i < 6; ++i) {
        palQuad q = Quad(0, 0, 4, 4, White, i % 2 ? a : 0);
        pal->Gfx_RenderQuad(&q);
    }
    pal->Gfx_EndScene();
    EXPECT_EQ(device->Stats().drawCalls, 18u);
    // One at the first batch, then one at each change of stage state.
    EXPECT_EQ(device->Stats().programSwitches, 7u);
}

TEST_F(RendererFrameTest, ScreenGoesStraightIntoTheWindowOnlyWhenShownPixelForPixel) {
    const palQuad q = Quad(0, 0, 8, 4, 0xFF00FF00);
    const struct {
        const char* name;
        bool windowed;
    } cases[] = {{"windowed", true}, {"full screen, scaled", false}, {"windowed again", true}};
    for (const auto& c : cases) {
        pal->System_SetStateBool(PAL_WINDOWED, c.windowed);
        const std::vector<uint32_t> pixels = DrawFrame(0xFF0000FF, [&] { pal->Gfx_RenderQuad(&q); });
        EXPECT_EQ(device->DrawsIntoWindow(), c.windowed) << c.name;
        // Read after the frame was presented, as a snapshot reads it.
        EXPECT_EQ(Pixel(pixels, 7, 3), 0xFF00FF00u) << c.name;
        EXPECT_EQ(Pixel(pixels, 8, 3), 0xFF0000FFu) << c.name;
        EXPECT_EQ(Pixel(pixels, 7, 4), 0xFF0000FFu) << c.name;
        EXPECT_EQ(Pixel(pixels, Width - 1, Height - 1), 0xFF0000FFu) << c.name;
    }
}

// Drawn straight into the window or into the off-screen surface, edges that
// lie on pixel boundaries cover the same pixels.
TEST_F(RendererFrameTest, WindowAndOffscreenSurfaceGiveTheSamePixels) {
    auto scene = [&] {
        for (int k = 0; k < 3; ++k) {
            const float l = 10.0f - k, r = 30.0f + k, t = 10.0f - k, b = 20.0f + k;
            pal->Gfx_RenderLine(l - 1, t, r, t, 0xFFFF0000);
            pal->Gfx_RenderLine(r, t, r, b, 0xFFFF0000);
            pal->Gfx_RenderLine(r, b, l, b, 0xFFFF0000);
            pal->Gfx_RenderLine(l, b, l, t, 0xFFFF0000);
        }
        palTriple triple = {};
        const float xs[3] = {40, 60, 40}, ys[3] = {30, 30, 46};
        for (int i = 0; i < 3; ++i)
            triple.v[i] = palVertex{xs[i], ys[i], 0.5f, 0xFF00FF00, 0, 0, 0, 0};
        triple.blend = BLEND_DEFAULT;
        pal->Gfx_RenderTriple(&triple);
        pal->Gfx_SetTransform(12, 36, 0, 0, 0.7f, 1, 1);
        const palQuad turned = Quad(4, 28, 20, 44, 0xFF0000FF);
        pal->Gfx_RenderQuad(&turned);
        pal->Gfx_SetTransform();
        pal->Gfx_SetClipping(50, 2, 10, 7);
        const palQuad clipped = Quad(45, 0, 64, 12, White);
        pal->Gfx_RenderQuad(&clipped);
        pal->Gfx_SetClipping();
    };
    const std::vector<uint32_t> window = DrawFrame(Black, scene);
    ASSERT_TRUE(device->DrawsIntoWindow());
    pal->System_SetStateBool(PAL_WINDOWED, false);
    const std::vector<uint32_t> offscreen = DrawFrame(Black, scene);
    ASSERT_FALSE(device->DrawsIntoWindow());
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x)
            ASSERT_EQ(Pixel(window, x, y), Pixel(offscreen, x, y)) << x << ", " << y;
    EXPECT_EQ(Pixel(window, 55, 5), White);
    EXPECT_EQ(Pixel(window, 55, 10), Black);
}

// Each frame takes the device a while to draw. The next frame is built while
// the device draws the last one, but is handed over only once that one is
// done, so the device never holds more than one presented frame: a fence the
// test puts after frame N has signalled by the time frame N + 1 is presented.
TEST_F(RendererFrameTest, AtMostOneFrameIsInFlight) {
    const palQuad cover = Quad(0, 0, Width, Height, 0x10FFFFFF);
    GLsync afterLastFrame = nullptr;
    for (int frame = 0; frame < 8; ++frame) {
        ASSERT_TRUE(pal->Gfx_BeginScene());
        pal->Gfx_Clear(Black);
        for (int i = 0; i < 3000; ++i)
            pal->Gfx_RenderQuad(&cover);
        pal->Gfx_EndScene();
        if (afterLastFrame) {
            GLint status = GL_UNSIGNALED;
            glGetSynciv(afterLastFrame, GL_SYNC_STATUS, 1, nullptr, &status);
            EXPECT_EQ(status, GL_SIGNALED) << "frame " << frame - 1 << " still drawing when frame " << frame
                                           << " was presented";
            glDeleteSync(afterLastFrame);
        }
        afterLastFrame = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
        glFlush();
    }
    glDeleteSync(afterLastFrame);
}

// A frame of more batches than the vertex ring holds gets new storage for
// the rest and loses none; frames that fit reuse the ring as it wraps.
TEST_F(RendererFrameTest, VertexRingKeepsEveryBatch) {
    // Full batches of 1000 quads; the last of each marks its own pixel of
    // row 10 in the batch's colour, the rest cover one pixel of row 20.
    std::vector<palQuad> fill(1000, Quad(0, 20, 1, 21, Black));
    auto frame = [&](int batches) {
        return DrawFrame(Black, [&] {
            for (int batch = 0; batch < batches; ++batch) {
                for (palQuad& q : fill)
                    for (palVertex& v : q.v)
                        v.col = 0xFF000000 | static_cast<uint32_t>(batch) << 16;
                fill.back() = Quad(batch, 10, batch + 1, 11, 0xFF000000 | static_cast<uint32_t>(batch) << 16);
                for (const palQuad& q : fill)
                    pal->Gfx_RenderQuad(&q);
            }
        });
    };
    std::vector<uint32_t> pixels = frame(40);
    for (int batch = 0; batch < 40; ++batch)
        EXPECT_EQ(Pixel(pixels, batch, 10), 0xFF000000u | static_cast<uint32_t>(batch) << 16) << "batch " << batch;

    frame(10);
    const uint64_t stores = device->Stats().vertexStores;
    for (int i = 0; i < 20; ++i)
        pixels = frame(10);
    EXPECT_EQ(device->Stats().vertexStores, stores);
    for (int batch = 0; batch < 10; ++batch)
        EXPECT_EQ(Pixel(pixels, batch, 10), 0xFF000000u | static_cast<uint32_t>(batch) << 16) << "batch " << batch;
}

}  // namespace renderer_frame_test
