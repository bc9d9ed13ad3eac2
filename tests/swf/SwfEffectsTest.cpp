// PlaceObject3's blend modes, filters and bitmap caching, each checked by
// pixels against the mode's formula or the filter's kernel.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "tests/swf/SwfFixtures.h"
#include "tests/swf/SwfTestSupport.h"

using namespace swftest;

namespace {

// Filter angles are in radians: 0 casts to the right, kPi / 2 downward and kPi to the left, as the
// shadow cases below check.
constexpr double kPi = 3.14159265358979323846;

// Loads the movie into a fresh player and draws its first frame, expecting a clean load with
// nothing logged. EXPECT rather than ASSERT lets a failed load still return a frame, so the pixel
// checks that follow report too.
Frame DrawFile(const Bytes& file)
{
    std::vector<std::string> log;
    // The logger captures `log` by reference; both are locals, so the player never outlives the
    // vector.
    TestPlayer player([&](const std::string& line) { log.push_back(line); });
    EXPECT_TRUE(Load(player, file));
    EXPECT_TRUE(log.empty()) << log.front();
    return Draw(player);
}

// A full-stage shape of colour `below` at depth 1 and a square of colour
// `above` over x 20..80 px at depth 2, placed with the blend mode.
Bytes BlendMovie(Color below, Color above, int mode)
{
    // The stage is sized in pixels while boxes are in twips, 20 to a pixel: 2000 covers the whole
    // 100 px stage and 400..1600 is 20..80 px.
    MovieWriter w(100, 100);
    ShapeBuilder back, front;
    back.Box(0, 0, 2000, 2000, back.Solid(below));
    front.Box(400, 400, 1600, 1600, front.Solid(above));
    w.Shape(1, back);
    w.Shape(2, front);
    // Character 1 at depth 1 with no effects, so the square at depth 2 blends over it.
    w.PlaceNew(1, 1);
    Place p;
    p.depth = 2;
    p.character = 2;
    p.blendMode = mode;
    w.PlaceObject3(p);
    w.ShowFrame();
    return w.File();
}

// Each formula uses truncating integer division; Near absorbs the rounding gap. For example,
// multiply on red gives 200 * 60 / 255 = 47, and screen gives 255 - 55 * 195 / 255 = 213.
TEST(SwfEffects, SeparableBlendModesFollowTheirFormulas)
{
    using F = std::function<int(int, int)>; // (layer, below) straight channels
    const auto screen = [](int s, int d) { return 255 - (255 - s) * (255 - d) / 255; };
    // Takes the multiply-like branch when the layer channel is below 128 and the screen-like
    // branch otherwise. Overlay below is this with the arguments swapped, so there the channel
    // below picks the branch: red 60 < 128 gives 2 * 60 * 200 / 255 = 94.
    const auto hard = [](int s, int d) { return s < 128 ? 2 * s * d / 255 : 255 - 2 * (255 - s) * (255 - d) / 255; };
    const struct {
        const char* name;
        int mode;
        F formula;
    } modes[] = {
        {"normal", 1, [](int s, int) { return s; }},
        {"layer", 2, [](int s, int) { return s; }},
        {"multiply", 3, [](int s, int d) { return s * d / 255; }},
        {"screen", 4, screen},
        {"lighten", 5, [](int s, int d) { return std::max(s, d); }},
        {"darken", 6, [](int s, int d) { return std::min(s, d); }},
        {"difference", 7, [](int s, int d) { return std::abs(s - d); }},
        {"add", 8, [](int s, int d) { return std::min(255, s + d); }},
        {"subtract", 9, [](int s, int d) { return std::max(0, d - s); }},
        {"invert", 10, [](int, int d) { return 255 - d; }},
        {"overlay", 13, [hard](int s, int d) { return hard(d, s); }},
        {"hard light", 14, hard},
    };
    // The channels sit on both sides of each other and of 128, so each mode takes both branches.
    // Subtract, for instance, clamps red to 0 (60 - 200) but keeps green 50 and blue 190, and add
    // clamps red at 255.
    const Color below{60, 150, 220}, above{200, 100, 30};
    for (const auto& m : modes) {
        SCOPED_TRACE(m.name);
        // (50, 50) lies inside the 20..80 px square, and every mode is expected to leave the
        // result opaque there.
        const Frame f = DrawFile(BlendMovie(below, above, m.mode));
        EXPECT_TRUE(Near(f.At(50, 50), Argb(255, static_cast<uint8_t>(m.formula(above.r, below.r)),
                                            static_cast<uint8_t>(m.formula(above.g, below.g)),
                                            static_cast<uint8_t>(m.formula(above.b, below.b)))));
        EXPECT_TRUE(Near(f.At(10, 50), Argb(255, below.r, below.g, below.b))) << "outside the layer";
    }
}

TEST(SwfEffects, HalfTransparentLayersBlendAsFarAsTheyCover)
{
    // (1 - as) * below + as * B(layer, below) where both are there.
    const Color below{60, 150, 220}, above{200, 100, 30, 128};
    // The layer's coverage as a fraction: its alpha of 128 out of 255.
    const double as = 128 / 255.0;
    // Worked for red with multiply: 127/255 * 60 + 128/255 * (200 * 60 / 255 = 47) = 29.88 +
    // 23.59, which rounds to 53.
    const auto mix = [as](int s, int d) { return static_cast<uint8_t>(std::lround((1 - as) * d + as * (s * d / 255))); };
    const Frame f = DrawFile(BlendMovie(below, above, 3));
    EXPECT_TRUE(Near(f.At(50, 50), Argb(255, mix(above.r, below.r), mix(above.g, below.g), mix(above.b, below.b))));
}

TEST(SwfEffects, AlphaAndEraseCutIntoTheirLayer)
{
    // A green stage; over it a layered sprite: a red square with, on its
    // right half, a shape of alpha 64 in alpha or erase mode.
    for (int mode : {11, 12}) {
        // The stage is never cut in either mode. The sprite is placed with mode 2, the layer mode,
        // so the cut shape's alpha acts only on the sprite's red square.
        SCOPED_TRACE(mode == 11 ? "alpha" : "erase");
        MovieWriter w(100, 100);
        ShapeBuilder back, red, cut;
        back.Box(0, 0, 2000, 2000, back.Solid({0, 255, 0}));
        red.Box(200, 200, 1800, 1800, red.Solid({255, 0, 0}));
        // Only this shape's alpha of 64 matters; its blue never shows, which is why the expected
        // blue channel is 0.
        cut.Box(1000, 0, 2000, 2000, cut.Solid({0, 0, 255, 64}));
        w.Shape(1, back);
        w.Shape(2, red);
        w.Shape(3, cut);
        MovieWriter inner(100, 100);
        // Inside the sprite, the red square sits at depth 1 under the cut at depth 2.
        inner.PlaceNew(2, 1);
        Place c;
        c.depth = 2;
        c.character = 3;
        c.blendMode = mode;
        inner.PlaceObject3(c);
        inner.ShowFrame();
        w.Sprite(4, inner);
        w.PlaceNew(1, 1);
        Place s;
        s.depth = 2;
        s.character = 4;
        s.blendMode = 2;
        w.PlaceObject3(s);
        w.ShowFrame();
        const Frame f = DrawFile(w.File());
        EXPECT_TRUE(Near(f.At(30, 50), kRed)) << "left of the cut";
        // Alpha mode multiplies red's alpha by the cut's, 64/255, while erase keeps the rest, 1 -
        // 64/255. At (70, 50) this gives red 64 over green 191 for alpha and red 191 over green 64
        // for erase.
        const double kept = mode == 11 ? 64 / 255.0 : 1 - 64 / 255.0; // red's alpha left
        EXPECT_TRUE(Near(f.At(70, 50), Argb(255, static_cast<uint8_t>(std::lround(255 * kept)),
                                            static_cast<uint8_t>(std::lround(255 * (1 - kept))), 0)));
        // The red square ends at 1800 twips, which is 90 px, so x 95 only meets the cut over the
        // green stage.
        EXPECT_TRUE(Near(f.At(95, 50), kGreen)) << "the cut outside the red square changes nothing";
    }
}

// A red square over x and y 20..40 px, placed with the filters.
Frame Filtered(const std::vector<Bytes>& filters, int cacheAsBitmap = -1)
{
    // An empty list becomes empty Bytes, so the square is placed with no filter list at all rather
    // than an empty one.
    return DrawFile(FilteredSquare(filters.empty() ? Bytes() : Filters::List(filters), cacheAsBitmap));
}

TEST(SwfEffects, BlurIsABoxOfTheGivenWidth)
{
    // Width 5 across, none down: pixel x takes x-2..x+2 equally.
    const Frame f = Filtered({Filters::Blur(5, 1)});
    // The checked columns straddle both edges of the square at 20 and 40, plus the middle. For x =
    // 18 the window 16..20 holds one square column, giving alpha 51; x = 38 holds four, giving
    // 204.
    for (int x : {17, 18, 19, 20, 21, 30, 38, 39, 41}) {
        int inside = 0;
        for (int k = x - 2; k <= x + 2; ++k)
            inside += k >= 20 && k < 40;
        // The colour stays straight red and only alpha falls off; a window with no square column
        // must be fully clear, 0.
        const uint32_t expected = inside ? Argb(static_cast<uint8_t>(std::lround(255.0 * inside / 5)), 255, 0, 0) : 0;
        EXPECT_TRUE(Near(f.At(x, 30), expected)) << "at " << x;
    }
    // Row 19 is just above the square; a height of 1 spreads nothing vertically.
    EXPECT_EQ(f.At(30, 19), kClear) << "nothing down";
    const Frame twice = Filtered({Filters::Blur(3, 1, 2)});
    // Two passes of 1-1-1: 1-2-3-2-1 over 9; pixel 18 sees 19 (weight 2) and 20 (weight 1).
    EXPECT_TRUE(Near(twice.At(18, 30), Argb(static_cast<uint8_t>(std::lround(255.0 * 1 / 9)), 255, 0, 0)));
    // Pixel 20 is the kernel's centre over columns 20, 21 and 22, weights 3 + 2 + 1 = 6 of 9.
    EXPECT_TRUE(Near(twice.At(20, 30), Argb(static_cast<uint8_t>(std::lround(255.0 * 6 / 9)), 255, 0, 0)));
}

// Distance 10 with angle 0 moves the shadow to x 30..50, so pixel 45 sees only shadow and pixel 35
// sees the square on top of it. With a knockout the square is removed, leaving the shadow where
// the two don't overlap. With compositeSource cleared the shadow shows through where the square
// was.
TEST(SwfEffects, DropShadowsAndGlows)
{
    using Filters::Flags;
    Flags knockout, hidden, inner;
    knockout.knockout = true;
    hidden.compositeSource = false;
    inner.inner = true;
    const struct {
        const char* name;
        Bytes filter;
        int x, y;
        uint32_t expected;
    } cases[] = {
        {"shadow beside the square", Filters::DropShadow({0, 0, 0}, 1, 1, 0, 10, 1), 45, 30, Argb(255, 0, 0, 0)},
        {"the square over its shadow", Filters::DropShadow({0, 0, 0}, 1, 1, 0, 10, 1), 35, 30, kRed},
        {"the shadow below the square", Filters::DropShadow({0, 0, 0}, 1, 1, kPi / 2, 10, 1), 30, 45,
         Argb(255, 0, 0, 0)},
        {"a knocked-out square", Filters::DropShadow({0, 0, 0}, 1, 1, 0, 10, 1, knockout), 35, 30, kClear},
        {"... keeps its shadow", Filters::DropShadow({0, 0, 0}, 1, 1, 0, 10, 1, knockout), 45, 30,
         Argb(255, 0, 0, 0)},
        {"a hidden square shows the shadow under it", Filters::DropShadow({0, 0, 0}, 1, 1, 0, 10, 1, hidden), 35,
         30, Argb(255, 0, 0, 0)},
        {"half strength", Filters::DropShadow({0, 0, 255}, 1, 1, 0, 10, 0.5), 45, 30, Argb(128, 0, 0, 255)},
        // A 5 x 5 box: two columns of the square reach pixel 40, one reaches 41.
        {"glow just outside", Filters::Glow({0, 255, 0}, 5, 5, 1), 40, 30, Argb(102, 0, 255, 0)},
        {"glow further out", Filters::Glow({0, 255, 0}, 5, 5, 1), 41, 30, Argb(51, 0, 255, 0)},
        {"glow at twice the strength", Filters::Glow({0, 255, 0}, 5, 5, 2), 41, 30, Argb(102, 0, 255, 0)},
        // Inside, two of five columns are outside the square: 40% green on red.
        {"inner glow", Filters::Glow({0, 255, 0}, 5, 5, 1, inner), 39, 30, Argb(255, 153, 102, 0)},
        {"inner glow leaves the outside alone", Filters::Glow({0, 255, 0}, 5, 5, 1, inner), 41, 30, kClear},
        {"gradient glow takes its colour from the ramp",
         Filters::BevelLike(4, {}, {}, {{0, {0, 255, 0, 0}}, {255, {0, 0, 255}}}, 5, 5, 0, 0, 1), 40, 30,
         Argb(102, 0, 153, 102)},
    };
    // The tolerance of 3 covers rounding in the blurred coverage. At row 30 all five rows of each
    // box lie inside the square, so only columns decide the values. For the gradient glow,
    // coverage 102 picks the ramp point 40 % of the way from transparent green to blue: alpha 102,
    // green 153, blue 102.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(Near(Filtered({c.filter}).At(c.x, c.y), c.expected, 3));
    }
}

TEST(SwfEffects, BevelsLightTheEdgesFacingTheLight)
{
    using Filters::Flags;
    Flags inner;
    inner.inner = true;
    const Color shadow{0, 0, 0}, highlight{255, 255, 255};
    // Light from the top left: the shadow is cast 2 px down and right.
    const Frame f = Filtered({Filters::BevelLike(3, shadow, highlight, {}, 1, 1, kPi / 4, 2, 1, inner)});
    EXPECT_TRUE(Near(f.At(20, 30), 0xFFFFFFFF)) << "left edge lit";
    EXPECT_TRUE(Near(f.At(30, 20), 0xFFFFFFFF)) << "top edge lit";
    EXPECT_TRUE(Near(f.At(39, 30), Argb(255, 0, 0, 0))) << "right edge in shadow";
    EXPECT_TRUE(Near(f.At(30, 30), kRed)) << "the middle untouched";
    // Pixel 41 is outside the square and must be untouched, not merely near clear.
    EXPECT_EQ(f.At(41, 30), kClear) << "an inner bevel stays inside";
    // Without the inner flag the same bevel draws outside the square: the shadow lands beyond the
    // right edge and the square keeps its red.
    const Frame outer = Filtered({Filters::BevelLike(3, shadow, highlight, {}, 1, 1, kPi / 4, 2, 1)});
    EXPECT_TRUE(Near(outer.At(40, 30), Argb(255, 0, 0, 0))) << "outer: the shadow beyond the right edge";
    EXPECT_TRUE(Near(outer.At(39, 30), kRed)) << "outer: the square itself untouched";
    // The ramp's middle entry at 128 is fully transparent, so flat areas with no edge take
    // nothing. Its ends supply the lit colour (yellow at 255) and the dark colour (blue at 0).
    const Frame ramp = Filtered({Filters::BevelLike(7, {}, {}, {{0, {0, 0, 255}}, {128, {0, 0, 0, 0}}, {255, {255, 255, 0}}},
                                                   1, 1, kPi / 4, 2, 1, inner)});
    EXPECT_TRUE(Near(ramp.At(20, 30), Argb(255, 255, 255, 0))) << "gradient bevel: the lit end of the ramp";
    EXPECT_TRUE(Near(ramp.At(39, 30), kBlue)) << "gradient bevel: the dark end";
}

TEST(SwfEffects, ConvolutionAndColourMatrix)
{
    // Taking each pixel from its left neighbour moves the square right by one.
    const Frame moved = Filtered({Filters::Convolution(3, 3, 1, 0, {0, 0, 0, 1, 0, 0, 0, 0, 0}, {0, 0, 0, 0}, false, false)});
    EXPECT_EQ(moved.At(20, 30), kClear);
    EXPECT_TRUE(Near(moved.At(40, 30), kRed));
    // Divisor and bias on straight colour, alpha kept.
    const Frame biased = Filtered({Filters::Convolution(1, 1, 2, 64, {1}, {0, 0, 0, 0}, true, true)});
    EXPECT_TRUE(Near(biased.At(30, 30), Argb(255, 192, 64, 64)));
    EXPECT_EQ(biased.At(10, 10), kClear);
    // Beyond the edge: the default colour, or the edge pixel when clamped.
    const Frame edge = Filtered({Filters::Convolution(3, 1, 1, 0, {0, 0, 1}, {0, 0, 255, 255}, false, false)});
    EXPECT_TRUE(Near(edge.At(99, 30), kBlue));
    // Red and blue swapped, green raised by 50, alpha halved.
    const Frame swapped = Filtered({Filters::ColorMatrix(
        {0, 0, 1, 0, 0, 0, 1, 0, 0, 50, 1, 0, 0, 0, 0, 0, 0, 0, 0.5f, 0})});
    EXPECT_TRUE(Near(swapped.At(30, 30), Argb(128, 0, 50, 255)));
    // Only alpha is checked on the clear stage: zero alpha halved stays zero, while the colour
    // channels there may take the green offset.
    EXPECT_EQ(swapped.At(10, 10) >> 24, 0u);
}

TEST(SwfEffects, FiltersColourAsFarAsTheyReachWhateverTheSquaresSize)
{
    // A red square placed with one filter, and one pixel of the stage it
    // colours: far from the square, or where the stage's edge cuts it.
    const Color black{0, 0, 0}, green{0, 255, 0}, red{255, 0, 0}, white{255, 255, 255};
    const uint32_t kOpaqueBlack = Argb(255, 0, 0, 0);
    const std::vector<std::pair<uint8_t, Color>> greenToBlue = {{0, green}, {255, {0, 0, 255}}};
    const std::vector<std::pair<uint8_t, Color>> redInTheMiddle = {{0, black}, {128, red}, {255, white}};
    const struct {
        const char* name;
        int left, top, right, bottom; // px
        Bytes filter;
        int x, y;
        uint32_t pixel;
    } cases[] = {
        {"a shadow cast 60 px away", 10, 40, 20, 50, Filters::DropShadow(black, 1, 1, 0, 60, 1), 75, 45, kOpaqueBlack},
        {"... and nothing past it", 10, 40, 20, 50, Filters::DropShadow(black, 1, 1, 0, 60, 1), 85, 45, kClear},
        {"a square half off the stage shadows only what shows of it", 95, 40, 105, 50,
         Filters::DropShadow(black, 1, 1, kPi, 10, 1), 87, 45, kOpaqueBlack},
        {"... and no more", 95, 40, 105, 50, Filters::DropShadow(black, 1, 1, kPi, 10, 1), 92, 45, kClear},
        {"a colour matrix giving alpha to the transparent", 20, 20, 40, 40,
         Filters::ColorMatrix({1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 128}), 90, 90,
         Argb(128, 0, 0, 0)},
        {"a kernel's bias", 20, 20, 40, 40, Filters::Convolution(1, 1, 1, 64, {1}, {0, 0, 0, 0}, true, false), 90, 90,
         Argb(64, 64, 64, 64)},
        {"a gradient glow starting opaque", 20, 20, 40, 40,
         Filters::BevelLike(4, {}, {}, greenToBlue, 4, 4, 0, 0, 1), 90, 90, kGreen},
        {"a gradient bevel showing its middle", 20, 20, 40, 40,
         Filters::BevelLike(7, {}, {}, redInTheMiddle, 4, 4, 0.8, 2, 1), 90, 90, kRed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MovieWriter w(100, 100);
        ShapeBuilder s;
        // Pixel bounds are turned into twips, 20 to a pixel.
        s.Box(c.left * 20, c.top * 20, c.right * 20, c.bottom * 20, s.Solid(red));
        w.Shape(1, s);
        Place p;
        p.character = 1;
        p.filters = Filters::List({c.filter});
        w.PlaceObject3(p);
        w.ShowFrame();
        EXPECT_TRUE(Near(DrawFile(w.File()).At(c.x, c.y), c.pixel));
    }
}

TEST(SwfEffects, TextPastItsDeclaredBoundsKeepsItsGlyphsUnderAFilter)
{
    // A red glyph square drawn outside what its character declares, under a
    // glow, and a pixel inside that square.
    const auto staticText = [](MovieWriter& w) {
        // The baseline 20 px above the bounds' top: the square spans 24..40 px.
        w.Add(TextTag(2, 1, 400, {255, 0, 0}, 200, -400, {{0, 400}}));
        return Mat::Move(0, 1200);
    };
    const auto growingField = [](MovieWriter& w) {
        // Declared 10 px wide, sized to "AAA": the third square spans 42..58 px.
        EditText field;
        field.x1 = 200;
        field.y1 = 600;
        field.height = 400;
        field.color = {255, 0, 0, 255};
        field.text = "AAA";
        field.autoSize = true;
        field.useOutlines = true;
        w.Add(field.Encode());
        return Mat::Move(0, 1400);
    };
    const struct {
        const char* name;
        std::function<Mat(MovieWriter&)> add;
        int x, y;
    } cases[] = {
        {"static text whose glyphs lie above its bounds", staticText, 17, 32},
        {"a field grown to its text", growingField, 50, 80},
    };
    // Each case adds character 2's definition through `add`, after the font it uses is defined and
    // before it is placed. The matrix it returns moves the character down onto the sampled pixel.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MovieWriter w(100, 100);
        auto glyphs = TestGlyphs();
        w.Add(Font2Tag(1, glyphs));
        Place p;
        p.character = 2;
        p.hasMatrix = true;
        p.matrix = c.add(w);
        p.filters = Filters::List({Filters::Glow({0, 0, 255}, 2, 2, 1)});
        w.PlaceObject3(p);
        w.ShowFrame();
        EXPECT_TRUE(Near(DrawFile(w.File()).At(c.x, c.y), kRed));
    }
}

TEST(SwfEffects, FiltersApplyInOrderAndCachingDrawsTheSame)
{
    // Blur, then swap red and blue: the blurred edge is blue.
    const Frame f = Filtered({Filters::Blur(5, 1), Filters::ColorMatrix({0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0,
                                                                         0, 0, 0, 1, 0})});
    // Pixel 18 gets one of the blur's five columns, so alpha is 255 / 5 = 51. The matrix then
    // moves that red into blue.
    EXPECT_TRUE(Near(f.At(18, 30), Argb(51, 0, 0, 255)));
    // Whole frames are compared, so the cache-as-bitmap flag of 1 must change no pixel compared
    // with no flag at all, -1.
    EXPECT_TRUE(Filtered({}, 1) == Filtered({})) << "cached as a bitmap: same pixels";
}

TEST(SwfEffects, EffectsAreReadUpToTheVisibilityAndKeptOnMoves)
{
    MovieWriter w(100, 100);
    ShapeBuilder s;
    s.Box(0, 0, 2000, 2000, s.Solid({255, 0, 0}));
    w.Shape(1, s);
    Place p;
    p.character = 1;
    // A colour matrix of twenty zeros turns every pixel transparent, so the glow before it never
    // shows. The multiply blend then has nothing to draw over the clear stage.
    p.filters = Filters::List({Filters::Glow({0, 255, 0}, 4, 4, 1), Filters::ColorMatrix(std::vector<float>(20, 0.0f))});
    p.blendMode = 3;
    p.cacheAsBitmap = 1;
    p.visible = 0;
    w.PlaceObject3(p);
    w.ShowFrame();
    // The move sets only visibility. The filters, blend mode and caching must survive from the
    // first placement; if they were dropped, the red full-stage box would show at (50, 50) in
    // frame 2.
    Place show;
    show.move = true;
    show.visible = 1;
    w.PlaceObject3(show);
    w.ShowFrame();
    std::vector<std::string> log;
    TestPlayer player([&](const std::string& line) { log.push_back(line); });
    // ASSERT stops the test here, since stepping and drawing an unloaded player would be
    // meaningless.
    ASSERT_TRUE(Load(player, w.File()));
    EXPECT_TRUE(log.empty()) << log.front();
    EXPECT_EQ(Draw(player).At(50, 50), kClear) << "hidden";
    // Advances to the second frame, where the move makes the shape visible.
    player.Forward();
    // The colour matrix of zeros leaves nothing; multiplying nothing changes nothing.
    EXPECT_EQ(Draw(player).At(50, 50), kClear) << "shown, with its filters kept";
}

} // namespace
