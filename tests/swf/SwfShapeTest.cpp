// Shapes, fill rules, lines, gradients, colour transforms, clip masks,
// morph shapes and anti-aliasing by quality.
#include <gtest/gtest.h>

#include "tests/swf/SwfTestSupport.h"

using namespace swftest;

namespace swf_shape_test {

// A movie of one shape placed once, optionally with a colour transform.
Bytes OneShape(const ShapeBuilder& s, int version = 3, bool nonZero = false, const CxForm* cx = nullptr)
{
    // Stage 100 by 100 pixels at 20 twips a pixel, so a box from 200 to 1000 twips covers pixels
    // 10 to 50.
    MovieWriter w(100, 100);
    // Passes the shape version and the fill rule through, so one helper serves the even-odd and
    // non-zero cases.
    w.Shape(1, s, version, nonZero);
    Place p;
    p.character = 1;
    // With no transform given, the placement carries none at all, rather than an identity
    // transform.
    if (cx) {
        p.hasCx = true;
        p.cx = *cx;
    }
    w.PlaceObject2(p);
    w.ShowFrame();
    return w.File();
}

// Quality is set after loading and before the one draw; the frame is size by size pixels, 100 by
// default to match the stage.
Frame DrawFile(const Bytes& file, int size = 100, swf::Quality q = swf::Quality::High)
{
    TestPlayer player;
    EXPECT_TRUE(Load(player, file));
    player.SetQuality(q);
    return Draw(player, size, size);
}

// Every version from 1 to 4, with the fill on either side of the edges, must fill the 10 to 50
// pixel box: (30,30) is inside, while (5,30) and (55,30) fall outside it.
TEST(SwfShape, FillOnEitherSideOfTheEdgesAndEveryShapeVersion)
{
    for (int version = 1; version <= 4; ++version)
        for (bool right : {true, false}) {
            SCOPED_TRACE(testing::Message() << "version " << version << (right ? " fill 1" : " fill 0"));
            ShapeBuilder s(version);
            // The last argument picks the side of the edges the fill is on; both sides must give
            // the same filled box.
            s.Box(200, 200, 1000, 1000, s.Solid({0, 128, 255}), right);
            const Frame f = DrawFile(OneShape(s, version));
            EXPECT_TRUE(Near(f.At(30, 30), Argb(255, 0, 128, 255)));
            EXPECT_EQ(f.At(5, 30), kClear);
            EXPECT_EQ(f.At(55, 30), kClear);
        }
}

TEST(SwfShape, TwoFillsShareAnEdge)
{
    // Left half red, right half blue, the middle edge carrying both.
    ShapeBuilder s;
    const int red = s.Solid({255, 0, 0}), blue = s.Solid({0, 0, 255});
    s.Style(0, red, 0);
    s.MoveTo(200, 200);
    s.LineTo(600, 200);
    // Changing style partway along the top edge at x = 600 gives each half of the outline its own
    // fill.
    s.Style(0, blue, 0);
    s.LineTo(1000, 200);
    s.LineTo(1000, 1000);
    s.LineTo(600, 1000);
    s.Style(0, red, 0);
    s.LineTo(200, 1000);
    s.LineTo(200, 200);
    s.Style(blue, red, 0); // going down: red on its right (screen left)
    s.MoveTo(600, 200);
    s.LineTo(600, 1000);
    const Frame f = DrawFile(OneShape(s));
    EXPECT_TRUE(Near(f.At(20, 30), kRed));
    EXPECT_TRUE(Near(f.At(40, 30), kBlue));
    EXPECT_EQ(f.At(60, 30), kClear);
}

TEST(SwfShape, HolesFollowTheFillRule)
{
    // Outer box 10 to 90 pixels, inner box 30 to 70; (20,50) lies in the ring and (50,50) in the
    // inner box, where only the non-zero rule with both boxes wound the same way gives a winding
    // of 2 and fills.
    const struct {
        const char* name;
        bool innerReversed;
        bool nonZero;
        bool holeFilled;
    } cases[] = {
        {"hole drawn the other way", true, false, false},
        {"hole drawn the other way, non-zero", true, true, false},
        {"same direction, even-odd", false, false, false},
        {"same direction, non-zero", false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ShapeBuilder s(4);
        const int fill = s.Solid({0, 160, 0});
        s.Box(200, 200, 1800, 1800, fill);
        if (c.innerReversed)
            s.Box(600, 600, 1400, 1400, fill, false); // fill on the left: a hole
        else
            s.Box(600, 600, 1400, 1400, fill, true);
        const Frame f = DrawFile(OneShape(s, 4, c.nonZero));
        EXPECT_TRUE(Near(f.At(20, 50), Argb(255, 0, 160, 0)));
        EXPECT_EQ(f.At(50, 50) != kClear, c.holeFilled);
    }
}

TEST(SwfShape, CurvesAndLines)
{
    ShapeBuilder s;
    const int fill = s.Solid({255, 0, 0});
    const int line = s.Line(100, {0, 0, 255}); // 5 px
    // A bulge: straight base at y=60, curve up to about y=20 in the middle.
    s.Style(0, fill, 0);
    // The quadratic's top at t = 0.5 is 0.25·1200 + 0.5·(−400) + 0.25·1200 = 400 twips, which is
    // 20 pixels.
    s.MoveTo(200, 1200);
    s.CurveTo(1000, -400, 1800, 1200);
    s.LineTo(200, 1200);
    // No fill on either side, only the line style, so this path draws a stroke and nothing else.
    s.Style(0, 0, line);
    s.MoveTo(200, 1600);
    s.LineTo(1800, 1600);
    const Frame f = DrawFile(OneShape(s));
    EXPECT_TRUE(Near(f.At(50, 25), kRed)) << "under the curve's top";
    EXPECT_EQ(f.At(15, 25), kClear) << "outside the curve at the side";
    // 5 px wide round the line at y=80: 77.5 .. 82.5.
    EXPECT_TRUE(Near(f.At(50, 78), kBlue));
    EXPECT_TRUE(Near(f.At(50, 81), kBlue));
    EXPECT_EQ(f.At(50, 84), kClear);
    EXPECT_EQ(f.At(50, 76), kClear);
}

TEST(SwfShape, LineCapsAndJoins)
{
    // Pen 200 twips, which is 10 pixels, so the caps and joins reach 5 pixels out; cap and join
    // codes 0, 1 and 2 go with the names given.
    const struct {
        const char* name;
        int cap, join;
        bool beyondEnd, cornerTip, cornerDiagonal;
    } cases[] = {
        // A 10 px pen from (20,50) right to (60,50), then up to (60,20).
        {"round", 0, 0, true, false, true},
        {"no caps, bevel joins", 1, 1, false, false, false},
        {"square caps, miter joins", 2, 2, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ShapeBuilder s(4);
        s.Style(0, 0, s.Line(200, {0, 0, 0}, c.cap, c.join));
        s.MoveTo(400, 1000);
        s.LineTo(1200, 1000);
        s.LineTo(1200, 400);
        const Frame f = DrawFile(OneShape(s, 4));
        EXPECT_TRUE(Near(f.At(40, 50), Argb(255, 0, 0, 0)));
        // (17,50) is 3 pixels before the start at x = 20, so it is inside a round or square cap
        // and outside with no cap.
        EXPECT_EQ(f.At(17, 50) != kClear, c.beyondEnd) << "before the start";
        // From the corner (60,50), (64,54) is √32 ≈ 5.66 pixels out: beyond a round join of radius
        // 5 and beyond the bevel line dx + dy = 5, but inside a miter's square tip reaching
        // (65,55).
        EXPECT_EQ(f.At(64, 54) != kClear, c.cornerTip) << "the corner's outer tip";
        // (63,53) is √18 ≈ 4.24 pixels out, so a round join covers it, but 3 + 3 = 6 exceeds a
        // bevel's 5.
        EXPECT_EQ(f.At(63, 53) != kClear, c.cornerDiagonal) << "the corner's outer diagonal";
    }
}

TEST(SwfShape, LinearRadialAndFocalGradients)
{
    // The gradient square (-16384..16384) mapped over the 100 px stage.
    const Mat square = Mat::ScaleMove(1000.0 / 16384, 1000.0 / 16384, 1000, 1000);
    {
        ShapeBuilder s;
        // Type 0x10 is a linear ramp across x, so at x = 50 it is about halfway: 128 red, 127
        // blue.
        s.Box(0, 0, 2000, 2000, s.Gradient(0x10, square, {{0, {255, 0, 0}}, {255, {0, 0, 255}}}));
        const Frame f = DrawFile(OneShape(s));
        EXPECT_TRUE(Near(f.At(0, 50), kRed, 6));
        EXPECT_TRUE(Near(f.At(99, 50), kBlue, 6));
        EXPECT_TRUE(Near(f.At(50, 10), Argb(255, 128, 0, 127), 6));
        EXPECT_EQ(f.At(50, 10), f.At(50, 90)) << "constant across";
    }
    {
        ShapeBuilder s;
        // Type 0x12 is radial; the corner (1,1) lies about 69 pixels from the centre, beyond the
        // 50 pixel radius.
        s.Box(0, 0, 2000, 2000, s.Gradient(0x12, square, {{0, {255, 255, 255}}, {255, {0, 0, 0, 0}}}));
        const Frame f = DrawFile(OneShape(s));
        EXPECT_TRUE(Near(f.At(50, 50), Argb(255, 255, 255, 255), 6));
        EXPECT_EQ(f.At(1, 1) >> 24, 0u) << "beyond the radius: the last stop, transparent";
        EXPECT_EQ(f.At(50, 25), f.At(25, 50)) << "round";
    }
    {
        ShapeBuilder s;
        // The extra 0.8 places the focal point 0.8 of the radius right of the centre: 50 + 0.8·50
        // = 90 pixels, where red is expected.
        s.Box(0, 0, 2000, 2000, s.Gradient(0x13, square, {{0, {255, 0, 0}}, {255, {0, 0, 255}}}, 0, 0.8));
        const Frame f = DrawFile(OneShape(s, 4));
        // The first stop sits at the focal point, right of the centre.
        EXPECT_TRUE(Near(f.At(90, 50), kRed, 20));
        // The low byte of the pixel is blue.
        EXPECT_GT((f.At(50, 50) & 0xFF), 40u) << "the centre is already part blue";
        EXPECT_GT((f.At(10, 50) & 0xFF), (f.At(80, 50) & 0xFF));
    }
}

TEST(SwfShape, ColourTransforms)
{
    ShapeBuilder s;
    s.Box(0, 0, 2000, 2000, s.Solid({255, 0, 0}));
    CxForm toGreen;
    // The red multiplier of 0 removes the red and the green add of 255 makes it full, so 255 red
    // becomes pure green.
    toGreen.mr = 0;
    toGreen.ag = 255;
    EXPECT_TRUE(Near(DrawFile(OneShape(s, 3, false, &toGreen)).At(50, 50), kGreen));
    CxForm half;
    // Multipliers are out of 256: 255 × 128 / 256 ≈ 128 alpha.
    half.ma = 128;
    // Straight colour: the red stays full, only alpha halves.
    EXPECT_TRUE(Near(DrawFile(OneShape(s, 3, false, &half)).At(50, 50), Argb(128, 255, 0, 0)));
}

TEST(SwfShape, ClipLayersMaskTheDepthsAboveThem)
{
    MovieWriter w(100, 100);
    ShapeBuilder mask, blue, green;
    mask.Box(200, 200, 1000, 1000, mask.Solid({255, 0, 0}));
    blue.Box(0, 0, 2000, 2000, blue.Solid({0, 0, 255}));
    green.Box(1200, 0, 2000, 2000, green.Solid({0, 255, 0}));
    w.Shape(1, mask);
    w.Shape(2, blue);
    w.Shape(3, green);
    Place clip;
    clip.depth = 1;
    clip.character = 1;
    // Clip depth 2 masks depth 2 (blue) only; the mask spans 10 to 50 pixels, and the green layer
    // at depth 3 spans 60 to 100.
    clip.clipDepth = 2;
    w.PlaceObject2(clip);
    w.PlaceNew(2, 2);
    w.PlaceNew(3, 3);
    w.ShowFrame();
    const Frame f = DrawFile(w.File());
    EXPECT_TRUE(Near(f.At(30, 30), kBlue)) << "inside the mask: the masked object, not the mask";
    EXPECT_EQ(f.At(5, 5), kClear);
    EXPECT_EQ(f.At(30, 70), kClear);
    EXPECT_TRUE(Near(f.At(80, 80), kGreen)) << "above the clip depth: not masked";
}

TEST(SwfShape, MorphShapesFollowTheRatio)
{
    for (bool version2 : {false, true}) {
        SCOPED_TRACE(version2 ? "DefineMorphShape2" : "DefineMorphShape");
        MovieWriter w(100, 100, 10);
        ShapeBuilder start, end;
        start.Box(200, 200, 600, 600, 1);     // 10..30 px
        end.Box(1200, 1200, 1800, 1800, 1);   // 60..90 px
        w.Add(MorphTag(1, start, end, {{{255, 0, 0}, {0, 0, 255}}}, version2));
        Place p;
        p.character = 1;
        p.ratio = 0;
        w.PlaceObject2(p);
        w.ShowFrame();
        // Two more frames move the same depth to ratios of half and full.
        for (int ratio : {32768, 65535}) {
            Place m;
            m.move = true;
            m.ratio = ratio;
            w.PlaceObject2(m);
            w.ShowFrame();
        }
        TestPlayer player;
        ASSERT_TRUE(Load(player, w.File()));
        Frame f = Draw(player);
        EXPECT_TRUE(Near(f.At(20, 20), kRed));
        EXPECT_EQ(f.At(75, 75), kClear);
        player.Forward();
        f = Draw(player);
        // Halfway: 35..60 px, half red half blue.
        EXPECT_TRUE(Near(f.At(47, 47), Argb(255, 128, 0, 128), 3));
        EXPECT_EQ(f.At(20, 20), kClear);
        player.Forward();
        f = Draw(player);
        EXPECT_TRUE(Near(f.At(75, 75), kBlue));
        EXPECT_EQ(f.At(47, 47), kClear);
        // Frame index 1 is the halfway frame, so frames count from zero here.
        player.GotoFrame(1);
        EXPECT_TRUE(Near(Draw(player).At(47, 47), Argb(255, 128, 0, 128), 3)) << "seeking back";
    }
}

// A thin black triangle with slanted edges, so anti-aliasing leaves pixels with partial alpha
// along them.
TEST(SwfShape, QualityChoosesTheAntiAliasing)
{
    ShapeBuilder s;
    const int fill = s.Solid({0, 0, 0});
    s.Style(0, fill, 0);
    s.MoveTo(100, 100);
    s.LineTo(1900, 700);
    s.LineTo(700, 1900);
    s.LineTo(100, 100);
    const Bytes file = OneShape(s);
    const auto partial = [](const Frame& f) {
        // Counts pixels with alpha strictly between 0 and 255, the edge pixels that anti-aliasing
        // produces.
        int n = 0;
        for (uint32_t p : f.pixels)
            n += (p >> 24) != 0 && (p >> 24) != 255;
        return n;
    };
    EXPECT_EQ(partial(DrawFile(file, 100, swf::Quality::Low)), 0) << "no anti-aliasing";
    EXPECT_GT(partial(DrawFile(file, 100, swf::Quality::Medium)), 50);
    EXPECT_GT(partial(DrawFile(file, 100, swf::Quality::High)), 50);
}

}  // namespace swf_shape_test
