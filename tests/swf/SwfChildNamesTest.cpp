// Children found by name stay in step with the display list: placing,
// removing, renaming, swapping depths and seeking, for clips, buttons and
// text fields, with the movie version's case rule; among children of one
// name the lowest depth wins.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/swf/SwfScriptSupport.h"
#include "tools/swfwriter/SwfActionWriter.h"

using namespace swftest;

namespace child_names_test {

// Frame 1 places clip "Kid" (depth 1), button "Btn" (2) and text field
// "Fld" (3) and runs `script` (once: not again when it goes back there);
// frame 2 has "Kid" removed and clip "Late" placed at depth 6.
Bytes NamesMovie(const std::string& script, int version)
{
    MovieWriter w(100, 100, 10, version);
    ShapeBuilder s;
    s.Box(0, 0, 200, 200, s.Solid({255, 0, 0}));
    w.Shape(1, s);
    MovieWriter empty(100, 100);
    empty.ShowFrame();
    w.Sprite(5, empty);
    DefineButton2(w, 10, {{1 | 2 | 4 | 8, 1, 1, Mat()}}, {});
    w.Add(EditTextTag(3, 0, 0, 400, 400, 0, 240, {0, 0, 0}, "text"));
    const struct {
        uint16_t character, depth;
        const char* name;
    } placed[] = {{5, 1, "Kid"}, {10, 2, "Btn"}, {3, 3, "Fld"}};
    for (const auto& p : placed) {
        Place place;
        place.character = p.character;
        place.depth = p.depth;
        place.name = p.name;
        w.PlaceObject2(place);
    }
    DoAction(w, Assembler::Build("push \"ran\"; getVariable; if end\npush \"ran\", true; setVariable\n" + script +
                                 "\nend: stop"));
    w.ShowFrame();
    w.Remove(1);
    Place late;
    late.character = 5;
    late.depth = 6;
    late.name = "Late";
    w.PlaceObject2(late);
    w.ShowFrame();
    return w.File();
}

std::string Type(const std::string& name) { return Var(name) + "typeof\ntrace\n"; }
std::string Root() { return Var("_root"); }
std::string Make(const std::string& name, int depth)
{
    return CallOn(Root(), "createEmptyMovieClip", {S(name), N(std::to_string(depth))}) + "pop\n";
}
std::string Rename(const std::string& name, const std::string& to)
{
    return Var(name) + S("_name") + S(to) + "setMember\n";
}
std::string Depth(const std::string& name) { return CallOn(Var(name), "getDepth") + "trace\n"; }
std::string Goto(int frame) { return CallOn(Root(), "gotoAndStop", {N(std::to_string(frame))}) + "pop\n"; }

TEST(SwfChildNames, NamesFollowTheDisplayListWithTheVersionsCaseRule)
{
    struct Case {
        const char* name;
        std::string script;
        std::vector<std::string> v6, v7; // traces in a version 6 and a version 7 movie
    };
    const Case cases[] = {
        {"placed by the file", Type("Kid") + Type("kid") + Type("Btn") + Type("btn") + Type("Fld") + Type("fld"),
         {"movieclip", "movieclip", "object", "object", "object", "object"},
         {"movieclip", "undefined", "object", "undefined", "object", "undefined"}},
        {"a clip renamed", Rename("Kid", "Other") + Type("Other") + Type("other") + Type("Kid"),
         {"movieclip", "movieclip", "undefined"},
         {"movieclip", "undefined", "undefined"}},
        {"a button renamed", Rename("Btn", "B2") + Type("B2") + Type("Btn"), {"object", "undefined"},
         {"object", "undefined"}},
        {"a field renamed", Rename("Fld", "F2") + Type("F2") + Type("Fld"), {"object", "undefined"},
         {"object", "undefined"}},
        {"a clip renamed by setProperty", "push \"Kid\", 13, \"Moved\"; setProperty\n" + Type("Moved") + Type("Kid"),
         {"movieclip", "undefined"},
         {"movieclip", "undefined"}},
        {"made, then removed", Make("gone", 5) + Type("gone") + CallOn(Var("gone"), "removeMovieClip") + "pop\n" +
                                   Type("gone"),
         {"movieclip", "undefined"},
         {"movieclip", "undefined"}},
        {"replaced at its depth", Make("first", 5) + Make("second", 5) + Type("first") + Type("second"),
         {"undefined", "movieclip"},
         {"undefined", "movieclip"}},
        {"a field made, then removed",
         "push 10, 10, 0, 0, 7, \"t\", 6, \"_root\"; getVariable; push \"createTextField\"; callMethod; pop\n" +
             Type("t") + CallOn(Var("t"), "removeTextField") + "pop\n" + Type("t"),
         {"object", "undefined"},
         {"object", "undefined"}},
        // Of two children of one name, the one at the lower depth is found.
        {"one name twice, then swapped",
         Make("dup", 10) + Make("DUP", 20) + Depth("dup") + Depth("DUP") +
             CallOn(Var("dup"), "swapDepths", {N("30")}) + "pop\n" + Depth("dup") + Depth("DUP"),
         {"10", "10", "20", "20"},
         {"10", "20", "30", "20"}},
        {"swapped with a clip of the file", CallOn(Var("Kid"), "swapDepths", {N("50")}) + "pop\n" + Depth("Kid") +
                                                Make("k2", 1) + Depth("k2") + Depth("Kid"),
         {"50", "1", "50"},
         {"50", "1", "50"}},
        {"the timeline removes and places", Goto(2) + Type("Kid") + Type("Late") + Goto(1) + Type("Kid") + Type("Late"),
         {"undefined", "movieclip", "movieclip", "undefined"},
         {"undefined", "movieclip", "movieclip", "undefined"}},
        {"a script's clip through a seek back", Make("made", 8) + Rename("made", "Kept") + Goto(2) + Goto(1) +
                                                    Type("Kept") + Type("made"),
         {"movieclip", "undefined"},
         {"movieclip", "undefined"}},
        {"by path", Var("Kid") + S("v") + S("here") + "setMember\n" + Var("/kid:v") + "trace\n" + Var("_root.Kid.v") +
                        "trace\n",
         {"here", "here"},
         {"undefined", "here"}},
    };
    for (const Case& c : cases) {
        for (int version : {6, 7}) {
            SCOPED_TRACE(std::string(c.name) + ", version " + std::to_string(version));
            TraceRecorder r;
            ASSERT_TRUE(Load(r.player, NamesMovie(c.script, version)));
            EXPECT_EQ(r.traces, version == 6 ? c.v6 : c.v7);
            EXPECT_TRUE(r.log.empty()) << r.log.front();
        }
    }
}

} // namespace child_names_test
