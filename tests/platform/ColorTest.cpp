#include "platform/Color.h"

#include <gtest/gtest.h>

namespace {

TEST(ColorTest, HardwareColourTruncatesAndAddsTheBytes)
{
    struct Case {
        palColorRGB colour;
        uint32_t argb;
    } cases[] = {
        {palColorRGB(1, 0, 0, 1), 0xFFFF0000u},
        {palColorRGB(0, 0, 1, 0.5f), 0x7F0000FFu},
        {palColorRGB(0.999f, 0.5f, 0.25f, 0), 0x00FE7F3Fu},
        {palColorRGB(), 0u},
        // Out of range: 1.5 * 255 = 382 = 0x17E spills into the alpha byte.
        {palColorRGB(1.5f, 0, 0, 0), 0x017E0000u},
        // A negative blue borrows from green.
        {palColorRGB(0, 1, -0.004f, 0), 0x0000FEFFu},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.colour.GetHWColor(), c.argb) << c.colour.r << " " << c.colour.g << " " << c.colour.b << " "
                                                  << c.colour.a;
}

TEST(ColorTest, SumAndScaleIncludeAlpha)
{
    palColorRGB c(0.1f, 0.2f, 0.3f, 0.4f);
    c += palColorRGB(0.1f, 0.1f, 0.1f, 0.1f);
    palColorRGB half = c * 0.5f;
    EXPECT_FLOAT_EQ(half.r, 0.1f);
    EXPECT_FLOAT_EQ(half.g, 0.15f);
    EXPECT_FLOAT_EQ(half.b, 0.2f);
    EXPECT_FLOAT_EQ(half.a, 0.25f);
}

} // namespace
