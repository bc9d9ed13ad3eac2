// Clips as scripts see them: events in their order, init actions once,
// handlers assigned by script, and clips made, attached, moved between
// depths and removed by script.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/swf/SwfScriptSupport.h"

using namespace swftest;
using Lines = std::vector<std::string>;

namespace {

Asm Code(const std::string& text) { return Assembler::Build(text); }

TEST(SwfClipScripts, EventsComeInTheirOrderAndInitActionsRunOnce)
{
    MovieWriter inner(100, 100);
    DoAction(inner, Code("push \"c frame \"; push \"_currentframe\"; getVariable; add2; trace"));
    inner.ShowFrame();
    inner.ShowFrame();
    MovieWriter w(100, 100, 10, 8);
    w.Sprite(5, inner);
    DoInitAction(w, 5, Code("push \"init\"; trace"));
    PlaceWithHandlers(w, 5, 1, "c", {{0x1, Code("push \"load\"; trace")}});
    DoAction(w, Code(R"(push "root frame "; push "_currentframe"; getVariable; add2; trace
        push "c"; getVariable; push "onEnterFrame"
        function () { push "enter"; trace }
        setMember)"));
    w.ShowFrame();
    DoAction(w, Code("push \"root frame 2\"; trace"));
    w.ShowFrame();
    TraceRecorder r;
    ASSERT_TRUE(Load(r.player, w.File()));
    // The clip loads and runs its first frame once the actions of the frame
    // placing it ran.
    EXPECT_EQ(r.traces, (Lines{"init", "root frame 1", "load", "c frame 1"}));
    r.traces.clear();
    r.player.Advance(0.1);
    // The sprite's frame 2 has no script; enterFrame handlers run before the
    // frame scripts of the step.
    EXPECT_EQ(r.traces, (Lines{"enter", "root frame 2"}));
    r.traces.clear();
    // Back on frame 1 the placement is kept and the init action is not run
    // again; the clip, made after the main timeline, runs its frame first.
    r.player.Advance(0.1);
    EXPECT_EQ(r.traces, (Lines{"enter", "c frame 1", "root frame 1"}));
}

// A symbol "item" exported for scripts; the class Item (a MovieClip) is
// registered for it.
Bytes AttachMovie(const std::string& script)
{
    MovieWriter item(100, 100);
    item.ShowFrame();
    MovieWriter w(100, 100, 10, 8);
    w.Sprite(7, item);
    Export(w, 7, "item");
    DoAction(w, Code(R"(
        push "_global"; getVariable; push "Item"
        function () { push "made "; push "this"; getVariable; push "_name"; getMember; add2; trace }
        setMember
        push "Item"; getVariable; push "MovieClip"; getVariable; extends
        push "Item"; getVariable; push "prototype"; getMember; push "describe"
        function () { push "this"; getVariable; push "label"; getMember; return }
        setMember
        push "Item"; getVariable; push "item", 2, "Object"; getVariable; push "registerClass"; callMethod; pop
    )" + script));
    w.ShowFrame();
    return w.File();
}

TEST(SwfClipScripts, ScriptsMakeMoveAndRemoveClips)
{
    const std::string script = R"(
        push "label", "first", 1; initObject; push 0, "one", "item", 4, "_root"; getVariable; push "attachMovie"; callMethod
        store 1; pop
        push 0; push r:1; push "describe"; callMethod; trace
        push r:1; push "Item"; getVariable; instanceOf; trace
        push r:1; trace
        push 0; push "_root"; getVariable; push "getNextHighestDepth"; callMethod; trace
        push 5, "box", 2, "_root"; getVariable; push "createEmptyMovieClip"; callMethod; pop
        push "box"; getVariable; typeof; trace
        push 0; push "box"; getVariable; push "getDepth"; callMethod; trace
        push 0; push "one"; getVariable; push "getDepth"; callMethod; trace
        push 1, 1; push "one"; getVariable; push "swapDepths"; callMethod; pop
        push 0; push "one"; getVariable; push "getDepth"; callMethod; trace
        push 0; push "box"; getVariable; push "getDepth"; callMethod; trace
        push 5, 1, "_root"; getVariable; push "getInstanceAtDepth"; callMethod; push "_name"; getMember; trace
        push 9, "two", 2; push "one"; getVariable; push "duplicateMovieClip"; callMethod; pop
        push "two"; getVariable; push "_name"; getMember; trace
        push 0; push "box"; getVariable; push "removeMovieClip"; callMethod; pop
        push "box"; getVariable; typeof; trace
        push 0; push "_root"; getVariable; push "getSWFVersion"; callMethod; trace
    )";
    TraceRecorder r;
    ASSERT_TRUE(Load(r.player, AttachMovie(script)));
    EXPECT_EQ(r.traces, (Lines{"made one", "first", "true", "_level0.one", "1", "movieclip", "5", "0", "1", "5", "box",
                               "two", "undefined", "8"}));
}

TEST(SwfClipScripts, AnUnknownSymbolAttachesNothingWithALogLine)
{
    TraceRecorder r;
    ASSERT_TRUE(Load(r.player, AttachMovie(R"(
        push 0, "x", "nothing", 3, "_root"; getVariable; push "attachMovie"; callMethod; typeof; trace)")));
    EXPECT_EQ(r.traces, (Lines{"undefined"}));
    EXPECT_TRUE(r.Logged("no symbol nothing to attach"));
}

} // namespace

namespace {

TEST(SwfClipScripts, ADraggedClipFollowsTheMouseWithinItsBounds)
{
    // startDrag(true, 0, 0, 80, 60); a mouse listener tells where the clip
    // is after each move, and a press stops the drag.
    TraceRecorder r;
    ASSERT_TRUE(Load(r.player, ScriptFile(R"(
        push 1, "m", 2, "_root"; getVariable; push "createEmptyMovieClip"; callMethod; pop
        push 60, 80, 0, 0, true, 5; push "m"; getVariable; push "startDrag"; callMethod; pop
        push "l", 0, "Object"; newObject; setVariable
        push "l"; getVariable; push "onMouseMove"
        function () { push "m"; getVariable; push "_x"; getMember; push ","; add2; push "m"; getVariable; push "_y"; getMember; add2; trace }
        setMember
        push "l"; getVariable; push "onMouseDown"
        function () { push 0; push "m"; getVariable; push "stopDrag"; callMethod; pop }
        setMember
        push "l"; getVariable; push 1, "Mouse"; getVariable; push "addListener"; callMethod; pop
    )")));
    Draw(r.player); // a bitmap pixel is a stage pixel
    r.player.MouseMove(40, 30, false);
    r.player.MouseMove(90, 95, false);
    r.player.MouseDown(20, 20);
    r.player.MouseMove(20, 20, false);
    EXPECT_EQ(r.traces, (Lines{"40.5,30.5", "80,60", "80,60"}));

    // Bounds that are no numbers hold the clip at 0.
    TraceRecorder s;
    ASSERT_TRUE(Load(s.player, ScriptFile(R"(
        push 1, "m", 2, "_root"; getVariable; push "createEmptyMovieClip"; callMethod; pop
        push "x", "y", "z", "w", true, 5; push "m"; getVariable; push "startDrag"; callMethod; pop
        push "m"; getVariable; push "_x"; getMember; trace
    )")));
    EXPECT_EQ(s.traces, (Lines{"0"}));
}

} // namespace

namespace {

// A setter run for one property of the init object adds many more to it:
// the copy goes on with the properties it started with.
TEST(SwfClipScripts, AnInitObjectGrownByASetterIsCopiedSafely)
{
    TraceRecorder r;
    ASSERT_TRUE(Load(r.player, ScriptFile(R"(
        push "init", "a", 1, "b", 2, 2; initObject; setVariable
        function (v) {
            push 0; store 1; pop
            top: push "init"; getVariable; push "p", r:1; add2; push r:1; setMember
            push r:1; increment; store 1; push 200; less2; if top
            push "set"; trace
        }
        function () { }
        push "a", 3, "MovieClip"; getVariable; push "prototype"; getMember; push "addProperty"; callMethod; pop
        push 1, "box", 2, "_root"; getVariable; push "createEmptyMovieClip"; callMethod; pop
        push "init"; getVariable; push 2, "copy", 3; push "box"; getVariable; push "duplicateMovieClip"; callMethod
        typeof; trace
        push "copy.b"; getVariable; trace
    )", 8)));
    EXPECT_EQ(r.traces, (Lines{"set", "movieclip", "2"}));
}

} // namespace
