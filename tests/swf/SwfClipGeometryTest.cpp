// Where clips are as scripts ask: sizes, bounds, hit tests, coordinate
// conversions and the mouse in a clip's space.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/swf/SwfFixtures.h"
#include "tests/swf/SwfScriptSupport.h"

using namespace swftest;
using Lines = std::vector<std::string>;

namespace {

// A 100 x 100 stage. Clip "box" holds a red 40 x 20 pixel box at its
// origin and is placed at (10, 10) scaled twice along x: on the stage it
// covers (10..90, 10..30). Clip "far" is the same box at (60, 60).
Bytes BoxMovie(const std::string& script)
{
    MovieWriter w(100, 100, 10, 8);
    AddRedBoxSprite(w, 5);
    w.PlaceObject2(NamedPlace(5, 1, "box", Mat::ScaleMove(2, 1, 200, 200)));
    w.PlaceObject2(NamedPlace(5, 2, "far", Mat::Move(1200, 1200)));
    DoAction(w, Assembler::Build(script));
    w.ShowFrame();
    return w.File();
}

std::vector<std::string> BoxTraces(const std::string& script)
{
    TraceRecorder r;
    EXPECT_TRUE(Load(r.player, BoxMovie(script)));
    return r.traces;
}

// Assembler text tracing "xMin,xMax,yMin,yMax" of a bounds object in r:1.
const char* kTraceBounds = R"(
    push r:1; push "xMin"; getMember; push ","; add2
    push r:1; push "xMax"; getMember; add2; push ","; add2
    push r:1; push "yMin"; getMember; add2; push ","; add2
    push r:1; push "yMax"; getMember; add2; trace
)";

TEST(SwfClipGeometry, SizesAndBoundsAreMeasuredInTheAskedSpace)
{
    const struct {
        std::string call;
        std::string expected;
    } cases[] = {
        {CallOn(Var("box"), "getBounds"), "0,40,0,20"},
        {CallOn(Var("box"), "getBounds", {Var("_root")}), "10,90,10,30"},
        {CallOn(Var("box"), "getRect", {Var("_root")}), "10,90,10,30"},
        {CallOn(Var("_root"), "getBounds", {Var("box")}), "0,45,0,70"},
        {CallOn(Var("far"), "getBounds", {Var("box")}), "25,45,50,70"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BoxTraces(c.call + "store 1; pop\n" + kTraceBounds), (Lines{c.expected})) << c.call;
    }
    EXPECT_EQ(BoxTraces(R"(
        push "box"; getVariable; push "_width"; getMember; trace
        push "box"; getVariable; push "_height"; getMember; trace
        push "box"; getVariable; push "_width", 40; setMember
        push "box"; getVariable; push "_xscale"; getMember; trace
        push "box"; getVariable; push "_height", 60; setMember
        push "box"; getVariable; push "_yscale"; getMember; trace
        push "_root"; getVariable; push "_width"; getMember; trace
    )"),
              (Lines{"80", "20", "100", "300", "90"}));
}

TEST(SwfClipGeometry, PositionsAreKeptInWholeTwipsAndDrawnThere)
{
    // A twip is 1/20 px: fractions of one are cut toward zero, through
    // either way of setting a property, and the box is drawn where the
    // position reads.
    const struct {
        const char* property;
        const char* value;
        const char* kept;
    } cases[] = {
        {"_x", "10.03", "10"}, {"_x", "10.07", "10.05"}, {"_x", "-3.01", "-3"},
        {"_y", "0.7", "0.7"},  {"_y", "33.333", "33.3"}, {"_y", "-0.049", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.property << " = " << c.value);
        const std::string set = std::string("push \"box\"; getVariable; push \"") + c.property + "\", " + c.value +
                                "; setMember\npush \"box\"; getVariable; push \"" + c.property +
                                "\"; getMember; trace\n";
        const std::string setProperty = std::string("push \"box\", ") + (c.property[1] == 'x' ? "0" : "1") + ", " +
                                        c.value + "; setProperty\npush \"box\", " +
                                        (c.property[1] == 'x' ? "0" : "1") + "; getProperty; trace\n";
        EXPECT_EQ(BoxTraces(set), (Lines{c.kept}));
        EXPECT_EQ(BoxTraces(setProperty), (Lines{c.kept}));
    }
    // Set to x 10.09 the box starts at 10.05: it covers 95 % of pixel 10, not 91 %.
    TraceRecorder r;
    ASSERT_TRUE(Load(r.player, BoxMovie(R"(push "box"; getVariable; push "_x", 10.09; setMember)")));
    const Frame f = Draw(r.player);
    EXPECT_TRUE(Near(f.At(10, 20), Argb(242, 255, 0, 0), 3));
}

TEST(SwfClipGeometry, AnEmptyClipHasNoSize)
{
    EXPECT_EQ(BoxTraces(R"(
        push 3, "e", 2, "_root"; getVariable; push "createEmptyMovieClip"; callMethod; store 2; pop
        push r:2; push "_width"; getMember; trace
        push 0; push r:2; push "getBounds"; callMethod; store 1; pop
    )" + std::string(kTraceBounds)),
              (Lines{"0", "6710886.35,6710886.35,6710886.35,6710886.35"}));
}

TEST(SwfClipGeometry, HitTestsTakeStagePointsOrAnotherClip)
{
    const struct {
        std::vector<std::string> args;
        std::string expected;
    } cases[] = {
        {{"push 50", "push 20", "push true"}, "true"},   // on the box
        {{"push 95", "push 20", "push true"}, "false"},  // beside it
        {{"push 89", "push 29", "push false"}, "true"},  // inside its box
        {{"push 91", "push 20", "push false"}, "false"}, // outside
        {{Var("far")}, "false"},
        {{Var("box")}, "true"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BoxTraces(CallOn(Var("box"), "hitTest", c.args) + "trace"), (Lines{c.expected})) << c.args[0];
    // Moved onto the box, the other clip's box overlaps.
    EXPECT_EQ(BoxTraces(R"(push "far"; getVariable; push "_y", 20; setMember)" "\n" +
                  CallOn(Var("box"), "hitTest", {Var("far")}) + "trace"),
              (Lines{"true"}));
}

TEST(SwfClipGeometry, PointsMoveBetweenAClipAndTheStage)
{
    EXPECT_EQ(BoxTraces(R"(
        push "x", 5, "y", 5, 2; initObject; store 1; pop
        push r:1, 1; push "box"; getVariable; push "localToGlobal"; callMethod; pop
        push r:1; push "x"; getMember; push ","; add2; push r:1; push "y"; getMember; add2; trace
        push "x", 50, "y", 20, 2; initObject; store 1; pop
        push r:1, 1; push "box"; getVariable; push "globalToLocal"; callMethod; pop
        push r:1; push "x"; getMember; push ","; add2; push r:1; push "y"; getMember; add2; trace
    )"),
              (Lines{"20,15", "20,10"}));
}

TEST(SwfClipGeometry, TheMouseIsSeenInEachClipsSpace)
{
    TraceRecorder r;
    ASSERT_TRUE(Load(r.player, BoxMovie(R"(
        push "l", 0, "Object"; newObject; setVariable
        push "l"; getVariable; push "onMouseMove"
        function () {
            push "box"; getVariable; push "_xmouse"; getMember; push ","; add2
            push "box"; getVariable; push "_ymouse"; getMember; add2; push ","; add2
            push "_root"; getVariable; push "_xmouse"; getMember; add2; trace
        }
        setMember
        push "l"; getVariable; push 1, "Mouse"; getVariable; push "addListener"; callMethod; pop
    )")));
    Draw(r.player);
    r.player.MouseMove(49, 19, false); // the pixel's centre is (49.5, 19.5)
    EXPECT_EQ(r.traces, (Lines{"19.75,9.5,49.5"}));
}

} // namespace

namespace {

TEST(SwfClipGeometry, ADraggedClipTellsTheClipUnderIt)
{
    // A clip "m" with a drawn box follows the mouse over "far", over "box"
    // and over nothing; a mouse listener traces its drop target.
    TraceRecorder r;
    ASSERT_TRUE(Load(r.player, BoxMovie(R"(
        push 5, "m", 2, "_root"; getVariable; push "createEmptyMovieClip"; callMethod; store 1; pop
        push 100, 0x00FF00, 2; push r:1; push "beginFill"; callMethod; pop
        push 10, 10, 2; push r:1; push "lineTo"; callMethod; pop
        push 0, 10, 2; push r:1; push "lineTo"; callMethod; pop
        push 0; push r:1; push "endFill"; callMethod; pop
        push true, 1; push r:1; push "startDrag"; callMethod; pop
        push "l", 0, "Object"; newObject; setVariable
        push "l"; getVariable; push "onMouseMove"
        function () { push "["; push "m"; getVariable; push "_droptarget"; getMember; add2; push "]"; add2; trace }
        setMember
        push "l"; getVariable; push 1, "Mouse"; getVariable; push "addListener"; callMethod; pop
    )")));
    Draw(r.player);
    r.player.MouseMove(70, 70, false);
    r.player.MouseMove(50, 20, false);
    r.player.MouseMove(5, 50, false);
    EXPECT_EQ(r.traces, (Lines{"[/far]", "[/box]", "[]"}));
}

} // namespace
