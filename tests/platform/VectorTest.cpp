#include "platform/Vector.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

const float PI = 3.14159265f;

TEST(VectorTest, SignedAngleTowardsAnotherVector)
{
    struct Case {
        palVector to;
        float angle;
    } cases[] = {
        {palVector(0, 1), PI / 2},
        {palVector(0, -1), -PI / 2},
        {palVector(-1, 0), PI},
        {palVector(1, 1), PI / 4},
        {palVector(2, 0), 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(palVector(1, 0).Angle(c.to), c.angle, 1e-6f) << c.to.x << "," << c.to.y;
    EXPECT_NEAR(palVector(0, -3).Angle(), -PI / 2, 1e-6f);
}

TEST(VectorTest, RotateTurnsTowardsIncreasingYAndReturnsItself)
{
    palVector v(1, 0);
    palVector& result = v.Rotate(PI / 2);
    EXPECT_EQ(&result, &v);
    EXPECT_NEAR(v.x, 0.0f, 1e-6f);
    EXPECT_NEAR(v.y, 1.0f, 1e-6f);

    palVector w(3, 4);
    w.Rotate(-PI / 2);
    EXPECT_NEAR(w.x, 4.0f, 1e-5f);
    EXPECT_NEAR(w.y, -3.0f, 1e-5f);
}

TEST(VectorTest, NormalizeIsCloseToUnitLengthAndKeepsZero)
{
    palVector v(3, 4);
    v.Normalize();
    EXPECT_NEAR(v.x, 0.6f, 0.6f * 0.002f);
    EXPECT_NEAR(v.y, 0.8f, 0.8f * 0.002f);
    EXPECT_NE(v.x, 0.6f) << "one Newton step only, not an exact square root";

    palVector zero(0, 0);
    zero.Normalize();
    EXPECT_EQ(zero.x, 0.0f);
    EXPECT_EQ(zero.y, 0.0f);
}

TEST(VectorTest, FastInverseSquareRootMatchesTheBitTrickWithOneNewtonStep)
{
    // 0x5F3759DF - (bits(4.0) >> 1) is 0x3EF759DF, about 0.48311; one step
    // with the constant 0.4999 gives the exact value below.
    const float y0 = 0.483107537f;
    EXPECT_FLOAT_EQ(palInvSqrt(4.0f), y0 * (1.5f - 4.0f * 0.4999f * y0 * y0));
    for (float f : {0.01f, 1.0f, 2.0f, 1000.0f, 1e6f})
        EXPECT_NEAR(palInvSqrt(f), 1.0f / std::sqrt(f), 0.002f / std::sqrt(f)) << f;
}

TEST(VectorTest, Arithmetic)
{
    palVector v = palVector(1, 2) + palVector(3, 5) * 2.0f - palVector(0.5f, 1);
    EXPECT_EQ(v.x, 6.5f);
    EXPECT_EQ(v.y, 11.0f);
    v += palVector(1, 1);
    v *= 2.0f;
    EXPECT_EQ(v.x, 15.0f);
    EXPECT_EQ(v.y, 24.0f);
    EXPECT_EQ(palVector(2, 3).Dot(palVector(4, -1)), 5.0f);
    EXPECT_EQ(palVector(3, 4).Length(), 5.0f);
}

} // namespace
