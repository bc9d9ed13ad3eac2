// Shapes kept as images between frames must draw what filling them anew
// draws, and the images must stay within their memory budget.
#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "swf/ShapeCache.h"
#include "tests/swf/SwfFixtures.h"
#include "tests/swf/SwfTestSupport.h"

using namespace swftest;

namespace {

// A 12-pointed star with a fill and an outline, 2000 twips across.
void StarOutline(ShapeBuilder& s, int fill, int line)
{
    s.Style(0, fill, line);
    s.MoveTo(0, 1000);
    for (int i = 1; i <= 12; ++i) {
        const double a0 = (i - 0.5) * M_PI / 6, a1 = i * M_PI / 6;
        const double r = (i % 2) ? 1000 : 700;
        s.CurveTo(static_cast<int32_t>(1000 + 1150 * std::sin(a0)), static_cast<int32_t>(1000 + 1150 * std::cos(a0)),
                  static_cast<int32_t>(1000 + r * std::sin(a1)), static_cast<int32_t>(1000 + r * std::cos(a1)));
    }
}

// Stars with solid, gradient and bitmap fills moving by whole and part
// pixels, one scaling, one colour-transformed, one shown through a mask,
// one multiplied, one glowing and two partly off the stage; the loop of
// 6 frames plays again and again, so later loops draw from kept images.
Bytes MovingStarsMovie()
{
    MovieWriter w(320, 240, 30);
    w.Add(LosslessTag(1, Checker(16, 16, 0xFF3060C0, 0xC0F0E020, 4), true));
    const auto add = [&](uint16_t id, auto fill) {
        ShapeBuilder s;
        const int f = fill(s);
        StarOutline(s, f, s.Line(30, {0, 0, 0, 200}));
        w.Shape(id, s);
    };
    add(10, [](ShapeBuilder& s) { return s.Solid({220, 40, 40}); });
    add(11, [](ShapeBuilder& s) {
        return s.Gradient(0x10, Mat::ScaleMove(0.06, 0.06, 1000, 1000), {{0, {255, 0, 0}}, {255, {0, 0, 255, 160}}});
    });
    add(12, [](ShapeBuilder& s) {
        return s.Gradient(0x12, Mat::ScaleMove(0.04, 0.04, 1000, 1000),
                          {{0, {255, 255, 255}}, {200, {0, 128, 0}}, {255, {0, 0, 0, 0}}});
    });
    add(13, [](ShapeBuilder& s) { return s.BitmapFill(1, Mat::ScaleMove(20, 20, 0, 0), true, true); });
    add(14, [](ShapeBuilder& s) { return s.Solid({40, 40, 200, 128}); });
    ShapeBuilder mask;
    mask.Box(0, 0, 2400, 1600, mask.Solid({0, 0, 0}));
    w.Shape(20, mask);

    for (int f = 0; f < 6; ++f) {
        const auto place = [&](uint16_t depth, int character, Mat m, auto extra) {
            Place p;
            p.depth = depth;
            if (f == 0)
                p.character = character;
            else
                p.move = true;
            p.hasMatrix = true;
            p.matrix = m;
            extra(p);
            w.PlaceObject3(p);
        };
        const auto none = [](Place&) {};
        // Whole pixels, then 7-twip steps (parts of a pixel).
        place(1, 10, Mat::ScaleMove(1, 1, 200 + f * 40, 300), none);
        place(2, 11, Mat::ScaleMove(0.8, 0.8, 1500 + f * 7, 500 + f * 3), none);
        place(3, 12, Mat::ScaleMove(0.5 + 0.1 * f, 0.5 + 0.1 * f, 3000, 400), none);
        place(4, 13, Mat::ScaleMove(0.7, 0.7, 200 + f * 60, 2400), none);
        place(5, 14, Mat::ScaleMove(0.9, 0.9, 2600 - f * 20, 2600), [&](Place& p) {
            p.hasCx = true;
            p.cx.mr = 128;
            p.cx.ag = 60 + 10 * (f % 2);
            p.cx.ma = 200;
        });
        place(6, 20, Mat::Move(3200 + f * 20, 2200), [](Place& p) { p.clipDepth = 7; });
        place(7, 11, Mat::ScaleMove(1.2, 1.2, 3000 + f * 40, 2000), none);
        place(8, 10, Mat::ScaleMove(0.6, 0.6, 4200, 500 + f * 40), [](Place& p) { p.blendMode = 3; });
        place(9, 13, Mat::ScaleMove(0.5, 0.5, 5000 - f * 40, 3000), [&](Place& p) {
            if (f == 0)
                p.filters = Filters::List({Filters::Glow({255, 255, 0}, 3, 3, 1.5)});
        });
        // Partly off the stage: a gradient star and a bitmap star.
        place(10, 11, Mat::ScaleMove(1, 1, -600 + f * 7, 3800), none);
        place(11, 13, Mat::ScaleMove(1, 1, 5800 + f * 20, -700), none);
        w.ShowFrame();
    }
    return w.File(Container::Plain);
}

// The largest channel difference of the premultiplied pixels: colour
// counts only as far as the pixel shows.
int PremultipliedDifference(uint32_t a, uint32_t b)
{
    int worst = std::abs(static_cast<int>(a >> 24) - static_cast<int>(b >> 24));
    const int alpha = static_cast<int>(std::min(a >> 24, b >> 24));
    for (int shift : {16, 8, 0}) {
        const int d = std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF));
        worst = std::max(worst, (d * alpha + 127) / 255);
    }
    return worst;
}

// The stage at its size, and scaled by 1.25 with its edge falling inside a
// pixel; each at low and high quality. A test each: they take long in the
// sanitizer build, and as separate tests they are dealt out over the shards.
struct ShapeImagesCase {
    int width, height;
    swf::Quality quality;
};

const ShapeImagesCase kShapeImagesCases[] = {
    {320, 240, swf::Quality::Low},
    {320, 240, swf::Quality::High},
    {401, 300, swf::Quality::Low},
    {401, 300, swf::Quality::High},
};

std::string ShapeImagesCaseName(const ::testing::TestParamInfo<ShapeImagesCase>& info)
{
    return std::to_string(info.param.width) + "x" + std::to_string(info.param.height) +
           (info.param.quality == swf::Quality::Low ? "Low" : "High");
}

class ShapeImagesFrames : public ::testing::TestWithParam<ShapeImagesCase> {};

TEST_P(ShapeImagesFrames, DrawWhatFillingDrawsFrameByFrame)
{
    const Bytes file = MovingStarsMovie();
    const ShapeImagesCase size = GetParam();
    const swf::Quality quality = size.quality;
    TestPlayer kept, filled;
    ASSERT_TRUE(Load(kept, file));
    ASSERT_TRUE(Load(filled, file));
    filled.SetShapeImages(false);
    kept.SetQuality(quality);
    filled.SetQuality(quality);
    int worst = 0;
    size_t differing = 0;
    for (int frame = 0; frame < 14; ++frame) {
        const Frame a = Draw(kept, size.width, size.height);
        const Frame b = Draw(filled, size.width, size.height);
        for (size_t i = 0; i < a.pixels.size(); ++i) {
            const int d = PremultipliedDifference(a.pixels[i], b.pixels[i]);
            worst = std::max(worst, d);
            differing += d > 0;
        }
        kept.Advance(1.0 / 30);
        filled.Advance(1.0 / 30);
    }
    // An image composes a shape's fill and outline before they go onto the
    // stage, rounding once more; at high quality smoothed bitmap sampling
    // also weighs texels in fixed point from the surface's origin: a pixel
    // here and there is off by a level (two at high quality).
    EXPECT_LE(worst, quality == swf::Quality::Low ? 1 : 2) << size.width << "x" << size.height << " quality " << static_cast<int>(quality)
                        << ", " << differing << " pixels differ";
    EXPECT_LT(differing, static_cast<size_t>(size.width * size.height * 14 / 500)) << "too many pixels differ";
    EXPECT_GT(kept.ShapeImages().Count(), 5u);
    EXPECT_EQ(filled.ShapeImages().Count(), 0u);
}

INSTANTIATE_TEST_SUITE_P(ShapeImages, ShapeImagesFrames, ::testing::ValuesIn(kShapeImagesCases), ShapeImagesCaseName);

// A solid and a gradient star with outlines, in place, their colour
// transforms changing every frame: fading in, and reddening.
Bytes FadingStarsMovie(int frames)
{
    MovieWriter w(320, 240, 30);
    ShapeBuilder solid, gradient;
    StarOutline(solid, solid.Solid({40, 40, 200}), solid.Line(60, {0, 0, 0, 200}));
    const int ramp = gradient.Gradient(0x10, Mat::ScaleMove(0.06, 0.06, 1000, 1000),
                                       {{0, {255, 0, 0}}, {255, {0, 0, 255, 160}}});
    StarOutline(gradient, ramp, gradient.Line(30, {0, 120, 0}));
    w.Shape(1, solid);
    w.Shape(2, gradient);
    for (int f = 0; f < frames; ++f) {
        for (uint16_t depth : {1, 2}) {
            Place p;
            p.depth = depth;
            p.character = f == 0 ? depth : -1;
            p.move = f > 0;
            p.hasMatrix = true;
            p.matrix = Mat::ScaleMove(1, 1, depth == 1 ? 300 : 2900, 500);
            p.hasCx = true;
            p.cx.ma = 256 * (f + 1) / frames;
            p.cx.ar = depth == 2 ? 12 * f : 0;
            w.PlaceObject2(p);
        }
        w.ShowFrame();
    }
    return w.File();
}

TEST(ShapeImages, AShapeUnderAChangingColourTransformIsRasterisedOnce)
{
    constexpr int kFrames = 10;
    const Bytes file = FadingStarsMovie(kFrames);
    TestPlayer kept, filled;
    ASSERT_TRUE(Load(kept, file));
    ASSERT_TRUE(Load(filled, file));
    filled.SetShapeImages(false);
    size_t afterSecond = 0;
    int worst = 0;
    for (int frame = 0; frame < kFrames; ++frame) {
        const Frame a = Draw(kept, 320, 240);
        const Frame b = Draw(filled, 320, 240);
        for (size_t i = 0; i < a.pixels.size(); ++i)
            worst = std::max(worst, PremultipliedDifference(a.pixels[i], b.pixels[i]));
        // The first sighting is drawn directly, the second keeps the coverage.
        if (frame == 1)
            afterSecond = kept.OutlinesRasterised();
        kept.Advance(1.0 / 30);
        filled.Advance(1.0 / 30);
    }
    EXPECT_EQ(kept.OutlinesRasterised(), afterSecond) << "later colours are painted through the kept coverage";
    EXPECT_EQ(filled.OutlinesRasterised(), 4u * kFrames) << "a fill and an outline of each star every frame";
    EXPECT_LE(worst, 2);
}

swf::ShapeImage BlankImage(int width, int height)
{
    swf::ShapeImage image;
    image.surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    image.width = width;
    image.height = height;
    return image;
}

swf::ShapeImageKey NumberedKey(int n)
{
    swf::ShapeImageKey key;
    key.a = n;
    return key;
}

} // namespace

TEST(ShapeImages, KeepWithinTheirBudgetDroppingTheLeastRecentlyUsed)
{
    swf::ShapeCache cache;
    const size_t imageBytes = 100 * 100 * 4, slack = 4096; // room for what an entry costs besides pixels
    cache.SetBudget(imageBytes * 10 + slack);
    for (int n = 0; n < 10; ++n)
        cache.Insert(NumberedKey(n), BlankImage(100, 100));
    ASSERT_NE(cache.Find(NumberedKey(0)), nullptr); // now the most recently used
    for (int n = 10; n < 15; ++n)
        cache.Insert(NumberedKey(n), BlankImage(100, 100));
    EXPECT_LE(cache.Bytes(), imageBytes * 10 + slack);
    EXPECT_EQ(cache.Count(), 10u);
    EXPECT_NE(cache.Find(NumberedKey(0)), nullptr);
    EXPECT_NE(cache.Find(NumberedKey(14)), nullptr);
    EXPECT_NE(cache.Find(NumberedKey(6)), nullptr);
    EXPECT_EQ(cache.Find(NumberedKey(1)), nullptr);
    EXPECT_EQ(cache.Find(NumberedKey(5)), nullptr);
    cache.SetBudget(imageBytes * 2 + slack);
    EXPECT_EQ(cache.Count(), 2u);
    EXPECT_NE(cache.Find(NumberedKey(6)), nullptr);
    EXPECT_NE(cache.Find(NumberedKey(14)), nullptr);
    // One image taking more than an eighth of the budget is never kept.
    EXPECT_FALSE(cache.Fits(100, 100));
    cache.Clear();
    EXPECT_EQ(cache.Count(), 0u);
    EXPECT_EQ(cache.Bytes(), 0u);
}

TEST(ShapeImages, AreMadeOnlyForTransformsSeenBefore)
{
    swf::ShapeCache cache;
    EXPECT_FALSE(cache.SeenBefore(NumberedKey(1)));
    EXPECT_TRUE(cache.SeenBefore(NumberedKey(1)));
    swf::ShapeImageKey moved = NumberedKey(1);
    moved.phaseX = 0.5;
    EXPECT_FALSE(cache.SeenBefore(moved));
}
