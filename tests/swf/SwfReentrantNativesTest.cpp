// Natives that run the movie's code in the middle of their work (turning an
// argument into a number or text, a getter, a setter) while they hold a clip,
// a placement, a text field or a list: the code removes or changes what they
// hold, and they go on with what is still there.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/swf/SwfScriptSupport.h"

using namespace swftest;
using Lines = std::vector<std::string>;

namespace swf_reentrant_natives_test {

// "outer" holds "box" (and "box" a text field "f"); "k" removes "outer"
// when it is turned into a number (1) or into text ("n"); "j" turns "list"
// into a one-item array with new storage when it is turned into a number (1).
const char* const kSetup = R"(
    push 1, "outer", 2, "_root"; getVariable; push "createEmptyMovieClip"; callMethod; pop
    push 1, "box", 2, "outer"; getVariable; push "createEmptyMovieClip"; callMethod; pop
    push "box", "outer"; getVariable; push "box"; getMember; setVariable
    push 20, 100, 0, 0, 1, "f", 6, "box"; getVariable; push "createTextField"; callMethod; pop
    push "f", "box"; getVariable; push "f"; getMember; setVariable
    push "gone"
    function () { push 0, "outer"; getVariable; push "removeMovieClip"; callMethod; pop }
    setVariable
    push "k", 0, "Object"; newObject; setVariable
    push "k"; getVariable; push "valueOf"; function () { push 0, "gone"; callFunction; pop; push 1; return }; setMember
    push "k"; getVariable; push "toString"; function () { push 0, "gone"; callFunction; pop; push "n"; return }; setMember
    push "list", 5, 4, 3, 2, 1, 5; initArray; setVariable
    push "j", 0, "Object"; newObject; setVariable
    push "j"; getVariable; push "valueOf"
    function () {
        push "list"; getVariable; push "length", 1; setMember
        push 0, "list"; getVariable; push "sort"; callMethod; pop
        push 1; return
    }
    setMember
)";

// Turning k into a number or text calls "gone", which removes outer and, with it, box and its
// field f. A native that converts this argument thus loses the clip it is working on.
const std::string K = Var("k");
const std::string Box = Var("box");
const std::string Field = Var("f");
// Traces outer's typeof after each case. "undefined" shows that the conversion ran and removed the
// clip, and that the native returned so the script could go on.
const std::string OuterGone = Var("outer") + "typeof\ntrace\n";

std::string Call(const std::string& object, const std::string& method, const std::vector<std::string>& args)
{
    // The method's result is dropped, so the only trace comes from OuterGone.
    return CallOn(object, method, args) + "pop\n" + OuterGone;
}
std::string SetTo(const std::string& object, const std::string& name, const std::string& value)
{
    // The value is pushed unconverted; the conversion, and so the removal, happens inside
    // setMember.
    return object + S(name) + value + "setMember\n" + OuterGone;
}
// An object of the given name/value pairs, each pair a fragment pushing two values.
std::string Obj(const std::vector<std::string>& pairs)
{
    std::string s;
    for (const std::string& p : pairs)
        s += p;
    // The pair count follows the pushed pairs: two pairs end in "push 2; initObject".
    return s + N(std::to_string(pairs.size())) + "initObject\n";
}
std::string Pair(const std::string& name, const std::string& value) { return S(name) + value; }
// A one-item array, used where a native converts list items, such as the gradient colours.
std::string List(const std::string& item) { return item + N("1") + "initArray\n"; }

struct Case {
    const char* name;
    std::string script;
    Lines expected;
};

// Each case loads kSetup followed by its own script into a version 8 movie and compares the whole
// trace list.
class SwfReentrantNatives : public testing::TestWithParam<Case> {};

TEST_P(SwfReentrantNatives, GoOnSafelyWhenTheCodeTheyRunRemovesWhatTheyHold)
{
    TraceRecorder r;
    ASSERT_TRUE(Load(r.player, ScriptFile(std::string(kSetup) + GetParam().script, 8)));
    EXPECT_EQ(r.traces, GetParam().expected);
}

const Lines kGone{"undefined"};

// In each clip case k sits in an argument that the native turns into a number or text, so box is
// removed in the middle of the call. That covers positions such as a depth, a name, a frame, a
// colour, a gradient entry or a matrix field.
INSTANTIATE_TEST_SUITE_P(
    Clips, SwfReentrantNatives,
    testing::Values(
        Case{"createEmptyMovieClipDepth", Call(Box, "createEmptyMovieClip", {S("c"), K}), kGone},
        Case{"createEmptyMovieClipName", Call(Box, "createEmptyMovieClip", {K, N("2")}), kGone},
        Case{"attachMovie", Call(Box, "attachMovie", {K, S("n"), N("2")}), kGone},
        Case{"duplicateMovieClipName", Call(Box, "duplicateMovieClip", {K, N("2")}), kGone},
        Case{"duplicateMovieClipDepth", Call(Box, "duplicateMovieClip", {S("d"), K}), kGone},
        Case{"swapDepths", Call(Box, "swapDepths", {K}), kGone},
        Case{"startDrag", Call(Box, "startDrag", {"push false\n", K, N("0"), N("0"), N("0")}), kGone},
        Case{"getInstanceAtDepth", Call(Box, "getInstanceAtDepth", {K}), kGone},
        Case{"gotoAndStop", Call(Box, "gotoAndStop", {K}), kGone},
        Case{"moveTo", Call(Box, "moveTo", {K, N("0")}), kGone},
        Case{"lineTo", Call(Box, "lineTo", {K, N("0")}), kGone},
        Case{"curveTo", Call(Box, "curveTo", {K, N("0"), N("0"), N("0")}), kGone},
        Case{"lineStyle", Call(Box, "lineStyle", {K}), kGone},
        Case{"beginFill", Call(Box, "beginFill", {K}), kGone},
        Case{"beginGradientFill",
             Call(Box, "beginGradientFill",
                  {S("linear"), List(K), List(N("100")), List(N("0")),
                   Obj({Pair("matrixType", S("box")), Pair("x", N("0")), Pair("y", N("0")), Pair("w", N("10")),
                        Pair("h", N("10")), Pair("r", N("0"))})}),
             kGone},
        Case{"hitTest", Call(Box, "hitTest", {K, N("0")}), kGone},
        Case{"createTextField", Call(Box, "createTextField", {S("t"), N("2"), K, N("0"), N("10"), N("10")}), kGone},
        Case{"property", SetTo(Box, "_x", K), kGone},
        Case{"gotoFrameOfATarget", "settarget \"outer/box\"\n" + Get(Var("_root"), "k") + "gotoandstop\nsettarget \"\"\n" + OuterGone, kGone},
        Case{"cloneSprite", Box + S("copy") + K + "clonesprite\n" + OuterGone, kGone},
        Case{"colorSetRGB", "push \"c\"\n" + Box + "push 1, \"Color\"; newObject; setVariable\n" + Call(Var("c"), "setRGB", {K}),
             kGone},
        Case{"colorSetTransform",
             "push \"c\"\n" + Box + "push 1, \"Color\"; newObject; setVariable\n" +
                 Call(Var("c"), "setTransform", {Obj({Pair("ra", K)})}),
             kGone},
        Case{"transformMatrix",
             SetTo(Get(Box, "transform"), "matrix",
                   Obj({Pair("a", K), Pair("b", N("0")), Pair("c", N("0")), Pair("d", N("1")), Pair("tx", N("0")),
                        Pair("ty", N("0"))})),
             kGone},
        Case{"transformColor", SetTo(Get(Box, "transform"), "colorTransform", Obj({Pair("redMultiplier", K)})), kGone}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// The field cases use f, which lives inside box, so removing outer takes the field away while its
// setter or method is running.
INSTANTIATE_TEST_SUITE_P(
    TextFields, SwfReentrantNatives,
    testing::Values(
        Case{"text", SetTo(Field, "text", K), kGone},
        Case{"x", SetTo(Field, "_x", K), kGone},
        Case{"textColor", SetTo(Field, "textColor", K), kGone},
        Case{"setTextFormatRange", Call(Field, "setTextFormat", {K, "push 0, \"TextFormat\"; newObject\n"}), kGone},
        Case{"setTextFormat", Call(Field, "setTextFormat", {Obj({Pair("font", K)})}), kGone},
        Case{"getTextFormat", Call(Field, "getTextFormat", {K}), kGone},
        Case{"replaceText", Call(Field, "replaceText", {N("0"), N("0"), K}), kGone},
        Case{"setNewTextFormat", Call(Field, "setNewTextFormat", {Obj({Pair("font", K)})}), kGone},
        // A TextFormat's setter removes the field while a format is made from its styles.
        Case{"madeFormat",
             CallOn(Get(Var("TextFormat"), "prototype"), "addProperty",
                    {S("font"), "function () { }\n", "function () { push 0, \"gone\"; callFunction; pop }\n"}) +
                 "pop\n" + Call(Field, "getTextFormat", {}),
             kGone},
        // The field's variable reads as undefined, removing the field's clip:
        // the field's text then goes to a variable of a clip that is gone.
        Case{"boundVariable",
             SetTo(Field, "text", S("hi")) +
                 CallOn(Box, "addProperty",
                        {S("v"), "function () { push 0, \"gone\"; callFunction; pop; push undefined; return }\n",
                         "function () { }\n"}) +
                 "pop\n" + SetTo(Field, "variable", S("v")),
             Lines{"movieclip", "movieclip"}}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// j's valueOf cuts list to one item and sorts it. slice(1) still yields four items, the count from
// the original five, while splice leaves list at length 1.
INSTANTIATE_TEST_SUITE_P(
    Lists, SwfReentrantNatives,
    testing::Values(
        Case{"slice", Get(CallOn(Var("list"), "slice", {Var("j")}), "length") + "trace\n", Lines{"4"}},
        Case{"splice", CallOn(Var("list"), "splice", {Var("j"), N("2")}) + "pop\n" + Get(Var("list"), "length") + "trace\n",
             Lines{"1"}},
        // An item's toString grows the list by 100 items and returns an object.
        Case{"join", R"(
            push "x", 0, "Object"; newObject; setVariable
            push "x"; getVariable; push "toString"
            function () {
                push 0; store 1; pop
                top: push r:1, 1, "list"; getVariable; push "push"; callMethod; pop
                push r:1; increment; store 1; push 100; less2; if top
                push 0, "Object"; newObject; return
            }
            setMember
            push "list"; getVariable; push 0, "x"; getVariable; setMember
            push 0, "list"; getVariable; push "join"; callMethod; pop
            push "list"; getVariable; push "length"; getMember; trace)",
             Lines{"105"}},
        // A class lists two interfaces; reading the first one's prototype
        // makes the class list 100 more.
        Case{"interfaces", R"(
            push "I"; function () { }; setVariable
            push "J"; function () { }; setVariable
            push "C"; function () { }; setVariable
            push "I"; getVariable; push "J"; getVariable; push 2, "C"; getVariable; implementsOp
            push "o", 0, "C"; newObject; setVariable
            push null
            function () {
                push 0; store 1; pop
                top: push "J"; getVariable; push 1, "C"; getVariable; implementsOp
                push r:1; increment; store 1; push 100; less2; if top
            }
            push "prototype", 3, "J"; getVariable; push "addProperty"; callMethod; pop
            push "o"; getVariable; push "Array"; getVariable; instanceOf; trace)",
             Lines{"false"}},
        // Asking a property's setter whether it watches adds 100 properties.
        Case{"unwatch", R"(
            push "o", 0; initObject; setVariable
            push "s"; function () { }; setVariable
            push "s"; getVariable
            function () { }
            push "p", 3, "o"; getVariable; push "addProperty"; callMethod; pop
            push null
            function () {
                push 0; store 1; pop
                top: push "o"; getVariable; push "q", r:1; add2; push r:1; setMember
                push r:1; increment; store 1; push 100; less2; if top
                push true; return
            }
            push "watch", 3, "s"; getVariable; push "addProperty"; callMethod; pop
            push "p", 1, "o"; getVariable; push "unwatch"; callMethod; trace)",
             Lines{"true"}}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// "k" sends the main timeline to its second frame, which has no button.
const char* const kToFrameTwo = R"(
    push "k", 0, "Object"; newObject; setVariable
    push "k"; getVariable; push "valueOf"
    function () { push 2, 1, "_root"; getVariable; push "gotoAndStop"; callMethod; pop; push 5; return }
    setMember
    push "k"; getVariable; push "toString"
    function () { push 2, 1, "_root"; getVariable; push "gotoAndStop"; callMethod; pop; push "n"; return }
    setMember
)";

// kToFrameTwo is used without kSetup, so this movie has no outer and OuterGone traces "undefined"
// either way. The case passes when the setter on the removed button returns and the script goes on
// to trace exactly once.
TEST(SwfReentrantNativeCode, AButtonRemovedWhileItsPropertyIsConvertedIsLeftAlone)
{
    for (const char* name : {"_x", "_name"}) {
        TraceRecorder r;
        ASSERT_TRUE(Load(r.player, NamedButtonMovie(std::string(kToFrameTwo) + SetTo(Var("btn"), name, K))));
        EXPECT_EQ(r.traces, kGone) << name;
    }
}

// A frame called as a subroutine whose first action block removes the clip.
TEST(SwfReentrantNativeCode, ACalledFrameThatRemovesItsClipEndsThere)
{
    // The sprite's first frame is empty, so both action blocks belong to frame 2. The first block
    // removes the clip and the second traces "second".
    MovieWriter w(100, 100, 10, 8);
    MovieWriter sprite(100, 100, 10, 8);
    sprite.ShowFrame();
    DoAction(sprite, Assembler::Build(R"(push 0, "this"; getVariable; push "removeMovieClip"; callMethod; pop)"));
    DoAction(sprite, Assembler::Build(R"(push "second"; trace)"));
    sprite.ShowFrame();
    w.Sprite(2, sprite);
    Export(w, 2, "s");
    // "m:2" runs frame 2 of m as a subroutine. The expected single "undefined" shows that the
    // second block never traced and that m is gone afterwards.
    DoAction(w, Assembler::Build(R"(
        push 1, "m", "s", 3, "_root"; getVariable; push "attachMovie"; callMethod; pop
        push "m:2"; call
        push "m"; getVariable; typeof; trace
        stop)"));
    w.ShowFrame();
    TraceRecorder r;
    ASSERT_TRUE(Load(r.player, w.File()));
    EXPECT_EQ(r.traces, kGone);
}

// Reading the registered class's prototype removes the clip it is for.
TEST(SwfReentrantNativeCode, AClipRemovedWhileItsClassIsLookedUpIsNotConstructed)
{
    MovieWriter w(100, 100, 10, 8);
    MovieWriter sprite(100, 100, 10, 8);
    sprite.ShowFrame();
    w.Sprite(2, sprite);
    Export(w, 2, "s");
    // The init action registers C for the exported sprite and puts a getter on C.prototype; the
    // null pushed first is the setter. The getter sends the main timeline to frame 3, whose
    // Remove(1) takes away m.
    DoInitAction(w, 2, Assembler::Build(R"(
        push "C"; function () { push "constructed"; trace }; setVariable
        push "C"; getVariable; push "s", 2, "Object"; getVariable; push "registerClass"; callMethod; pop
        push null
        function () { push 3, 1, "_root"; getVariable; push "gotoAndStop"; callMethod; pop }
        push "prototype", 3, "C"; getVariable; push "addProperty"; callMethod; pop)"));
    Place p;
    p.character = 2;
    p.name = "m";
    w.PlaceObject2(p);
    w.ShowFrame();
    // The empty second frame keeps the removal and the trace in frame 3, which the getter jumps to
    // from frame 1.
    w.ShowFrame();
    w.Remove(1);
    DoAction(w, Assembler::Build(R"(push "m"; getVariable; typeof; trace)"));
    w.ShowFrame();
    TraceRecorder r;
    ASSERT_TRUE(Load(r.player, w.File()));
    // Only "undefined" is traced, so C's constructor, which would trace "constructed", never ran
    // for the removed clip.
    EXPECT_EQ(r.traces, kGone);
}

}  // namespace swf_reentrant_natives_test
