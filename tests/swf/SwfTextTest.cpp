// Embedded fonts drawn by static text and by text fields.
#include <gtest/gtest.h>

#include "tests/swf/SwfFixtures.h"
#include "tests/swf/SwfTestSupport.h"

using namespace swftest;

namespace {

TEST(SwfText, StaticTextDrawsGlyphsAtTheirAdvances)
{
    for (bool font3 : {false, true}) {
        SCOPED_TRACE(font3 ? "DefineFont3" : "DefineFont2");
        MovieWriter w(100, 100);
        auto glyphs = TestGlyphs(font3 ? 20480 : 1024);
        w.Add(Font2Tag(1, glyphs, font3));
        // Height 400 twips: the square glyph is 312.5 twips (15.6 px) a side,
        // the advance 400 twips (20 px). Baseline at 50 px.
        w.Add(TextTag(2, 1, 400, {200, 0, 100}, 200, 1000, {{0, 400}, {1, 400}, {0, 400}}));
        w.PlaceNew(2);
        w.ShowFrame();
        TestPlayer player;
        ASSERT_TRUE(Load(player, w.File()));
        const Frame f = Draw(player);
        const uint32_t ink = Argb(255, 200, 0, 100);
        EXPECT_TRUE(Near(f.At(17, 42), ink)) << "first square";
        EXPECT_EQ(f.At(17, 30), kClear) << "above the square";
        EXPECT_EQ(f.At(28, 42), kClear) << "between the glyphs";
        EXPECT_TRUE(Near(f.At(37, 47), ink)) << "triangle's base";
        EXPECT_EQ(f.At(31, 36), kClear) << "beside the triangle's tip";
        EXPECT_TRUE(Near(f.At(57, 42), ink)) << "second square";
        EXPECT_EQ(f.At(57, 52), kClear) << "below the baseline";
    }
}

TEST(SwfText, FirstVersionFontsAndText)
{
    MovieWriter w(100, 100);
    auto glyphs = TestGlyphs();
    w.Add(Font1Tags(1, glyphs));
    w.Add(TextTag(2, 1, 400, {0, 100, 0}, 200, 1000, {{1, 400}, {0, 400}}, Mat(), false));
    // Without layout data a field advances by a fixed pitch (0.6 em).
    w.Add(EditTextTag(3, 0, 1200, 2000, 2000, 1, 400, {0, 100, 0}, "BA"));
    w.PlaceNew(2);
    w.PlaceNew(3, 2);
    w.ShowFrame();
    TestPlayer player;
    ASSERT_TRUE(Load(player, w.File()));
    const Frame f = Draw(player);
    const uint32_t ink = Argb(255, 0, 100, 0);
    EXPECT_TRUE(Near(f.At(17, 47), ink)) << "triangle's base";
    EXPECT_EQ(f.At(11, 36), kClear) << "beside the triangle's tip";
    EXPECT_TRUE(Near(f.At(37, 42), ink)) << "square";
    // Field: baseline at 60 + 2 + 16 (0.8 em) px; the square starts 12 px after the triangle.
    EXPECT_TRUE(Near(f.At(8, 73), ink)) << "field's triangle";
    EXPECT_TRUE(Near(f.At(20, 70), ink)) << "field's square";
}

TEST(SwfText, TextFieldsLayOutEmbeddedGlyphs)
{
    const uint32_t ink = Argb(255, 0, 0, 128);
    const struct {
        const char* name;
        std::string text;
        bool html, multiline;
        uint8_t align;
        uint32_t firstInk;
        int x, y;      // a point inside the first glyph
        int x2, y2;    // a point inside a glyph of the second line, or -1
    } cases[] = {
        // Gutter 2 px; height 400: ascent 15.6 px, line 20 px, advance 20 px.
        {"plain", "AA", false, false, 0, ink, 8, 12, 28, 12},
        {"two lines", "A\nA", false, true, 0, ink, 8, 12, 8, 32},
        {"html paragraphs", "<p><font color=\"#ff0000\">A</font></p><p>A&amp;</p>", true, true, 0, kRed, 8, 12, 8, 32},
        {"centred", "A", false, false, 2, ink, 50, 12, -1, -1},
        {"right", "A", false, false, 1, ink, 85, 12, -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MovieWriter w(100, 100);
        auto glyphs = TestGlyphs();
        glyphs[0].advance = 1024;
        w.Add(Font2Tag(1, glyphs));
        w.Add(EditTextTag(2, 0, 0, 2000, 2000, 1, 400, {0, 0, 128}, c.text, c.html, c.multiline, false, c.align));
        w.PlaceNew(2);
        w.ShowFrame();
        TestPlayer player;
        ASSERT_TRUE(Load(player, w.File()));
        const Frame f = Draw(player);
        EXPECT_TRUE(Near(f.At(c.x, c.y), c.firstInk));
        EXPECT_EQ(f.At(c.x, c.y + 7), kClear) << "below the first line";
        if (c.x2 >= 0)
            EXPECT_TRUE(Near(f.At(c.x2, c.y2), ink));
        if (c.align == 1)
            EXPECT_EQ(f.At(8, 12), kClear);
    }
}

TEST(SwfText, BoldMarkupTakesTheMoviesBoldCutOfTheFont)
{
    // Font 3 is the bold "Test": its A fills only the lower half of the em.
    auto regular = TestGlyphs();
    std::vector<Glyph> bold(1);
    bold[0].code = 'A';
    bold[0].shape.Box(0, -400, 800, 0, 1);
    for (const char* text : {"A", "<b>A</b>"}) {
        SCOPED_TRACE(text);
        MovieWriter w(100, 100);
        w.Add(Font2Tag(1, regular));
        w.Add(Font2Tag(3, bold, false, 800, 224, true));
        w.Add(EditTextTag(2, 0, 0, 2000, 2000, 1, 400, {0, 0, 128}, text, true, true));
        w.PlaceNew(2);
        w.ShowFrame();
        TestPlayer player;
        ASSERT_TRUE(Load(player, w.File()));
        const Frame f = Draw(player);
        // Baseline at 2 + 15.6 px; the bold A is 7.8 px high.
        EXPECT_TRUE(Near(f.At(8, 15), Argb(255, 0, 0, 128)));
        EXPECT_EQ(f.At(8, 5) == kClear, std::string(text) != "A");
    }
}

} // namespace
