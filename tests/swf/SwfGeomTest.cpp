// flash.geom as scripts reach it: a table per class, each case a script
// that traces one value, and a clip drawn through an assigned Transform.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/swf/SwfScriptSupport.h"
#include "tools/swfwriter/SwfActionWriter.h"

using namespace swftest;

namespace geom_test {

// new flash.geom.<cls>(args...)
std::string New(const std::string& cls, const std::vector<std::string>& args = {})
{
    // Arguments go on the stack last first, so the first one ends just under the count, as
    // newMethod takes them: New("Point", {"3", "4"}) pushes 4, then 3, then 2.
    std::string s;
    for (auto it = args.rbegin(); it != args.rend(); ++it)
        s += N(*it);
    return s + N(std::to_string(args.size())) + Var("flash") + "push \"geom\"; getMember; push \"" + cls +
           "\"; newMethod\n";
}
// The name is pushed before the value's code runs, so setVariable finds the name under the value.
std::string Let(const std::string& name, const std::string& value) { return "push \"" + name + "\"\n" + value + "setVariable\n"; }
std::string Text(const std::string& object) { return CallOn(object, "toString"); }
// Calls the method on the class object flash.geom.<cls> itself, not on an instance:
// Point.distance, Point.interpolate, Point.polar.
std::string Static(const std::string& cls, const std::string& method, const std::vector<std::string>& args)
{
    return CallOn(Var("flash") + "push \"geom\"; getMember; push \"" + cls + "\"; getMember\n", method, args);
}

// A red 20 x 20 pixel box in a sprite "inner" at (5, 5) inside a sprite
// "clip" at (10, 20); `script` runs in the first frame.
Bytes ClipMovie(const std::string& script)
{
    // Sizes are in twips, 20 to a pixel. The 400-twip box is 20 px, inner's 100-twip move is 5 px
    // and clip's (200, 400) is (10, 20) px, so the box covers stage x 15 to 35 and y 25 to 45.
    MovieWriter w(100, 100, 10, 8);
    ShapeBuilder s;
    s.Box(0, 0, 400, 400, s.Solid({255, 0, 0}));
    w.ShapeWithBounds(1, s, 0, 0, 400, 400);
    MovieWriter inner(100, 100, 10, 8);
    inner.PlaceNew(1);
    inner.ShowFrame();
    w.Sprite(2, inner);
    MovieWriter outer(100, 100, 10, 8);
    Place in;
    in.character = 2;
    in.hasMatrix = true;
    in.matrix = Mat::Move(100, 100);
    in.name = "inner";
    outer.PlaceObject2(in);
    outer.ShowFrame();
    w.Sprite(3, outer);
    Place p;
    p.character = 3;
    p.hasMatrix = true;
    p.matrix = Mat::Move(200, 400);
    p.name = "clip";
    w.PlaceObject2(p);
    // The action follows the PlaceObject2 of "clip" in the same frame, so the script can already
    // reach clip and clip.inner.
    DoAction(w, Assembler::Build(script));
    w.ShowFrame();
    return w.File();
}

// Each case traces the value its script leaves on the stack.
void Check(const std::vector<TraceCase>& cases, const std::string& setup = "")
{
    // The appended trace prints whatever the case's script left on top of the stack.
    CheckTraces(cases, setup, [](const std::string& script) { return ClipMovie(script + "trace\n"); });
}

// Script fragments that push the current value of each variable: p, m and ct come from a test's
// setup, and clip is the placed sprite's instance name.
const std::string p = Var("p");
const std::string m = Var("m");
const std::string ct = Var("ct");
const std::string clip = Var("clip");

TEST(SwfGeom, Point)
{
    // p starts at (3, 4), so length is 5. normalize(10) scales it to length 10, giving (6, 8).
    // interpolate weights its first point by 0.25, giving 0.25 * (10, 20) = (2.5, 5).
    Check({
        {Text(p), "(x=3, y=4)"},
        {Text(New("Point")), "(x=0, y=0)"},
        {Get(p, "length"), "5"},
        {Text(CallOn(p, "add", {New("Point", {"1", "1"})})), "(x=4, y=5)"},
        {Text(CallOn(p, "subtract", {New("Point", {"1", "1"})})), "(x=2, y=3)"},
        {CallOn(p, "offset", {"push 1", "push 2"}) + "pop\n" + Text(p), "(x=4, y=6)"},
        {CallOn(p, "normalize", {"push 10"}) + "pop\n" + Text(p), "(x=6, y=8)"},
        {CallOn(p, "equals", {New("Point", {"3", "4"})}), "true"},
        {CallOn(p, "equals", {New("Point", {"4", "3"})}), "false"},
        {Let("q", CallOn(p, "clone")) + CallOn(Var("q"), "offset", {"push 1", "push 1"}) + "pop\n" + Text(p),
         "(x=3, y=4)"},
        {Static("Point", "distance", {New("Point"), p}), "5"},
        {Text(Static("Point", "interpolate", {New("Point", {"10", "20"}), New("Point"), "push 0.25"})),
         "(x=2.5, y=5)"},
        {Text(Static("Point", "polar", {"push 2", "push 0"})), "(x=2, y=0)"},
    },
          Let("p", New("Point", {"3", "4"})));
}

TEST(SwfGeom, Matrix)
{
    // The expectations below follow from this matrix. translate only adds to tx and ty. scale also
    // scales the translation, so tx 10 * 2 = 20 and ty 20 * 0.5 = 10. invert gives tx -10 * 0.5 =
    // -5. transformPoint (1, 1) gives (2 + 10, 4 + 20), and deltaTransformPoint leaves out the
    // translation, giving (2, 4).
    const std::string box = Let("m", New("Matrix", {"2", "0", "0", "4", "10", "20"}));
    Check({
        {Text(New("Matrix")), "(a=1, b=0, c=0, d=1, tx=0, ty=0)"},
        {Text(m), "(a=2, b=0, c=0, d=4, tx=10, ty=20)"},
        {CallOn(m, "identity") + "pop\n" + Text(m), "(a=1, b=0, c=0, d=1, tx=0, ty=0)"},
        {CallOn(m, "translate", {"push 5", "push 6"}) + "pop\n" + Text(m), "(a=2, b=0, c=0, d=4, tx=15, ty=26)"},
        {CallOn(m, "scale", {"push 2", "push 0.5"}) + "pop\n" + Text(m), "(a=4, b=0, c=0, d=2, tx=20, ty=10)"},
        // A quarter turn after the matrix: (x, y) -> (-y, x).
        {CallOn(m, "rotate", {"push 0.5\n" + Var("Math") + "push \"PI\"; getMember; multiply"}) + "pop\n" +
             Text(CallOn(m, "transformPoint", {New("Point", {"1", "0"})})),
         "(x=-20, y=12)"},
        {CallOn(m, "invert") + "pop\n" + Text(m), "(a=0.5, b=0, c=0, d=0.25, tx=-5, ty=-5)"},
        {CallOn(m, "concat", {New("Matrix", {"1", "0", "0", "1", "5", "5"})}) + "pop\n" + Text(m),
         "(a=2, b=0, c=0, d=4, tx=15, ty=25)"},
        {CallOn(m, "createBox", {"push 3", "push 2", "push 0", "push 7", "push 8"}) + "pop\n" + Text(m),
         "(a=3, b=0, c=0, d=2, tx=7, ty=8)"},
        {Text(CallOn(m, "transformPoint", {New("Point", {"1", "1"})})), "(x=12, y=24)"},
        {Text(CallOn(m, "deltaTransformPoint", {New("Point", {"1", "1"})})), "(x=2, y=4)"},
        {Let("n", CallOn(m, "clone")) + CallOn(Var("n"), "translate", {"push 1", "push 1"}) + "pop\n" + Get(m, "tx"),
         "10"},
    },
          box);
}

TEST(SwfGeom, ColorTransform)
{
    // The fifth argument is redOffset. rgb reads the offsets as 0xRRGGBB, so 10 << 16 = 655360.
    // Setting rgb 0x336699 writes offsets 51, 102 and 153 and zeroes the three colour multipliers.
    const std::string half = Let("ct", New("ColorTransform", {"0.5", "1", "1", "1", "10"}));
    Check({
        {Text(New("ColorTransform")), "(redMultiplier=1, greenMultiplier=1, blueMultiplier=1, alphaMultiplier=1, "
                                      "redOffset=0, greenOffset=0, blueOffset=0, alphaOffset=0)"},
        {Get(ct, "redOffset"), "10"},
        {ct + "push \"rgb\", 0x336699; setMember\n" + Text(ct),
         "(redMultiplier=0, greenMultiplier=0, blueMultiplier=0, alphaMultiplier=1, redOffset=51, greenOffset=102, "
         "blueOffset=153, alphaOffset=0)"},
        {ct + "push \"rgb\", 0x336699; setMember\n" + Get(ct, "rgb"), "3368601"},
        {Get(ct, "rgb"), "655360"},
        {ct + "push \"rgb\", 1e300; setMember\n" + Get(ct, "rgb"), "0"},
        // The second applies first: 0.5 * 2 and 10 + 0.5 * 20.
        {CallOn(ct, "concat", {New("ColorTransform", {"2", "1", "1", "1", "20"})}) + "pop\n" + Get(ct, "redMultiplier") +
             Get(ct, "redOffset") + "add2\n",
         "21"},
    },
          half);
}

TEST(SwfGeom, TransformOfAClip)
{
    // Reading the transform gives tx 10 and ty 20 from clip's placement. Assigning a matrix with a
    // = 2 and tx = 30 yields _x 30 plus _xscale 200, which is 230. inner's concatenated matrix
    // adds its own 5 px: 15, 25.
    const std::string inner = Get(clip, "inner");
    // In the concatenated colour transform, the parent's multiplier scales both the child's
    // multiplier and its offset: 0.5 * 0.5 = 0.25 and 8 * 0.5 = 4. After inner takes clip's
    // transform, inner's _y becomes clip's ty, 20, in place of its own 5.
    Check({
        {Text(Get(Get(clip, "transform"), "matrix")), "(a=1, b=0, c=0, d=1, tx=10, ty=20)"},
        // Reading gives a copy: changing it leaves the clip alone.
        {Let("m", Get(Get(clip, "transform"), "matrix")) + m + "push \"tx\", 50; setMember\n" + Get(clip, "_x"), "10"},
        {Get(clip, "transform") + "push \"matrix\"\n" + New("Matrix", {"2", "0", "0", "2", "30", "40"}) +
             "setMember\n" + Get(clip, "_x") + Get(clip, "_xscale") + "add2\n",
         "230"},
        {Get(clip, "transform") + "push \"colorTransform\"\n" + New("ColorTransform", {"0.5"}) + "setMember\n" +
             Get(Get(Get(clip, "transform"), "colorTransform"), "redMultiplier"),
         "0.5"},
        {Text(Get(Get(inner, "transform"), "concatenatedMatrix")), "(a=1, b=0, c=0, d=1, tx=15, ty=25)"},
        {Get(clip, "transform") + "push \"colorTransform\"\n" + New("ColorTransform", {"0.5"}) + "setMember\n" +
             Get(inner, "transform") + "push \"colorTransform\"\n" + New("ColorTransform", {"0.5", "1", "1", "1", "8"}) +
             "setMember\n" + Text(Get(Get(inner, "transform"), "concatenatedColorTransform")),
         "(redMultiplier=0.25, greenMultiplier=1, blueMultiplier=1, alphaMultiplier=1, redOffset=4, greenOffset=0, "
         "blueOffset=0, alphaOffset=0)"},
        {Text(Get(Get(clip, "transform"), "pixelBounds")), "(x=15, y=25, w=20, h=20)"},
        // One clip's transform given to another.
        {inner + "push \"transform\"\n" + Get(clip, "transform") + "setMember\n" + Get(inner, "_y"), "20"},
    });
}

// The new colour transform zeroes red and green and adds 255 to blue, so the red box draws blue.
// tx 60 moves clip from 10 to 60, which puts the box at x 65 to 85.
TEST(SwfGeom, AnAssignedTransformChangesTheDrawnClip)
{
    // Blue instead of red, and moved 50 pixels right.
    const std::string script = Let("t", Get(clip, "transform")) + Var("t") + "push \"colorTransform\"\n" +
                               New("ColorTransform", {"0", "1", "1", "1", "0", "0", "255", "0"}) + "setMember\n" +
                               Var("t") + "push \"matrix\"\n" + New("Matrix", {"1", "0", "0", "1", "60", "20"}) +
                               "setMember\n";
    // Two separate players draw the same movie, once without the script and once with it, so the
    // two frames differ only by the assignment.
    TestPlayer before;
    ASSERT_TRUE(Load(before, ClipMovie("")));
    const Frame plain = Draw(before);
    EXPECT_TRUE(Near(plain.At(20, 30), kRed));
    TestPlayer after;
    ASSERT_TRUE(Load(after, ClipMovie(script)));
    const Frame changed = Draw(after);
    // Pixel (20, 30) lies inside the box only at its first place, x 15 to 35, and (70, 30) only at
    // its moved place.
    EXPECT_EQ(changed.At(20, 30), kClear) << "moved away";
    EXPECT_TRUE(Near(changed.At(70, 30), kBlue));
}

} // namespace geom_test
