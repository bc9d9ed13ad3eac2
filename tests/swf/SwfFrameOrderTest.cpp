// The order of a frame's work across clips, and the play state timelines
// are left in by the commands of their scripts.
#include <gtest/gtest.h>

#include <functional>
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
    // Each row: what the step traces. The clips a frame places load and
    // run their first frame in the order they were placed, once the
    // actions of the frame placing them ran; once on the stage,
    // clips run newest first (children before parents, later siblings
    // before earlier ones, the main timeline last), every enterFrame ahead
    // of every frame action, and a clip the frame leaves out unloads
    // before the frame's actions.
    const std::vector<Lines> steps = {
        {"init 5", "root 1", "a load", "a frame", "b load", "b frame", "p load", "p frame", "k load", "k frame"},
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
         {"root 1", "c 1", "c 2", "c 3"}, false, 0},
        {"the movie plays on", "", "", true, {"root 1", "c 1", "c 2", "root 2", "c 3", "root 3"}, true, 2},
        {"a clip stops itself", "", "stop", false, {"root 1", "c 1", "root 2", "root 3"}, true, 2},
        // The clip's first frame runs after the parent's call: its stop stands.
        {"the parent plays a clip that then stops itself", onC + R"(play"; callMethod; pop)", "stop", false,
         {"root 1", "c 1", "root 2", "root 3"}, true, 2},
        {"the parent stops a clip", onC + R"(stop"; callMethod; pop)", "", false,
         {"root 1", "c 1", "root 2", "root 3"}, true, 2},
        // The clip runs its first frame's actions, there already, then those of frame 3.
        {"the parent sends a clip to a frame", R"(push 3, 1, "c"; getVariable; push "gotoAndStop"; callMethod; pop)",
         "", false, {"root 1", "c 3", "c 3", "root 2", "root 3"}, true, 2},
        {"the movie goes to a frame and stops", R"(push 3, 1, "_root"; getVariable; push "gotoAndStop"; callMethod; pop)",
         "", false, {"root 1", "c 1", "root 3", "c 2", "c 3"}, false, 2},
        {"a handler sends the movie on", R"(push "c"; getVariable; push "onEnterFrame"
            function () { push 4, 1, "_root"; getVariable; push "gotoAndStop"; callMethod; pop }
            setMember)",
         "", false, {"root 1", "c 1", "c 2", "root 4", "c 3"}, false, 3},
        {"a handler plays the movie from an earlier frame", R"(stop
            push "c"; getVariable; push "onEnterFrame"
            function () { push 2, 1, "_root"; getVariable; push "gotoAndPlay"; callMethod; pop
                          push "c"; getVariable; push "onEnterFrame"; delete; pop }
            setMember)",
         "", false, {"root 1", "c 1", "c 2", "root 2", "c 3", "root 3"}, true, 2},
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

namespace frame_order {

// Sprite 5: two frames tracing "<name> frame 1" (then `firstFrame`) and
// "<name> frame 2". Sprite 6: one still frame. The main timeline's first
// frame places sprite 5 as "mc" and sprite 6 as "a", with load and unload
// events, and runs `root`; its second frame does `second`, traces "root 2"
// and stops.
Bytes PlacingMovie(const std::string& firstFrame, const std::string& root,
                   const std::function<void(MovieWriter&)>& second = [](MovieWriter&) {})
{
    MovieWriter w(100, 100, 10, 8);
    MovieWriter leaf(100, 100);
    DoAction(leaf, Code(R"(push "this"; getVariable; push "_name"; getMember; push " frame 1"; add2; trace
        )" + firstFrame));
    leaf.ShowFrame();
    DoAction(leaf, SayName("frame 2"));
    leaf.ShowFrame();
    w.Sprite(5, leaf);
    MovieWriter still(100, 100);
    still.ShowFrame();
    w.Sprite(6, still);
    PlaceWithHandlers(w, 5, 1, "mc", {{0x1, Say("mc load")}});
    PlaceWithHandlers(w, 6, 2, "a", {{0x1, Say("a load")}, {0x4, Say("a unload")}});
    DoAction(w, Code(root));
    w.ShowFrame();
    second(w);
    DoAction(w, Code(R"(push "root 2"; trace; stop)"));
    w.ShowFrame();
    return w.File();
}

TEST(SwfFrameOrder, AFramesActionsRunBeforeTheClipsItPlacesOrReplaces)
{
    const std::string onMc = R"(push "mc"; getVariable; )";
    // Sprite 6 placed again at a's depth, as "b", loading.
    const auto placeB = [](MovieWriter& w) { PlaceWithHandlers(w, 6, 2, "b", {{0x1, Say("b load")}}); };
    const Lines placed{"mc load", "mc frame 1", "a load"};
    const struct {
        const char* name;
        Bytes movie;
        Lines expected; // over the load and one frame
    } cases[] = {
        {"the parent sends a placed clip on, which then stops itself",
         PlacingMovie("stop", R"(push "root 1"; trace
             push 2, 1; )" + onMc + R"(push "gotoAndPlay"; callMethod; pop)"),
         {"root 1", "mc load", "mc frame 1", "mc frame 2", "a load", "root 2"}},
        {"the parent finds a placed clip before it runs a frame",
         PlacingMovie(R"(push "this"; getVariable; push "v", "set"; setMember)",
                      onMc + R"(typeof; trace
                      )" + onMc + R"(push "v"; getMember; trace)"),
         {"movieclip", "undefined", "mc load", "mc frame 1", "a load", "mc frame 2", "root 2"}},
        {"a frame replaces a clip", PlacingMovie("stop", "", placeB),
         {"mc load", "mc frame 1", "a load", "root 2", "a unload", "b load"}},
        {"a frame removes a clip and places another at its depth",
         PlacingMovie("stop", "", [&](MovieWriter& w) {
             w.Remove(2);
             placeB(w);
         }),
         {"mc load", "mc frame 1", "a load", "root 2", "a unload", "b load"}},
        // What a frame only removes unloads before the frame's actions.
        {"a frame removes a clip", PlacingMovie("stop", "", [](MovieWriter& w) { w.Remove(2); }),
         {"mc load", "mc frame 1", "a load", "a unload", "root 2"}},
    };
    for (const auto& c : cases) {
        TraceRecorder r;
        ASSERT_TRUE(Load(r.player, c.movie)) << c.name;
        r.player.Advance(0.1);
        EXPECT_EQ(r.traces, c.expected) << c.name;
    }
}

} // namespace frame_order
