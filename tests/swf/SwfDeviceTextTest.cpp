// Text fields whose fonts embed no glyphs, drawn with the system's fonts;
// checked by where the ink is and its colour, not by glyph pixels.
#include <gtest/gtest.h>

#include "tests/swf/SwfInk.h"

using namespace swftest;

namespace {

// The stage size is used both to write each movie and to draw it, so every drawn frame covers
// exactly the stage and ink positions are stage pixels.
constexpr int kDeviceWidth = 200, kDeviceHeight = 100;

// A movie with one field (font 1 a device font) placed at depth 1.
Frame DrawDeviceField(const EditText& field, const std::string& fontName = "_sans", bool bold = false,
                const Place* place = nullptr)
{
    // The device font is always defined as id 1; the field's own font id decides whether it is
    // used. A given Place puts the field at its depth and matrix, otherwise PlaceNew uses its
    // defaults. Each call loads into a fresh player, so no state leaks between drawings.
    MovieWriter w(kDeviceWidth, kDeviceHeight);
    w.Add(DeviceFontTag(1, fontName, bold));
    w.Add(field.Encode());
    if (place)
        w.PlaceObject2(*place);
    else
        w.PlaceNew(field.id);
    w.ShowFrame();
    TestPlayer player;
    EXPECT_TRUE(Load(player, w.File()));
    return Draw(player, kDeviceWidth, kDeviceHeight);
}

// A 160 x 40 px field at (20, 20), 20 px red text.
EditText RedField(const std::string& text)
{
    // Measures are in twips, 20 to a pixel: 400..3600 by 400..1200 is the 160 x 40 px box at (20,
    // 20), and height 400 is 20 px text.
    EditText e;
    e.x0 = 400;
    e.y0 = 400;
    e.x1 = 3600;
    e.y1 = 1200;
    e.height = 400;
    e.color = {255, 0, 0, 255};
    e.text = text;
    return e;
}

TEST(SwfDeviceText, DrawsInsideItsFieldInItsColour)
{
    // A name no system has is in the list, so the same bounds must hold when the face falls back.
    for (const char* font : {"_sans", "_serif", "_typewriter", "DejaVu Sans", "No Such Font At All"}) {
        SCOPED_TRACE(font);
        const Frame f = DrawDeviceField(RedField("Hello"), font);
        const Ink ink = InkOf(f);
        EXPECT_GT(ink.count, 60);
        // The field starts at x 20 and its gutter is 2 px, so ink begins at 22 at the earliest;
        // the slack allows for antialiasing and the glyph's side bearing.
        EXPECT_GE(ink.left, 21);
        EXPECT_LE(ink.left, 26) << "text starts after the 2 px gutter";
        EXPECT_GE(ink.top, 22);
        // Top 20 plus a 2 px gutter plus one 20 px line gives 42, with 2 px slack.
        EXPECT_LE(ink.bottom, 44) << "one 20 px line";
        EXPECT_GT(ink.Width(), 30);
        EXPECT_LT(ink.right, 120);
        // Only pixels at least half opaque are checked, and they are forced opaque first, so faint
        // antialiased edges cannot fail the colour test.
        for (uint32_t p : f.pixels)
            if ((p >> 24) >= 128)
                ASSERT_TRUE(Near(p | 0xFF000000u, kRed, 4));
    }
}

TEST(SwfDeviceText, NoFontTagUsesADefaultFace)
{
    EditText e = RedField("Hello");
    // With font 0 and no font tag written, the field refers to no defined font at all.
    e.font = 0;
    MovieWriter w(kDeviceWidth, kDeviceHeight);
    w.Add(e.Encode());
    w.PlaceNew(e.id);
    w.ShowFrame();
    TestPlayer player;
    ASSERT_TRUE(Load(player, w.File()));
    EXPECT_GT(InkOf(Draw(player, kDeviceWidth, kDeviceHeight)).count, 30);
}

TEST(SwfDeviceText, BoldIsWiderThanRegular)
{
    const Ink regular = InkOf(DrawDeviceField(RedField("Hello World"), "_sans", false));
    const Ink bold = InkOf(DrawDeviceField(RedField("Hello World"), "_sans", true));
    EXPECT_GT(bold.Width(), regular.Width());
    // Integer arithmetic: bold needs more than 10% more ink pixels, truncated, e.g. 505 for a
    // regular count of 460.
    EXPECT_GT(bold.count, regular.count * 11 / 10);
}

TEST(SwfDeviceText, TypewriterIsMonospaced)
{
    const auto ratio = [](const char* font) {
        // Six narrow and six wide letters; in a monospaced face both runs are about equally wide,
        // so the ratio is near 1.
        const double narrow = InkOf(DrawDeviceField(RedField("iiiiii"), font)).Width();
        const double wide = InkOf(DrawDeviceField(RedField("MMMMMM"), font)).Width();
        return narrow / wide;
    };
    EXPECT_GT(ratio("_typewriter"), 0.8);
    EXPECT_LT(ratio("_sans"), 0.6);
}

TEST(SwfDeviceText, AlignmentMovesTheInk)
{
    int lefts[3], rights[3];
    // Align 0 is left, 1 right, 2 centre; each result is stored under its own value, so the loop
    // order does not matter.
    for (uint8_t align : {0, 2, 1}) {
        EditText e = RedField("Abc");
        e.align = align;
        const Ink ink = InkOf(DrawDeviceField(e));
        lefts[align] = ink.left;
        rights[align] = ink.right;
    }
    EXPECT_LT(lefts[0], 30);
    // The field spans x 20..180, so centred ink sits around 100.
    EXPECT_NEAR((lefts[2] + rights[2]) / 2.0, 100, 3) << "centred on the field";
    // Right-aligned ink ends at 180 less the 2 px gutter, 178.
    EXPECT_GE(rights[1], 174);
    EXPECT_LE(rights[1], 178) << "ends at the gutter";
}

TEST(SwfDeviceText, WrapMakesMoreLines)
{
    EditText e = RedField("one two three four five");
    // The field now spans x 20..100, so wrapped ink must end by 98, inside the gutter.
    e.x1 = 400 + 1600; // 80 px wide
    e.y1 = 400 + 1800; // 90 px high
    const Ink single = InkOf(DrawDeviceField(e));
    e.multiline = true;
    e.wordWrap = true;
    const Ink wrapped = InkOf(DrawDeviceField(e));
    EXPECT_LE(single.Height(), 22);
    EXPECT_GT(wrapped.Height(), 2 * single.Height());
    EXPECT_LE(wrapped.right, 98) << "no line leaves the field";
}

TEST(SwfDeviceText, IndentShiftsTheFirstLineAndMarginsEveryLine)
{
    // One paragraph wrapped into two lines.
    EditText e = RedField("Hello Hello");
    e.multiline = true;
    e.wordWrap = true;
    e.x1 = 400 + 2000; // 100 px
    e.y1 = 400 + 1800;
    e.indent = 400; // 20 px
    Frame f = DrawDeviceField(e);
    // The first line ends by y 44, so everything below it belongs to the second line.
    const Ink first = InkOf(f, 0, 0, kDeviceWidth, 44), second = InkOf(f, 0, 44, kDeviceWidth, kDeviceHeight);
    ASSERT_GT(second.count, 0);
    // The wrapped second line is not indented, so it is the reference for the first line's 20 px
    // shift.
    EXPECT_NEAR(first.left - second.left, 20, 1);

    e.indent = 0;
    e.leftMargin = 600; // 30 px
    f = DrawDeviceField(e);
    const Ink a = InkOf(f, 0, 0, kDeviceWidth, 44), b = InkOf(f, 0, 44, kDeviceWidth, kDeviceHeight);
    // A 30 px left margin moves both lines right of the unindented position.
    EXPECT_NEAR(a.left, second.left + 30, 1);
    EXPECT_NEAR(b.left, second.left + 30, 1);
}

TEST(SwfDeviceText, IndentAndMarginsAreDrawnInWholePixelsRoundedTiesToEven)
{
    // A file's measures in twips are laid out in the nearest whole pixels,
    // a half pixel going to the even one.
    const auto inkLeft = [](int indent, int leftMargin) {
        EditText e = RedField("Hello");
        e.indent = static_cast<int16_t>(indent);
        e.leftMargin = static_cast<uint16_t>(leftMargin);
        return InkOf(DrawDeviceField(e), 0, 0, kDeviceWidth, kDeviceHeight).left;
    };
    struct Case {
        int indent, margin, pixels;
    } cases[] = {
        {430, 0, 22}, {439, 0, 22}, {450, 0, 22}, {410, 0, 20}, {0, 430, 22}, {0, 439, 22}, {0, 410, 20}, {215, 215, 22},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "indent " << c.indent << ", margin " << c.margin);
        // Comparing with a layout indented by exactly that many whole pixels cancels out the
        // gutter and the glyph's side bearing.
        EXPECT_EQ(inkLeft(c.indent, c.margin), inkLeft(c.pixels * 20, 0));
    }
}

TEST(SwfDeviceText, AFirstLineIndentPastTheRightEdgeShowsNothingThereAndANegativeOneStartsAtTheLeftEdge)
{
    // The 160 px field holds 156 px of text from x 22; the indent is 170 px.
    const EditText plain = [] {
        EditText e = RedField("Hello Hello");
        // The bottom edge at 2200 twips is y 110, so the field is 90 px high.
        e.y1 = 400 + 1800; // 90 px: room for a second line
        return e;
    }();
    const Ink unindented = InkOf(DrawDeviceField(plain), 0, 0, kDeviceWidth, 44);
    ASSERT_GT(unindented.count, 0);
    struct Case {
        const char* name;
        uint8_t align;
        bool wrap;
    } cases[] = {{"left", 0, false}, {"right", 1, false}, {"centred", 2, false}, {"wrapped", 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditText e = plain;
        // 3400 twips is 170 px, more than the 156 px the field leaves between its gutters.
        e.indent = 3400;
        e.align = c.align;
        e.multiline = e.wordWrap = c.wrap;
        const Frame f = DrawDeviceField(e);
        EXPECT_EQ(InkOf(f, 0, 0, kDeviceWidth, 44).count, 0) << "nothing on the first line";
        const Ink second = InkOf(f, 0, 44, kDeviceWidth, kDeviceHeight);
        if (c.wrap) {
            EXPECT_EQ(second.left, unindented.left) << "the whole text on the next line";
            EXPECT_EQ(second.right, unindented.right);
        } else {
            // Without wrapping, the text has no next line to move to, so nothing is drawn
            // anywhere.
            EXPECT_EQ(second.count, 0);
        }
    }
    // Indents of -10 and -50 px must both give the unindented ink, so the first line never starts
    // left of the field's edge.
    for (int16_t indent : {-200, -1000}) {
        SCOPED_TRACE(indent);
        EditText e = plain;
        e.indent = indent;
        const Ink first = InkOf(DrawDeviceField(e), 0, 0, kDeviceWidth, 44);
        EXPECT_EQ(first.left, unindented.left) << "drawn from the left edge";
        EXPECT_EQ(first.right, unindented.right);
    }
}

TEST(SwfDeviceText, BorderDrawsAFrameOverAWhiteBackground)
{
    EditText e = RedField("");
    e.border = true;
    const Frame f = DrawDeviceField(e);
    // The border is drawn in black on the field's own edge at (20, 20); inside it the background
    // is white.
    EXPECT_EQ(f.At(20, 20), Argb(255, 0, 0, 0)) << "frame's corner";
    EXPECT_EQ(f.At(100, 20), Argb(255, 0, 0, 0)) << "frame's top";
    EXPECT_EQ(f.At(100, 30), Argb(255, 255, 255, 255)) << "background";
    EXPECT_EQ(f.At(10, 10), kClear) << "outside";
    e.border = false;
    EXPECT_EQ(DrawDeviceField(e).At(100, 30), kClear) << "no background without the flag";
}

TEST(SwfDeviceText, FollowsTheObjectsMatrix)
{
    EditText e = RedField("Hello");
    const Ink plain = InkOf(DrawDeviceField(e));
    Place p;
    p.character = e.id;
    p.hasMatrix = true;
    // x becomes 2x - 400 twips, so the field's left edge at 400 stays at 400 (20 px), which gives
    // the expected left of 2 * (plain.left - 20) + 20.
    p.matrix = Mat::ScaleMove(2, 2, -400, -400); // the field's origin to (0, 0), doubled
    const Ink scaled = InkOf(DrawDeviceField(e, "_sans", false, &p));
    EXPECT_NEAR(scaled.Width(), 2 * plain.Width(), 3);
    EXPECT_NEAR(scaled.Height(), 2 * plain.Height(), 3);
    EXPECT_NEAR(scaled.left, 2 * (plain.left - 20) + 20, 3);
}

TEST(SwfDeviceText, PasswordFieldsShowStars)
{
    EditText e = RedField("Hello");
    const Ink text = InkOf(DrawDeviceField(e));
    e.password = true;
    const Ink stars = InkOf(DrawDeviceField(e));
    ASSERT_GT(stars.count, 0);
    // Stars must end more than 4 px above the letters' bottom, so they cannot just be the same
    // glyphs.
    EXPECT_LT(stars.bottom, text.bottom - 4) << "stars stand above the baseline";
}

TEST(SwfDeviceText, StaticTextInAFontWithoutShapes)
{
    // The font has codes for "H" and "i" and empty glyph shapes.
    std::vector<Glyph> glyphs{{'H'}, {'i'}};
    MovieWriter w(kDeviceWidth, kDeviceHeight);
    w.Add(Font2Tag(1, glyphs));
    // The glyph entries give an index into the two codes and an advance in twips: 15 px, 7.5 px,
    // 15 px, so the last "H" starts 22.5 px after x 20.
    w.Add(TextTag(2, 1, 400, {0, 0, 255}, 400, 800, {{0, 300}, {1, 150}, {0, 300}}));
    w.PlaceNew(2);
    w.ShowFrame();
    TestPlayer player;
    ASSERT_TRUE(Load(player, w.File()));
    const Frame f = Draw(player, kDeviceWidth, kDeviceHeight);
    const Ink ink = InkOf(f);
    ASSERT_GT(ink.count, 40);
    EXPECT_GE(ink.left, 20);
    EXPECT_LE(ink.left, 23);
    EXPECT_LE(ink.bottom, 40) << "standing on the baseline at 40 px";
    EXPECT_GE(ink.top, 24);
    EXPECT_NEAR(ink.right, 20 + 37, 3) << "the last glyph at its advance";
    // The glyphs have no shapes, so this ink comes from the system face, and it must take the text
    // record's blue.
    for (uint32_t p : f.pixels)
        if ((p >> 24) >= 128)
            ASSERT_TRUE(Near(p | 0xFF000000u, kBlue, 4));
}

TEST(SwfDeviceText, LeadingSpacesTheLines)
{
    // "\r" breaks a paragraph, so a multiline field shows two lines of "Hi".
    EditText e = RedField("Hi\rHi");
    e.multiline = true;
    e.y1 = 400 + 1800;
    const Ink tight = InkOf(DrawDeviceField(e));
    // 200 twips adds 10 px between the two lines, so the ink grows about 10 px taller.
    e.leading = 200; // 10 px
    const Ink loose = InkOf(DrawDeviceField(e));
    EXPECT_NEAR(loose.Height() - tight.Height(), 10, 1);
}

} // namespace
