// The main timeline's own place on the stage: scripts move, scale, turn,
// fade and hide the whole movie through `_root`, through setProperty, or
// through a named shape on the main timeline (which stands for its clip);
// the picture, the mouse and the getters all follow.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/swf/SwfScriptSupport.h"
#include "tools/swfwriter/SwfActionWriter.h"

using namespace swftest;
using Lines = std::vector<std::string>;

namespace main_timeline_place_test {

constexpr uint32_t kRed = 0xFFFF0000, kClear = 0;

// A 100 x 100 stage: shape "logo", a red box over (0..20, 0..20) pixels,
// and under it a button over the same box whose press traces "pressed".
// The first frame runs `script` and stops.
Bytes LogoMovie(const std::string& script)
{
    MovieWriter w(100, 100, 10, 8);
    ShapeBuilder s;
    s.Box(0, 0, 400, 400, s.Solid({255, 0, 0}));
    w.ShapeWithBounds(1, s, 0, 0, 400, 400);
    DefineButton2(w, 10, {{8, 1, 1, Mat()}}, {{4, Assembler::Build("push \"pressed\"; trace")}});
    Place button;
    button.character = 10;
    button.depth = 1;
    w.PlaceObject2(button);
    Place logo;
    logo.character = 1;
    logo.depth = 2;
    logo.name = "logo";
    w.PlaceObject2(logo);
    DoAction(w, Assembler::Build(script + "\nstop"));
    w.ShowFrame();
    return w.File();
}

struct Setting {
    const char* property;
    int index; // for setProperty
    std::string value;
};

// The three ways a script sets a property of the main timeline.
enum class Route { Root, SetProperty, NamedShape };

std::string Assign(Route route, const Setting& s)
{
    switch (route) {
    case Route::Root:
        return "push \"_root\"; getVariable; push \"" + std::string(s.property) + "\", " + s.value + "; setMember\n";
    case Route::SetProperty:
        return "push \"_root\", " + std::to_string(s.index) + ", " + s.value + "; setProperty\n";
    case Route::NamedShape:
        return "push \"logo\"; getVariable; push \"" + std::string(s.property) + "\", " + s.value + "; setMember\n";
    }
    return "";
}

struct Pixel {
    int x, y;
    uint32_t argb;
};

TEST(SwfMainTimelinePlace, ScriptsMoveScaleTurnFadeAndHideTheWholeMovie)
{
    const struct Case {
        const char* name;
        std::vector<Setting> settings; // the last one is read back
        std::string readBack;
        std::vector<Pixel> pixels;
    } cases[] = {
        {"moved right", {{"_x", 0, "40"}}, "40", {{50, 10, kRed}, {10, 10, kClear}}},
        {"moved down", {{"_y", 1, "40"}}, "40", {{10, 50, kRed}, {10, 10, kClear}}},
        {"widened", {{"_xscale", 2, "300"}}, "300", {{50, 10, kRed}, {70, 10, kClear}, {10, 30, kClear}}},
        {"heightened", {{"_yscale", 3, "300"}}, "300", {{10, 50, kRed}, {10, 70, kClear}, {30, 10, kClear}}},
        // Turned a quarter about the movie's origin, moved first so that it stays on the stage.
        {"turned",
         {{"_x", 0, "50"}, {"_y", 1, "50"}, {"_rotation", 10, "90"}},
         "90",
         {{40, 60, kRed}, {60, 60, kClear}, {10, 10, kClear}}},
        {"faded", {{"_alpha", 6, "50"}}, "50", {{10, 10, Argb(128, 255, 0, 0)}}},
        {"hidden", {{"_visible", 7, "false"}}, "false", {{10, 10, kClear}}},
    };
    const std::pair<Route, const char*> routes[] = {
        {Route::Root, "_root.property"}, {Route::SetProperty, "setProperty"}, {Route::NamedShape, "logo.property"}};
    for (const Case& c : cases)
        for (const auto& [route, routeName] : routes) {
            SCOPED_TRACE(std::string(c.name) + " through " + routeName);
            std::string script;
            for (const Setting& s : c.settings)
                script += Assign(route, s);
            const Setting& last = c.settings.back();
            script += "push \"_root\"; getVariable; push \"" + std::string(last.property) + "\"; getMember; trace\n";
            script += "push \"_root\", " + std::to_string(last.index) + "; getProperty; trace\n";
            TraceRecorder r;
            ASSERT_TRUE(Load(r.player, LogoMovie(script)));
            EXPECT_EQ(r.traces, (Lines{c.readBack, c.readBack}));
            const Frame f = Draw(r.player);
            for (const Pixel& p : c.pixels)
                EXPECT_TRUE(Near(f.At(p.x, p.y), p.argb)) << "at " << p.x << "," << p.y;
        }
}

TEST(SwfMainTimelinePlace, TheMouseFindsButtonsWhereTheMovieNowShowsThem)
{
    const struct Case {
        const char* name;
        std::string script;
        int pressX, pressY;
        bool pressed;
    } cases[] = {
        {"in place", "", 10, 10, true},
        {"moved away from the point", "push \"_root\"; getVariable; push \"_x\", 50; setMember", 10, 10, false},
        {"moved under the point", "push \"_root\"; getVariable; push \"_x\", 50; setMember", 60, 10, true},
        {"widened under the point", "push \"_root\"; getVariable; push \"_xscale\", 300; setMember", 50, 10, true},
        {"hidden", "push \"_root\"; getVariable; push \"_visible\", false; setMember", 10, 10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TraceRecorder r;
        ASSERT_TRUE(Load(r.player, LogoMovie(c.script)));
        Draw(r.player);
        r.player.MouseMove(c.pressX, c.pressY, false);
        r.player.MouseDown(c.pressX, c.pressY);
        r.player.MouseUp(c.pressX, c.pressY);
        EXPECT_EQ(r.traces, c.pressed ? Lines{"pressed"} : Lines{});
    }
}

TEST(SwfMainTimelinePlace, TheMovieSpaceFollowsItsPlaceOnTheStage)
{
    // Moved to (30, 20) and doubled: the logo's corner (20, 20) lies at
    // (70, 60) on the stage, and the movie is twice as wide as its box.
    const std::string placed = "push \"_root\"; getVariable; push \"_x\", 30; setMember\n"
                               "push \"_root\"; getVariable; push \"_y\", 20; setMember\n"
                               "push \"_root\"; getVariable; push \"_xscale\", 200; setMember\n"
                               "push \"_root\"; getVariable; push \"_yscale\", 200; setMember\n";
    const std::string point = "push \"y\", 20, \"x\", 20, 2; initObject; store 1; pop\n";
    const std::string toStage = point + CallOn(Var("_root"), "localToGlobal", {"push r:1"}) + "pop\n" +
                                "push r:1; push \"x\"; getMember; push \",\"; add2; push r:1; push \"y\"; "
                                "getMember; add2; trace\n";
    TraceRecorder r;
    ASSERT_TRUE(Load(r.player, LogoMovie(placed + toStage + Get(Var("_root"), "_width") + "trace\n")));
    EXPECT_EQ(r.traces, (Lines{"70,60", "40"}));

    // Sized, it scales; it keeps its name, having no list to be named in.
    TraceRecorder sized;
    ASSERT_TRUE(Load(sized.player, LogoMovie("push \"_root\"; getVariable; push \"_width\", 60; setMember\n"
                                             "push \"_root\", 13, \"renamed\"; setProperty\n" +
                                             Get(Var("_root"), "_xscale") + "trace\n" + Get(Var("_root"), "_name") +
                                             "trace\n")));
    EXPECT_EQ(sized.traces, (Lines{"300", ""}));
}

} // namespace main_timeline_place_test
