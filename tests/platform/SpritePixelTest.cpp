// Where sprites land on screen, read back from a real OpenGL context.
#include "DrawingFixture.h"
#include "platform/Sprite.h"

namespace {

// A quarter turn, π/2, in radians.
const float QUARTER_TURN = 1.57079632679f;

using SpritePixelTest = DrawingFixture;

TEST_F(SpritePixelTest, PlacementAboutTheHotSpot)
{
    struct Case {
        const char* what;
        std::function<void(palSprite&)> draw;
        Bounds expected;
    } cases[] = {
        {"render puts the hot spot at the point", [](palSprite& s) { s.Render(20, 20); }, {15, 17, 24, 22}},
        {"scale about the hot spot", [](palSprite& s) { s.RenderEx(20, 20, 0, 2); }, {10, 14, 29, 25}},
        {"vertical scale of its own", [](palSprite& s) { s.RenderEx(20, 20, 0, 1, 2); }, {15, 14, 24, 25}},
        // Corners (-5,-3) (5,-3) (5,3) (-5,3) turned a quarter towards +y.
        {"rotation about the hot spot", [](palSprite& s) { s.RenderEx(20, 20, QUARTER_TURN); }, {17, 15, 22, 24}},
        {"stretch ignores the hot spot", [](palSprite& s) { s.RenderStretch(2, 3, 12, 5); }, {2, 3, 11, 4}},
        {"four free corners", [](palSprite& s) { s.Render4V(30, 30, 40, 30, 40, 40, 30, 40); }, {30, 30, 39, 39}},
    };
    for (const Case& c : cases) {
        // A fresh sprite for each case keeps the hot spot and flips of one case out of the next.
        palSprite sprite(0, 0, 0, 10, 6);
        sprite.SetHotSpot(5, 3);
        EXPECT_EQ(Drawn(Frame([&] { c.draw(sprite); })), c.expected) << c.what;
    }
}

TEST_F(SpritePixelTest, FlippedHotSpotFollowsTheFlagsWhateverTheHistory)
{
    // A 10 x 6 sprite with its hot spot 2 pixels from the left: mirrored, the
    // hot spot is 8 pixels from the left, so the sprite starts 6 further left.
    const Bounds plain = {18, 10, 27, 15}, mirrored = {12, 10, 21, 15};
    struct Case {
        const char* what;
        std::function<void(palSprite&)> calls;
        Bounds expected;
    } cases[] = {
        {"no flip", [](palSprite&) {}, plain},
        {"x flip without the hot spot", [](palSprite& s) { s.SetFlip(true, false); }, plain},
        {"x flip with the hot spot", [](palSprite& s) { s.SetFlip(true, false, true); }, mirrored},
        {"the same call twice", [](palSprite& s) { s.SetFlip(true, false, true); s.SetFlip(true, false, true); },
         mirrored},
        {"hot-spot flip added later", [](palSprite& s) { s.SetFlip(true, false); s.SetFlip(true, false, true); },
         mirrored},
        {"unflipped again", [](palSprite& s) { s.SetFlip(true, false, true); s.SetFlip(false, false, true); },
         plain},
        {"y flip mirrors only vertically", [](palSprite& s) { s.SetFlip(false, true, true); }, {18, 4, 27, 9}},
        {"new texture rectangle keeps the mirror",
         [](palSprite& s) { s.SetFlip(true, false, true); s.SetTextureRect(0, 0, 10, 6); }, mirrored},
        {"a wider rectangle mirrors about the new width",
         [](palSprite& s) { s.SetFlip(true, false, true); s.SetTextureRect(0, 0, 14, 6); }, {8, 10, 21, 15}},
    };
    for (const Case& c : cases) {
        palSprite sprite(0, 0, 0, 10, 6);
        sprite.SetHotSpot(2, 0);  // mirrored vertically: 6
        c.calls(sprite);
        EXPECT_EQ(Drawn(Frame([&] { sprite.Render(20, 10); })), c.expected) << c.what;
    }
}

TEST_F(SpritePixelTest, ColourPerCornerOrAll)
{
    palSprite sprite(0, 0, 0, 8, 8);
    // Without an index, every corner takes the colour; with an index, only that corner does.
    sprite.SetColor(0xFF00FF00);
    sprite.SetColor(0xFFFF0000, 0);  // top-left red, three green
    EXPECT_EQ(sprite.GetColor(0), 0xFFFF0000u);
    EXPECT_EQ(sprite.GetColor(2), 0xFF00FF00u);
    std::vector<uint32_t> pixels = Frame([&] { sprite.Render(0, 0); });
    // Colours blend across the quad; each corner pixel is mostly its own.
    auto red = [&](int x, int y) { return (Pixel(pixels, x, y) >> 16) & 0xFF; };
    auto green = [&](int x, int y) { return (Pixel(pixels, x, y) >> 8) & 0xFF; };
    EXPECT_GT(red(0, 0), 0xC0u);
    EXPECT_LT(green(0, 0), 0x40u);
    EXPECT_GT(green(7, 7), 0xC0u);
    EXPECT_LT(red(7, 7), 0x40u);
}

TEST_F(SpritePixelTest, BoundingBoxMatchesTheDrawnCorners)
{
    palSprite sprite(0, 0, 0, 10, 6);
    sprite.SetHotSpot(5, 3);
    palRect box;
    // Unlike the drawn bounds, the box holds the exact corner coordinates. Scale 2 gives x from
    // 20-10=10 to 30, and a vertical scale of 1 leaves y at 20-3=17 to 23.
    sprite.GetBoundingBoxEx(20, 20, 0, 2, 1, &box);
    EXPECT_EQ(box.x1, 10);
    EXPECT_EQ(box.x2, 30);
    EXPECT_EQ(box.y1, 17);
    EXPECT_EQ(box.y2, 23);

    sprite.GetBoundingBoxEx(20, 20, 0, 2, 0, &box);
    EXPECT_EQ(box.y1, 20) << "a vertical scale of 0 collapses the box";
    EXPECT_EQ(box.y2, 20);

    // These are the exact rotated corners from the placement test, x ±3 and y ±5 around (20,20).
    // They come from floating-point sines and cosines, hence the tolerance.
    sprite.GetBoundingBoxEx(20, 20, QUARTER_TURN, 1, 1, &box);
    EXPECT_NEAR(box.x1, 17, 1e-4);
    EXPECT_NEAR(box.x2, 23, 1e-4);
    EXPECT_NEAR(box.y1, 15, 1e-4);
    EXPECT_NEAR(box.y2, 25, 1e-4);
}

} // namespace
