// What the renderer puts into the back buffer, read back from a real
// OpenGL context.
#include "PalFixture.h"

using RendererPixelTest = PalFixture;

TEST_F(RendererPixelTest, QuadFillsExactlyItsPixels) {
    ASSERT_TRUE(pal->Gfx_BeginScene());
    pal->Gfx_Clear(0xFF000000);
    const palQuad q = Quad(10, 10, 20, 20, 0xFFFFFFFF);
    pal->Gfx_RenderQuad(&q);
    pal->Gfx_EndScene();

    const std::vector<uint32_t> pixels = BackBuffer();
    for (int y = 8; y < 22; ++y)
        for (int x = 8; x < 22; ++x) {
            const bool inside = x >= 10 && x <= 19 && y >= 10 && y <= 19;
            EXPECT_EQ(Pixel(pixels, x, y), inside ? 0xFFFFFFFFu : 0xFF000000u) << x << "," << y;
        }
}
