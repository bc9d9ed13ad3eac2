// The script collector keeps the variables of everything on the stage:
// every kind of displayed object holds a variable and an onEnterFrame
// handler across collections, which here run after every script.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/swf/SwfScriptSupport.h"

using namespace swftest;
using Lines = std::vector<std::string>;

namespace collector {

// A named shape "shape" and button "btn" over (20..60) pixels, a sprite
// "clip" and a text field "field". The button shows sprites 7, 8 and 9 in
// its up, over and down states; each keeps itself in _root as "up",
// "over" or "down". Frame 2 runs `setup`; frame 3 traces `reach`.v and stops.
Bytes Stage(const std::string& setup, const std::string& reach)
{
    MovieWriter w(100, 100, 10, 8);
    ShapeBuilder s;
    s.Box(400, 400, 1200, 1200, s.Solid({255, 0, 0}));
    w.ShapeWithBounds(1, s, 400, 400, 1200, 1200);
    const char* states[] = {"up", "over", "down"};
    for (uint16_t i = 0; i < 3; ++i) {
        MovieWriter state(100, 100);
        DoAction(state, Assembler::Build(Var("_root") + S(states[i]) + Var("this") + "setMember"));
        state.ShowFrame();
        w.Sprite(static_cast<uint16_t>(7 + i), state);
    }
    MovieWriter empty(100, 100);
    empty.ShowFrame();
    w.Sprite(3, empty);
    DefineButton2(w, 10, {{8, 1, 1, Mat()}, {1, 7, 2, Mat()}, {2, 8, 3, Mat()}, {4, 9, 4, Mat()}}, {});
    w.Add(DeviceFontTag(6, "_sans"));
    EditText field;
    field.id = 11;
    field.font = 6;
    field.text = "text";
    w.Add(field.Encode());
    const std::pair<uint16_t, const char*> placed[] = {{1, "shape"}, {3, "clip"}, {10, "btn"}, {11, "field"}};
    for (uint16_t depth = 1; depth <= 4; ++depth) {
        Place p;
        p.character = placed[depth - 1].first;
        p.depth = depth;
        p.name = placed[depth - 1].second;
        w.PlaceObject2(p);
    }
    w.ShowFrame();
    DoAction(w, Assembler::Build(setup));
    w.ShowFrame();
    DoAction(w, Assembler::Build(Get(reach, "v") + "trace\nstop"));
    w.ShowFrame();
    return w.File();
}

TEST(SwfCollector, EveryDisplayedObjectKeepsItsVariablesAcrossCollections)
{
    const auto none = [](swf::Player&) {};
    const auto over = [](swf::Player& p) { p.MouseMove(40, 40, false); };
    const auto down = [](swf::Player& p) {
        p.MouseMove(40, 40, false);
        p.MouseDown(40, 40);
    };
    struct Case {
        const char* kind;
        std::string make; // what frame 2 makes first
        std::string reach;
        std::function<void(swf::Player&)> show;
        int handlerRuns; // onEnterFrame runs for clips only
    } cases[] = {
        {"timeline clip", "", Var("clip"), none, 2},
        {"script clip", CallOn(Var("_root"), "createEmptyMovieClip", {S("made"), N("5")}) + "pop\n", Var("made"),
         none, 2},
        {"up state clip", "", Var("up"), none, 2},
        {"over state clip", "", Var("over"), over, 2},
        {"down state clip", "", Var("down"), down, 2},
        {"text field", "", Var("field"), none, 0},
        // A named shape stands for the clip that holds it, here the root.
        {"named shape", "", Var("shape"), none, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const std::string setup = c.make + c.reach + S("v") + S(c.kind) + "setMember\n" + c.reach +
                                  S("onEnterFrame") + "function () { " + Get(Var("this"), "v") + "trace }\nsetMember";
        TraceRecorder r;
        r.player.SetCollectAfterEveryRun(true);
        ASSERT_TRUE(Load(r.player, Stage(setup, c.reach)));
        c.show(r.player);
        // Frame 2 sets up, frame 3 reads back; then one more frame.
        for (int i = 0; i < 3; ++i)
            r.player.Advance(0.1);
        EXPECT_EQ(r.traces, Lines(static_cast<size_t>(1 + c.handlerRuns), c.kind));
    }
}

// A clip that is taken off keeps its variables for its unload handlers:
// its onUnload runs after its unload event, which collects.
TEST(SwfCollector, AGoneClipKeepsItsVariablesForItsUnloadHandlers)
{
    MovieWriter w(100, 100, 10, 8);
    MovieWriter empty(100, 100);
    empty.ShowFrame();
    w.Sprite(3, empty);
    PlaceWithHandlers(w, 3, 1, "clip", {{0x4, Assembler::Build(S("unload event") + "trace")}});
    DoAction(w, Assembler::Build(Var("clip") + S("v") + S("onUnload read") + "setMember\n" + Var("clip") +
                                 S("onUnload") + "function () { " + Get(Var("this"), "v") + "trace }\nsetMember"));
    w.ShowFrame();
    w.Remove(1);
    DoAction(w, Assembler::Build("stop"));
    w.ShowFrame();
    TraceRecorder r;
    r.player.SetCollectAfterEveryRun(true);
    ASSERT_TRUE(Load(r.player, w.File()));
    r.player.Advance(0.1);
    EXPECT_EQ(r.traces, (Lines{"unload event", "onUnload read"}));
}

} // namespace collector
