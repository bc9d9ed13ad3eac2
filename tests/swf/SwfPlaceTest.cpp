// A PlaceObject move that names a new character: plain drawings swap, but
// sprites and buttons are instances that stay, and a plain drawing does not
// turn into one.
#include <gtest/gtest.h>

#include "tests/swf/SwfTestSupport.h"
#include "tools/swfwriter/SwfActionWriter.h"

using namespace swftest;

namespace {

enum class Kind { Shape, Sprite, Button };

// Character 10 + colour index as a shape, a sprite or a button showing a
// full-stage box of that colour.
void Define(MovieWriter& w, uint16_t id, Kind kind, uint16_t shapeId)
{
    if (kind == Kind::Sprite) {
        MovieWriter inner(100, 100);
        inner.PlaceNew(shapeId);
        inner.ShowFrame();
        w.Sprite(id, inner);
    } else if (kind == Kind::Button) {
        DefineButton2(w, id, {{1 | 8, shapeId, 1, Mat()}}, {});
    }
}

TEST(SwfPlace, AMoveWithANewCharacterSwapsOnlyPlainDrawings)
{
    const struct {
        const char* name;
        Kind from, to;
        uint32_t shown;
    } cases[] = {
        {"shape by shape", Kind::Shape, Kind::Shape, kBlue},
        {"shape by sprite", Kind::Shape, Kind::Sprite, kRed},
        {"button by button", Kind::Button, Kind::Button, kRed},
        {"sprite by shape", Kind::Sprite, Kind::Shape, kRed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MovieWriter w(100, 100);
        ShapeBuilder red, blue;
        red.Box(0, 0, 2000, 2000, red.Solid({255, 0, 0}));
        blue.Box(0, 0, 2000, 2000, blue.Solid({0, 0, 255}));
        w.Shape(1, red);
        w.Shape(2, blue);
        Define(w, 3, c.from, 1);
        Define(w, 4, c.to, 2);
        w.PlaceNew(c.from == Kind::Shape ? 1 : 3);
        w.ShowFrame();
        Place replace;
        replace.character = c.to == Kind::Shape ? 2 : 4;
        replace.move = true;
        w.PlaceObject2(replace);
        w.ShowFrame();
        TestPlayer player;
        ASSERT_TRUE(Load(player, w.File()));
        EXPECT_TRUE(Near(Draw(player).At(50, 50), kRed));
        player.Forward();
        EXPECT_TRUE(Near(Draw(player).At(50, 50), c.shown));
    }
}

} // namespace
