// Clips in a button's states: made when their state is shown, playing
// while it is, unloaded when it is left.
#include <gtest/gtest.h>

#include <functional>
#include <string>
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
         {over + ".inner load", over + " frame 1"}},
        {"a frame passes", [](swf::Player& p) { p.Advance(0.1); }, {over + " frame 2"}},
        {"the button is pressed", [](swf::Player& p) { p.MouseDown(40, 40); },
         {"state unload", "inner unload", down + ".inner load", down + " frame 1"}},
        {"it is released", [](swf::Player& p) { p.MouseUp(40, 40); },
         {"state unload", "inner unload", overAgain + ".inner load", overAgain + " frame 1"}},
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
