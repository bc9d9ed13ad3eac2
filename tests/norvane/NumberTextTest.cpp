#include <gtest/gtest.h>

#include "Norvane/Core/NumberText.h"

using namespace Norvane;

TEST(NumberText, FormatsFloatsAsTheGameFilesHoldThem)
{
    const struct {
        float value;
        const char* text;
    } cases[] = {
        {0.5f, "0.5"},          {1.0f, "1"},           {0.0f, "0"},
        {0.3333333f, "0.333333"}, {-0.25f, "-0.25"},    {123456.0f, "123456"},
        {0.0001f, "0.0001"},    {0.00005f, "5e-005"},  {1234567.0f, "1.23457e+006"},
        {1e-38f, "1e-038"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.text, FormatFloatText(c.value)) << c.value;
}

TEST(NumberText, ReadsLeadingFloats)
{
    const struct {
        const char* text;
        float value;
    } cases[] = {
        {"0.25", 0.25f}, {"  1.5x", 1.5f}, {"5e-005", 0.00005f}, {"-2", -2.0f},
        {"abc", 0.0f},   {"", 0.0f},       {"1,5", 1.0f},
        {"1.5e", 1.5f},  {"2E+x", 2.0f},   {"7.e2px", 700.0f}, {"+.5", 0.5f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(c.value, ParseLeadingFloat(c.text)) << '"' << c.text << '"';
    for (float value : {0.5f, 0.3333333f, 0.00005f, 1234567.0f})
        EXPECT_NEAR(value, ParseLeadingFloat(FormatFloatText(value)), value * 1e-5f);
}
