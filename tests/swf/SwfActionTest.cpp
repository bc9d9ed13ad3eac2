// Scripts of frames, sprites and buttons: timeline control, the stack
// machine, clip paths, functions, FSCommand and the mouse.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/swf/SwfScriptSupport.h"
#include "tools/swfwriter/SwfActionWriter.h"

using namespace swftest;

namespace {

struct Recorder {
    std::vector<std::pair<std::string, std::string>> commands;
    std::vector<std::string> log;
    TestPlayer player{[this](const std::string& line) { log.push_back(line); }};
    Recorder()
    {
        player.SetFsCommandHandler(
            [this](const std::string& c, const std::string& a) { commands.emplace_back(c, a); });
    }
};

TEST(SwfActions, ATimelineStopsItselfAtFrameFive)
{
    Recorder r;
    MovieWriter w(100, 100, 10);
    for (int f = 0; f < 8; ++f) {
        if (f == 4)
            DoAction(w, Asm().Op(0x07));
        w.ShowFrame();
    }
    ASSERT_TRUE(Load(r.player, w.File()));
    for (int i = 0; i < 20; ++i)
        r.player.Advance(0.1);
    EXPECT_EQ(r.player.CurrentFrame(), 4);
    EXPECT_FALSE(r.player.IsPlaying());
    // Played again from outside, it goes on past the stop and loops back to it.
    r.player.Play();
    r.player.Advance(0.1);
    EXPECT_EQ(r.player.CurrentFrame(), 5);
    for (int i = 0; i < 10; ++i)
        r.player.Advance(0.1);
    EXPECT_EQ(r.player.CurrentFrame(), 4);
    EXPECT_FALSE(r.player.IsPlaying());
}

TEST(SwfActions, ExpressionsGiveTheirValues)
{
    struct Case {
        const char* name;
        Asm code; // leaves one value on the stack
        const char* expected;
    };
    Asm loop; // sum = 0; i = 1; while (i <= 10) { sum += i; i++ } ; sum
    loop.Str("sum").Int(0).Op(0x1D).Str("i").Int(1).Op(0x1D);
    const size_t top = loop.code.size();
    loop.GetVar("i").Int(10).Op(0x67).Op(0x12); // !(i > 10)
    loop.Op(0x12);                              // !!: leave when i > 10
    const size_t exit = loop.If();
    loop.Str("sum").GetVar("sum").GetVar("i").Op(0x47).Op(0x1D);
    loop.Str("i").GetVar("i").Op(0x50).Op(0x1D);
    loop.JumpBack(top);
    loop.Land(exit);
    loop.GetVar("sum");

    Asm fn2; // function mul(a, b) in registers 1, 2
    fn2.Function2("mul", {{1, "a"}, {2, "b"}}, 3, 0, Asm().Reg(1).Reg(2).Op(0x0C).Op(0x3E));
    fn2.Int(7).Int(6).Int(2).Str("mul").Op(0x3D);
    Asm fn1; // function greet(who) { return "hi " + who }
    fn1.Function("greet", {"who"}, Asm().Str("hi ").GetVar("who").Op(0x47).Op(0x3E));
    fn1.Str("bob").Int(1).Str("greet").Op(0x3D);
    Asm anon; // f = function (x) { return x - 1 }; f(10)
    anon.Str("f").Function("", {"x"}, Asm().GetVar("x").Int(1).Op(0x0B).Op(0x3E)).Op(0x1D);
    anon.Int(10).Int(1).Str("f").Op(0x3D);

    const std::vector<Case> cases = {
        {"add", Asm().Int(2).Int(3).Op(0x47), "5"},
        {"concat", Asm().Str("a").Int(1).Op(0x47), "a1"},
        {"subtract order", Asm().Int(10).Int(4).Op(0x0B), "6"},
        {"divide", Asm().Int(7).Int(2).Op(0x0D), "3.5"},
        {"modulo", Asm().Int(7).Int(3).Op(0x3F), "1"},
        {"double", Asm().Num(0.25).Float(0.5f).Op(0x0C), "0.125"},
        {"loose equality", Asm().Str("1").Int(1).Op(0x49), "true"},
        {"strict equality", Asm().Str("1").Int(1).Op(0x66), "false"},
        {"less", Asm().Int(1).Int(2).Op(0x48), "true"},
        {"string less", Asm().Str("b").Str("a").Op(0x29), "false"},
        {"not", Asm().Int(0).Op(0x12), "true"},
        {"and", Asm().Bool(true).Int(0).Op(0x10), "false"},
        {"string length", Asm().Str("hello").Op(0x14), "5"},
        {"substring", Asm().Str("hello").Int(2).Int(3).Op(0x15), "ell"},
        {"string add", Asm().Str("ab").Str("cd").Op(0x21), "abcd"},
        {"to integer", Asm().Num(-3.75).Op(0x18), "-3"},
        {"bits", Asm().Int(12).Int(10).Op(0x60).Int(1).Op(0x63), "16"},
        {"unsigned shift", Asm().Int(-1).Int(28).Op(0x65), "15"},
        {"constant pool", Asm().Pool({"x", "y"}).Const(1).Const(0).Op(0x21), "yx"},
        {"register", Asm().Int(42).Store(2).Op(0x17).Reg(2), "42"},
        {"duplicate and swap", Asm().Int(1).Int(2).Op(0x4D).Op(0x0B).Op(0x4C).Op(0x47), "2"},
        {"undefined in a string", Asm().Str("[").Undefined().Op(0x47).Str("]").Op(0x47), "[undefined]"},
        {"loop", loop, "55"},
        {"function with registers", fn2, "42"},
        {"function with locals", fn1, "hi bob"},
        {"anonymous function", anon, "9"},
        {"type", Asm().GetVar("_root").Op(0x44), "movieclip"},
        {"root path", Asm().GetVar("_root"), "_level0"},
        {"current frame", Asm().Str("").Int(4).Op(0x22), "1"},
        {"every frame is loaded", Asm().Str("a").Record(0x8A, {9, 0, 1}).Str("b").Op(0x21), "ab"},
        {"wait for frame 2", Asm().Str("a").Int(99).Record(0x8D, {1}).Str("b").Op(0x21), "ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Recorder r;
        Asm script = c.code;
        script.FsCommandOfTop("result");
        ASSERT_TRUE(Load(r.player, ScriptFile(script)));
        ASSERT_EQ(r.commands.size(), 1u);
        EXPECT_EQ(r.commands[0].first, "result");
        EXPECT_EQ(r.commands[0].second, c.expected);
    }
}

// Root: a sprite "inner" of three frames (a label "last" on the third) at
// depth 1, then `script` on the root's first frame.
Bytes ClipMovie(const Asm& script, const Asm& innerFirstFrame = Asm())
{
    MovieWriter inner(100, 100);
    if (!innerFirstFrame.code.empty())
        DoAction(inner, innerFirstFrame);
    inner.ShowFrame();
    inner.ShowFrame();
    inner.Label("last");
    inner.ShowFrame();
    MovieWriter w(100, 100, 10);
    w.Sprite(5, inner);
    Place p;
    p.character = 5;
    p.name = "inner";
    w.PlaceObject2(p);
    DoAction(w, script);
    w.ShowFrame();
    w.ShowFrame();
    return w.File();
}

TEST(SwfActions, ClipsAreReachedByPathsAndMethods)
{
    struct Case {
        const char* name;
        Asm script;
        Asm inner;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"slash path variable", Asm().SetVar("/inner:x", "7").GetVar("_root.inner.x"), Asm(), "7"},
        {"member of a clip", Asm().GetVar("inner").Str("y").Str("8").Op(0x4F).GetVar("/inner:y"), Asm(), "8"},
        {"gotoAndStop by method",
         Asm().Int(3).Int(1).GetVar("inner").Str("gotoAndStop").Op(0x52).Op(0x17).GetVar("inner._currentframe"),
         Asm(), "3"},
        {"gotoAndStop by label", Asm().Str("last").Int(1).GetVar("inner").Str("gotoAndStop").Op(0x52).Op(0x17)
                                     .GetVar("inner._currentframe"),
         Asm(), "3"},
        {"set target then goto", Asm().SetTarget("inner").GotoFrame(1).SetTarget("").GetVar("inner._currentframe"),
         Asm(), "2"},
        {"next then previous frame",
         Asm().SetTarget("inner").Op(0x04).Op(0x04).Op(0x05).SetTarget("").GetVar("inner._currentframe"), Asm(), "2"},
        {"set target 2 then next frame", Asm().GetVar("inner").Op(0x20).Op(0x04).Str("").Op(0x20).GetVar("inner._currentframe"),
         Asm(), "2"},
        // Reported by the sprite's own first frame.
        {"the child writes to its parent", Asm(), Asm().SetVar("_parent.fromChild", "yes").GetVar("_root.fromChild"),
         "yes"},
        {"this inside a sprite", Asm(), Asm().GetVar("this"), "_level0.inner"},
        {"name property", Asm().GetVar("inner._name"), Asm(), "inner"},
        {"missing clip", Asm().GetVar("_root.nothing.x"), Asm(), "undefined"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Recorder r;
        Asm script = c.script, inner = c.inner;
        (c.script.code.empty() ? inner : script).FsCommandOfTop("result");
        ASSERT_TRUE(Load(r.player, ClipMovie(script, inner)));
        ASSERT_EQ(r.commands.size(), 1u);
        EXPECT_EQ(r.commands[0].second, c.expected);
    }
}

TEST(SwfActions, ASpriteStoppedByItsParentStaysOnItsFrame)
{
    Recorder r;
    const Asm script = Asm().Int(0).GetVar("inner").Str("stop").Op(0x52).Op(0x17);
    ASSERT_TRUE(Load(r.player, ClipMovie(script)));
    for (int i = 0; i < 5; ++i)
        r.player.Advance(0.1);
    // Ask the sprite's frame through a fresh script: the root loops back to
    // its first frame, whose script stops the sprite again and reports nothing.
    EXPECT_TRUE(r.commands.empty());
    Recorder s;
    Asm probe;
    probe.Int(0).GetVar("inner").Str("stop").Op(0x52).Op(0x17);
    probe.GetVar("inner._currentframe").FsCommandOfTop("frame");
    ASSERT_TRUE(Load(s.player, ClipMovie(probe)));
    for (int i = 0; i < 3; ++i)
        s.player.Advance(0.1);
    ASSERT_FALSE(s.commands.empty());
    for (const auto& c : s.commands)
        EXPECT_EQ(c.second, "1");
}

TEST(SwfActions, GotoLabelAndGotoFrame2MoveTheMainTimeline)
{
    for (int form = 0; form < 3; ++form) {
        SCOPED_TRACE(form);
        Recorder r;
        MovieWriter w(100, 100, 10);
        Asm a;
        if (form == 0)
            a.GotoLabel("end");
        else if (form == 1)
            a.Str("end").GotoFrame2(false);
        else
            a.Int(4).GotoFrame2(false);
        DoAction(w, a);
        w.ShowFrame();
        w.ShowFrame();
        w.ShowFrame();
        w.Label("end");
        DoAction(w, Asm().Op(0x07));
        w.ShowFrame();
        w.ShowFrame();
        ASSERT_TRUE(Load(r.player, w.File()));
        EXPECT_EQ(r.player.CurrentFrame(), 3);
        EXPECT_FALSE(r.player.IsPlaying());
    }
}

TEST(SwfActions, OnlyFsCommandAddressesAreActedOn)
{
    Recorder r;
    Asm a;
    a.GetUrl("FSCommand:quit", "now");
    a.GetUrl("http://example.com/", "_blank");
    a.Str("FSCommand:two").Str("args").GetUrl2();
    ASSERT_TRUE(Load(r.player, ScriptFile(a)));
    ASSERT_EQ(r.commands.size(), 2u);
    EXPECT_EQ(r.commands[0], std::make_pair(std::string("quit"), std::string("now")));
    EXPECT_EQ(r.commands[1], std::make_pair(std::string("two"), std::string("args")));
    EXPECT_EQ(CountLines(r.log, "address not opened: http://example.com/"), 1u);
}

TEST(SwfActions, UnknownActionsAreSkippedWithOneLinePerKind)
{
    Recorder r;
    Asm a;
    a.Op(0x02).Op(0x02).Record(0xF0, {1, 2, 3}).Record(0xF0, {}).Str("ok").FsCommandOfTop("done");
    ASSERT_TRUE(Load(r.player, ScriptFile(a)));
    EXPECT_EQ(CountLines(r.log, "skipped action 0x02"), 1u);
    EXPECT_EQ(CountLines(r.log, "skipped action 0xF0"), 1u);
    ASSERT_EQ(r.commands.size(), 1u);
    EXPECT_EQ(r.commands[0].second, "ok");
}

TEST(SwfActions, RunawayScriptsAreStoppedAndTheMovieGoesOn)
{
    struct Case {
        const char* name;
        Asm code;
    };
    Asm forever;
    forever.JumpBack(0);
    Asm recursion; // function f() { f() } f()
    recursion.Function("f", {}, Asm().Int(0).Str("f").Op(0x3D).Op(0x17)).Int(0).Str("f").Op(0x3D);
    Asm stackBomb;
    const size_t top = stackBomb.code.size();
    stackBomb.Int(1);
    stackBomb.JumpBack(top);
    Asm broken; // a jump out of the block and a record running past its end
    broken.Record(0x99, {0x00, 0x7F});
    const std::vector<Case> cases = {{"endless loop", forever},
                                     {"endless recursion", recursion},
                                     {"endless pushing", stackBomb},
                                     {"jump outside", broken}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Recorder r;
        ASSERT_TRUE(Load(r.player, ScriptFile(c.code, 10, 3)));
        r.player.Advance(0.1);
        EXPECT_EQ(r.player.CurrentFrame(), 1);
        Bytes truncated = c.code.End();
        truncated.push_back(0x96);
        truncated.push_back(0xFF);
        TestPlayer p;
        MovieWriter w(100, 100);
        w.Add(12, truncated, true);
        w.ShowFrame();
        EXPECT_TRUE(Load(p, w.File()));
    }
}

// Two frames; a one-frame sprite "c" placed with these handlers.
Bytes HandlerMovie(const std::vector<std::pair<uint32_t, Asm>>& handlers)
{
    MovieWriter inner(100, 100);
    inner.ShowFrame();
    MovieWriter w(100, 100, 10, 6);
    w.Sprite(3, inner);
    PlaceWithHandlers(w, 3, 1, "c", handlers);
    w.ShowFrame();
    w.ShowFrame();
    return w.File();
}

TEST(SwfActions, SpriteHandlersRunOnLoadAndEachFrame)
{
    Recorder r;
    ASSERT_TRUE(Load(r.player, HandlerMovie({{0x1, Asm().Str("loaded").FsCommandOfTop("load")},
                                             {0x2, Asm().GetVar("_root._currentframe").FsCommandOfTop("enter")}})));
    r.player.Advance(0.1);
    r.player.Advance(0.1);
    ASSERT_EQ(r.commands.size(), 3u);
    EXPECT_EQ(r.commands[0], std::make_pair(std::string("load"), std::string("loaded")));
    EXPECT_EQ(r.commands[1], std::make_pair(std::string("enter"), std::string("2")));
    EXPECT_EQ(r.commands[2], std::make_pair(std::string("enter"), std::string("1")));
}

TEST(SwfActions, SpriteHandlersSeeTheMouseAnywhere)
{
    Recorder r;
    ASSERT_TRUE(Load(r.player, HandlerMovie({{0x08, Asm().Str("").FsCommandOfTop("move")},
                                             {0x10, Asm().Str("").FsCommandOfTop("down")},
                                             {0x20, Asm().Str("").FsCommandOfTop("up")}})));
    r.player.MouseMove(90, 90, false);
    r.player.MouseDown(90, 90);
    r.player.MouseUp(90, 90);
    ASSERT_EQ(r.commands.size(), 3u);
    EXPECT_EQ(r.commands[0].first, "move");
    EXPECT_EQ(r.commands[1].first, "down");
    EXPECT_EQ(r.commands[2].first, "up");
}

// A 100 x 100 stage with a button covering (20..60, 20..60) pixels: red when
// up, green when the mouse is over it, blue while pressed.
Bytes ButtonMovie(int form, std::vector<std::pair<uint16_t, Asm>> actions)
{
    MovieWriter w(100, 100, 10);
    const uint32_t colors[3][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    for (int i = 0; i < 3; ++i) {
        ShapeBuilder s;
        s.Box(400, 400, 1200, 1200,
              s.Solid({static_cast<uint8_t>(colors[i][0]), static_cast<uint8_t>(colors[i][1]),
                       static_cast<uint8_t>(colors[i][2])}));
        w.Shape(static_cast<uint16_t>(1 + i), s);
    }
    const std::vector<ButtonPart> parts = {{1 | 8, 1, 1, Mat()}, {2, 2, 2, Mat()}, {4, 3, 3, Mat()}};
    if (form == 1)
        DefineButton1(w, 10, parts, actions.empty() ? Asm() : actions[0].second);
    else
        DefineButton2(w, 10, parts, actions);
    Place p;
    p.character = 10;
    p.hasMatrix = true;
    p.matrix = Mat::Move(0, 0);
    w.PlaceObject2(p);
    w.ShowFrame();
    return w.File();
}

TEST(SwfButtons, PressReleaseAndRollsRunTheirActionsAndShowTheirStates)
{
    Recorder r;
    ASSERT_TRUE(Load(r.player, ButtonMovie(2, {{4, Asm().GetUrl("FSCommand:clicked", "1")},
                                               {8, Asm().GetUrl("FSCommand:released", "")},
                                               {1, Asm().GetUrl("FSCommand:over", "")},
                                               {2, Asm().GetUrl("FSCommand:out", "")}})));
    EXPECT_TRUE(Near(Draw(r.player).At(40, 40), kRed));
    r.player.MouseMove(5, 5, false);
    EXPECT_TRUE(r.commands.empty());
    r.player.MouseMove(40, 40, false);
    EXPECT_TRUE(Near(Draw(r.player).At(40, 40), kGreen));
    r.player.MouseDown(40, 40);
    EXPECT_TRUE(Near(Draw(r.player).At(40, 40), kBlue));
    r.player.MouseUp(40, 40);
    EXPECT_TRUE(Near(Draw(r.player).At(40, 40), kGreen));
    r.player.MouseMove(80, 80, false);
    EXPECT_TRUE(Near(Draw(r.player).At(40, 40), kRed));
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"over", ""}, {"clicked", "1"}, {"released", ""}, {"out", ""}};
    EXPECT_EQ(r.commands, expected);
}

TEST(SwfButtons, TheMouseFollowsTheDrawnSizeAndDragsKeepThePress)
{
    Recorder r;
    ASSERT_TRUE(Load(r.player, ButtonMovie(2, {{4, Asm().GetUrl("FSCommand:press", "")},
                                               {8, Asm().GetUrl("FSCommand:release", "")}})));
    // Drawn at twice the stage size, the button covers (40..120).
    Draw(r.player, 200, 200);
    r.player.MouseDown(30, 30);
    EXPECT_TRUE(r.commands.empty());
    r.player.MouseUp(30, 30);
    r.player.MouseDown(100, 100);
    ASSERT_EQ(r.commands.size(), 1u);
    // Dragged out and back in with the button held, then released on it.
    r.player.MouseMove(190, 190, true);
    EXPECT_TRUE(Near(Draw(r.player, 200, 200).At(80, 80), kRed));
    r.player.MouseMove(90, 90, true);
    EXPECT_TRUE(Near(Draw(r.player, 200, 200).At(80, 80), kBlue));
    r.player.MouseUp(90, 90);
    ASSERT_EQ(r.commands.size(), 2u);
    EXPECT_EQ(r.commands[1].first, "release");
    // Released away from it: no release action.
    r.player.MouseDown(100, 100);
    r.player.MouseMove(5, 5, true);
    r.player.MouseUp(5, 5);
    EXPECT_EQ(r.commands.size(), 3u);
}

TEST(SwfButtons, TheFirstButtonFormActsOnRelease)
{
    Recorder r;
    ASSERT_TRUE(Load(r.player, ButtonMovie(1, {{8, Asm().GetUrl("FSCommand:clicked", "1")}})));
    r.player.MouseDown(40, 40);
    EXPECT_TRUE(r.commands.empty());
    r.player.MouseUp(40, 40);
    ASSERT_EQ(r.commands.size(), 1u);
    EXPECT_EQ(r.commands[0].first, "clicked");
}

} // namespace
