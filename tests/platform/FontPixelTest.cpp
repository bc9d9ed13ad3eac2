// Where glyphs land on screen, read back from a real OpenGL context.
#include "FontFixture.h"
#include "platform/FormatFont.h"

namespace {

class FontPixelTest : public FontFixture {
protected:
    void SetUp() override {
        FontFixture::SetUp();
        WriteImage("glyphs.bmp", 16, 8, 8);  // white left half, black right half
        // "A": 4 x 6 white; " ": 2 x 6 black, so spaces leave no trace.
        palPath = dir.Put("pal.fnt",
                          "[PALFONT]\nBitmap = glyphs.bmp\n"
                          "Char = \"A\", 0, 0, 4, 6, 1, 2\nChar = \" \", 8, 0, 2, 6, 0, 0\n");
        bmPath = dir.Put("bm.fnt",
                         "common lineHeight=9 pages=1\npage id=0 file=\"glyphs.bmp\"\n"
                         "char id=65 width=4 height=6 xoffset=2 yoffset=3 xadvance=7\n");
    }
    std::string palPath, bmPath;
};

}  // namespace

TEST_F(FontPixelTest, GlyphsLandWhereTheirMetricsSay) {
    palFont spaced(palPath.c_str());
    palFont bm(bmPath.c_str());
    struct Case {
        const char* name;
        palFont& font;
        float scale;
        int align;
        const char* text;
        Bounds expected;
    } cases[] = {
        {"space before", spaced, 1, 0, "A", {11, 10, 14, 15}},
        {"space after and tracking between glyphs", spaced, 1, 0, "AA", {11, 10, 22, 15}},
        {"offsets", bm, 1, 0, "A", {12, 13, 15, 18}},
        {"scaled offsets and size", bm, 2, 0, "A", {14, 16, 21, 27}},
        {"right-aligned: the advance ends at the point", spaced, 1, 1, "A", {3, 10, 6, 15}},
        {"centred: half the width, truncated", bm, 1, 2, "A", {9, 13, 12, 18}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.font.scale = c.scale;
        c.font.tracking = c.font.UsesBMFontMetrics() ? 0 : 1;
        EXPECT_EQ(Drawn(Frame([&] { c.font.Render(10, 10, c.align, c.text); })), c.expected);
    }
}

TEST_F(FontPixelTest, JustifiedFirstLineEndsAtTheJustifyWidth) {
    palFont font(palPath.c_str());
    font.justifyWidth = 40;
    const std::vector<uint32_t> pixels = Frame([&] { font.Render(0, 0, 0, "A A\nA"); });
    // "A A" is 16 wide: its one space takes the other 24 pixels, the last
    // "A" ends at 40; the second line is not stretched.
    EXPECT_EQ(Drawn(pixels), (Bounds{1, 0, 37, 11}));
    EXPECT_EQ(Pixel(pixels, 34, 3), 0xFFFFFFFF);
    EXPECT_EQ(Pixel(pixels, 33, 3), Black);
    EXPECT_EQ(Pixel(pixels, 4, 9), 0xFFFFFFFF);
    EXPECT_EQ(Pixel(pixels, 34, 9), Black);
}

TEST_F(FontPixelTest, ColourMarkupChangesTheColourMidLine) {
    CFormat_palFont font(palPath.c_str());
    font.colour = 0xFFFFFFFF;
    const std::vector<uint32_t> pixels = Frame([&] { font.Render(0, 0, 0, "^1A^[color:RGB:0, 255, 0]A"); });
    EXPECT_EQ(Pixel(pixels, 2, 2), 0xFFFF0000);
    EXPECT_EQ(Pixel(pixels, 9, 2), 0xFF00FF00);

    // printf draws the mark-up as characters: no red anywhere.
    const std::vector<uint32_t> plain = Frame([&] { font.printf(0, 0, 0, "^1A"); });
    EXPECT_EQ(Count(plain, 0xFFFF0000), 0);
    EXPECT_GT(Count(plain, 0xFFFFFFFF), 0);
}

TEST_F(FontPixelTest, InvalidUtf8DrawsWithoutThrowing) {
    palFont font(palPath.c_str());
    std::vector<uint32_t> pixels;
    EXPECT_NO_THROW(pixels = Frame([&] { font.Render(0, 0, 0, "A\xE4\xFF" "A"); }));
    // No '?' glyph: the two Windows-1252 characters draw nothing, the second
    // "A" follows the first directly.
    EXPECT_EQ(Drawn(pixels), (Bounds{1, 0, 11, 5}));
}
