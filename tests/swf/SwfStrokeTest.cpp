// Line details of DefineShape4: separate start and end caps, lines whose
// ends meet, widths that do not scale, and the miter limit.
#include <gtest/gtest.h>

#include "tests/swf/SwfTestSupport.h"

using namespace swftest;

namespace {

constexpr int kRound = 0, kNone = 1, kSquare = 2, kMiter = 2;

Frame DrawShape(const ShapeBuilder& s, const Mat& m = Mat())
{
    MovieWriter w(100, 100);
    w.Shape(1, s, 4);
    Place p;
    p.character = 1;
    p.hasMatrix = true;
    p.matrix = m;
    w.PlaceObject2(p);
    w.ShowFrame();
    TestPlayer player;
    EXPECT_TRUE(Load(player, w.File()));
    return Draw(player);
}

TEST(SwfStroke, StartAndEndCapsDiffer)
{
    const struct {
        int start, end;
        bool beforeStart, afterEnd, afterEndCorner;
    } cases[] = {
        {kNone, kRound, false, true, false},
        {kRound, kNone, true, false, false},
        {kNone, kSquare, false, true, true},
        {kSquare, kSquare, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "caps " << c.start << " and " << c.end);
        // A 10 px pen from (20,50) to (60,50).
        ShapeBuilder s(4);
        s.Style(0, 0, s.Line(200, {0, 0, 0}, c.start, 0, c.end));
        s.MoveTo(400, 1000);
        s.LineTo(1200, 1000);
        const Frame f = DrawShape(s);
        EXPECT_TRUE(Near(f.At(40, 50), Argb(255, 0, 0, 0)));
        EXPECT_EQ(f.At(17, 50) != kClear, c.beforeStart) << "before the start";
        EXPECT_EQ(f.At(63, 50) != kClear, c.afterEnd) << "after the end";
        EXPECT_EQ(f.At(64, 46) != kClear, c.afterEndCorner) << "the end cap's corner";
    }
}

TEST(SwfStroke, LinesWhoseEndsMeetAreJoinedUnlessNoClose)
{
    for (bool noClose : {false, true}) {
        SCOPED_TRACE(noClose ? "no close" : "closed");
        // A square loop with butt caps and miter joins, 10 px wide.
        ShapeBuilder s(4);
        s.Style(0, 0, s.Line(200, {0, 0, 0}, kNone, kMiter, -1, 3, noClose ? ShapeBuilder::kNoClose : 0));
        s.MoveTo(400, 400);
        s.LineTo(1200, 400);
        s.LineTo(1200, 1200);
        s.LineTo(400, 1200);
        s.LineTo(400, 400);
        const Frame f = DrawShape(s);
        EXPECT_TRUE(Near(f.At(62, 17), Argb(255, 0, 0, 0))) << "a joined corner";
        EXPECT_EQ(f.At(17, 17) != kClear, !noClose) << "the corner where the loop starts";
    }
}

TEST(SwfStroke, NoScaleWidthsIgnoreTheObjectsScaling)
{
    // A horizontal 5 px pen at y 10 in the shape, placed scaled 1 across and
    // 4 down: the line lies at y 40; scaled normally the pen is 20 px tall.
    const struct {
        const char* name;
        unsigned flags;
        double halfWidth;
    } cases[] = {
        {"scaled", 0, 10},
        {"no vertical scaling: the horizontal factor", ShapeBuilder::kNoVScale, 2.5},
        {"no horizontal scaling: the vertical factor", ShapeBuilder::kNoHScale, 10},
        {"no scaling", ShapeBuilder::kNoHScale | ShapeBuilder::kNoVScale, 2.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ShapeBuilder s(4);
        s.Style(0, 0, s.Line(100, {0, 0, 0}, kNone, 0, -1, 3, c.flags));
        s.MoveTo(200, 200);
        s.LineTo(1800, 200);
        const Frame f = DrawShape(s, Mat::ScaleMove(1, 4, 0, 0));
        for (double d : {1.5, 3.5, 7.5, 11.5}) {
            const int y = static_cast<int>(40 + d);
            EXPECT_EQ(f.At(50, y) != kClear, d < c.halfWidth) << "at " << d << " px from the line";
        }
    }
}

TEST(SwfStroke, MiterLimitIsInLineWidthsFromTheCorner)
{
    // A 60 degree apex at (50,30) drawn with a 10 px pen: its miter reaches
    // one width (10 px) above the corner point, so a limit of 1.5 widths keeps
    // it and a limit of 0.9 cuts it off.
    for (double limit : {1.5, 0.9}) {
        SCOPED_TRACE(limit);
        ShapeBuilder s(4);
        s.Style(0, 0, s.Line(200, {0, 0, 0}, kNone, kMiter, -1, limit));
        s.MoveTo(1000 - 600, 600 + 1039);
        s.LineTo(1000, 600);
        s.LineTo(1000 + 600, 600 + 1039);
        const Frame f = DrawShape(s);
        EXPECT_EQ(f.At(50, 23) != kClear, limit > 1) << "the miter's tip";
        EXPECT_TRUE(Near(f.At(50, 31), Argb(255, 0, 0, 0))) << "the corner";
    }
}

} // namespace
