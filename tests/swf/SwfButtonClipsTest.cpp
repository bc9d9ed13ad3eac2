// Clips in a button's states: made when their state is shown, playing
// while it is, unloaded when it is left.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/swf/SwfScriptSupport.h"

using namespace swftest;
using Lines = std::vector<std::string>;

namespace button_clips {

Asm Code(const std::string& text) { return Assembler::Build(text); }

// An unnamed button over (20..60) pixels: a red box when up, sprite 7 when
// over and another instance of it when down. Sprite 7 (two frames) traces
// its target and frame, and holds sprite 9 as "inner" with load and
// unload events.
Bytes ButtonWithClips()
{
    MovieWriter w(100, 100, 10, 8);
    ShapeBuilder s;
    s.Box(400, 400, 1200, 1200, s.Solid({255, 0, 0}));
    w.ShapeWithBounds(1, s, 400, 400, 1200, 1200);
    MovieWriter leaf(100, 100);
    leaf.ShowFrame();
    w.Sprite(9, leaf);
    MovieWriter state(100, 100);
    PlaceWithHandlers(state, 9, 1, "inner",
                      {{0x1, Code(R"(push "this"; getVariable; push " load"; add2; trace)")},
                       {0x4, Code(R"(push "inner unload"; trace)")}});
    for (int f = 0; f < 2; ++f) {
        DoAction(state, Code(R"(push "this"; getVariable; push " frame "; add2; push "_currentframe"; getVariable
            add2; trace
            push "this"; getVariable; push "onUnload"
            function () { push "state unload"; trace }
            setMember)"));
        state.ShowFrame();
    }
    w.Sprite(7, state);
    DefineButton2(w, 10, {{1 | 8, 1, 1, Mat()}, {2, 7, 2, Mat()}, {4, 7, 3, Mat()}}, {});
    w.PlaceNew(10, 1);
    DoAction(w, Code("stop"));
    w.ShowFrame();
    return w.File();
}

TEST(SwfButtonClips, ClipsOfAButtonsStatesLoadPlayAndUnloadWithTheirState)
{
    const std::string over = "_level0.instance1.instance2", down = "_level0.instance1.instance3",
                      overAgain = "_level0.instance1.instance4";
    struct Step {
        const char* what;
        std::function<void(swf::Player&)> act;
        Lines traces;
    } steps[] = {
        {"the mouse comes over", [](swf::Player& p) { p.MouseMove(40, 40, false); },
         {over + " frame 1", over + ".inner load"}},
        {"a frame passes", [](swf::Player& p) { p.Advance(0.1); }, {over + " frame 2"}},
        {"the button is pressed", [](swf::Player& p) { p.MouseDown(40, 40); },
         {"state unload", "inner unload", down + " frame 1", down + ".inner load"}},
        {"it is released", [](swf::Player& p) { p.MouseUp(40, 40); },
         {"state unload", "inner unload", overAgain + " frame 1", overAgain + ".inner load"}},
        {"the mouse leaves", [](swf::Player& p) { p.MouseMove(90, 90, false); }, {"state unload", "inner unload"}},
        {"a frame passes in the up state", [](swf::Player& p) { p.Advance(0.1); }, {}},
    };
    TraceRecorder r;
    ASSERT_TRUE(Load(r.player, ButtonWithClips()));
    Draw(r.player);
    EXPECT_TRUE(r.traces.empty());
    for (const Step& step : steps) {
        r.traces.clear();
        step.act(r.player);
        EXPECT_EQ(r.traces, step.traces) << step.what;
    }
}

} // namespace button_clips

namespace button_clips {

// A button over (20..60) pixels: a red box when up, sprite 7 when over and
// sprite 8 when down; each sprite traces "<state> shown" and, as it goes,
// "<state> gone". The button's actions trace their transition.
Bytes ButtonWithActions()
{
    MovieWriter w(100, 100, 10, 8);
    ShapeBuilder s;
    s.Box(400, 400, 1200, 1200, s.Solid({255, 0, 0}));
    w.ShapeWithBounds(1, s, 400, 400, 1200, 1200);
    for (const auto& [id, state] : {std::pair<uint16_t, std::string>{7, "over"}, {8, "down"}}) {
        MovieWriter clip(100, 100);
        DoAction(clip, Code("push \"" + state + " shown\"; trace\n"
                            "push \"this\"; getVariable; push \"onUnload\"\n"
                            "function () { push \"" + state + " gone\"; trace }\nsetMember"));
        clip.ShowFrame();
        w.Sprite(id, clip);
    }
    const auto say = [](const std::string& text) { return Code("push \"" + text + "\"; trace"); };
    DefineButton2(w, 10, {{1 | 8, 1, 1, Mat()}, {2, 7, 2, Mat()}, {4, 8, 3, Mat()}},
                  {{1, say("roll over")}, {4, say("press")}, {8, say("release")}, {2, say("roll out")}});
    w.PlaceNew(10, 1);
    DoAction(w, Code("stop"));
    w.ShowFrame();
    return w.File();
}

TEST(SwfButtonClips, AButtonsActionsFollowItsChangeOfState)
{
    const struct {
        const char* what;
        std::function<void(swf::Player&)> act;
        Lines traces;
    } steps[] = {
        {"the mouse comes over", [](swf::Player& p) { p.MouseMove(40, 40, false); }, {"over shown", "roll over"}},
        {"the button is pressed", [](swf::Player& p) { p.MouseDown(40, 40); }, {"over gone", "down shown", "press"}},
        {"it is released", [](swf::Player& p) { p.MouseUp(40, 40); }, {"down gone", "over shown", "release"}},
        {"the mouse leaves", [](swf::Player& p) { p.MouseMove(90, 90, false); }, {"over gone", "roll out"}},
    };
    TraceRecorder r;
    ASSERT_TRUE(Load(r.player, ButtonWithActions()));
    Draw(r.player);
    for (const auto& step : steps) {
        r.traces.clear();
        step.act(r.player);
        EXPECT_EQ(r.traces, step.traces) << step.what;
    }
}

} // namespace button_clips
