#include "platform/DrawHelpers.h"

#include "DrawingFixture.h"

namespace {

class DrawHelpersTest : public DrawingFixture {
protected:
    // A line on pixel coordinate (x, y) runs along pixel edges; which of the
    // pixels beside it the rasteriser lights is its own choice.
    bool LitAround(const std::vector<uint32_t>& pixels, int x, int y) {
        for (int py = y - 1; py <= y; ++py)
            for (int px = x - 1; px <= x; ++px)
                if (Pixel(pixels, px, py) != Black)
                    return true;
        return false;
    }
};

const uint32_t White = 0xFFFFFFFF;

TEST_F(DrawHelpersTest, OutlinesLeaveTheInsideEmpty)
{
    std::vector<uint32_t> pixels = Frame([] { palRenderRectOutline(10, 10, 20, 12, White); });
    EXPECT_NEAR(Drawn(pixels).left, 10, 1);
    EXPECT_NEAR(Drawn(pixels).top, 10, 1);
    EXPECT_NEAR(Drawn(pixels).right, 30, 1);
    EXPECT_NEAR(Drawn(pixels).bottom, 22, 1);
    for (int x = 12; x < 28; ++x) {
        EXPECT_TRUE(LitAround(pixels, x, 10)) << x;
        EXPECT_TRUE(LitAround(pixels, x, 22)) << x;
        EXPECT_EQ(Pixel(pixels, x, 16), Black) << x;
    }
    for (int y = 12; y < 20; ++y) {
        EXPECT_TRUE(LitAround(pixels, 10, y)) << y;
        EXPECT_TRUE(LitAround(pixels, 30, y)) << y;
    }

    // Scaled by 2 and moved by (5, 3): the corners (0, 0) and (10, 8) of the
    // rectangle go to (5, 3) and (25, 19).
    const float m[6] = {2, 0, 0, 2, 5, 3};
    pixels = Frame([&] { palRenderTransformedRectOutline(palRect(10, 8, 0, 0), m, White); });
    EXPECT_NEAR(Drawn(pixels).left, 5, 1);
    EXPECT_NEAR(Drawn(pixels).top, 3, 1);
    EXPECT_TRUE(LitAround(pixels, 15, 3));
    EXPECT_TRUE(LitAround(pixels, 15, 19));
    EXPECT_TRUE(LitAround(pixels, 5, 11));
    EXPECT_TRUE(LitAround(pixels, 25, 11));
    EXPECT_EQ(Pixel(pixels, 15, 11), Black);
}

TEST_F(DrawHelpersTest, CrossMarksThePointWithTwoDiagonals)
{
    std::vector<uint32_t> pixels = Frame([] { palRenderCross(30, 20, White); });
    for (int d = -8; d <= 8; d += 4) {
        EXPECT_TRUE(LitAround(pixels, 30 + d, 20 + d)) << d;
        EXPECT_TRUE(LitAround(pixels, 30 + d, 20 - d)) << d;
    }
    EXPECT_EQ(Pixel(pixels, 35, 20), Black);
    EXPECT_EQ(Pixel(pixels, 30, 15), Black);
    EXPECT_NEAR(Drawn(pixels).left, 20, 1);
    EXPECT_NEAR(Drawn(pixels).right, 40, 1);
}

TEST_F(DrawHelpersTest, ConsoleBackgroundDarkensTheRectangleBehindIt)
{
    std::vector<uint32_t> pixels = Frame([&] {
        palQuad white = Quad(0, 0, Width, Height, White);
        pal->Gfx_RenderQuad(&white);
        DrawConsoleBackground(4, 6, 20, 10);
    });
    // Alpha 0xAA over white leaves a third of it; blue gets its 0x0F on top.
    const uint32_t inside = Pixel(pixels, 10, 10);
    EXPECT_NEAR(int((inside >> 16) & 0xFF), 0x55, 2);
    EXPECT_NEAR(int(inside & 0xFF), 0x55 + 10, 2);
    EXPECT_EQ(Pixel(pixels, 3, 10), White);
    EXPECT_EQ(Pixel(pixels, 24, 10), White);
    EXPECT_EQ(Pixel(pixels, 23, 15), inside);
}

TEST(QuadHelpersTest, CornersAndColourOfAQuad)
{
    palQuad quad = {};
    palQuadFromRect(&quad, 1, 2, 10, 20);
    palQuadSetColor(&quad, 0x12345678);
    const float xs[4] = {1, 11, 11, 1}, ys[4] = {2, 2, 22, 22};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(quad.v[i].x, xs[i]) << i;
        EXPECT_EQ(quad.v[i].y, ys[i]) << i;
        EXPECT_EQ(quad.v[i].col, 0x12345678u) << i;
    }
}

} // namespace
