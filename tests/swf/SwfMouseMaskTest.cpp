// What a mask hides takes no mouse: buttons and clips with mouse handlers
// under a clip layer, or under a mask a script set, answer only where the
// mask shows them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/swf/SwfScriptSupport.h"

using namespace swftest;
using Lines = std::vector<std::string>;

namespace mousemask {

constexpr uint32_t kPressEvent = 0x0400;

enum : uint16_t { kStage = 1, kLeftTop = 2, kRightBottom = 3, kButton = 10, kSprite = 20 };

Asm TraceText(const std::string& text) { return Asm().Str(text).Op(0x26); }

// A 100 x 100 stage with shapes kStage (all of it), kLeftTop (0..50 pixels)
// and kRightBottom (25..100), and kButton, all of the stage, tracing
// "button" when pressed; `build` places them.
Bytes MaskMovie(const std::function<void(MovieWriter&)>& build)
{
    MovieWriter w(100, 100, 10, 8);
    const auto box = [&](uint16_t id, int from, int to) {
        ShapeBuilder s;
        s.Box(from * 20, from * 20, to * 20, to * 20, s.Solid({255, 0, 0}));
        w.Shape(id, s);
    };
    box(kStage, 0, 100);
    box(kLeftTop, 0, 50);
    box(kRightBottom, 25, 100);
    DefineButton2(w, kButton, {{1 | 2 | 4 | 8, kStage, 1, Mat()}}, {{4, TraceText("button")}});
    build(w);
    w.ShowFrame();
    return w.File();
}

void PlaceMask(MovieWriter& w, uint16_t shape, uint16_t depth, uint16_t clipDepth)
{
    Place p;
    p.character = shape;
    p.depth = depth;
    p.clipDepth = clipDepth;
    w.PlaceObject2(p);
}

// Defines kSprite from what `build` places in it.
void DefineSprite(MovieWriter& w, const std::function<void(MovieWriter&)>& build)
{
    MovieWriter inner(100, 100);
    build(inner);
    inner.ShowFrame();
    w.Sprite(kSprite, inner);
}

void PlaceClipTracingPress(MovieWriter& w, uint16_t depth)
{
    PlaceWithHandlers(w, kSprite, depth, "c", {{kPressEvent, TraceText("clip")}});
}

Lines PressAt(const Bytes& movie, int x, int y)
{
    TraceRecorder r;
    EXPECT_TRUE(Load(r.player, movie));
    r.player.MouseMove(x, y, false);
    r.player.MouseDown(x, y);
    r.player.MouseUp(x, y);
    return r.traces;
}

struct Point {
    int x, y;
};

TEST(SwfMouseMask, WhatAClipLayerHidesTakesNoMouse)
{
    const struct {
        const char* name;
        Bytes movie;
        std::string pressed; // what a press on the shown part traces
        std::vector<Point> shown, hidden;
    } cases[] = {
        {"a button under a clip layer", MaskMovie([](MovieWriter& w) {
             PlaceMask(w, kLeftTop, 1, 2);
             w.PlaceNew(kButton, 2);
         }),
         "button", {{25, 25}}, {{75, 75}}},
        {"a clip with a press handler under a clip layer", MaskMovie([](MovieWriter& w) {
             DefineSprite(w, [](MovieWriter& s) { s.PlaceNew(kStage, 1); });
             PlaceMask(w, kLeftTop, 1, 2);
             PlaceClipTracingPress(w, 2);
         }),
         "clip", {{25, 25}}, {{75, 75}}},
        {"a button under two clip layers", MaskMovie([](MovieWriter& w) {
             PlaceMask(w, kLeftTop, 1, 3);
             PlaceMask(w, kRightBottom, 2, 3);
             w.PlaceNew(kButton, 3);
         }),
         "button", {{40, 40}}, {{10, 10}, {75, 75}}},
        {"a button in a clip under a clip layer", MaskMovie([](MovieWriter& w) {
             DefineSprite(w, [](MovieWriter& s) { s.PlaceNew(kButton, 1); });
             PlaceMask(w, kLeftTop, 1, 2);
             w.PlaceNew(kSprite, 2);
         }),
         "button", {{25, 25}}, {{75, 75}}},
        {"a clip with a press handler whose shapes are under its own clip layer", MaskMovie([](MovieWriter& w) {
             DefineSprite(w, [](MovieWriter& s) {
                 PlaceMask(s, kLeftTop, 1, 2);
                 s.PlaceNew(kStage, 2);
             });
             PlaceClipTracingPress(w, 1);
         }),
         "clip", {{25, 25}}, {{75, 75}}},
        {"a clip layer made of a clip", MaskMovie([](MovieWriter& w) {
             DefineSprite(w, [](MovieWriter& s) { s.PlaceNew(kLeftTop, 1); });
             PlaceMask(w, kSprite, 1, 2);
             w.PlaceNew(kButton, 2);
         }),
         "button", {{25, 25}}, {{75, 75}}},
        {"a button above the clip layer's depths", MaskMovie([](MovieWriter& w) {
             PlaceMask(w, kLeftTop, 1, 2);
             w.PlaceNew(kButton, 3);
         }),
         "button", {{25, 25}, {75, 75}}, {}},
    };
    for (const auto& c : cases) {
        for (const Point& p : c.shown)
            EXPECT_EQ(PressAt(c.movie, p.x, p.y), Lines{c.pressed}) << c.name << " at " << p.x << ", " << p.y;
        for (const Point& p : c.hidden)
            EXPECT_EQ(PressAt(c.movie, p.x, p.y), Lines{}) << c.name << " at " << p.x << ", " << p.y;
    }
}

// Script that makes clip `name` at `depth` of _root, filled over (0..side) pixels.
std::string DrawnClip(const std::string& name, int depth, int side)
{
    const auto to = [&](const char* op, int x, int y) {
        return "push " + std::to_string(y) + ", " + std::to_string(x) + ", 2; push r:1; push \"" + op +
               "\"; callMethod; pop\n";
    };
    return "push " + std::to_string(depth) + ", \"" + name +
           "\", 2, \"_root\"; getVariable; push \"createEmptyMovieClip\"; callMethod; store 1; pop\n"
           "push 100, 0xFF0000, 2; push r:1; push \"beginFill\"; callMethod; pop\n" +
           to("moveTo", 0, 0) + to("lineTo", side, 0) + to("lineTo", side, side) + to("lineTo", 0, side);
}

TEST(SwfMouseMask, WhatAMaskSetByScriptHidesTakesNoMouse)
{
    const std::string maskOfC = DrawnClip("m", 5, 50) + R"(
        push "m"; getVariable; push 1; push "c"; getVariable; push "setMask"; callMethod; pop
    )";
    const struct {
        const char* name;
        Bytes movie;
        std::string pressed;
    } cases[] = {
        {"a clip with a press handler", MaskMovie([&](MovieWriter& w) {
             DefineSprite(w, [](MovieWriter& s) { s.PlaceNew(kStage, 1); });
             PlaceClipTracingPress(w, 1);
             DoAction(w, Assembler::Build(maskOfC));
         }),
         "clip"},
        {"a button in a clip", MaskMovie([&](MovieWriter& w) {
             DefineSprite(w, [](MovieWriter& s) { s.PlaceNew(kButton, 1); });
             Place p;
             p.character = kSprite;
             p.name = "c";
             w.PlaceObject2(p);
             DoAction(w, Assembler::Build(maskOfC));
         }),
         "button"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PressAt(c.movie, 25, 25), Lines{c.pressed}) << c.name;
        EXPECT_EQ(PressAt(c.movie, 75, 75), Lines{}) << c.name;
    }
}

} // namespace mousemask
