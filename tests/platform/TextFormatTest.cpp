#include "platform/TextFormat.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(TextFormatTest, FormatsTypedArguments) {
    struct Case {
        const char* format;
        TextFormatArguments arguments;
        const char* expected;
    } cases[] = {
        {"%d apples, %5.2f kg, %x", {12, 1.5, 255u}, "12 apples,  1.50 kg, ff"},
        {"[%-4s|%4s|%.2s]", {"ab", "cd", "xyz"}, "[ab  |  cd|xy]"},
        {"100%% %c", {char16_t('A')}, "100% A"},
        {"%*d|%-*d|", {4, 7, 3, 8}, "   7|8  |"},
        {"%lld %hu %03i", {-5LL, 7u, 9}, "-5 7 009"},
        // Faults a caller can make never reach memory that is not there.
        {"%s and %s", {"one"}, "one and "},
        {"%n%d", {3}, "3"},
        {"%s", {42}, ""},
        {"%d", {"text"}, ""},
        {"%y %", {}, "%y %"},
        // Reals beyond the integer range print as its ends, NaN as 0.
        {"%d|%d|%i|%d", {1e300, -1e300, std::nan(""), -2.75}, "9223372036854775807|-9223372036854775808|0|-2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(FormatText(std::string(c.format), c.arguments), c.expected);
    }
}

TEST(TextFormatTest, WideFormattingTakesStringsInEitherEncoding) {
    EXPECT_EQ(FormatText(std::u16string(u"%s=%s (%d)"), {u"\u65E5\u672C", "\xC3\xA4", 3}),
              u"\u65E5\u672C=\u00E4 (3)");
    EXPECT_EQ(FormatText(std::u16string(u"\u65E5%\u012D"), {}), u"\u65E5%\u012D");
}
