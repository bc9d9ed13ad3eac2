// Measuring, box layout and line counting; what a layout draws is read from
// the text that reaches RenderW.
#include "FontFixture.h"

namespace {

class FontLayoutTest : public FontFixture {
protected:
    void SetUp() override {
        FontFixture::SetUp();
        // Latin letters, space and '?' 10 wide; CJK characters 20 wide.
        AddGlyphs(font, u"abcdefghijklmnopqrstuvwxyz ?%", 10);
        AddGlyphs(font, u"\u65E5\u672C\u8A9E\u3002\u300C\u300D\u4E2D\u6587\u5B57", 20);
    }
    RecordingFont font;
};

}  // namespace

TEST_F(FontLayoutTest, MeasuresWithEitherMetrics) {
    struct Case {
        const char* name;
        std::u16string text;
        bool multiline;
        float width;
    } cases[] = {
        {"first line only", u"ab\nabcd", false, 20},
        {"widest line", u"ab\nabcd\n", true, 40},
        {"missing glyphs measure as '?'", u"a\u0416", false, 20},
        {"a carriage return is a character", u"a\r", false, 20},
        {"carriage returns after a line feed are skipped", u"a\n\r\r\nab", true, 20},
        {"empty", u"", true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FLOAT_EQ(font.MeasureWidthW(c.text, c.multiline), c.width);
    }

    // Space before and after, tracking, scale and proportion.
    palFont spaced("");
    AddGlyphs(spaced, u"a", 4, 6, 1, 2);
    spaced.tracking = 1;
    spaced.scale = 2;
    spaced.proportion = 1.5f;
    EXPECT_FLOAT_EQ(spaced.GetStringWidth("aa"), 2 * (1 + 4 + 2 + 1) * 2 * 1.5f);

    // Without even a '?' glyph a character adds nothing.
    palFont bare("");
    AddGlyphs(bare, u"a", 4);
    EXPECT_FLOAT_EQ(bare.GetStringWidth("a\xD0\x96" "a"), 8);
}

TEST_F(FontLayoutTest, JustifiedWidths) {
    font.justifyWidth = 300;
    EXPECT_FLOAT_EQ(font.GetStringWidthW(u"a b\nc", false), 300);  // a justified first line
    EXPECT_FLOAT_EQ(font.GetStringWidthW(u"a b", false), 30);      // the last line is not stretched
    EXPECT_FLOAT_EQ(font.GetStringWidthW(u"a b", true), 300);
    font.justifyWidth = 20;
    EXPECT_FLOAT_EQ(font.GetStringWidthW(u"a b\nc", false), 30);  // wider lines are not compressed
    EXPECT_FLOAT_EQ(font.GetStringWidth("a b\nc"), 30);           // the plain width ignores the rule
}

TEST_F(FontLayoutTest, BoxLayoutBreaksWordsAndCjkText) {
    struct Case {
        const char* name;
        std::u16string text;
        float w;
        std::u16string out;
    } cases[] = {
        {"words, the space staying at the line end", u"ab cd ef", 60, u"ab cd \nef"},
        {"the space after the next word is measured with it", u"ab cd ef", 50, u"ab \ncd ef"},
        {"a word wider than the box stays whole", u"abcdefgh ab", 30, u"abcdefgh \nab"},
        {"line feeds as written", u"ab\ncd", 100, u"ab\ncd"},
        // Three ideographs fit: never before a full stop or closing bracket,
        // never after an opening bracket.
        {"between CJK characters", u"\u65E5\u672C\u8A9E\u4E2D\u6587", 60, u"\u65E5\u672C\u8A9E\n\u4E2D\u6587"},
        {"not before a full stop", u"\u65E5\u672C\u3002\u4E2D", 40, u"\u65E5\n\u672C\u3002\n\u4E2D"},
        {"not after an opening bracket", u"\u65E5\u672C\u300C\u4E2D\u300D", 60,
         u"\u65E5\u672C\n\u300C\u4E2D\u300D"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        font.calls.clear();
        const std::string utf8 = [&] {
            std::string s;
            for (char16_t u : c.text) {
                if (u < 0x80)
                    s += char(u);
                else {
                    s += char(0xE0 | (u >> 12));
                    s += char(0x80 | ((u >> 6) & 0x3F));
                    s += char(0x80 | (u & 0x3F));
                }
            }
            return s;
        }();
        font.printfb(0, 0, c.w, 100, 0, utf8.c_str());
        ASSERT_EQ(font.calls.size(), 1u);
        EXPECT_EQ(font.calls[0].text, c.out);
    }
}

TEST_F(FontLayoutTest, BoxAlignment) {
    font.height = 10;
    struct Case {
        int align;
        float x, y;
    } cases[] = {
        {0, 10, 20}, {1, 110, 20}, {2, 60, 20}, {4, 10, 80}, {8, 10, 50}, {2 | 8, 60, 50}, {12, 10, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.align);
        font.calls.clear();
        font.printfb(10, 20, 100, 80, c.align, "ab cd ef gh");  // two lines of 20 pixels
        ASSERT_EQ(font.calls.size(), 1u);
        EXPECT_FLOAT_EQ(font.calls[0].x, c.x);
        EXPECT_FLOAT_EQ(font.calls[0].y, c.y);
        EXPECT_EQ(font.calls[0].align, c.align);
    }
}

TEST_F(FontLayoutTest, TextIsNeverAFormat) {
    font.printf(1, 2, 0, "%s%n%d");
    font.printfb(0, 0, 1000, 100, 0, "100% %s %n");
    font.Render(0, 0, 0, "%s");
    ASSERT_EQ(font.calls.size(), 3u);
    EXPECT_EQ(font.calls[0].text, u"%s%n%d");
    EXPECT_EQ(font.calls[1].text, u"100% %s %n");
    EXPECT_EQ(font.calls[2].text, u"%s");
    EXPECT_EQ(font.GetLineCount(1000, "%s %n %s"), 1);

    // Callers that pass arguments still format.
    font.printf(0, 0, 0, "%d-%s", 5, "ab");
    font.printfb(0, 0, 1000, 100, 0, "%s:%d", u"\u65E5", 7);
    EXPECT_EQ(font.calls[3].text, u"5-ab");
    EXPECT_EQ(font.calls[4].text, u"\u65E5:7");
}

TEST_F(FontLayoutTest, InvalidUtf8IsDrawnAndMeasuredAsWindows1252) {
    AddGlyphs(font, u"\u00E4", 7);
    EXPECT_NO_THROW(font.Render(0, 0, 0, "B\xE4r"));
    EXPECT_EQ(font.calls.back().text, u"B\u00E4r");
    EXPECT_FLOAT_EQ(font.GetStringWidth("a\xE4"), 17);
    EXPECT_NO_THROW(font.printfb(0, 0, 100, 100, 0, "\xE6\x97"));
    EXPECT_EQ(font.GetLineCount(100, "\xC3"), 1);
}

TEST_F(FontLayoutTest, LineCounts) {
    struct Case {
        const char* text;
        float w;
        int lines;
    } cases[] = {
        {"ab cd ef", 1000, 1},
        {"ab cd ef", 50, 2},
        {"ab cd ef", 20, 3},
        {"abcdefgh ab", 30, 2},  // a word wider than the box stays whole
        {"ab\ncd\n", 1000, 3},
        {"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE4\xB8\xAD\xE6\x96\x87", 30, 1},  // no breaks in CJK text
        {"", 10, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(font.GetLineCount(c.w, c.text), c.lines);
    }
}

TEST_F(FontLayoutTest, LongTextsStayWithinTheLayoutLimits) {
    // Longer than a 2,048-unit break table would hold.
    std::string text;
    for (int i = 0; i < 3000; ++i)
        text += i % 5 == 4 ? ' ' : 'a';
    font.printfb(0, 0, 100, 100, 0, text.c_str());
    ASSERT_EQ(font.calls.size(), 1u);
    std::u16string drawn = font.calls[0].text;
    drawn.erase(std::remove(drawn.begin(), drawn.end(), u'\n'), drawn.end());
    EXPECT_EQ(drawn.size(), 3000u);
    EXPECT_EQ(font.GetLineCount(100, text.c_str()), 3000 / 5 / 2);
}

TEST_F(FontLayoutTest, EveryDistinctTextIsConvertedOnce) {
    for (int i = 0; i < 1000; ++i)
        font.printf(0, 0, 0, "%d", i);
    font.printf(0, 0, 0, "%d", 5);
    EXPECT_EQ(font.CachedTextCount(), 1000u);
}

TEST_F(FontLayoutTest, LongTextIsCutBetweenCharacters) {
    const std::string head(2046, 'a');
    struct Case {
        const char* name;
        std::string text;
        std::u16string drawnTail;
        size_t drawnSize;
    } cases[] = {
        {"two-byte character across the limit", head + "\xC3\xA4" "b", u"a", 2046},
        {"three-byte character across the limit", std::string(2045, 'a') + "\xE2\x82\xAC" "b", u"a", 2045},
        {"four-byte character across the limit", std::string(2044, 'a') + "\xF0\x9F\x98\x80" "b", u"a", 2044},
        {"character ending at the limit", std::string(2045, 'a') + "\xC3\xA4" "b", u"\u00E4", 2046},
        {"single bytes of the code page", head + "\xE4\xE4", u"\u00E4", 2047},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        font.calls.clear();
        font.printf(0, 0, 0, c.text.c_str());
        ASSERT_EQ(font.calls.size(), 1u);
        const std::u16string& drawn = font.calls[0].text;
        EXPECT_EQ(drawn.size(), c.drawnSize);
        EXPECT_EQ(drawn.substr(drawn.size() - c.drawnTail.size()), c.drawnTail);
    }
}

TEST_F(FontLayoutTest, ConvertedTextsStayBounded) {
    // Every prefix a player types and every counter value is a new text.
    for (int i = 0; i < 20000; ++i)
        font.printf(0, 0, 0, "%d", i);
    EXPECT_LE(font.CachedTextCount(), 1024u);
    EXPECT_GT(font.CachedTextCount(), 0u);

    // Long pages count by their length too.
    const std::string page(4000, 'a');
    for (int i = 0; i < 1000; ++i)
        font.Render(0, 0, 0, (page + std::to_string(i)).c_str());
    EXPECT_LT(font.CachedTextCount(), 300u);
    font.calls.clear();
    font.Render(0, 0, 0, "abc");
    ASSERT_EQ(font.calls.size(), 1u);
    EXPECT_EQ(font.calls[0].text, u"abc");
}
