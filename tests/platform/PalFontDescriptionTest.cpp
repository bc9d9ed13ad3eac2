/*
 * Tests ReadPalFontDescription, which turns font description text into a list of bitmaps, each
 * holding glyphs with a code, a rectangle and pre/post spacing. The cases cover the header rule,
 * Char lines that come before any Bitmap line, repeated codes, malformed lines, and how bitmap
 * paths are resolved.
 */
#include "platform/PalFontDescription.h"

#include <gtest/gtest.h>

namespace {

// Flattens a bitmap's glyph codes in their stored order, so a whole bitmap can be compared as one
// vector.
std::vector<uint32_t> Codes(const PalFontBitmap& bitmap) {
    std::vector<uint32_t> codes;
    for (const PalFontGlyph& g : bitmap.glyphs)
        codes.push_back(g.code);
    return codes;
}

}  // namespace

TEST(PalFontDescriptionTest, ReadsBitmapsAndGlyphs) {
    const std::string text =
        "[PALFONT]\r\n"
        "Char = \"X\", 0, 0, 1, 1, 0, 0\n"  // before any bitmap: dropped
        "\n\n"
        "Bitmap = first.png\n"
        "Char = \"A\", 1, 2, 10, 32, -1, 2\n"
        "Char = 41, 9, 9, 9, 9, 9, 9\n"  // the same code in hexadecimal: the first stays
        "Char=\"\"\",3,4,5,6,7,8\n"
        "Char = 1FF, 1, 1, 1, 1, 1, 1\n"
        "Char = 7f, 1, 1, 1, 1\n"
        "Char = , 1, 1, 1, 1, 1, 1\n"
        "Bitmapx\n"
        "Bitmap = sub\\second.png trailing words\n"
        "Char = e4, 5, 6, 7, 8, 0, 0\n"
        "Something else\n";
    // The expected paths show that the kept prefix runs up to and including the last backslash,
    // "data\\", with "/" not treated as a separator. Words after the bitmap name are dropped.
    const PalFontDescription d = ReadPalFontDescription(text, "data\\fonts/main.fnt", false);
    EXPECT_TRUE(d.headerOk);
    ASSERT_EQ(d.bitmaps.size(), 2u);
    EXPECT_EQ(d.bitmaps[0].path, "data\\first.png");
    EXPECT_EQ(d.bitmaps[1].path, "data\\sub\\second.png");
    // 'A' comes from the quoted form and '"' from the triple-quote form; the hexadecimal 41 repeat
    // of 'A' adds nothing.
    EXPECT_EQ(Codes(d.bitmaps[0]), (std::vector<uint32_t>{'A', '"', 0}));
    EXPECT_EQ(Codes(d.bitmaps[1]), (std::vector<uint32_t>{0xE4}));
    const PalFontGlyph& a = d.bitmaps[0].glyphs[0];
    EXPECT_EQ(a.x, 1);
    EXPECT_EQ(a.y, 2);
    EXPECT_EQ(a.w, 10);
    EXPECT_EQ(a.h, 32);
    EXPECT_EQ(a.pre, -1);
    EXPECT_EQ(a.post, 2);
}

TEST(PalFontDescriptionTest, HeaderAndGivenTexture) {
    struct Case {
        const char* name;
        std::string text;
        bool headerOk;
    } cases[] = {
        {"exact header", "[PALFONT]", true},
        {"empty", "", false},
        {"other header", "[HGXFONT]\n", false},
        {"header after an empty line", "\n[PALFONT]", false},
        {"text after a zero byte is not read", std::string("\0[PALFONT]", 10), false},
    };
    // The header must be the whole first line: an empty line before it, another tag, or a zero
    // byte in front all fail.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReadPalFontDescription(c.text, "f.fnt", false).headerOk, c.headerOk);
    }

    // With the last argument true and an empty file name, the bitmap keeps its glyphs but gets an
    // empty path.
    const PalFontDescription given =
        ReadPalFontDescription("[PALFONT]\nBitmap = a.png\nChar = \"a\", 1, 1, 1, 1, 0, 0\n", "", true);
    ASSERT_EQ(given.bitmaps.size(), 1u);
    EXPECT_EQ(given.bitmaps[0].path, "");
    EXPECT_EQ(Codes(given.bitmaps[0]), (std::vector<uint32_t>{'a'}));
}

TEST(PalFontDescriptionTest, LongLinesAndQuotesAtTheEnd) {
    // This line is well formed apart from its length, and the test expects it to give no glyph.
    const std::string longLine = "Char = \"B\", 1, 1, 1, 1, 0," + std::string(300, ' ') + "0";
    const PalFontDescription d =
        ReadPalFontDescription("[PALFONT]\nBitmap=a.png\nChar = \"\n" + longLine + "\nChar = \"C", "", false);
    ASSERT_EQ(d.bitmaps.size(), 1u);
    EXPECT_TRUE(d.bitmaps[0].glyphs.empty());
}
