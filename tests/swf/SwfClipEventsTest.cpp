// Clips as buttons and the events of clips in their order: clip events of
// the placement, handlers assigned by scripts, and unload when a clip goes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/swf/SwfScriptSupport.h"

using namespace swftest;
using Lines = std::vector<std::string>;

namespace {

// EventCode assembles action text into code; Say wraps its text in quotes as is and traces it, so
// that text must hold no double quote.
Asm EventCode(const std::string& text) { return Assembler::Build(text); }
Asm Say(const std::string& text) { return EventCode("push \"" + text + "\"; trace"); }

// The mouse moved, pressed and released over a clip covering (20..60,
// 20..60) pixels and away from it, in the order the tests expect.
void Handle(swf::Player& p)
{
    // (40, 40) lies inside the 20..60 box and (90, 90) outside it; a true third argument means the
    // button is held during the move.
    p.MouseMove(40, 40, false); // over it
    p.MouseDown(40, 40);
    p.MouseMove(90, 90, true); // dragged off
    p.MouseMove(40, 40, true); // and back
    p.MouseUp(40, 40);
    p.MouseMove(90, 90, false); // off
    // The second round presses again but lets go outside, so it ends with releaseOutside, not
    // release.
    p.MouseMove(40, 40, false);
    p.MouseDown(40, 40);
    p.MouseMove(90, 90, true);
    p.MouseUp(90, 90); // released outside
}

// One button event for each of Handle's ten calls, in the same order: over, press, off while held,
// back while held, release, off, over, press, off while held, release outside.
const Lines kHandled = {"rollOver", "press", "dragOut", "dragOver", "release", "rollOut", "rollOver", "press",
                        "dragOut", "releaseOutside"};

TEST(SwfClipEvents, EveryClipEventOfAPlacementRunsInItsOrder)
{
    // Sprite 5 holds a red box (20..60); frame 2 of the main timeline
    // removes it.
    MovieWriter w(100, 100, 10, 8);
    ShapeBuilder s;
    // Coordinates are in twips, at 20 to a pixel: 400..1200 twips is the 20..60 pixel box that
    // Handle aims at.
    s.Box(400, 400, 1200, 1200, s.Solid({255, 0, 0}));
    w.ShapeWithBounds(1, s, 400, 400, 1200, 1200);
    MovieWriter inner(100, 100);
    inner.PlaceNew(1, 1);
    DoAction(inner, Say("c frame"));
    inner.ShowFrame();
    w.Sprite(5, inner);
    // Each event flag is paired with the word its handler traces, so the traces show which handler
    // ran and in what order.
    const std::vector<std::pair<uint32_t, const char*>> events = {
        {0x40000, "construct"}, {0x200, "initialize"}, {0x1, "load"},         {0x4, "unload"},
        {0x8, "mouseMove"},     {0x10, "mouseDown"},   {0x20, "mouseUp"},     {0x400, "press"},
        {0x800, "release"},     {0x1000, "releaseOutside"}, {0x2000, "rollOver"}, {0x4000, "rollOut"},
        {0x8000, "dragOver"},   {0x10000, "dragOut"},  {0x40, "keyDown"},     {0x80, "keyUp"},
        {0x100, "data"}};
    std::vector<std::pair<uint32_t, Asm>> handlers;
    for (const auto& e : events)
        handlers.emplace_back(e.first, Say(e.second));
    PlaceWithHandlers(w, 5, 1, "c", handlers);
    // The stop holds the main timeline on frame 1, so frame 2, which removes the clip, is reached
    // only through GotoFrame below.
    DoAction(w, EventCode("stop"));
    w.ShowFrame();
    w.Remove(1);
    DoAction(w, Say("root frame 2"));
    w.ShowFrame();

    TraceRecorder r;
    ASSERT_TRUE(Load(r.player, w.File()));
    // Loading runs only construct, initialize and load, then the sprite's frame script; the mouse,
    // key and data handlers wait for their events.
    EXPECT_EQ(r.traces, (Lines{"construct", "initialize", "load", "c frame"}));
    r.traces.clear();
    // Drawing first makes a bitmap pixel a stage pixel, so Handle's coordinates land on the box.
    Draw(r.player);
    Handle(r.player);
    // Each mouse event reaches every clip first; the button events follow.
    const Lines expected = {"mouseMove", "rollOver", "mouseDown", "press",    "mouseMove", "dragOut",
                            "mouseMove", "dragOver", "mouseUp",   "release",  "mouseMove", "rollOut",
                            "mouseMove", "rollOver", "mouseDown", "press",    "mouseMove", "dragOut",
                            "mouseUp",   "releaseOutside"};
    // Each of Handle's ten calls gives a general mouse event followed by its button event, which
    // makes twenty lines; a move that changes nothing for the button would give only mouseMove.
    EXPECT_EQ(r.traces, expected);
    r.traces.clear();
    // Index 1 is the second frame, as the "root frame 2" trace shows; the clip's unload runs
    // before that frame's script.
    r.player.GotoFrame(1);
    EXPECT_EQ(r.traces, (Lines{"unload", "root frame 2"}));
}

// A clip "b" drawn by script over (20..60) with every handler assigned.
std::string ScriptedClip(const std::string& more = "")
{
    // This makes clip "b" at depth 1, keeps it in register 1, and fills a square from (20, 20) to
    // (60, 60) in pixels, so Handle's points hit or miss it just as with the placed sprite.
    std::string s = R"(
        push 1, "b", 2, "_root"; getVariable; push "createEmptyMovieClip"; callMethod; store 1; pop
        push 100, 0xFF0000, 2; push r:1; push "beginFill"; callMethod; pop
        push 20, 20, 2; push r:1; push "moveTo"; callMethod; pop
        push 20, 60, 2; push r:1; push "lineTo"; callMethod; pop
        push 60, 60, 2; push r:1; push "lineTo"; callMethod; pop
        push 60, 20, 2; push r:1; push "lineTo"; callMethod; pop
        push 0; push r:1; push "endFill"; callMethod; pop
    )";
    // Eleven handlers, none for mouseMove, mouseDown or mouseUp, so Handle makes only the button
    // events trace.
    for (const char* name : {"onPress", "onRelease", "onReleaseOutside", "onRollOver", "onRollOut", "onDragOver",
                             "onDragOut", "onUnload", "onKeyDown", "onKeyUp", "onData"}) {
        // Each trace text is the name without "on" and with its first letter lowered:
        // "onReleaseOutside" becomes "releaseOutside", as tolower('R') followed by
        // "eleaseOutside".
        s += "push r:1; push \"" + std::string(name) + "\"\nfunction () { push \"" +
             char(std::tolower(name[2])) + std::string(name + 3) + "\"; trace }\nsetMember\n";
    }
    // Extra script comes after the handlers, so it can still use register 1 as b and change the
    // handlers.
    return s + more;
}

TEST(SwfClipEvents, HandlersAssignedByScriptMakeAClipAButton)
{
    TraceRecorder r;
    ASSERT_TRUE(Load(r.player, ScriptFile(ScriptedClip())));
    Draw(r.player);
    Handle(r.player);
    EXPECT_EQ(r.traces, kHandled);
    r.traces.clear();
    // Handle ended with the mouse up at (90, 90); a further move outside changes no button state
    // and traces nothing.
    r.player.MouseMove(5, 5, false);
    EXPECT_TRUE(r.traces.empty());
}

TEST(SwfClipEvents, ARemovedClipRunsItsUnloadHandler)
{
    TraceRecorder r;
    ASSERT_TRUE(Load(r.player, ScriptFile(ScriptedClip(R"(
        push 0; push "b"; getVariable; push "removeMovieClip"; callMethod; pop
        push "after"; trace
    )"))));
    // The handler runs once the frame's script is through.
    EXPECT_EQ(r.traces, (Lines{"after", "unload"}));
    Draw(r.player);
    // Once b is removed, a press over where it was reaches no handler, so the traces stay as they
    // were.
    r.player.MouseMove(40, 40, false);
    r.player.MouseDown(40, 40);
    EXPECT_EQ(r.traces, (Lines{"after", "unload"}));
}

TEST(SwfClipEvents, ADisabledClipOrOneWithoutHandlersTakesNoMouse)
{
    // One case turns the clip off; the other deletes the seven mouse handlers but keeps onUnload,
    // onKeyDown, onKeyUp and onData. Either way Handle must trace nothing.
    const std::string cases[] = {
        R"(push r:1; push "enabled", false; setMember)",
        R"(push r:1; push "onPress"; delete; pop
           push r:1; push "onRelease"; delete; pop
           push r:1; push "onReleaseOutside"; delete; pop
           push r:1; push "onRollOver"; delete; pop
           push r:1; push "onRollOut"; delete; pop
           push r:1; push "onDragOver"; delete; pop
           push r:1; push "onDragOut"; delete; pop)",
    };
    for (const std::string& c : cases) {
        TraceRecorder r;
        ASSERT_TRUE(Load(r.player, ScriptFile(ScriptedClip(c))));
        Draw(r.player);
        Handle(r.player);
        EXPECT_TRUE(r.traces.empty()) << c;
    }
}

TEST(SwfClipEvents, AHitAreaClipTakesTheMouseForIt)
{
    // The hit area: a clip "h" drawn over (70..90) only.
    TraceRecorder r;
    // The script draws h at depth 2 over (70..90) and sets it as b's hitArea, so b takes the mouse
    // only where h is drawn.
    ASSERT_TRUE(Load(r.player, ScriptFile(ScriptedClip(R"(
        push 2, "h", 2, "_root"; getVariable; push "createEmptyMovieClip"; callMethod; store 2; pop
        push 100, 0x00FF00, 2; push r:2; push "beginFill"; callMethod; pop
        push 70, 70, 2; push r:2; push "moveTo"; callMethod; pop
        push 70, 90, 2; push r:2; push "lineTo"; callMethod; pop
        push 90, 90, 2; push r:2; push "lineTo"; callMethod; pop
        push 90, 70, 2; push r:2; push "lineTo"; callMethod; pop
        push r:1; push "hitArea"; push r:2; setMember
    )"))));
    Draw(r.player);
    r.player.MouseMove(40, 40, false);
    r.player.MouseDown(40, 40);
    r.player.MouseUp(40, 40);
    // (40, 40) is inside b's own square but outside h, so b does not respond there.
    EXPECT_TRUE(r.traces.empty());
    r.player.MouseMove(80, 80, false);
    r.player.MouseDown(80, 80);
    EXPECT_EQ(r.traces, (Lines{"rollOver", "press"}));
}

} // namespace

namespace {

TEST(SwfClipEvents, AClipButtonShowsItsStateFrames)
{
    // Sprite 5's frames "_up", "_over" and "_down" show a red, a green and
    // a blue box over (20..60).
    MovieWriter w(100, 100, 10, 8);
    const swftest::Color colors[3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    for (int i = 0; i < 3; ++i) {
        ShapeBuilder s;
        s.Box(400, 400, 1200, 1200, s.Solid(colors[i]));
        w.ShapeWithBounds(static_cast<uint16_t>(1 + i), s, 400, 400, 1200, 1200);
    }
    MovieWriter inner(100, 100);
    const char* labels[3] = {"_up", "_over", "_down"};
    // Each frame swaps the shape at depth 1 (shapes 1, 2, 3 are red, green and blue) and labels
    // the frame with its state name.
    for (int i = 0; i < 3; ++i) {
        if (i > 0)
            inner.Remove(1);
        inner.PlaceNew(1 + i, 1);
        inner.Label(labels[i]);
        // Stopping on "_up" keeps the clip there until the mouse moves it to another state frame.
        if (i == 0)
            DoAction(inner, EventCode("stop"));
        inner.ShowFrame();
    }
    w.Sprite(5, inner);
    Place p;
    p.character = 5;
    p.name = "c";
    w.PlaceObject2(p);
    // Giving c a handler makes it a button, so its state frames follow the mouse.
    DoAction(w, EventCode(R"(push "c"; getVariable; push "onRelease"
        function () { push "released"; trace }
        setMember)"));
    w.ShowFrame();

    TraceRecorder r;
    ASSERT_TRUE(Load(r.player, w.File()));
    EXPECT_TRUE(Near(Draw(r.player).At(40, 40), kRed));
    r.player.MouseMove(40, 40, false);
    EXPECT_TRUE(Near(Draw(r.player).At(40, 40), kGreen));
    r.player.MouseDown(40, 40);
    EXPECT_TRUE(Near(Draw(r.player).At(40, 40), kBlue));
    r.player.MouseUp(40, 40);
    EXPECT_TRUE(Near(Draw(r.player).At(40, 40), kGreen));
    r.player.MouseMove(90, 90, false);
    // Moving off goes back to "_up"; only the press and release at (40, 40) ran onRelease, once.
    EXPECT_TRUE(Near(Draw(r.player).At(40, 40), kRed));
    EXPECT_EQ(r.traces, (Lines{"released"}));
}

} // namespace

namespace {

TEST(SwfClipEvents, APlacedSymbolTakesItsRegisteredClassAfterItsParentsScript)
{
    // Symbol 5, exported as "item", registers class Item in its init
    // actions; the main timeline places it as "c" and calls its method, in
    // that frame (where c has no class yet) and in the next.
    MovieWriter w(100, 100, 10, 8);
    MovieWriter inner(100, 100);
    DoAction(inner, Say("c frame"));
    inner.ShowFrame();
    w.Sprite(5, inner);
    Export(w, 5, "item");
    // The init action puts Item on _global, adds hello to its prototype and registers Item for
    // "item"; each of them traces this._name.
    DoInitAction(w, 5, EventCode(R"(
        push "_global"; getVariable; push "Item"
        function () { push "ctor "; push "this"; getVariable; push "_name"; getMember; add2; trace }
        setMember
        push "Item"; getVariable; push "prototype"; getMember; push "hello"
        function () { push "hello "; push "this"; getVariable; push "_name"; getMember; add2; trace }
        setMember
        push "Item"; getVariable; push "item", 2, "Object"; getVariable; push "registerClass"; callMethod; pop
    )"));
    // The placement's construct, initialize and load events show where the constructor "ctor c"
    // falls among them.
    PlaceWithHandlers(w, 5, 1, "c", {{0x40000, Say("construct")}, {0x200, Say("initialize")}, {0x1, Say("load")}});
    const Asm hello = EventCode(R"(push 0; push "c"; getVariable; push "hello"; callMethod; pop)");
    // In frame 1, c has no class yet, so this call traces nothing.
    DoAction(w, hello);
    w.ShowFrame();
    // The same call in frame 2 finds Item's hello and traces "hello c".
    DoAction(w, hello);
    DoAction(w, EventCode("stop"));
    w.ShowFrame();
    TraceRecorder r;
    ASSERT_TRUE(Load(r.player, w.File()));
    r.player.Advance(0.1);
    // The class constructor runs after construct and before initialize; only the frame 2 call
    // traced a hello.
    EXPECT_EQ(r.traces, (Lines{"construct", "ctor c", "initialize", "load", "c frame", "hello c"}));
}

} // namespace
