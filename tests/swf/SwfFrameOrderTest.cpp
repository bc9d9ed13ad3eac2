// The order of a frame's work across clips, and the play state timelines
// are left in by the commands of their scripts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/swf/SwfScriptSupport.h"

using namespace swftest;
using Lines = std::vector<std::string>;

namespace frame_order {

Asm Code(const std::string& text) { return Assembler::Build(text); }
Asm Say(const std::string& text) { return Code("push \"" + text + "\"; trace"); }
// Traces the name of the clip running it and `what`.
Asm SayName(const std::string& what)
{
    return Code("push \"this\"; getVariable; push \"_name\"; getMember; push \" " + what + "\"; add2; trace");
}

std::vector<std::pair<uint32_t, Asm>> Events(const std::string& name)
{
    return {{0x1, Say(name + " load")}, {0x2, Say(name + " enterFrame")}, {0x4, Say(name + " unload")}};
}

// Sprite 5: two frames, each tracing "<name> frame". Sprite 6: the same,
// holding sprite 5 as "k". The main timeline places 5 as "a" and "b" and 6
// as "p", assigns b.onEnterFrame, and removes "a" in its third frame.
Bytes OrderMovie()
{
    MovieWriter w(100, 100, 10, 8);
    MovieWriter leaf(100, 100);
    for (int f = 0; f < 2; ++f) {
        DoAction(leaf, SayName("frame"));
        leaf.ShowFrame();
    }
    w.Sprite(5, leaf);
    MovieWriter holder(100, 100);
    PlaceWithHandlers(holder, 5, 1, "k", Events("k"));
    for (int f = 0; f < 2; ++f) {
        DoAction(holder, SayName("frame"));
        holder.ShowFrame();
    }
    w.Sprite(6, holder);
    DoInitAction(w, 5, Say("init 5"));
    PlaceWithHandlers(w, 5, 1, "a", Events("a"));
    PlaceWithHandlers(w, 5, 2, "b", Events("b"));
    PlaceWithHandlers(w, 6, 3, "p", Events("p"));
    DoAction(w, Code(R"(push "root 1"; trace
        push "b"; getVariable; push "onEnterFrame"
        function () { push "b onEnterFrame"; trace }
        setMember)"));
    w.ShowFrame();
    DoAction(w, Say("root 2"));
    w.ShowFrame();
    w.Remove(1);
    DoAction(w, Code("push \"root 3\"; trace; stop"));
    w.ShowFrame();
    return w.File();
}

TEST(SwfFrameOrder, ClipsRunTheirEventsAndFramesNewestFirstAfterLoadingInPlacementOrder)
{
    // Each row: what the step traces. A clip loads and runs its first frame
    // as it appears, ahead of the frame placing it; once on the stage,
    // clips run newest first (children before parents, later siblings
    // before earlier ones, the main timeline last), every enterFrame ahead
    // of every frame action, and a clip the frame leaves out unloads
    // before the frame's actions.
    const std::vector<Lines> steps = {
        {"init 5", "a load", "a frame", "b load", "b frame", "p load", "k load", "k frame", "p frame", "root 1"},
        {"k enterFrame", "p enterFrame", "b enterFrame", "b onEnterFrame", "a enterFrame", "k frame", "p frame",
         "b frame", "a frame", "root 2"},
        {"k enterFrame", "p enterFrame", "b enterFrame", "b onEnterFrame", "a unload", "k frame", "p frame",
         "b frame", "root 3"},
        {"k enterFrame", "p enterFrame", "b enterFrame", "b onEnterFrame", "k frame", "p frame", "b frame"},
    };
    TraceRecorder r;
    ASSERT_TRUE(Load(r.player, OrderMovie()));
    for (size_t i = 0; i < steps.size(); ++i) {
        if (i > 0)
            r.player.Advance(0.1);
        EXPECT_EQ(r.traces, steps[i]) << "step " << i;
        r.traces.clear();
    }
}

} // namespace frame_order

namespace frame_order {

// Sprite 5 ("c", three frames, each tracing "c <frame>") placed on a main
// timeline of four frames, each tracing "root <frame>"; `root` and `child`
// are more actions of the first frames.
Bytes StateMovie(const std::string& root, const std::string& child)
{
    const std::string sayFrame = R"(push "_currentframe"; getVariable; add2; trace)";
    MovieWriter w(100, 100, 10, 8);
    MovieWriter inner(100, 100);
    for (int f = 0; f < 3; ++f) {
        DoAction(inner, Code("push \"c \"; " + sayFrame + (f == 0 ? "\n" + child : "")));
        inner.ShowFrame();
    }
    w.Sprite(5, inner);
    Place p;
    p.character = 5;
    p.name = "c";
    w.PlaceObject2(p);
    for (int f = 0; f < 4; ++f) {
        DoAction(w, Code("push \"root \"; " + sayFrame + (f == 0 ? "\n" + root : "")));
        w.ShowFrame();
    }
    return w.File();
}

TEST(SwfFrameOrder, PlayStateAndFrameFollowTheCommandsOfScriptsAndHost)
{
    const std::string onC = R"(push 0; push "c"; getVariable; push ")";
    struct Case {
        const char* what;
        std::string root, child;
        bool startsLikeTheGame; // GotoFrame(0) and Play right after Load
        Lines traces;           // over the load and two frames
        bool playing;
        int frame;
    } cases[] = {
        {"the movie stops itself in its first frame", "stop", "", true,
         {"c 1", "root 1", "c 2", "c 3"}, false, 0},
        {"the movie plays on", "", "", true, {"c 1", "root 1", "c 2", "root 2", "c 3", "root 3"}, true, 2},
        {"a clip stops itself", "", "stop", false, {"c 1", "root 1", "root 2", "root 3"}, true, 2},
        {"the parent plays a clip that stopped itself", onC + R"(play"; callMethod; pop)", "stop", false,
         {"c 1", "root 1", "c 2", "root 2", "c 3", "root 3"}, true, 2},
        {"the parent stops a clip", onC + R"(stop"; callMethod; pop)", "", false,
         {"c 1", "root 1", "root 2", "root 3"}, true, 2},
        {"the parent sends a clip to a frame", R"(push 3, 1, "c"; getVariable; push "gotoAndStop"; callMethod; pop)",
         "", false, {"c 1", "root 1", "c 3", "root 2", "root 3"}, true, 2},
        {"the movie goes to a frame and stops", R"(push 3, 1, "_root"; getVariable; push "gotoAndStop"; callMethod; pop)",
         "", false, {"c 1", "root 1", "root 3", "c 2", "c 3"}, false, 2},
        {"a handler sends the movie on", R"(push "c"; getVariable; push "onEnterFrame"
            function () { push 4, 1, "_root"; getVariable; push "gotoAndStop"; callMethod; pop }
            setMember)",
         "", false, {"c 1", "root 1", "c 2", "root 4", "c 3"}, false, 3},
        {"a handler plays the movie from an earlier frame", R"(stop
            push "c"; getVariable; push "onEnterFrame"
            function () { push 2, 1, "_root"; getVariable; push "gotoAndPlay"; callMethod; pop
                          push "c"; getVariable; push "onEnterFrame"; delete; pop }
            setMember)",
         "", false, {"c 1", "root 1", "c 2", "root 2", "c 3", "root 3"}, true, 2},
    };
    for (const Case& c : cases) {
        TraceRecorder r;
        ASSERT_TRUE(Load(r.player, StateMovie(c.root, c.child))) << c.what;
        if (c.startsLikeTheGame) {
            r.player.GotoFrame(0);
            r.player.Play();
        }
        r.player.Advance(0.1);
        r.player.Advance(0.1);
        EXPECT_EQ(r.traces, c.traces) << c.what;
        EXPECT_EQ(r.player.IsPlaying(), c.playing) << c.what;
        EXPECT_EQ(r.player.CurrentFrame(), c.frame) << c.what;
    }
}

} // namespace frame_order
