// The press and the roll-over belong to the object under the mouse, not
// to its depth: when a handler moves the object to another depth, or
// removes it, its release and roll-out go to it or to nothing, never to
// what now stands at the old depth.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/swf/SwfScriptSupport.h"

using namespace swftest;
using Lines = std::vector<std::string>;

namespace mousetarget {

enum : uint16_t { kLeftTop = 1, kRightBottom = 2, kLeftButton = 10, kRightButton = 11 };

const char* const kHandlers[] = {"onPress", "onRelease", "onReleaseOutside", "onRollOver", "onRollOut"};

// Script giving `name` handlers that trace "<name> <handler>"; `special`
// also runs `then`.
std::string Handlers(const std::string& name, const std::string& special = "", const std::string& then = "")
{
    std::string s;
    for (const char* h : kHandlers)
        s += "push \"" + name + "\"; getVariable; push \"" + h + "\"\nfunction () { push \"" + name + " " + h +
             "\"; trace\n" + (special == h ? then : "") + "}\nsetMember\n";
    return s;
}

std::string SwapWith(const std::string& name, const std::string& other)
{
    return "push \"" + other + "\"; getVariable; push 1; push \"" + name +
           "\"; getVariable; push \"swapDepths\"; callMethod; pop\n";
}

// Buttons "a" (hit area 0..50 pixels, depth 1) and "b" (50..100, depth 2)
// on a 100 x 100 stage; the first frame runs `script`. The second frame
// puts button "n" at depth 1 in a's place.
Bytes TwoButtons(const std::string& script)
{
    MovieWriter w(100, 100, 10, 8);
    const auto box = [&](uint16_t id, int from, int to) {
        ShapeBuilder s;
        s.Box(from * 20, from * 20, to * 20, to * 20, s.Solid({255, 0, 0}));
        w.ShapeWithBounds(id, s, from * 20, from * 20, to * 20, to * 20);
    };
    box(kLeftTop, 0, 50);
    box(kRightBottom, 50, 100);
    DefineButton2(w, kLeftButton, {{1 | 2 | 4 | 8, kLeftTop, 1, Mat()}}, {});
    DefineButton2(w, kRightButton, {{1 | 2 | 4 | 8, kRightBottom, 1, Mat()}}, {});
    const auto place = [&](uint16_t id, uint16_t depth, const char* name) {
        Place p;
        p.character = id;
        p.depth = depth;
        p.name = name;
        w.PlaceObject2(p);
    };
    place(kLeftButton, 1, "a");
    place(kRightButton, 2, "b");
    DoAction(w, Assembler::Build(script + "\nstop"));
    w.ShowFrame();
    w.Remove(1);
    place(kLeftButton, 1, "n");
    DoAction(w, Assembler::Build(Handlers("n") + "\nstop"));
    w.ShowFrame();
    return w.File();
}

// The same with clips "a" and "b" made and drawn by the script.
Bytes TwoClips(const std::string& script)
{
    const auto clip = [](const std::string& name, int depth, int from, int to) {
        const auto to_ = [&](const char* op, int x, int y) {
            return "push " + std::to_string(y) + ", " + std::to_string(x) + ", 2; push r:1; push \"" + op +
                   "\"; callMethod; pop\n";
        };
        return "push " + std::to_string(depth) + ", \"" + name +
               "\", 2, \"_root\"; getVariable; push \"createEmptyMovieClip\"; callMethod; store 1; pop\n"
               "push 100, 0xFF0000, 2; push r:1; push \"beginFill\"; callMethod; pop\n" +
               to_("moveTo", from, from) + to_("lineTo", to, from) + to_("lineTo", to, to) + to_("lineTo", from, to);
    };
    return ScriptFile(clip("a", 1, 0, 50) + clip("b", 2, 50, 100) + script, 8);
}

TEST(SwfMouseTarget, TheReleaseGoesToThePressedObjectWhereverItWent)
{
    const struct {
        const char* name;
        Bytes movie;
    } cases[] = {
        {"buttons", TwoButtons(Handlers("a", "onPress", SwapWith("a", "b")) + Handlers("b"))},
        {"clips", TwoClips(Handlers("a", "onPress", SwapWith("a", "b")) + Handlers("b"))},
    };
    for (const auto& c : cases) {
        TraceRecorder r;
        ASSERT_TRUE(Load(r.player, c.movie)) << c.name;
        r.player.MouseMove(10, 10, false);
        r.player.MouseDown(10, 10);
        r.player.MouseUp(10, 10);
        EXPECT_EQ(r.traces, (Lines{"a onRollOver", "a onPress", "a onRelease"})) << c.name;
    }
}

TEST(SwfMouseTarget, TheRollOutGoesToTheHoveredObjectWhereverItWent)
{
    const struct {
        const char* name;
        Bytes movie;
    } cases[] = {
        {"buttons", TwoButtons(Handlers("a", "onRollOver", SwapWith("a", "b")) + Handlers("b"))},
        {"clips", TwoClips(Handlers("a", "onRollOver", SwapWith("a", "b")) + Handlers("b"))},
    };
    for (const auto& c : cases) {
        TraceRecorder r;
        ASSERT_TRUE(Load(r.player, c.movie)) << c.name;
        r.player.MouseMove(10, 10, false);
        r.player.MouseMove(75, 25, false);
        EXPECT_EQ(r.traces, (Lines{"a onRollOver", "a onRollOut"})) << c.name;
    }
}

TEST(SwfMouseTarget, APressedButtonThatWentGetsNoReleaseNorDoesItsSuccessor)
{
    TraceRecorder r;
    ASSERT_TRUE(Load(r.player, TwoButtons(Handlers("a", "onPress", "push 2, 1, \"_root\"; getVariable; push \"gotoAndStop\"; callMethod; pop\n") + Handlers("b"))));
    r.player.MouseMove(10, 10, false);
    r.player.MouseDown(10, 10);
    r.player.MouseUp(10, 10);
    // "n" stands under the mouse, which is no longer held: it is rolled over.
    EXPECT_EQ(r.traces, (Lines{"a onRollOver", "a onPress", "n onRollOver"}));
}

} // namespace mousetarget
