// A clip that masks another through setMask is an ordinary clip again once
// the mask is released: by setMask(null) or by the masked clip going.
#include <gtest/gtest.h>

#include <string>

#include "tests/swf/SwfScriptSupport.h"

using namespace swftest;

namespace {

using Lines = std::vector<std::string>;

// d: a red box over the whole stage at depth 1; m: a green box (0..50,
// 0..50) at depth 2 masking d, which traces "press" when pressed.
std::string MaskedClip(const std::string& then)
{
    const auto box = [](const std::string& clip, const char* colour, int side) {
        const auto to = [&](const char* op, int x, int y) {
            return "push " + std::to_string(y) + ", " + std::to_string(x) + ", 2; push " + clip + "; push \"" + op +
                   "\"; callMethod; pop\n";
        };
        return "push 100, " + std::string(colour) + ", 2; push " + clip + "; push \"beginFill\"; callMethod; pop\n" +
               to("moveTo", 0, 0) + to("lineTo", side, 0) + to("lineTo", side, side) + to("lineTo", 0, side);
    };
    return R"(
        push 1, "d", 2, "_root"; getVariable; push "createEmptyMovieClip"; callMethod; pop
        push 2, "m", 2, "_root"; getVariable; push "createEmptyMovieClip"; callMethod; pop
    )" + box("\"d\"; getVariable", "0xFF0000", 100) +
           box("\"m\"; getVariable", "0x00FF00", 50) + R"(
        push "m"; getVariable; push "onPress"; function () { push "press"; trace }; setMember
        push "m"; getVariable; push 1; push "d"; getVariable; push "setMask"; callMethod; pop
    )" + then;
}

void Press(swf::Player& p, int x, int y)
{
    p.MouseMove(x, y, false);
    p.MouseDown(x, y);
    p.MouseUp(x, y);
}

TEST(SwfMask, AMaskIsHiddenAndTakesNoMouseWhileItMasks)
{
    TraceRecorder r;
    ASSERT_TRUE(Load(r.player, ScriptFile(MaskedClip(""))));
    const Frame f = Draw(r.player);
    EXPECT_TRUE(Near(f.At(25, 25), kRed));
    EXPECT_TRUE(Near(f.At(75, 75), kClear));
    Press(r.player, 25, 25);
    EXPECT_TRUE(r.traces.empty());
}

TEST(SwfMask, AReleasedMaskShowsAndTakesTheMouseAgain)
{
    const struct {
        const char* name;
        std::string release;
    } cases[] = {
        {"setMask(null)", R"(push null, 1; push "d"; getVariable; push "setMask"; callMethod; pop)"},
        {"masked clip removed", R"(push 0; push "d"; getVariable; push "removeMovieClip"; callMethod; pop)"},
    };
    for (const auto& c : cases) {
        TraceRecorder r;
        ASSERT_TRUE(Load(r.player, ScriptFile(MaskedClip(c.release)))) << c.name;
        const Frame f = Draw(r.player);
        EXPECT_TRUE(Near(f.At(25, 25), kGreen)) << c.name;
        Press(r.player, 25, 25);
        EXPECT_EQ(r.traces, Lines{"press"}) << c.name;
    }
}

TEST(SwfMask, AClipMaskedAgainAfterItsMaskWasFreedIsMaskedByTheNewOne)
{
    // d goes, so m is free; m then masks a new clip e (blue, whole stage).
    TraceRecorder r;
    ASSERT_TRUE(Load(r.player, ScriptFile(MaskedClip(R"(
        push 0; push "d"; getVariable; push "removeMovieClip"; callMethod; pop
        push 3, "e", 2, "_root"; getVariable; push "createEmptyMovieClip"; callMethod; store 1; pop
        push 100, 0x0000FF, 2; push r:1; push "beginFill"; callMethod; pop
        push 0, 0, 2; push r:1; push "moveTo"; callMethod; pop
        push 0, 100, 2; push r:1; push "lineTo"; callMethod; pop
        push 100, 100, 2; push r:1; push "lineTo"; callMethod; pop
        push 100, 0, 2; push r:1; push "lineTo"; callMethod; pop
        push "m"; getVariable; push 1; push r:1; push "setMask"; callMethod; pop
    )"))));
    const Frame f = Draw(r.player);
    EXPECT_TRUE(Near(f.At(25, 25), kBlue));
    EXPECT_TRUE(Near(f.At(75, 75), kClear));
}

} // namespace

namespace {

TEST(SwfMask, AClipWhoseMaskWentShowsWhole)
{
    TraceRecorder r;
    ASSERT_TRUE(Load(r.player, ScriptFile(MaskedClip(
                                   R"(push 0; push "m"; getVariable; push "removeMovieClip"; callMethod; pop)"))));
    const Frame f = Draw(r.player);
    EXPECT_TRUE(Near(f.At(25, 25), kRed));
    EXPECT_TRUE(Near(f.At(75, 75), kRed));
}

} // namespace

namespace {

// Script lines that fill the clip in register 1 with a box.
std::string FilledBox(const char* colour, int x0, int y0, int x1, int y1)
{
    const auto to = [](const char* op, int x, int y) {
        return "push " + std::to_string(y) + ", " + std::to_string(x) + ", 2; push r:1; push \"" + op +
               "\"; callMethod; pop\n";
    };
    return "push 100, " + std::string(colour) + ", 2; push r:1; push \"beginFill\"; callMethod; pop\n" +
           to("moveTo", x0, y0) + to("lineTo", x1, y0) + to("lineTo", x1, y1) + to("lineTo", x0, y1);
}

std::string NewClip(const char* name, int depth)
{
    return "push " + std::to_string(depth) + ", \"" + name +
           "\", 2, \"_root\"; getVariable; push \"createEmptyMovieClip\"; callMethod; store 1; pop\n";
}

std::string SetMask(const char* mask, const char* masked)
{
    return std::string("push \"") + mask + "\"; getVariable; push 1; push \"" + masked +
           "\"; getVariable; push \"setMask\"; callMethod; pop\n";
}

// The movie written so far with a last frame that runs `script`, drawn.
Frame RunAndDraw(MovieWriter& w, const std::string& script)
{
    DoAction(w, Assembler::Build(script));
    w.ShowFrame();
    TraceRecorder r;
    EXPECT_TRUE(Load(r.player, w.File()));
    return Draw(r.player);
}

TEST(SwfMask, AMaskThatIsMaskedItselfShowsOnlyWhereBothAllow)
{
    // d is red over the whole stage and masked by m, the left half; m in
    // turn is masked by the top half: a script's mask, a clip layer of the
    // file over m's depth, or a clip layer inside m itself.
    const std::string red = NewClip("d", 10) + FilledBox("0xFF0000", 0, 0, 100, 100);
    const std::string leftHalf = NewClip("m", 2) + FilledBox("0x00FF00", 0, 0, 50, 100);
    struct Case {
        const char* name;
        std::string script;
        bool fileLayerOverMask;
        bool layerInsideMask;
    } cases[] = {
        {"a mask set by a script", red + leftHalf + NewClip("n", 3) + FilledBox("0x0000FF", 0, 0, 100, 50) +
                                         SetMask("m", "d") + SetMask("n", "m"),
         false, false},
        {"the mask set before its own mask", red + leftHalf + NewClip("n", 3) + FilledBox("0x0000FF", 0, 0, 100, 50) +
                                                 SetMask("n", "m") + SetMask("m", "d"),
         false, false},
        {"a clip layer over the mask", red + leftHalf + SetMask("m", "d"), true, false},
        {"a clip layer inside the mask", red + R"(
            push 2, "m", "mask", 3, "_root"; getVariable; push "attachMovie"; callMethod; pop
         )" + SetMask("m", "d"),
         false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MovieWriter w(100, 100, 10, 10);
        ShapeBuilder top, left;
        top.Box(0, 0, 2000, 1000, top.Solid({0, 0, 255}));
        left.Box(0, 0, 1000, 2000, left.Solid({0, 255, 0}));
        w.Shape(1, top);
        w.Shape(2, left);
        if (c.layerInsideMask) {
            // A sprite exported as "mask": the top half clipping the left half.
            MovieWriter inner(100, 100);
            Place layer;
            layer.depth = 1;
            layer.character = 1;
            layer.clipDepth = 2;
            inner.PlaceObject2(layer);
            Place shown;
            shown.depth = 2;
            shown.character = 2;
            inner.PlaceObject2(shown);
            inner.ShowFrame();
            w.Sprite(3, inner);
            Export(w, 3, "mask");
        }
        if (c.fileLayerOverMask) {
            // Script depth 2 is the file's 16386, depth 10 its 16394.
            Place layer;
            layer.depth = 1;
            layer.character = 1;
            layer.clipDepth = 16390;
            w.PlaceObject2(layer);
        }
        const Frame f = RunAndDraw(w, c.script);
        EXPECT_TRUE(Near(f.At(25, 25), kRed));
        EXPECT_TRUE(Near(f.At(25, 75), kClear));
        EXPECT_TRUE(Near(f.At(75, 25), kClear));
        EXPECT_TRUE(Near(f.At(75, 75), kClear));
    }
}

} // namespace

namespace {

// A named shape's name is the clip holding it: that clip masks a clip
// beside it, while a mask for the clip's own content or for the main
// timeline is refused and everything stays drawn.
TEST(SwfMask, ANamedShapeMasksAsTheClipHoldingIt)
{
    // Shape "s" is placed at depth 1, on the main timeline or in a clip
    // "h": a box over the left half in green, or over the whole stage in red.
    struct Case {
        const char* name;
        Color colour;
        int right;
        bool inClip;
        std::string script;
        uint32_t left, rightSide;
    } cases[] = {
        {"the main timeline's shape as a mask", {0, 255, 0}, 1000, false,
         NewClip("d", 10) + FilledBox("0xFF0000", 0, 0, 100, 100) + SetMask("s", "d"), kRed, kRed},
        {"the main timeline's shape masked", {255, 0, 0}, 2000, false,
         NewClip("m", 10) + FilledBox("0x00FF00", 0, 0, 50, 100) + SetMask("m", "s"), kGreen, kRed},
        {"a clip's shape as a mask", {0, 255, 0}, 1000, true,
         NewClip("d", 10) + FilledBox("0xFF0000", 0, 0, 100, 100) + SetMask("h.s", "d"), kRed, kClear},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MovieWriter w(100, 100, 10, 8);
        ShapeBuilder box;
        box.Box(0, 0, c.right, 2000, box.Solid(c.colour));
        w.Shape(1, box);
        Place s;
        s.character = 1;
        s.depth = 1;
        s.name = "s";
        if (c.inClip) {
            MovieWriter holder(100, 100);
            holder.PlaceObject2(s);
            holder.ShowFrame();
            w.Sprite(2, holder);
            Place h;
            h.character = 2;
            h.depth = 1;
            h.name = "h";
            w.PlaceObject2(h);
        } else {
            w.PlaceObject2(s);
        }
        const Frame f = RunAndDraw(w, c.script);
        EXPECT_TRUE(Near(f.At(25, 50), c.left));
        EXPECT_TRUE(Near(f.At(75, 50), c.rightSide));
    }
}

} // namespace
