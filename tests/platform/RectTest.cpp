#include "platform/Rect.h"

#include <gtest/gtest.h>

namespace {

TEST(RectTest, TestPointHoldsLeftAndTopEdgesOnly)
{
    palRect r(0, 0, 10, 10);
    struct Case {
        float x, y;
        bool inside;
    } cases[] = {
        {0, 0, true}, {9.99f, 9.99f, true}, {10, 5, false}, {5, 10, false}, {-0.01f, 5, false}, {5, 5, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(r.TestPoint(c.x, c.y), c.inside) << c.x << "," << c.y;
}

TEST(RectTest, IntersectIsStrict)
{
    palRect r(0, 0, 10, 10);
    struct Case {
        palRect other;
        bool intersects;
    } cases[] = {
        {palRect(10, 0, 20, 10), false},  // shares the right edge
        {palRect(0, 10, 10, 20), false},  // shares the bottom edge
        {palRect(9, 9, 20, 20), true},
        {palRect(2, 2, 3, 3), true},      // inside
        {palRect(-5, -5, 15, 15), true},  // around
        {palRect(11, 0, 20, 10), false},
        {palRect(0, -20, 10, -1), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(r.Intersect(c.other), c.intersects) << c.other.x1 << "," << c.other.y1;
        EXPECT_EQ(c.other.Intersect(r), c.intersects) << "symmetric";
    }
}

TEST(RectTest, EncapsulateGrowsFromTheFirstPoint)
{
    palRect r;
    EXPECT_TRUE(r.clean);
    r.Encapsulate(5, 7);
    EXPECT_FALSE(r.clean);
    EXPECT_EQ(r.x1, 5);
    EXPECT_EQ(r.x2, 5);
    EXPECT_EQ(r.y1, 7);
    EXPECT_EQ(r.y2, 7);

    r.Encapsulate(-1, 9);
    r.Encapsulate(3, -2);
    EXPECT_EQ(r.x1, -1);
    EXPECT_EQ(r.x2, 5);
    EXPECT_EQ(r.y1, -2);
    EXPECT_EQ(r.y2, 9);

    r.Clear();
    r.Encapsulate(100, 200);
    EXPECT_EQ(r.x1, 100);
    EXPECT_EQ(r.x2, 100) << "a cleared rectangle starts again at the next point";
    EXPECT_EQ(r.y1, 200);
}

TEST(RectTest, EdgesAndCornersWhicheverOrderTheCoordinatesAreIn)
{
    palRect r(10, 20, 2, 4);
    EXPECT_EQ(r.Left(), 2);
    EXPECT_EQ(r.Top(), 4);
    EXPECT_EQ(r.Right(), 10);
    EXPECT_EQ(r.Bottom(), 20);
    EXPECT_EQ(r.TopRight().x, 10);
    EXPECT_EQ(r.TopRight().y, 4);
    EXPECT_EQ(r.BottomLeft().x, 2);
    EXPECT_EQ(r.BottomLeft().y, 20);
}

} // namespace
