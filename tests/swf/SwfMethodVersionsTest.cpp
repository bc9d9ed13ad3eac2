// A movie sees the MovieClip members of its own file version only: those
// a later player brought in are undefined, and calling one does nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/swf/SwfScriptSupport.h"

using namespace swftest;

namespace {

TEST(SwfMethodVersions, AMemberExistsFromItsFirstVersionOn)
{
    const struct {
        int version;
        const char* member;
        const char* type;
    } cases[] = {
        {5, "gotoAndPlay", "function"},
        {5, "getBytesLoaded", "function"},
        {5, "attachMovie", "function"},
        {5, "getBounds", "function"},
        {5, "setMask", "undefined"},
        {5, "getDepth", "undefined"},
        {5, "createEmptyMovieClip", "undefined"},
        {5, "getInstanceAtDepth", "undefined"},
        {5, "lineTo", "undefined"},
        {5, "createTextField", "undefined"},
        {5, "useHandCursor", "undefined"},
        {6, "setMask", "function"},
        {6, "getDepth", "function"},
        {6, "createEmptyMovieClip", "function"},
        {6, "useHandCursor", "boolean"},
        {6, "getInstanceAtDepth", "undefined"},
        {6, "getNextHighestDepth", "undefined"},
        {6, "getSWFVersion", "undefined"},
        {7, "getInstanceAtDepth", "function"},
        {7, "getNextHighestDepth", "function"},
        {7, "getRect", "undefined"},
        {7, "transform", "undefined"},
        {8, "getRect", "function"},
        {8, "transform", "object"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.version) + " " + c.member);
        EXPECT_EQ(Traces(Get(Var("_root"), c.member) + "typeof; trace", c.version),
                  std::vector<std::string>{c.type});
    }
}

TEST(SwfMethodVersions, AnOlderMovieMayDefineAMemberOfALaterVersion)
{
    EXPECT_EQ(Traces(R"(push "MovieClip"; getVariable; push "prototype"; getMember; push "getDepth"
        function () { push 7; return }
        setMember
        push 0, "_root"; getVariable; push "getDepth"; callMethod; trace)",
                     5),
              std::vector<std::string>{"7"});
}

// A red box "d" over the stage and a green box "m" over its top left
// quarter, both clips placed by the file; then d.setMask(m).
Bytes SetMaskMovie(int version)
{
    MovieWriter w(100, 100, 10, version);
    const auto boxClip = [&](uint16_t id, Color colour, int side, uint16_t depth, const char* name) {
        ShapeBuilder box;
        box.Box(0, 0, side, side, box.Solid(colour));
        w.Shape(id, box);
        MovieWriter inner(100, 100);
        Place shape;
        shape.character = id;
        shape.depth = 1;
        inner.PlaceObject2(shape);
        inner.ShowFrame();
        w.Sprite(static_cast<uint16_t>(id + 1), inner);
        Place clip;
        clip.character = id + 1;
        clip.depth = depth;
        clip.name = name;
        w.PlaceObject2(clip);
    };
    boxClip(1, {255, 0, 0}, 2000, 1, "d");
    boxClip(3, {0, 255, 0}, 1000, 2, "m");
    DoAction(w, Assembler::Build(R"(push "m"; getVariable; push 1, "d"; getVariable; push "setMask"; callMethod; pop
        stop)"));
    w.ShowFrame();
    return w.File();
}

TEST(SwfMethodVersions, SetMaskInAVersionFiveMovieDoesNothing)
{
    const struct {
        int version;
        uint32_t topLeft, bottomRight;
    } cases[] = {
        {5, kGreen, kRed},
        {6, kRed, kClear},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        TestPlayer player;
        ASSERT_TRUE(Load(player, SetMaskMovie(c.version)));
        const Frame f = Draw(player);
        EXPECT_TRUE(Near(f.At(25, 25), c.topLeft));
        EXPECT_TRUE(Near(f.At(75, 75), c.bottomRight));
    }
}

} // namespace
