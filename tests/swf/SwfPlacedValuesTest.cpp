// Everything a timeline places with a name is a script value: a shape,
// morph or static text stands for the clip that holds it, and a text field
// reads as its path.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/swf/SwfScriptSupport.h"
#include "tools/swfwriter/SwfActionWriter.h"

using namespace swftest;

namespace placed_values_test {

// On a 100 x 100 stage: a 40 x 30 px box "box" at (10, 20) at depth 1, a
// morph "morph" at 2, a static text "words" at 3, an unnamed box at 4, a
// text field "text1" at 5 and a clip "holder" at (5, 10) at 6 holding a
// box "inner"; then `script` runs.
Bytes PlacedMovie(const std::string& script, int version)
{
    MovieWriter w(100, 100, 10, version);
    ShapeBuilder box;
    box.Box(0, 0, 800, 600, box.Solid({255, 0, 0}));
    w.ShapeWithBounds(1, box, 0, 0, 800, 600);
    ShapeBuilder start, end;
    start.Box(0, 0, 200, 200, 1);
    end.Box(0, 0, 400, 400, 1);
    w.Add(MorphTag(2, start, end, {{{0, 0, 255, 255}, {0, 255, 0, 255}}}));
    w.Add(TextTag(3, 9, 240, {0, 0, 0, 255}, 0, 0, {}));
    w.Add(EditTextTag(4, 0, 0, 1000, 400, 0, 240, {0, 0, 0, 255}, "hello"));
    MovieWriter holder(100, 100);
    Place inner;
    inner.character = 1;
    inner.depth = 1;
    inner.name = "inner";
    holder.PlaceObject2(inner);
    holder.ShowFrame();
    w.Sprite(5, holder);
    const auto place = [&](int character, uint16_t depth, const std::string& name, const Mat& m = Mat()) {
        Place p;
        p.character = character;
        p.depth = depth;
        p.name = name;
        p.hasMatrix = true;
        p.matrix = m;
        w.PlaceObject2(p);
    };
    place(1, 1, "box", Mat::Move(200, 400));
    place(2, 2, "morph");
    place(3, 3, "words");
    place(1, 4, "");
    place(4, 5, "text1");
    place(5, 6, "holder", Mat::Move(100, 200));
    DoAction(w, Assembler::Build(script));
    w.ShowFrame();
    return w.File();
}

TEST(SwfPlacedValues, ANamedShapeMorphOrTextStandsForItsClip)
{
    const std::string box = Var("box");
    const std::string inner = Get(Var("holder"), "inner");
    const std::string root = "push \"_root\"; getVariable\n";
    const auto atDepth = [&](int depth) {
        return CallOn(root, "getInstanceAtDepth", {N(std::to_string(depth - 16384))});
    };
    struct Case {
        int version;
        std::string script;
        std::string expected;
    };
    const Case cases[] = {
        {8, box + "typeof", "movieclip"},
        {8, Var("morph") + "typeof", "movieclip"},
        {8, Var("words") + "typeof", "movieclip"},
        {8, box, "_level0"},
        {8, box + root + "strictequals", "true"},
        {8, inner, "_level0.holder"},
        {8, Get(inner, "_name"), "holder"},
        {8, Get(inner, "_target"), "/holder"},
        {8, Get(inner, "_x") + Get(inner, "_y") + "add2", "15"},
        {8, inner + "push \"v\", 5; setMember\n" + Get(Var("holder"), "v"), "5"},
        {8, inner + "push \"_x\", 33; setMember\n" + Get(Var("holder"), "_x"), "33"},
        {8, "push \"holder/inner:w\", 7; setVariable\n" + Get(Var("holder"), "w"), "7"},
        {8, atDepth(1), "_level0"},
        {8, atDepth(4) + "typeof", "movieclip"},
        // Version 6 names ignore case, as ever.
        {6, Var("BOX") + "typeof", "movieclip"},
        {6, inner, "_level0.holder"},
        {5, box + "typeof", "movieclip"},
        {5, Get(root, "box"), "_level0"},
        {5, inner, "_level0.holder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.version) + ": " + c.script);
        TraceRecorder r;
        ASSERT_TRUE(Load(r.player, PlacedMovie(c.script + "\ntrace\n", c.version)));
        EXPECT_EQ(r.traces, std::vector<std::string>{c.expected});
    }
}

TEST(SwfPlacedValues, ATextFieldReadsAsItsTargetPath)
{
    const std::string field = Var("text1");
    CheckTraces(
        {
            {field + "trace\n", "_level0.text1"},
            {field + "push \"\"; add2; trace\n", "_level0.text1"},
            {field + "push \"_level0.text1\"; equals2; trace\n", "true"},
            {field + "typeof; trace\n", "object"},
            {field + "push \"_name\", \"renamed\"; setMember\n" + Var("renamed") + "trace\n", "_level0.renamed"},
        },
        "", [](const std::string& script) { return PlacedMovie(script, 8); });
}

} // namespace placed_values_test
