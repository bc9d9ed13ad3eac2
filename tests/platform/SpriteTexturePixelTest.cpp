// Which texels sprites, animations and meshes show, read back from a real
// OpenGL context.
#include "platform/Animation.h"
#include "platform/DistortionMesh.h"
#include "platform/Sprite.h"

#include "DrawingFixture.h"

namespace sprite_texture_pixel_test {

const uint32_t Red = 0xFFFF0000, Green = 0xFF00FF00, Blue = 0xFF0000FF, White = 0xFFFFFFFF;

class SpriteTexturePixelTest : public DrawingFixture {
protected:
    // 16 x 16 texels: red, green / blue, white quadrants.
    HTEXTURE Quadrants() {
        return LoadTexture(16, 16, [](int x, int y) { return y < 8 ? (x < 8 ? Red : Green) : (x < 8 ? Blue : White); });
    }
};

TEST_F(SpriteTexturePixelTest, FlipsMirrorTheTexture)
{
    palSprite sprite(Quadrants(), 0, 0, 16, 16);
    struct Case {
        const char* what;
        bool x, y;
        uint32_t topLeft, bottomRight;
    } cases[] = {
        {"unflipped", false, false, Red, White},
        {"x flip", true, false, Green, Blue},
        {"x flip again", true, false, Green, Blue},
        {"y flip", false, true, Blue, Green},
        {"both", true, true, White, Red},
        {"back", false, false, Red, White},
    };
    for (const Case& c : cases) {
        sprite.SetFlip(c.x, c.y);
        std::vector<uint32_t> pixels = Frame([&] { sprite.Render(10, 10); });
        EXPECT_EQ(Pixel(pixels, 13, 13), c.topLeft) << c.what;
        EXPECT_EQ(Pixel(pixels, 22, 22), c.bottomRight) << c.what;
    }
    // A new texture rectangle keeps the flip.
    sprite.SetFlip(true, false);
    sprite.SetTextureRect(0, 8, 16, 8);
    std::vector<uint32_t> pixels = Frame([&] { sprite.Render(10, 10); });
    EXPECT_EQ(Pixel(pixels, 13, 13), White);
    EXPECT_EQ(Pixel(pixels, 22, 13), Blue);
}

TEST_F(SpriteTexturePixelTest, AnotherTextureSizeKeepsTheTexelRectangle)
{
    // The green quadrant's texels (8..15, 0..7) are magenta on a 32 x 32 texture.
    const uint32_t magenta = 0xFFFF00FF;
    HTEXTURE large = LoadTexture(32, 32, [&](int x, int y) { return x >= 8 && x < 16 && y < 8 ? magenta : Blue; });
    palSprite sprite(Quadrants(), 8, 0, 8, 8);
    EXPECT_EQ(Pixel(Frame([&] { sprite.Render(0, 0); }), 4, 4), Green);
    sprite.SetTexture(large);
    std::vector<uint32_t> pixels = Frame([&] { sprite.Render(0, 0); });
    EXPECT_EQ(Pixel(pixels, 1, 1), magenta);
    EXPECT_EQ(Pixel(pixels, 6, 6), magenta);
}

TEST_F(SpriteTexturePixelTest, SecondTextureOffsetByDrawingOperation)
{
    // White everywhere, multiplied by a second texture whose right half is
    // black: the edge shows where the second texture sits. It is moved by
    // 4 texels; each operation turns that into its own offset.
    HTEXTURE white = LoadTexture(16, 16, [](int, int) { return White; });
    HTEXTURE halves = LoadTexture(16, 16, [](int x, int) { return x < 8 ? White : Black; });
    struct Case {
        const char* what;
        std::function<void(palSprite&)> draw;
        int edge;  // first black column
    } cases[] = {
        {"render, not moved", [](palSprite& s) { s.SetTexture2Position(0, 0); s.Render(0, 0); }, 8},
        {"render", [](palSprite& s) { s.Render(0, 0); }, 12},
        {"render scaled", [](palSprite& s) { s.RenderEx(0, 0, 0, 2); }, 24},
        {"stretch", [](palSprite& s) { s.RenderStretch(0, 0, 32, 16); }, 20},
        {"four corners", [](palSprite& s) { s.Render4V(0, 0, 32, 0, 32, 16, 0, 16); }, 24},
    };
    for (const Case& c : cases) {
        palSprite sprite(white, 0, 0, 16, 16);
        sprite.SetTexture2(halves, 0, 0, 16, 16);
        sprite.SetTexture2Position(4, 0);
        std::vector<uint32_t> pixels = Frame([&] { c.draw(sprite); });
        EXPECT_EQ(Pixel(pixels, c.edge - 1, 5), White) << c.what;
        EXPECT_EQ(Pixel(pixels, c.edge, 5), Black) << c.what;
    }
}

TEST_F(SpriteTexturePixelTest, AnimationStripContinuesOnTheNextRows)
{
    // An image of 12 x 12 (on a 16 x 16 surface): three rows of three 4 x 4
    // cells, each its own colour. The strip starts at the second cell.
    auto cellColour = [](int column, int row) { return 0xFF000000u | uint32_t(40 * (row * 3 + column + 1)); };
    HTEXTURE cells = LoadTexture(12, 12, [&](int x, int y) { return cellColour(x / 4, y / 4); });
    ASSERT_EQ(pal->Texture_GetWidth(cells, true), 12);
    palAnimation animation(cells, 8, 10, 4, 0, 4, 4);
    const int shown[8][2] = {{1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}};
    for (int frame = 0; frame < 8; ++frame) {
        animation.SetFrame(frame);
        std::vector<uint32_t> pixels = Frame([&] { animation.Render(0, 0); });
        EXPECT_EQ(Pixel(pixels, 1, 1), cellColour(shown[frame][0], shown[frame][1])) << frame;
        EXPECT_EQ(Pixel(pixels, 3, 3), cellColour(shown[frame][0], shown[frame][1])) << frame;
    }

    // Playing on a fixed frame time shows the same cells in turn.
    animation.Play();
    animation.Update(0.1f);
    for (int step = 1; step < 4; ++step) {
        animation.Update(0.1f);
        EXPECT_EQ(Pixel(Frame([&] { animation.Render(0, 0); }), 2, 2), cellColour(shown[step][0], shown[step][1]));
    }
}

TEST_F(SpriteTexturePixelTest, AnimationOnATextureWithoutImageSizeStandsOnItsFirstFrame)
{
    HTEXTURE blank = pal->Texture_Create(16, 16);
    ASSERT_EQ(pal->Texture_GetWidth(blank, true), 0);
    uint32_t* texels = pal->Texture_Lock(blank, false);
    ASSERT_NE(texels, nullptr);
    for (int i = 0; i < 16 * 16; ++i)
        texels[i] = (i % 16) < 4 ? Red : Green;
    pal->Texture_Unlock(blank);

    palAnimation animation(blank, 4, 10, 0, 0, 4, 4);
    animation.Play();
    for (int step = 0; step < 6; ++step) {
        animation.Update(0.1f);
        EXPECT_EQ(Pixel(Frame([&] { animation.Render(0, 0); }), 2, 2), Red) << step;
    }
    EXPECT_EQ(animation.GetFrame(), 1) << "the frame count goes on; the picture stands still";
}

TEST_F(SpriteTexturePixelTest, TwoByTwoMeshDrawsAsTheSpriteOfItsRectangle)
{
    HTEXTURE pattern = LoadTexture(16, 16, [](int x, int y) { return 0xFF000000u | uint32_t(x * 16) << 8 | uint32_t(y * 16); });
    palSprite sprite(pattern, 2, 3, 10, 8);
    palDistortionMesh mesh(2, 2);
    mesh.SetTexture(pattern);
    mesh.SetTextureRect(2, 3, 10, 8);
    std::vector<uint32_t> bySprite = Frame([&] { sprite.Render(5, 6); });
    std::vector<uint32_t> byMesh = Frame([&] { mesh.Render(5, 6); });
    EXPECT_EQ(Drawn(byMesh), (Bounds{5, 6, 14, 13}));
    EXPECT_EQ(byMesh, bySprite);
}

}  // namespace sprite_texture_pixel_test
