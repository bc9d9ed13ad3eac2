// Named button instances as script values: their properties and the
// handlers scripts assign them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/swf/SwfScriptSupport.h"

using namespace swftest;
using Lines = std::vector<std::string>;

namespace {

std::string Member(const std::string& name) { return Var("btn") + "push \"" + name + "\"\ngetMember\ntrace\n"; }

TEST(SwfButtonValues, ANamedButtonAnswersItsProperties)
{
    const struct {
        std::string script;
        std::string expected;
    } cases[] = {
        {Var("btn") + "typeof\ntrace\n", "object"},
        {Var("btn") + "trace\n", "_level0.btn"},
        {Member("_x"), "0"},
        {Member("_y"), "0"},
        {Member("_width"), "40"},
        {Member("_height"), "40"},
        {Member("_alpha"), "100"},
        {Member("_visible"), "true"},
        {Member("_name"), "btn"},
        {Member("_parent"), "_level0"},
        {Member("_target"), "/btn"},
        {Member("_url"), ""},
        {Member("enabled"), "true"},
        {Member("useHandCursor"), "true"},
        {Var("btn") + Var("Button") + "instanceOf\ntrace\n", "true"},
        {"push \"btn\"; getVariable; push \"_x\", 15; setMember\n" + Member("_x"), "15"},
        {"push \"btn\"; getVariable; push \"_width\", 80; setMember\n" + Member("_xscale"), "200"},
        {"push \"btn\"; getVariable; push \"_alpha\", 50; setMember\n" + Member("_alpha"), "50"},
        {"push \"btn\"; getVariable; push \"_name\", \"b2\"; setMember\npush \"b2\"; getVariable; push \"_name\"; "
         "getMember; trace\n",
         "b2"},
    };
    for (const auto& c : cases) {
        TraceRecorder r;
        ASSERT_TRUE(Load(r.player, NamedButtonMovie(c.script)));
        EXPECT_EQ(r.traces, (Lines{c.expected})) << c.script;
    }
}

TEST(SwfButtonValues, HandlersRunOnTheirTransitionsUnlessDisabled)
{
    std::string handlers;
    for (const char* name : {"onPress", "onRelease", "onRollOver", "onRollOut", "onReleaseOutside", "onDragOut",
                             "onDragOver"})
        handlers += "push \"btn\"; getVariable; push \"" + std::string(name) + "\"\nfunction () { push \"" + name +
                    "\"; trace }\nsetMember\n";
    TraceRecorder r;
    ASSERT_TRUE(Load(r.player, NamedButtonMovie(handlers)));
    Draw(r.player);
    r.player.MouseMove(40, 40, false);
    r.player.MouseDown(40, 40);
    r.player.MouseMove(90, 90, true);
    r.player.MouseMove(40, 40, true);
    r.player.MouseUp(40, 40);
    r.player.MouseMove(90, 90, false);
    EXPECT_EQ(r.traces, (Lines{"onRollOver", "onPress", "onDragOut", "onDragOver", "onRelease", "onRollOut"}));

    TraceRecorder off;
    ASSERT_TRUE(Load(off.player, NamedButtonMovie(handlers + "push \"btn\"; getVariable; push \"enabled\", false; setMember")));
    Draw(off.player);
    off.player.MouseMove(40, 40, false);
    off.player.MouseDown(40, 40);
    off.player.MouseUp(40, 40);
    EXPECT_TRUE(off.traces.empty());
}

TEST(SwfButtonValues, AButtonThatIsGoneReadsAsUndefined)
{
    TraceRecorder r;
    ASSERT_TRUE(Load(r.player, NamedButtonMovie(R"(push "saved"; push "btn"; getVariable; setVariable)",
                                                 R"(push "saved"; getVariable; push "_x"; getMember; typeof; trace
                                                    push "btn"; getVariable; typeof; trace)")));
    r.player.GotoFrame(1);
    EXPECT_EQ(r.traces, (Lines{"undefined", "undefined"}));
}

} // namespace

namespace {

// A green clip "c" over the whole stage at script depth 1, above the button.
const std::string kClipOver = R"(
    push 1, "c", 2, "_root"; getVariable; push "createEmptyMovieClip"; callMethod; store 1; pop
    push 100, 0x00FF00, 2; push r:1; push "beginFill"; callMethod; pop
    push 0, 0, 2; push r:1; push "moveTo"; callMethod; pop
    push 0, 100, 2; push r:1; push "lineTo"; callMethod; pop
    push 100, 100, 2; push r:1; push "lineTo"; callMethod; pop
    push 100, 0, 2; push r:1; push "lineTo"; callMethod; pop
)";

TEST(SwfButtonValues, SwapDepthsMovesAButtonAsItMovesAClip)
{
    const struct {
        const char* name;
        std::string swap;
        const char* buttonDepth;
        bool buttonOnTop;
    } cases[] = {
        {"button to a free depth", "push 5, 1; push \"btn\"; getVariable; push \"swapDepths\"; callMethod; pop", "5",
         true},
        {"button with a clip", "push \"c\"; getVariable; push 1; push \"btn\"; getVariable; push \"swapDepths\"; "
                               "callMethod; pop",
         "1", true},
        {"clip with a button", "push \"btn\"; getVariable; push 1; push \"c\"; getVariable; push \"swapDepths\"; "
                               "callMethod; pop",
         "1", true},
        {"button to its own depth", "push -16383, 1; push \"btn\"; getVariable; push \"swapDepths\"; callMethod; pop",
         "-16383", false},
    };
    for (const auto& c : cases) {
        TraceRecorder r;
        ASSERT_TRUE(Load(r.player, NamedButtonMovie(kClipOver + c.swap + R"(
            push 0; push "btn"; getVariable; push "getDepth"; callMethod; trace
            push "btn"; getVariable; push "_width"; getMember; trace)")))
            << c.name;
        // The button stays the same live value at its new depth.
        EXPECT_EQ(r.traces, (Lines{c.buttonDepth, "40"})) << c.name;
        EXPECT_TRUE(Near(Draw(r.player).At(40, 40), c.buttonOnTop ? kRed : kGreen)) << c.name;
    }
}

TEST(SwfButtonValues, SwapDepthsWithAClipElsewhereChangesNothing)
{
    // "o" lives inside "c", not beside the button.
    TraceRecorder r;
    ASSERT_TRUE(Load(r.player, NamedButtonMovie(kClipOver + R"(
        push 1, "o", 2; push r:1; push "createEmptyMovieClip"; callMethod; pop
        push "c"; getVariable; push "o"; getMember; push 1; push "btn"; getVariable; push "swapDepths"; callMethod; pop
        push 0; push "btn"; getVariable; push "getDepth"; callMethod; trace)")));
    EXPECT_EQ(r.traces, (Lines{"-16383"}));
    EXPECT_TRUE(Near(Draw(r.player).At(40, 40), kGreen));
}

} // namespace
