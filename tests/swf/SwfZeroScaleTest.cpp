// Geometry through a clip scaled to zero (the first frame of a zoom-in):
// bounds between two clips are composed along the path between them, so a
// flat clip above both, or passed on the way up, changes nothing; a point
// taken down into a flat clip is the nearest one it shows, along the lost
// axis its origin.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/swf/SwfFixtures.h"
#include "tests/swf/SwfScriptSupport.h"

using namespace swftest;
using Lines = std::vector<std::string>;

namespace {

// A 100 x 100 stage. Clip "mid", at (10, 10) scaled twice along x, holds
// clip "leaf" at (10, 0); "far" lies at (60, 60). Each of leaf and far is
// a red 40 x 20 pixel box at its origin.
Bytes NestedMovie(const std::string& script)
{
    MovieWriter w(100, 100, 10, 8);
    AddRedBoxSprite(w, 5);
    MovieWriter mid(100, 100);
    mid.PlaceObject2(NamedPlace(5, 1, "leaf", Mat::Move(200, 0)));
    mid.ShowFrame();
    w.Sprite(6, mid);
    w.PlaceObject2(NamedPlace(6, 1, "mid", Mat::ScaleMove(2, 1, 200, 200)));
    w.PlaceObject2(NamedPlace(5, 2, "far", Mat::Move(1200, 1200)));
    DoAction(w, Assembler::Build(script));
    w.ShowFrame();
    return w.File();
}

std::string Flatten(const std::string& clip) { return Var(clip) + S("_xscale") + N("0") + "setMember\n"; }

// Traces "xMin,xMax,yMin,yMax" of clip.getBounds(space).
std::string TraceBounds(const std::string& clip, const std::string& space)
{
    std::string line = CallOn(Var(clip), "getBounds", space.empty() ? std::vector<std::string>{} : std::vector<std::string>{Var(space)}) +
                       "store 1\npop\n";
    const char* sides[] = {"xMin", "xMax", "yMin", "yMax"};
    for (int i = 0; i < 4; ++i)
        line += "push r:1\n" + S(sides[i]) + "getMember\n" + (i ? "add2\n" : "") + (i < 3 ? S(",") + "add2\n" : "");
    return line + "trace\n";
}

// Traces "x,y" of the point (x, y) after clip.method(point).
std::string TracePoint(const std::string& clip, const std::string& method, const std::string& x, const std::string& y)
{
    return "push \"x\", " + x + ", \"y\", " + y + ", 2\ninitObject\nstore 1\npop\npush r:1, 1\n" + Var(clip) + S(method) +
           "callMethod\npop\npush r:1\n" + S("x") + "getMember\n" + S(",") + "add2\npush r:1\n" + S("y") +
           "getMember\nadd2\ntrace\n";
}

TEST(SwfZeroScale, BoundsAreComposedAlongThePathBetweenTheClips)
{
    const std::vector<TraceCase> underAFlatRoot = {
        {TraceBounds("mid.leaf", ""), "0,40,0,20"},
        {TraceBounds("mid.leaf", "mid"), "10,50,0,20"},         // its parent
        {TraceBounds("mid.leaf", "_root"), "30,110,10,30"},     // through mid
        {TraceBounds("mid", "mid.leaf"), "0,40,0,20"},          // a clip under it
        {TraceBounds("far", "mid.leaf"), "15,35,50,70"},        // a cousin
        {TracePoint("mid.leaf", "localToGlobal", "5", "5"), "0,15"}, // the stage is flat along x
        {TracePoint("mid.leaf", "globalToLocal", "50", "20"), "0,10"},
    };
    CheckTraces(underAFlatRoot, Flatten("_root"), NestedMovie);
    const std::vector<TraceCase> throughAFlatClip = {
        {TraceBounds("mid.leaf", ""), "0,40,0,20"},
        {TraceBounds("mid.leaf", "mid"), "10,50,0,20"},
        {TraceBounds("mid.leaf", "_root"), "10,10,10,30"},
        // Into the flat clip, x is lost: its origin.
        {TraceBounds("far", "mid.leaf"), "0,0,50,70"},
        {TraceBounds("_root", "mid"), "0,0,0,70"},
        {TracePoint("mid.leaf", "globalToLocal", "50", "20"), "0,10"},
    };
    CheckTraces(throughAFlatClip, Flatten("mid"), NestedMovie);
    // Flat along both axes, every point is lost: the origin.
    const std::vector<TraceCase> throughAPoint = {
        {TraceBounds("far", "mid.leaf"), "0,0,0,0"},
        {TracePoint("mid.leaf", "globalToLocal", "50", "20"), "0,0"},
    };
    CheckTraces(throughAPoint, Flatten("mid") + Var("mid") + S("_yscale") + N("0") + "setMember\n", NestedMovie);
}

TEST(SwfZeroScale, TheMouseIsSeenInAFlatClipAsNearAsItCanBe)
{
    const struct {
        const char* flat;
        std::string expected; // leaf's _xmouse and _ymouse, then _root's
    } cases[] = {
        {"_root", "0,9.5,0,19.5"},
        {"mid", "0,9.5,49.5,19.5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flat);
        std::string line;
        for (const char* read : {"mid.leaf/_xmouse", "mid.leaf/_ymouse", "_root/_xmouse", "_root/_ymouse"}) {
            const std::string text(read);
            const size_t slash = text.find('/');
            line += Get(Var(text.substr(0, slash)), text.substr(slash + 1)) + (line.empty() ? "" : "add2\n");
            line += std::string(read) != "_root/_ymouse" ? S(",") + "add2\n" : "trace\n";
        }
        TraceRecorder r;
        ASSERT_TRUE(Load(r.player, NestedMovie(Flatten(c.flat) + R"(
            push "l", 0, "Object"; newObject; setVariable
            push "l"; getVariable; push "onMouseMove"
            function () {
        )" + line + R"(
            }
            setMember
            push "l"; getVariable; push 1, "Mouse"; getVariable; push "addListener"; callMethod; pop
        )")));
        Draw(r.player);
        r.player.MouseMove(49, 19, false); // the pixel's centre is (49.5, 19.5)
        EXPECT_EQ(r.traces, (Lines{c.expected})) << (r.log.empty() ? "" : r.log.front());
    }
}

} // namespace
