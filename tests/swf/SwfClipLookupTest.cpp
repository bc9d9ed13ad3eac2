// Clips and text fields that scripts hold or name by path while the display
// lists change: a clip that is gone reads as undefined, whoever still
// holds it, and one that moved or was renamed is the same clip.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/swf/SwfScriptSupport.h"

using namespace swftest;
using Lines = std::vector<std::string>;

namespace {

// Clip "box" holds clip "inner", each with a variable v; "held" and
// "heldInner" hold them.
const char* const kSetup = R"(
    push 1, "box", 2, "_root"; getVariable; push "createEmptyMovieClip"; callMethod; pop
    push 1, "inner", 2, "box"; getVariable; push "createEmptyMovieClip"; callMethod; pop
    push "box"; getVariable; push "v", "box v"; setMember
    push "box.inner"; getVariable; push "v", "inner v"; setMember
    push "held"; push "box"; getVariable; setVariable
    push "heldInner"; push "box.inner"; getVariable; setVariable
)";

// What the held clips and the paths to them read.
const char* const kReport = R"(
    push "held"; getVariable; push "v"; getMember; trace
    push "heldInner"; getVariable; push "v"; getMember; trace
    push "box.v"; getVariable; trace
    push "/box/inner:v"; getVariable; trace
    push "_root.box.inner.v"; getVariable; trace
)";

Lines Changed(const std::string& change)
{
    TraceRecorder r;
    EXPECT_TRUE(Load(r.player, ScriptFile(std::string(kSetup) + change + kReport, 8)));
    return r.traces;
}

TEST(SwfClipLookup, HeldClipsAndPathsFollowChangesToTheDisplayList)
{
    const Lines all{"box v", "inner v", "box v", "inner v", "inner v"};
    const Lines none{"undefined", "undefined", "undefined", "undefined", "undefined"};
    const Lines heldOnly{"box v", "inner v", "undefined", "undefined", "undefined"};
    const struct {
        const char* name;
        std::string change;
        Lines expected;
    } cases[] = {
        {"unchanged", "", all},
        {"removed", R"(push 0; push "box"; getVariable; push "removeMovieClip"; callMethod; pop)", none},
        {"inner removed", R"(push 0; push "box.inner"; getVariable; push "removeMovieClip"; callMethod; pop)",
         {"box v", "undefined", "box v", "undefined", "undefined"}},
        // A new clip at its depth replaces it: the new one has no variables.
        {"replaced", R"(push 1, "box", 2, "_root"; getVariable; push "createEmptyMovieClip"; callMethod; pop)", none},
        {"renamed", R"(push "box"; getVariable; push "_name", "crate"; setMember)", heldOnly},
        {"renamed by setProperty", R"(push "box", 13, "crate"; setProperty)", heldOnly},
        {"moved to a free depth", R"(push 7, 1; push "box"; getVariable; push "swapDepths"; callMethod; pop)", all},
        {"swapped with another clip", R"(
            push 2, "other", 2, "_root"; getVariable; push "createEmptyMovieClip"; callMethod; pop
            push "other"; getVariable; push 1; push "box"; getVariable; push "swapDepths"; callMethod; pop
            push "other"; getVariable; push "v"; getMember; typeof; trace)",
         {"undefined", "box v", "inner v", "box v", "inner v", "inner v"}},
        // A copy is a new clip: it has neither the variables nor the clips
        // scripts gave the original.
        {"duplicated, then removed", R"(
            push 0, "copy", 2; push "box"; getVariable; push "duplicateMovieClip"; callMethod; pop
            push 0; push "box"; getVariable; push "removeMovieClip"; callMethod; pop
            push "copy"; getVariable; typeof; trace
            push "copy.v"; getVariable; typeof; trace
            push "copy.inner"; getVariable; typeof; trace)",
         {"movieclip", "undefined", "undefined", "undefined", "undefined", "undefined", "undefined", "undefined"}},
        // The parent goes with what it holds, and the gone clips hold nothing.
        {"parent removed, set afterwards", R"(
            push 0; push "box"; getVariable; push "removeMovieClip"; callMethod; pop
            push "heldInner"; getVariable; push "v", "again"; setMember
            push "/box/inner:v", "again"; setVariable)",
         none},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Changed(c.change), c.expected) << c.name;
}

TEST(SwfClipLookup, UnloadHandlersSeeTheirOwnClipButNoOtherGoneOne)
{
    // box's handler runs once the frame's script is through; it removes
    // another clip and reads both by what held them and by path. Only box,
    // kept for its handler, is still there, off the stage.
    const Lines traces = Changed(R"(
        push 3, "other", 2, "_root"; getVariable; push "createEmptyMovieClip"; callMethod; pop
        push "heldOther"; push "other"; getVariable; setVariable
        push "box"; getVariable; push "onUnload"
        function () {
            push "unload"; trace
            push 0; push "heldOther"; getVariable; push "removeMovieClip"; callMethod; pop
            push "heldOther"; getVariable; push "_name"; getMember; trace
            push "other"; getVariable; typeof; trace
            push "held"; getVariable; push "v"; getMember; trace
            push "/box/inner:v"; getVariable; trace
            push "this"; getVariable; push "v"; getMember; trace
        }
        setMember
        push 0; push "box"; getVariable; push "removeMovieClip"; callMethod; pop)");
    EXPECT_EQ(traces, (Lines{"undefined", "undefined", "undefined", "undefined", "undefined", "unload", "undefined",
                             "undefined", "box v", "undefined", "box v"}));
}

// Traces the clip running it as "<_name> <_target> <path> <v>".
const char* const kWhoUnloads = R"(
    push "this"; getVariable; push "_name"; getMember
    push " "; add2; push "this"; getVariable; push "_target"; getMember; add2
    push " "; add2; push "this"; getVariable; add2
    push " "; add2; push "this"; getVariable; push "v"; getMember; add2
    trace
)";

std::string OnUnload(const std::string& clip)
{
    return "push \"" + clip + "\"; getVariable; push \"onUnload\"\nfunction () {" + kWhoUnloads + "}\nsetMember\n";
}

// Sprite 5 (empty) placed as "a" with an unload event; the first frame
// sets a.v and a.onUnload; the second frame does `second`.
Bytes TimelineUnload(const std::function<void(MovieWriter&)>& second)
{
    MovieWriter w(100, 100, 10, 8);
    MovieWriter empty(100, 100);
    empty.ShowFrame();
    w.Sprite(5, empty);
    PlaceWithHandlers(w, 5, 1, "a", {{0x4, Assembler::Build(kWhoUnloads)}});
    DoAction(w, Assembler::Build(R"(push "a"; getVariable; push "v", "a v"; setMember
        )" + OnUnload("a")));
    w.ShowFrame();
    second(w);
    DoAction(w, Assembler::Build("stop"));
    w.ShowFrame();
    return w.File();
}

// Sprite 6, placed as "p", holds sprite 5 as "c" (with an unload event)
// in its first frame only. Sprite 7, placed as "q", sends the main
// timeline to its second frame, which removes p, on each enterFrame.
Bytes ChildThenParent()
{
    MovieWriter w(100, 100, 10, 8);
    MovieWriter empty(100, 100);
    empty.ShowFrame();
    w.Sprite(5, empty);
    MovieWriter holder(100, 100);
    PlaceWithHandlers(holder, 5, 1, "c", {{0x4, Assembler::Build(kWhoUnloads)}});
    holder.ShowFrame();
    holder.Remove(1);
    holder.ShowFrame();
    w.Sprite(6, holder);
    w.Sprite(7, empty);
    Place p;
    p.character = 6;
    p.name = "p";
    w.PlaceObject2(p);
    PlaceWithHandlers(w, 7, 2, "q",
                      {{0x2, Assembler::Build(R"(push 2, 1, "_root"; getVariable; push "gotoAndStop"; callMethod; pop)")}});
    DoAction(w, Assembler::Build("stop"));
    w.ShowFrame();
    w.Remove(1);
    w.ShowFrame();
    return w.File();
}

TEST(SwfClipLookup, UnloadHandlersRunWithTheirClip)
{
    const Lines a{"a /a _level0.a a v", "a /a _level0.a a v"};
    const struct {
        const char* name;
        Bytes movie;
        Lines expected; // over the load and one frame
    } cases[] = {
        {"a script removes a clip and the clip it holds",
         ScriptFile(std::string(kSetup) + OnUnload("box") + OnUnload("box.inner") +
                        R"(push 0; push "box"; getVariable; push "removeMovieClip"; callMethod; pop)",
                    8),
         {"box /box _level0.box box v", "inner /box/inner _level0.box.inner inner v"}},
        // p goes in the step its child went: having no handler of its own,
        // it still outlives the child's.
        {"a clip goes, then its parent", ChildThenParent(), {"c /p/c _level0.p.c undefined"}},
        {"the timeline removes a clip", TimelineUnload([](MovieWriter& w) { w.Remove(1); }), a},
        {"the timeline replaces a clip", TimelineUnload([](MovieWriter& w) {
             Place p;
             p.character = 5;
             p.name = "b";
             w.PlaceObject2(p);
         }),
         a},
    };
    for (const auto& c : cases) {
        TraceRecorder r;
        ASSERT_TRUE(Load(r.player, c.movie)) << c.name;
        r.player.Advance(0.1);
        EXPECT_EQ(r.traces, c.expected) << c.name;
    }
}

// Frame 1 places clip "a" (kept from frame 1 on); frame 2 places clip "b";
// each has an unload handler. The script on frame 3 holds both, sets their
// variables and goes back to frame 1, which rebuilds the list: "a" stays
// the same clip, "b" goes.
TEST(SwfClipLookup, SeekingBackKeepsTheClipsItPlacesAgain)
{
    MovieWriter w(100, 100, 10, 8);
    MovieWriter empty(100, 100);
    empty.ShowFrame();
    w.Sprite(5, empty);
    const auto unload = [](const std::string& text) {
        return std::vector<std::pair<uint32_t, Asm>>{{0x4, Assembler::Build("push \"" + text + "\"; trace")}};
    };
    PlaceWithHandlers(w, 5, 1, "a", unload("a unload"));
    DoAction(w, Assembler::Build(R"(
        push "a"; getVariable; push "v"; getMember; trace
        push "b"; getVariable; typeof; trace
        push "heldB"; getVariable; push "v"; getMember; trace)"));
    w.ShowFrame();
    PlaceWithHandlers(w, 5, 2, "b", unload("b unload"));
    w.ShowFrame();
    DoAction(w, Assembler::Build(R"(
        push "a"; getVariable; push "v", "a v"; setMember
        push "b"; getVariable; push "v", "b v"; setMember
        push "heldB"; push "b"; getVariable; setVariable
        push 1; gotoAndStop)"));
    w.ShowFrame();
    TraceRecorder r;
    ASSERT_TRUE(Load(r.player, w.File()));
    r.player.Advance(0.1);
    r.player.Advance(0.1);
    EXPECT_EQ(r.traces,
              (Lines{"undefined", "undefined", "undefined", "b unload", "a v", "undefined", "undefined"}));
}

TEST(SwfClipLookup, HeldTextFieldsGoWithTheirFieldOrClip)
{
    // box holds field "t" at depth 3; "f" holds its script object.
    const std::string setup = R"(
        push 10, 10, 0, 0, 3, "t", 6; push "box"; getVariable; push "createTextField"; callMethod; pop
        push "f"; push "box.t"; getVariable; setVariable
        push "f"; getVariable; push "text", "hi"; setMember
    )";
    const std::string report = R"(
        push "f"; getVariable; push "text"; getMember; trace
        push "box.t.text"; getVariable; trace
    )";
    const struct {
        const char* name;
        std::string change;
        Lines expected;
    } cases[] = {
        {"unchanged", "", {"hi", "hi"}},
        {"field removed", R"(push 0; push "f"; getVariable; push "removeTextField"; callMethod; pop)",
         {"undefined", "undefined"}},
        {"field replaced",
         R"(push 10, 10, 0, 0, 3, "t", 6; push "box"; getVariable; push "createTextField"; callMethod; pop)",
         {"undefined", ""}},
        {"clip removed", R"(push 0; push "box"; getVariable; push "removeMovieClip"; callMethod; pop)",
         {"undefined", "undefined"}},
        {"clip renamed", R"(push "box"; getVariable; push "_name", "crate"; setMember)", {"hi", "undefined"}},
    };
    for (const auto& c : cases) {
        TraceRecorder r;
        EXPECT_TRUE(Load(r.player, ScriptFile(std::string(kSetup) + setup + c.change + report, 8)));
        // The report of kSetup's clips is left out: only the field's lines.
        EXPECT_EQ(r.traces, c.expected) << c.name;
    }
}

} // namespace
