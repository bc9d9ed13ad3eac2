#include "platform/LineBreaking.h"

#include <gtest/gtest.h>

TEST(LineBreakingTest, ClassifiesCharacters) {
    struct Case {
        uint32_t code;
        bool cjk, cannotEnd, cannotStart;
    } cases[] = {
        {'A', false, false, false},
        {0x2E7F, false, false, false},
        {0x2E80, true, false, false},
        {0x2EFF, false, false, false},  // the range ends before it
        {0x3002, true, false, true},    // ideographic full stop
        {0x300C, true, true, false},    // opening corner bracket
        {0x300D, true, false, true},    // closing corner bracket
        {0x309F, true, false, false},   // hiragana: the end is inside
        {0x30FF, true, false, false},
        {0x4E00, true, false, false},
        {0x9FCF, false, false, false},
        {0xAC00, true, false, false},  // Hangul
        {0xFFEE, true, false, false},
        {0xFFEF, false, false, false},
        {0x2018, false, true, false},  // left single quote: not CJK, still an opening mark
        {0x2026, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(IsCJKCharacter(c.code), c.cjk);
        EXPECT_EQ(CannotEndLine(c.code), c.cannotEnd);
        EXPECT_EQ(CannotStartLine(c.code), c.cannotStart);
    }
}

TEST(LineBreakingTest, FlagsBreaksAfterSpacesAndBetweenCjkCharacters) {
    struct Case {
        const char* name;
        std::u16string text;
        std::vector<uint8_t> flags;
    } cases[] = {
        {"spaces only", u"ab c\nd ", {0, 0, 1, 0, 0, 0, 1}},
        {"between ideographs, never after the last", u"\u65E5\u672C\u8A9E", {1, 1, 0}},
        {"not before a full stop", u"\u65E5\u3002\u672C", {0, 1, 0}},
        {"not after an opening bracket", u"\u300C\u65E5\u300D\u672C", {0, 0, 1, 0}},
        {"Latin letters between ideographs", u"\u65E5ab\u672C", {1, 0, 0, 0}},
        {"empty", u"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ComputeLineBreaks(c.text), c.flags);
    }
}
