// A frame may fill and filter only so many pixels: past the budget its
// filters go without blur, and a frame that fills (or filters) more keeps
// the last picture. Each writes one log row per movie. The budgets here are counts
// of pixels, so the outcome never depends on the machine's speed.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/swf/SwfFixtures.h"
#include "tests/swf/SwfScriptSupport.h"
#include "tests/swf/SwfTestSupport.h"

using namespace swftest;

namespace {

const char* const kWithoutBlur = "drawn without blur";
const char* const kLastPictureKept = "the last picture was kept";

struct Logged {
    std::vector<std::string> log;
    TestPlayer player{[this](const std::string& line) { log.push_back(line); }};
};

swf::DrawBudget NoFiltering()
{
    swf::DrawBudget budget;
    budget.filteredPixels = 0;
    return budget;
}

swf::DrawBudget NoFilling()
{
    swf::DrawBudget budget;
    budget.filledPixels = 0;
    return budget;
}

TEST(SwfDrawBudget, FiltersPastTheBudgetAreDrawnWithoutTheirBlur)
{
    const struct {
        const char* name;
        Bytes filter;
        int x, y;
        uint32_t sharp; // the pixel without blur
        bool blurred;   // whether the filter blurs at all
    } cases[] = {
        {"a blur leaves the square as it is", Filters::Blur(5, 1), 18, 30, kClear, true},
        {"... inside too", Filters::Blur(5, 1), 20, 30, kRed, true},
        {"a glow keeps to the square's edge", Filters::Glow({0, 0, 255}, 8, 8, 1), 18, 30, kClear, true},
        {"a shadow keeps its offset", Filters::DropShadow({0, 0, 0}, 8, 8, 0, 10, 1), 49, 30, Argb(255, 0, 0, 0),
         true},
        {"a kernel is left out", Filters::Convolution(3, 1, 3, 0, {1, 1, 1}, {0, 0, 0, 0}, true, false), 19, 30,
         kClear, true},
        {"a sharp shadow costs no filtering", Filters::DropShadow({0, 0, 0}, 1, 1, 0, 10, 1), 45, 30,
         Argb(255, 0, 0, 0), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Logged full;
        ASSERT_TRUE(Load(full.player, FilteredSquare(Filters::List({c.filter}))));
        const uint32_t blurred = Draw(full.player).At(c.x, c.y);
        EXPECT_EQ(CountLines(full.log, kWithoutBlur), 0u);

        Logged cut;
        cut.player.SetDrawBudget(NoFiltering());
        ASSERT_TRUE(Load(cut.player, FilteredSquare(Filters::List({c.filter}))));
        EXPECT_TRUE(Near(Draw(cut.player).At(c.x, c.y), c.sharp));
        Draw(cut.player);
        EXPECT_EQ(CountLines(cut.log, kWithoutBlur), c.blurred ? 1u : 0u) << "one row for the movie";
        EXPECT_EQ(CountLines(cut.log, kLastPictureKept), 0u) << "the frame itself was drawn";
        if (c.blurred)
            EXPECT_FALSE(Near(blurred, c.sharp)) << "within the budget the blur shows";
    }
}

TEST(SwfDrawBudget, EveryFilterIsPaidForByThePixelsItTouchesBeforeItStarts)
{
    // 40 full-stage boxes (10,000 pixels each), each filtered, under a
    // budget that pays for a few of them: each filter's work is charged
    // before the layer is drawn, and the layer whose work does not fit is
    // neither filtered nor drawn.
    using Filters::Flags;
    Flags inner, knockout;
    inner.inner = true;
    knockout.knockout = true;
    const Color black{0, 0, 0}, white{255, 255, 255};
    const std::vector<std::pair<uint8_t, Color>> ramp = {{0, {0, 0, 255, 0}}, {255, {0, 255, 0}}};
    const Bytes swapRedBlue = Filters::ColorMatrix({0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0});
    const struct {
        const char* name;
        std::vector<Bytes> filters;
    } cases[] = {
        {"drop shadow", {Filters::DropShadow(black, 4, 4, 0.8, 5, 1)}},
        {"glow", {Filters::Glow({0, 0, 255}, 4, 4, 1)}},
        {"inner glow", {Filters::Glow({0, 0, 255}, 4, 4, 1, inner)}},
        {"knocked-out glow", {Filters::Glow({0, 0, 255}, 4, 4, 1, knockout)}},
        {"bevel", {Filters::BevelLike(3, black, white, {}, 4, 4, 0.8, 2, 1)}},
        {"inner bevel", {Filters::BevelLike(3, black, white, {}, 4, 4, 0.8, 2, 1, inner)}},
        {"gradient glow", {Filters::BevelLike(4, {}, {}, ramp, 4, 4, 0, 0, 1)}},
        {"gradient bevel", {Filters::BevelLike(7, {}, {}, ramp, 4, 4, 0.8, 2, 1)}},
        {"colour matrix", {swapRedBlue}},
        {"convolution", {Filters::Convolution(3, 3, 9, 0, std::vector<float>(9, 1), {0, 0, 0, 0}, true, false)}},
        {"blur", {Filters::Blur(4, 4)}},
        {"glow, then colour matrix", {Filters::Glow({0, 0, 255}, 4, 4, 1), swapRedBlue}},
    };
    constexpr int kBoxes = 40;
    swf::DrawBudget budget;
    budget.filledPixels = 2000000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes filters = Filters::List(c.filters);
        // What filtering one layer does.
        TestPlayer one;
        ASSERT_TRUE(Load(one, PiledBoxes(100, 100, 1, filters)));
        Draw(one);
        const swf::FilterWork layer = one.FilterWorkDone();
        ASSERT_GT(layer.plain, 0);

        Logged r;
        r.player.SetShapeImages(false); // each box drawn is a box rasterised
        r.player.SetDrawBudget(budget);
        ASSERT_TRUE(Load(r.player, PiledBoxes(100, 100, kBoxes, filters)));
        Draw(r.player);
        const swf::FilterWork done = r.player.FilterWorkDone();
        const size_t filtered = static_cast<size_t>(done.plain / layer.plain);
        EXPECT_EQ(done.plain, static_cast<double>(filtered) * layer.plain) << "whole layers only";
        EXPECT_GE(filtered, 2u) << "the budget paid for some";
        EXPECT_LE(done.plain * swf::kFilterPassPixels, static_cast<double>(budget.filledPixels))
            << "no more work than the frame could pay for";
        EXPECT_LE(done.blurred, static_cast<double>(budget.filteredPixels));
        EXPECT_EQ(r.player.OutlinesRasterised(), filtered) << "the refused layer was not drawn";
        EXPECT_EQ(CountLines(r.log, kLastPictureKept), 1u) << "the frame was given up";
    }
}

const Bytes& ButtonGlow()
{
    static const Bytes glow = Filters::List({Filters::Glow({0, 0, 255}, 8, 8, 1)});
    return glow;
}

TEST(SwfDrawBudget, SmallFilteredObjectsArePaidForByTheirOwnSize)
{
    // A menu of 40 buttons 40 px wide on a 1024 x 768 stage, glowing and
    // casting shadows in turn: under the default budget each is drawn.
    const std::vector<Bytes> filters = {ButtonGlow(),
                                        Filters::List({Filters::DropShadow({0, 0, 0}, 6, 6, 0.8, 5, 1)})};
    Logged r;
    r.player.SetShapeImages(false); // each button drawn is a square rasterised
    ASSERT_TRUE(Load(r.player, SquaresInRows(1024, 768, 40, 40, filters)));
    const Frame f = Draw(r.player, 1024, 768);
    EXPECT_EQ(CountLines(r.log, kLastPictureKept), 0u);
    EXPECT_EQ(r.player.OutlinesRasterised(), 40u);
    EXPECT_EQ(f.At(3 * 48 + 20, 20), kRed) << "the last row's buttons show";
}

TEST(SwfDrawBudget, AFiltersWorkFollowsTheSizeOfWhatItFilters)
{
    // The work of one glow on a square over the whole 400 x 400 stage,
    // for each of its pixels.
    TestPlayer whole;
    ASSERT_TRUE(Load(whole, SquaresInRows(400, 400, 400, 1, {ButtonGlow()})));
    Draw(whole, 400, 400);
    const double perPixel = whole.FilterWorkDone().plain / (400.0 * 400.0);
    ASSERT_GT(perPixel, 0);
    // The glow reaches a few pixels past each side.
    constexpr double kMostReach = 16;
    for (int side : {10, 40, 160}) {
        SCOPED_TRACE(side);
        TestPlayer one;
        ASSERT_TRUE(Load(one, SquaresInRows(400, 400, side, 1, {ButtonGlow()})));
        Draw(one, 400, 400);
        const double pixels = one.FilterWorkDone().plain / perPixel;
        EXPECT_GE(pixels, side * side);
        EXPECT_LE(pixels, (side + kMostReach) * (side + kMostReach));
    }
}

// `copies` copies of a square in a clip nested in `levels` glowing clips.
Bytes GlowingClipsOfSquares(int copies, int levels)
{
    MovieWriter w(400, 400);
    ShapeBuilder s;
    s.Box(0, 0, 200, 200, s.Solid({255, 0, 0}));
    w.Shape(1, s);
    MovieWriter squares(400, 400);
    for (int i = 0; i < copies; ++i) {
        Place p;
        p.depth = static_cast<uint16_t>(i + 1);
        p.character = 1;
        p.hasMatrix = true;
        p.matrix = Mat::Move(i * 200, 0);
        squares.PlaceObject2(p);
    }
    squares.ShowFrame();
    w.Sprite(2, squares);
    for (int level = 0; level < levels; ++level) {
        MovieWriter clip(400, 400);
        Place p;
        p.character = 2 + level;
        if (level > 0)
            p.filters = ButtonGlow();
        clip.PlaceObject3(p);
        clip.ShowFrame();
        w.Sprite(static_cast<uint16_t>(3 + level), clip);
    }
    Place p;
    p.character = 2 + levels;
    p.filters = ButtonGlow();
    w.PlaceObject3(p);
    w.ShowFrame();
    return w.File();
}

TEST(SwfDrawBudget, ALayerLooksAtEachShapesOutlinesOnceAFrame)
{
    // Sizing a layer looks at the points of what it draws: once a frame
    // for each shape, however often it is placed or layers nest around it.
    TestPlayer one;
    ASSERT_TRUE(Load(one, GlowingClipsOfSquares(1, 1)));
    Draw(one, 400, 400);
    const size_t square = one.OutlinePointsSpanned();
    ASSERT_GT(square, 0u);
    TestPlayer many;
    ASSERT_TRUE(Load(many, GlowingClipsOfSquares(20, 10)));
    Draw(many, 400, 400);
    EXPECT_EQ(many.OutlinePointsSpanned(), square);
    Draw(many, 400, 400);
    EXPECT_EQ(many.OutlinePointsSpanned(), 2 * square) << "the next frame looks again";
}

TEST(SwfDrawBudget, BlendingIsPaidForByThePixelsItPutsDownBeforeItStarts)
{
    // 40 full-stage squares (10,000 pixels each) with a blend mode, under
    // a budget that pays for fills and groups of them all but for blending
    // only some: the square whose blending does not fit is not drawn.
    const struct {
        const char* name;
        int mode;
        bool blended; // put down pixel by pixel
    } cases[] = {
        {"multiply", 3, true},  {"screen", 4, true},    {"lighten", 5, true},   {"darken", 6, true},
        {"difference", 7, true}, {"add", 8, true},      {"subtract", 9, true},  {"invert", 10, true},
        {"alpha", 11, true},     {"erase", 12, true},   {"overlay", 13, true},  {"hard light", 14, true},
        {"layer", 2, false},
    };
    constexpr int kSquares = 40;
    swf::DrawBudget budget;
    budget.filledPixels = 4000000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Logged r;
        r.player.SetShapeImages(false); // each square drawn is a square rasterised
        r.player.SetDrawBudget(budget);
        ASSERT_TRUE(Load(r.player, SquaresInRows(100, 100, 100, kSquares, {}, c.mode)));
        Draw(r.player);
        const size_t drawn = r.player.OutlinesRasterised();
        if (!c.blended) {
            EXPECT_EQ(drawn, static_cast<size_t>(kSquares));
            EXPECT_EQ(CountLines(r.log, kLastPictureKept), 0u);
            continue;
        }
        EXPECT_GE(drawn, 2u) << "the budget paid for some";
        EXPECT_LE(static_cast<double>(drawn) * 10000 * swf::kBlendPixelPixels, static_cast<double>(budget.filledPixels))
            << "no more blending than the frame could pay for";
        EXPECT_EQ(CountLines(r.log, kLastPictureKept), 1u) << "the frame was given up";
    }
}

// A full-stage box of `color` at depth 1 on each frame.
Bytes BoxPerFrame(const std::vector<Color>& colors)
{
    MovieWriter w(100, 100);
    for (size_t i = 0; i < colors.size(); ++i) {
        ShapeBuilder s;
        s.Box(0, 0, 2000, 2000, s.Solid(colors[i]));
        w.Shape(static_cast<uint16_t>(i + 1), s);
        Place p;
        p.character = static_cast<int>(i + 1);
        p.move = i > 0;
        w.PlaceObject2(p);
        w.ShowFrame();
    }
    return w.File();
}

TEST(SwfDrawBudget, AFramePastItsFillBudgetKeepsTheLastPicture)
{
    Logged r;
    ASSERT_TRUE(Load(r.player, BoxPerFrame({{255, 0, 0}, {0, 255, 0}})));
    EXPECT_EQ(Draw(r.player).At(50, 50), kRed);

    r.player.SetDrawBudget(NoFilling());
    r.player.Advance(1 / r.player.FrameRate());
    ASSERT_EQ(r.player.CurrentFrame(), 1);
    EXPECT_EQ(Draw(r.player).At(50, 50), kRed) << "the green frame was given up";
    EXPECT_FALSE(r.player.NeedsRedraw()) << "a given-up frame is not tried again and again";
    EXPECT_EQ(Draw(r.player).At(50, 50), kRed);
    EXPECT_EQ(CountLines(r.log, kLastPictureKept), 1u) << "one row for the movie";

    r.player.SetDrawBudget(swf::DrawBudget());
    EXPECT_TRUE(r.player.NeedsRedraw()) << "a larger budget may fit the frame";
    EXPECT_EQ(Draw(r.player).At(50, 50), kGreen);

    // Another movie never shows the last one's picture, and gets a row of its own.
    r.player.SetDrawBudget(NoFilling());
    ASSERT_TRUE(Load(r.player, BoxPerFrame({{0, 0, 255}})));
    EXPECT_EQ(Draw(r.player).At(50, 50), kClear) << "nothing fitted, and there is no picture to keep";
    EXPECT_EQ(CountLines(r.log, kLastPictureKept), 2u);
}

TEST(SwfDrawBudget, AFirstFramePastItsBudgetShowsWhatFitted)
{
    // A red box over the whole stage (10,000 pixels, and two upright edges
    // each spanning 100 rows), then a green one over its left half (5,000
    // pixels and edges): only the first fits.
    MovieWriter w(100, 100);
    ShapeBuilder red, green;
    red.Box(0, 0, 2000, 2000, red.Solid({255, 0, 0}));
    green.Box(0, 0, 1000, 2000, green.Solid({0, 255, 0}));
    w.Shape(1, red);
    w.Shape(2, green);
    w.PlaceNew(1, 1);
    w.PlaceNew(2, 2);
    w.ShowFrame();
    Logged r;
    swf::DrawBudget budget;
    budget.filledPixels = static_cast<uint64_t>(10000 + 2 * 101 * swf::kEdgeStepPixels + 2000);
    r.player.SetDrawBudget(budget);
    ASSERT_TRUE(Load(r.player, w.File()));
    const Frame f = Draw(r.player);
    EXPECT_EQ(f.At(25, 50), kRed);
    EXPECT_EQ(f.At(75, 50), kRed);
    EXPECT_EQ(CountLines(r.log, kLastPictureKept), 1u);
}

// A red box over the stage; on the second frame, over it, a shape whose
// `edges` edges zigzag from the stage's top to its bottom and back, left
// to right: a fill, or a line `pen` twips wide.
Bytes ZigzagOnSecondFrame(int edges, int pen)
{
    MovieWriter w(100, 100);
    ShapeBuilder red, zigzag;
    red.Box(0, 0, 2000, 2000, red.Solid({255, 0, 0}));
    if (pen)
        zigzag.Style(0, 0, zigzag.Line(static_cast<uint16_t>(pen), {0, 0, 255}));
    else
        zigzag.Style(0, zigzag.Solid({0, 255, 0}), 0);
    zigzag.MoveTo(0, 0);
    const int segments = pen ? edges : edges - 1; // a fill closes with one edge more
    for (int i = 1; i <= segments; ++i)
        zigzag.LineTo(2000 * i / segments, (i % 2) * 2000);
    w.Shape(1, red);
    w.Shape(2, zigzag);
    w.PlaceNew(1, 1);
    w.ShowFrame();
    w.PlaceNew(2, 2);
    w.ShowFrame();
    return w.File();
}

TEST(SwfDrawBudget, OutlinesAreChargedForTheirEdges)
{
    // The zigzags' boxes are the stage (10,000 pixels); what each edge
    // crossing the stage's 100 rows costs is what fills or keeps them.
    const struct {
        const char* name;
        int edges, pen;
        bool drawn;
    } cases[] = {
        {"a fill of 4 edges", 4, 0, true},
        {"a fill of 400 edges", 400, 0, false},
        {"a stroke of 4 segments", 4, 20, true},
        {"a stroke of 400 segments", 400, 20, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Logged r;
        swf::DrawBudget budget;
        budget.filledPixels = 1000000;
        r.player.SetDrawBudget(budget);
        ASSERT_TRUE(Load(r.player, ZigzagOnSecondFrame(c.edges, c.pen)));
        const Frame first = Draw(r.player);
        EXPECT_EQ(first.At(50, 50), kRed);
        r.player.Advance(1 / r.player.FrameRate());
        ASSERT_EQ(r.player.CurrentFrame(), 1);
        EXPECT_EQ(Draw(r.player) == first, !c.drawn);
        EXPECT_EQ(CountLines(r.log, kLastPictureKept), c.drawn ? 0u : 1u);
    }
}

TEST(SwfDrawBudget, AScriptLineOfManySegmentsIsChargedForThem)
{
    const auto drawn = [](int segments) {
        // A line of `segments` segments zigzagging down and up the stage.
        Logged r;
        swf::DrawBudget budget;
        budget.filledPixels = 1000000;
        r.player.SetDrawBudget(budget);
        EXPECT_TRUE(Load(r.player, ScriptFile(R"(
            push 1, "d", 2, "_root"; getVariable; push "createEmptyMovieClip"; callMethod; store 1; pop
            push 100, 0x0000FF, 1, 3; push r:1; push "lineStyle"; callMethod; pop
            push 1; store 2; pop
            top:
            push r:2, 2; modulo; push 100; multiply
            push r:2, )" + std::to_string(segments) + R"(; divide; push 100; multiply
            push 2; push r:1; push "lineTo"; callMethod; pop
            push r:2, 1; add2; store 2; pop
            push r:2, )" + std::to_string(segments) + R"(; greater; not; if top)")));
        Draw(r.player);
        return CountLines(r.log, kLastPictureKept) == 0;
    };
    EXPECT_TRUE(drawn(4));
    EXPECT_FALSE(drawn(400));
}

// A fill whose `edges` edges each cross a 100-pixel square from one
// scattered point to the next, placed shrunk to 15 pixels: the edges cross
// one another in a few rows.
Bytes CrowdedFill(int edges)
{
    MovieWriter w(100, 100);
    ShapeBuilder s;
    s.Style(0, s.Solid({0, 255, 0}), 0);
    s.MoveTo(0, 0);
    for (int i = 1; i < edges; ++i)
        s.LineTo(i * 389 % 100 * 20, i * 613 % 100 * 20);
    s.LineTo(0, 0);
    w.Shape(1, s);
    Place p;
    p.depth = 1;
    p.character = 1;
    p.hasMatrix = true;
    p.matrix.a = p.matrix.d = 0.15;
    p.matrix.tx = p.matrix.ty = 400;
    w.PlaceObject2(p);
    w.ShowFrame();
    return w.File();
}

TEST(SwfDrawBudget, EdgesCrossingInFewRowsAreChargedForEachOther)
{
    // The rasteriser sorts a row's edges again wherever they cross: tens of
    // thousands in one small shape take seconds, though each spans few rows.
    const struct {
        const char* name;
        int edges;
        bool drawn;
    } cases[] = {
        {"4,500 edges", 4500, true},
        {"45,000 edges", 45000, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Logged r;
        ASSERT_TRUE(Load(r.player, CrowdedFill(c.edges)));
        Draw(r.player);
        EXPECT_EQ(r.player.OutlinesRasterised(), c.drawn ? 1u : 0u);
        EXPECT_EQ(CountLines(r.log, kLastPictureKept), c.drawn ? 0u : 1u);
    }
}

} // namespace
