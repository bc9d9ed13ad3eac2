// What the renderer puts into the back buffer, read back from a real
// OpenGL context.
#include <climits>
#include <cmath>

#include "PalFixture.h"
#include "support/TempDir.h"

namespace renderer_pixel_test {

using RendererPixelTest = PalFixture;

const uint32_t Black = 0xFF000000;
const uint32_t Red = 0xFFFF0000;
const uint32_t Green = 0xFF00FF00;
const uint32_t Blue = 0xFF0000FF;
const uint32_t White = 0xFFFFFFFF;

TEST_F(RendererPixelTest, QuadFillsExactlyItsPixels) {
    const palQuad q = Quad(10, 10, 20, 20, White);
    const std::vector<uint32_t> pixels = DrawFrame(Black, [&] { pal->Gfx_RenderQuad(&q); });
    for (int y = 8; y < 22; ++y)
        for (int x = 8; x < 22; ++x) {
            const bool inside = x >= 10 && x <= 19 && y >= 10 && y <= 19;
            EXPECT_EQ(Pixel(pixels, x, y), inside ? White : Black) << x << "," << y;
        }
}

TEST_F(RendererPixelTest, UntexturedPrimitivesShowTheirDiffuseColour) {
    const palQuad q = Quad(0, 0, 10, 10, 0xFF336699);
    palTriple t = {};
    t.v[0] = palVertex{20, 0, 0.5f, 0xFF996633, 0, 0, 0, 0};
    t.v[1] = palVertex{40, 0, 0.5f, 0xFF996633, 0, 0, 0, 0};
    t.v[2] = palVertex{20, 20, 0.5f, 0xFF996633, 0, 0, 0, 0};
    t.blend = BLEND_DEFAULT;
    const std::vector<uint32_t> pixels = DrawFrame(Black, [&] {
        pal->Gfx_RenderQuad(&q);
        pal->Gfx_RenderTriple(&t);
        pal->Gfx_RenderLine(0, 30.5f, 40, 30.5f, 0xFF00FF80);
    });
    EXPECT_EQ(Pixel(pixels, 5, 5), 0xFF336699u);
    EXPECT_EQ(Pixel(pixels, 22, 2), 0xFF996633u);
    EXPECT_EQ(Pixel(pixels, 20, 30), 0xFF00FF80u);
}

TEST_F(RendererPixelTest, StageZeroModulatesOrAddsWithSaturation) {
    const HTEXTURE texture = SolidTexture(4, 4, 0xFF804020);
    const struct {
        const char* name;
        int blend;
        uint32_t diffuse;
        uint32_t expected;
    } cases[] = {
        // Adding first: the first word after the device was made must apply.
        {"add", BLEND_COLORADD | BLEND_ALPHABLEND, 0xFF202020, 0xFFA06040},
        {"modulate", BLEND_COLORMUL | BLEND_ALPHABLEND, 0xFF808080, 0xFF402010},
        {"saturating add", BLEND_COLORADD | BLEND_ALPHABLEND, 0xFFC0C0C0, 0xFFFFFFE0},
    };
    for (const auto& c : cases) {
        const palQuad q = Quad(0, 0, 16, 16, c.diffuse, texture, c.blend);
        const std::vector<uint32_t> pixels = DrawFrame(Black, [&] { pal->Gfx_RenderQuad(&q); });
        EXPECT_TRUE(ColorNear(Pixel(pixels, 8, 8), c.expected)) << c.name;
    }
}

TEST_F(RendererPixelTest, BlendWordsChooseTheBlendFactors) {
    const uint32_t destination = 0xFF204080;
    const struct {
        const char* name;
        int blend;
        uint32_t source;
        uint32_t expected;
    } cases[] = {
        {"alpha blend", BLEND_ALPHABLEND, 0x80FF0000, 0xFF902040},
        {"additive", BLEND_ALPHAADD, 0x80400000, 0xFF404080},
        {"custom one, one", BLEND_CUSTOM | 0x20 | 0x8000, 0x80101010, 0xFF305090},
        {"custom defaults", BLEND_CUSTOM, 0x80FF0000, 0xFF902040},
        {"custom zero, source colour", BLEND_CUSTOM | 0x10 | 0x10000, 0xFF808080, 0xFF102040},
        {"custom inverse destination colour, zero", BLEND_CUSTOM | 0x2000 | 0x4000, 0xFFFFFFFF, 0xFFDFBF7F},
    };
    for (const auto& c : cases) {
        const palQuad q = Quad(0, 0, 16, 16, c.source, 0, c.blend);
        const std::vector<uint32_t> pixels = DrawFrame(destination, [&] { pal->Gfx_RenderQuad(&q); });
        EXPECT_TRUE(ColorNear(Pixel(pixels, 8, 8), c.expected)) << c.name;
    }
}

TEST_F(RendererPixelTest, PlainWordAfterCustomOneChangesOnlyTheBitsThatDiffer) {
    // Custom one/one keeps its destination factor for a following plain
    // additive word: the alpha-blend bit is clear in both.
    const palQuad custom = Quad(0, 0, 8, 8, 0xFF000000, 0, BLEND_CUSTOM | 0x20 | 0x8000);
    const palQuad additive = Quad(0, 0, 16, 16, 0x80404040, 0, BLEND_ALPHAADD);
    const std::vector<uint32_t> pixels = DrawFrame(0xFF101010, [&] {
        pal->Gfx_RenderQuad(&custom);
        pal->Gfx_RenderQuad(&additive);
    });
    EXPECT_TRUE(ColorNear(Pixel(pixels, 12, 12), 0xFF303030));
}

TEST_F(RendererPixelTest, TexelsWithAlphaBelowOneStepAreDiscarded) {
    // Source factor one, destination zero: any fragment that is not
    // discarded replaces the target.
    const int replace = BLEND_CUSTOM | 0x20 | 0x4000;
    const struct {
        uint32_t texel;
        uint32_t expected;
    } cases[] = {{0x00FFFFFF, Blue}, {0x01FFFFFF, White}};
    for (const auto& c : cases) {
        const HTEXTURE texture = SolidTexture(4, 4, c.texel);
        const palQuad q = Quad(0, 0, 16, 16, White, texture, replace);
        const std::vector<uint32_t> pixels = DrawFrame(Blue, [&] { pal->Gfx_RenderQuad(&q); });
        EXPECT_EQ(Pixel(pixels, 8, 8), c.expected) << std::hex << c.texel;
        device->FreeTexture(texture);
    }
}

TEST_F(RendererPixelTest, StageOneMultipliesTheSecondTextureAtItsOffset) {
    const HTEXTURE base = SolidTexture(8, 8, White);
    const HTEXTURE halves = PatternTexture(8, 8, [](int x, int) { return x < 4 ? Red : Blue; });
    const struct {
        float offX;
        float scaleX;
        uint32_t left, right;
    } cases[] = {
        {0.0f, 1.0f, Red, Blue},
        {0.5f, 1.0f, Red, Red},     // shifted right: the left half covers all
        {-0.5f, 1.0f, Blue, Blue},  // shifted left: the right half covers all
        {0.0f, 2.0f, Red, Red},     // twice as large: the left half covers all
    };
    for (const auto& c : cases) {
        palQuad q = Quad(0, 0, 16, 16, White, base);
        q.tex2 = halves;
        q.tex2OffX = c.offX;
        q.tex2ScaleX = c.scaleX;
        const std::vector<uint32_t> pixels = DrawFrame(Black, [&] { pal->Gfx_RenderQuad(&q); });
        EXPECT_EQ(Pixel(pixels, 3, 8), c.left) << c.offX << " " << c.scaleX;
        EXPECT_EQ(Pixel(pixels, 12, 8), c.right) << c.offX << " " << c.scaleX;
    }
}

TEST_F(RendererPixelTest, TextureStatesChooseAddressingAndFiltering) {
    // Two texels, red then blue, stretched over a 32-pixel quad twice over.
    const HTEXTURE texture = PatternTexture(2, 1, [](int x, int) { return x == 0 ? Red : Blue; });
    const struct {
        bool clamp, filter;
        uint32_t at1, at20, at30;  // pixels in the first and the second repetition
    } cases[] = {
        {false, false, Red, Red, Blue},   // wrap: the pattern repeats
        {true, false, Red, Blue, Blue},   // clamp: the last texel goes on
        {true, true, Red, Blue, Blue},
    };
    for (const auto& c : cases) {
        pal->System_SetStateBool(PAL_TEXTURECLAMP, c.clamp);
        pal->System_SetStateBool(PAL_TEXTUREFILTER, c.filter);
        palQuad q = Quad(0, 0, 32, 8, White, texture);
        for (palVertex& v : q.v)
            v.tx *= 2.0f;
        const std::vector<uint32_t> pixels = DrawFrame(Black, [&] { pal->Gfx_RenderQuad(&q); });
        EXPECT_EQ(Pixel(pixels, 1, 4), c.at1) << c.clamp << c.filter;
        EXPECT_EQ(Pixel(pixels, 20, 4), c.at20) << c.clamp << c.filter;
        EXPECT_EQ(Pixel(pixels, 30, 4), c.at30) << c.clamp << c.filter;
        // Linear filtering mixes the two texels where they meet.
        const uint32_t middle = Pixel(pixels, 4, 4);
        EXPECT_EQ(middle != Red && middle != Blue, c.filter) << std::hex << middle;
    }
}

TEST_F(RendererPixelTest, EachQuadKeepsItsOwnSecondStageMatrix) {
    const HTEXTURE base = SolidTexture(8, 8, White);
    const HTEXTURE halves = PatternTexture(8, 8, [](int x, int) { return x < 4 ? Red : Blue; });
    palQuad first = Quad(0, 0, 16, 16, White, base);
    first.tex2 = halves;
    palQuad second = Quad(20, 0, 36, 16, White, base);
    second.tex2 = halves;
    second.tex2OffX = 0.5f;
    const std::vector<uint32_t> pixels = DrawFrame(Black, [&] {
        pal->Gfx_RenderQuad(&first);
        pal->Gfx_RenderQuad(&second);
    });
    EXPECT_EQ(Pixel(pixels, 12, 8), Blue);
    EXPECT_EQ(Pixel(pixels, 32, 8), Red);
}

TEST_F(RendererPixelTest, DepthWritesFollowTheBlendWord) {
    const struct {
        int frontBlend;
        uint32_t expected;
    } cases[] = {{BLEND_DEFAULT | BLEND_ZWRITE, Red}, {BLEND_DEFAULT, Green}};
    const HTARGET target = device->CreateTarget(32, 32, true);
    for (const auto& c : cases) {
        palQuad front = Quad(0, 0, 16, 16, Red, 0, c.frontBlend);
        for (palVertex& v : front.v)
            v.z = 0.2f;
        palQuad behind = Quad(0, 0, 16, 16, Green, 0, BLEND_DEFAULT);
        for (palVertex& v : behind.v)
            v.z = 0.8f;
        ASSERT_TRUE(pal->Gfx_BeginScene(target));
        pal->Gfx_Clear(Black);
        pal->Gfx_RenderQuad(&front);
        pal->Gfx_RenderQuad(&behind);
        pal->Gfx_EndScene();
        std::vector<uint32_t> pixels;
        ASSERT_TRUE(device->ReadTexture(device->TargetTexture(target), pixels));
        EXPECT_EQ(pixels[8 * 32 + 8], c.expected);
    }
    device->FreeTarget(target);
}

TEST_F(RendererPixelTest, RenderTargetIsDrawnBackUpright) {
    const HTARGET target = device->CreateTarget(32, 32, false);
    ASSERT_NE(target, 0u);
    const palQuad drawn = Quad(0, 0, 32, 32, White, device->TargetTexture(target));

    ASSERT_TRUE(pal->Gfx_BeginScene(target));
    pal->Gfx_Clear(Black);
    const palQuad top = Quad(0, 0, 32, 16, Red);
    const palQuad bottom = Quad(0, 16, 32, 32, Green);
    pal->Gfx_RenderQuad(&top);
    pal->Gfx_RenderQuad(&bottom);
    pal->Gfx_EndScene();
    std::vector<uint32_t> pixels = DrawFrame(White, [&] { pal->Gfx_RenderQuad(&drawn); });
    EXPECT_EQ(Pixel(pixels, 5, 5), Red);
    EXPECT_EQ(Pixel(pixels, 5, 25), Green);
    EXPECT_EQ(Pixel(pixels, 40, 5), White);

    // The texture, drawn from in that frame, is drawn into and used again.
    ASSERT_TRUE(pal->Gfx_BeginScene(target));
    pal->Gfx_Clear(Blue);
    pal->Gfx_EndScene();
    pixels = DrawFrame(White, [&] { pal->Gfx_RenderQuad(&drawn); });
    EXPECT_EQ(Pixel(pixels, 5, 5), Blue);
    device->FreeTarget(target);
}

TEST_F(RendererPixelTest, ClippingLimitsDrawingToTheClampedViewport) {
    const struct {
        int x, y, w, h;
        int left, top, right, bottom;  // filled pixels, right and bottom exclusive
    } cases[] = {
        {-10, -10, 30, 30, 0, 0, 20, 20},
        {50, 0, 100, 100, 50, 0, Width, Height},
        {70, 0, 10, 10, 0, 0, 0, 0},
        {5, 6, 7, 8, 5, 6, 12, 14},
        {0, 0, 0, 0, 0, 0, Width, Height},
        // Corners and sizes near the int limits: their sums do not wrap.
        {2000000000, 0, 1000000000, 100, 0, 0, 0, 0},
        {0, 2000000000, 100, 1000000000, 0, 0, 0, 0},
        {INT_MAX, INT_MAX, INT_MAX, INT_MAX, 0, 0, 0, 0},
        {INT_MIN, INT_MIN, INT_MAX, INT_MAX, 0, 0, 0, 0},
        {-2000000000, -2000000000, INT_MAX, INT_MAX, 0, 0, Width, Height},
        {10, -2000000000, 20, -2000000000, 0, 0, 0, 0},
        {INT_MIN, 3, -1, 4, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        const palQuad all = Quad(0, 0, Width, Height, White);
        const std::vector<uint32_t> pixels = DrawFrame(Black, [&] {
            pal->Gfx_SetClipping(c.x, c.y, c.w, c.h);
            pal->Gfx_Clear(Black);
            pal->Gfx_RenderQuad(&all);
            pal->Gfx_SetClipping();
        });
        int filled = 0, inside = 0;
        for (int y = 0; y < Height; ++y)
            for (int x = 0; x < Width; ++x)
                if (Pixel(pixels, x, y) == White) {
                    ++filled;
                    inside += x >= c.left && x < c.right && y >= c.top && y < c.bottom;
                }
        EXPECT_EQ(filled, (c.right - c.left) * (c.bottom - c.top)) << c.x << "," << c.y << "," << c.w;
        EXPECT_EQ(inside, filled) << c.x << "," << c.y << "," << c.w;
    }
}

TEST_F(RendererPixelTest, ClippedDrawingKeepsScreenCoordinates) {
    const palQuad q = Quad(12, 12, 14, 14, White);
    const std::vector<uint32_t> pixels = DrawFrame(Black, [&] {
        pal->Gfx_SetClipping(10, 10, 20, 20);
        pal->Gfx_RenderQuad(&q);
        pal->Gfx_SetClipping();
    });
    EXPECT_EQ(Pixel(pixels, 12, 12), White);
    EXPECT_EQ(Pixel(pixels, 13, 13), White);
    EXPECT_EQ(Pixel(pixels, 11, 12), Black);
    EXPECT_EQ(Pixel(pixels, 14, 13), Black);
}

TEST_F(RendererPixelTest, ViewTransformMovesRotatesAndResets) {
    const palQuad square = Quad(10, 10, 20, 20, White);
    std::vector<uint32_t> pixels = DrawFrame(Black, [&] {
        pal->Gfx_SetTransform(0, 0, 5, 3, 0, 1, 1);
        pal->Gfx_RenderQuad(&square);
        pal->Gfx_SetTransform(7, 7, 7, 7, 1, 2, 0);  // vertical scale 0: identity
    });
    EXPECT_EQ(Pixel(pixels, 15, 13), White);
    EXPECT_EQ(Pixel(pixels, 24, 22), White);
    EXPECT_EQ(Pixel(pixels, 14, 13), Black);
    EXPECT_EQ(Pixel(pixels, 25, 22), Black);

    const palQuad bar = Quad(20, 20, 30, 22, White);
    pixels = DrawFrame(Black, [&] {
        pal->Gfx_SetTransform(20, 20, 0, 0, static_cast<float>(M_PI / 2), 1, 1);
        pal->Gfx_RenderQuad(&bar);
        pal->Gfx_SetTransform();
        const palQuad plain = Quad(40, 40, 42, 42, White);
        pal->Gfx_RenderQuad(&plain);
    });
    EXPECT_EQ(Pixel(pixels, 25, 21), Black);  // the bar no longer lies along x
    EXPECT_EQ(Pixel(pixels, 20, 15), White);  // it stands above its pivot
    EXPECT_EQ(Pixel(pixels, 40, 40), White);  // after the reset drawing is plain again
}

TEST_F(RendererPixelTest, SnapshotWritesTheBackBufferAsANewBmpFile) {
    TempDir folder;
    const std::string path = folder.Path() + "/picture.bmp";
    const palQuad q = Quad(0, 0, 8, 8, Red);
    DrawFrame(Black, [&] { pal->Gfx_RenderQuad(&q); });
    pal->System_Snapshot(path.c_str());
    FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    std::fseek(file, 0, SEEK_END);
    const long size = std::ftell(file);
    std::fclose(file);
    EXPECT_EQ(size, 54 + Width * Height * 3);

    // A second snapshot under the same name leaves the file as it is.
    DrawFrame(Black, [] {});
    pal->System_Snapshot(path.c_str());
    file = std::fopen(path.c_str(), "rb");
    unsigned char pixel[3] = {};
    std::fseek(file, 54 + (Height - 1) * Width * 3, SEEK_SET);  // top row, first pixel
    ASSERT_EQ(std::fread(pixel, 1, 3, file), 3u);
    std::fclose(file);
    EXPECT_EQ(pixel[2], 0xFF);  // still the red of the first snapshot
}

}  // namespace renderer_pixel_test
