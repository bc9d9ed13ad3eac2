// Everything a timeline places with a name is a script value: shapes,
// morphs and static texts stand as clips from file version 6 on, and a
// text field reads as its path.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/swf/SwfScriptSupport.h"
#include "tools/swfwriter/SwfActionWriter.h"

using namespace swftest;

namespace placed_values_test {

// On a 100 x 100 stage: a 40 x 30 px box "box" at (10, 20) at depth 1, a
// morph "morph" at 2, a static text "words" at 3, an unnamed box at 4 and
// a text field "text1" at 5; then `script` runs.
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
    DoAction(w, Assembler::Build(script));
    w.ShowFrame();
    return w.File();
}

TEST(SwfPlacedValues, NamedShapesMorphsAndTextsAreClipsFromVersionSix)
{
    const std::string box = Var("box");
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
        {8, box, "_level0.box"},
        {8, Get(box, "_x") + Get(box, "_y") + "add2", "30"},
        {8, Get(box, "_width") + Get(box, "_height") + "add2", "70"},
        {8, Get(box, "_name"), "box"},
        {8, Get(box, "_target"), "/box"},
        {8, box + "push \"v\", 5; setMember\n" + Get(box, "v"), "5"},
        {8, box + "push \"_x\", 33; setMember\n" + Get(box, "_x"), "33"},
        {8, box + "push \"_name\", \"crate\"; setMember\n" + Var("crate"), "_level0.crate"},
        {8, atDepth(1), "_level0.box"},
        {8, atDepth(4) + "typeof", "movieclip"},
        {8, Get(root, "box") + box + "strictequals", "true"},
        // Version 6 names ignore case, as ever.
        {6, Var("BOX") + "typeof", "movieclip"},
        {5, box + "typeof", "undefined"},
        {5, Get(root, "box") + "typeof", "undefined"},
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
