// Field markup: what text and formats it gives, how it draws, and that no
// input can break the reader.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>

#include "swf/HtmlText.h"
#include "swf/Utf8.h"
#include "tests/swf/SwfInk.h"

using namespace swftest;

namespace {

swf::StyledText ParseMarkup(const std::string& html, size_t maxChars = 100000)
{
    swf::StyledText t;
    swf::ParseHtml(html, swf::TextStyle(), t, maxChars);
    return t;
}

std::string MarkupText(const std::string& html) { return swf::EncodeUtf8(ParseMarkup(html).chars); }

TEST(SwfHtmlText, TextAndEntities)
{
    const struct {
        const char* html;
        const char* text;
    } cases[] = {
        {"a&lt;b&gt;c&amp;d&quot;e&apos;f", "a<b>c&d\"e'f"},
        {"x&nbsp;y", "x\xC2\xA0y"},
        {"&#65;&#x42;&#X43;", "ABC"},
        {"&bogus; &#; &#xZZ; & alone", "&bogus; &#; &#xZZ; & alone"},
        {"<p>one</p><p>two</p>", "one\rtwo"},
        {"<P ALIGN='left'>one</P>", "one"},
        {"a<br>b<br/>c<BR />d", "a\rb\rc\rd"},
        {"<li>one</li><li>two</li>", "one\rtwo"},
        {"<unknown attr=1>kept</unknown>", "kept"},
        {"<b>never closed", "never closed"},
        {"</i></b>stray closings", "stray closings"},
        {"text <b", "text "},
        {"<!-- note -->after", "after"},
        {"<a href=\"http://x\">link</a>", "link"},
        {"<font face=\"a>b\">q</font>", "b\">q"},
        {"caf\xC3\xA9", "caf\xC3\xA9"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.html);
        EXPECT_EQ(MarkupText(c.html), c.text);
    }
}

TEST(SwfHtmlText, TagsSetTheFormat)
{
    const swf::StyledText t = ParseMarkup("<font face='_serif' size='+2' color=#FF0000>a<b>b<i>c</i></b><u>d</u>"
                                    "<font size='30' color='#00ff00'>e</font></font><a href='u'>f</a>");
    ASSERT_EQ(swf::EncodeUtf8(t.chars), "abcdef");
    const swf::TextStyle &a = t.StyleAt(0), &b = t.StyleAt(1), &c = t.StyleAt(2), &d = t.StyleAt(3),
                         &e = t.StyleAt(4), &f = t.StyleAt(5);
    EXPECT_EQ(a.font, "_serif");
    EXPECT_EQ(a.size, 280) << "12 + 2 points, in twips";
    EXPECT_EQ(a.color, (swf::Rgba{255, 0, 0, 255}));
    EXPECT_FALSE(a.bold);
    EXPECT_TRUE(b.bold && !b.italic);
    EXPECT_TRUE(c.bold && c.italic);
    EXPECT_TRUE(d.underline && !d.bold);
    EXPECT_EQ(e.size, 600);
    EXPECT_EQ(e.color, (swf::Rgba{0, 255, 0, 255}));
    EXPECT_EQ(f.url, "u");
    EXPECT_EQ(f.color, (swf::Rgba{0, 0, 0, 255})) << "back to the base after </font>";

    const swf::StyledText p = ParseMarkup("<textformat indent='10' leftmargin='5' rightmargin='6' leading='2' "
                                    "blockindent='3'><p align=\"center\">x</p></textformat><p align='RIGHT'>y</p>"
                                    "<p align='justify'>z</p><li>w</li>");
    ASSERT_EQ(swf::EncodeUtf8(p.chars), "x\ry\rz\rw");
    const swf::TextStyle& x = p.StyleAt(0);
    EXPECT_EQ(x.align, 2);
    EXPECT_EQ(x.indent, 200);
    EXPECT_EQ(x.leftMargin, 100);
    EXPECT_EQ(x.rightMargin, 120);
    EXPECT_EQ(x.leading, 40);
    EXPECT_EQ(x.blockIndent, 60);
    EXPECT_EQ(p.StyleAt(2).align, 1);
    EXPECT_EQ(p.StyleAt(2).indent, 0);
    EXPECT_EQ(p.StyleAt(4).align, 3);
    EXPECT_TRUE(p.StyleAt(6).bullet);
}

TEST(SwfHtmlText, MarkupMadeFromTextReadsBackTheSame)
{
    for (const char* html : {"<p align='center'><font color='#123456'>a &amp; <b>b</b></font></p><p>c</p>",
                             "<textformat indent='4'><li>x<u>y</u></li></textformat>", "plain", "<a href='h'>&lt;</a>"}) {
        SCOPED_TRACE(html);
        const swf::StyledText first = ParseMarkup(html);
        const swf::StyledText again = ParseMarkup(swf::ToHtml(first));
        ASSERT_EQ(again.chars, first.chars);
        for (size_t i = 0; i < first.chars.size(); ++i)
            EXPECT_TRUE(again.StyleAt(i) == first.StyleAt(i)) << "character " << i;
    }
}

TEST(SwfHtmlText, AnyInputParsesWithinBounds)
{
    // Deep nesting, endless attributes, a huge text against the cap.
    std::string deep;
    for (int i = 0; i < 20000; ++i)
        deep += "<font size='+1'><b>";
    deep += "x";
    EXPECT_EQ(MarkupText(deep), "x");
    EXPECT_LE(ParseMarkup(deep).StyleAt(0).size, 2000 * 20);
    EXPECT_EQ(MarkupText("<p " + std::string(100000, 'a') + ">y"), "y");
    EXPECT_EQ(ParseMarkup(std::string(50000, 'z'), 1000).chars.size(), 1000u);
    EXPECT_EQ(ParseMarkup(std::string(5000, '\n'), 1000).chars.size(), 1000u);
    // Each character in a format of its own.
    std::string colours;
    for (int i = 0; i < 20000; ++i) {
        char c[40];
        std::snprintf(c, sizeof c, "<font color='#%06X'>x</font>", i);
        colours += c;
    }
    const swf::StyledText many = ParseMarkup(colours);
    EXPECT_EQ(many.chars.size(), 20000u);
    EXPECT_EQ(many.styles.size(), swf::StyledText::kMaxStyles);
    EXPECT_EQ(many.StyleAt(100).color, (swf::Rgba{0, 0, 100, 255}));

    std::mt19937 random(7);
    const std::string alphabet = "<>/=\"' &#;abpfontlibruxX0123456789\r\n\xC3\xA9\xFF";
    for (int n = 0; n < 3000; ++n) {
        std::string s(random() % 200, ' ');
        for (char& c : s)
            c = alphabet[random() % alphabet.size()];
        const swf::StyledText t = ParseMarkup(s, 100);
        ASSERT_LE(t.chars.size(), 100u);
        ASSERT_EQ(t.chars.size(), t.styleOf.size());
        for (uint16_t st : t.styleOf)
            ASSERT_LT(st, t.styles.size());
        ParseMarkup(swf::ToHtml(t));
    }
}

// ---- drawn ----

constexpr int kHtmlWidth = 200, kHtmlHeight = 100;

Frame DrawHtml(const std::string& html)
{
    EditText e;
    e.x0 = 400;
    e.y0 = 200;
    e.x1 = 3600;
    e.y1 = 1900;
    e.height = 400;
    e.html = true;
    e.multiline = true;
    e.text = html;
    MovieWriter w(kHtmlWidth, kHtmlHeight);
    w.Add(DeviceFontTag(1, "_sans"));
    w.Add(e.Encode());
    w.PlaceNew(e.id);
    w.ShowFrame();
    TestPlayer player;
    EXPECT_TRUE(Load(player, w.File()));
    return Draw(player, kHtmlWidth, kHtmlHeight);
}

bool IsReddish(uint32_t p) { return ((p >> 16) & 0xFF) > 200 && (p & 0xFF) < 60; }
bool IsBluish(uint32_t p) { return (p & 0xFF) > 200 && ((p >> 16) & 0xFF) < 60; }

TEST(SwfHtmlText, RunsTakeTheirFontColours)
{
    const Frame f = DrawHtml("<font color='#ff0000'>MMM</font><font color='#0000ff'>MMM</font>");
    const Ink red = InkOf(f, 0, 0, -1, -1, IsReddish), blue = InkOf(f, 0, 0, -1, -1, IsBluish);
    ASSERT_GT(red.count, 30);
    ASSERT_GT(blue.count, 30);
    EXPECT_LT(red.right, blue.left + 2) << "red before blue on one line";
    EXPECT_NEAR(red.top, blue.top, 1);
    EXPECT_EQ(InkOf(f).count, InkOf(f, 0, 0, -1, -1, [](uint32_t p) { return IsReddish(p) || IsBluish(p); }).count)
        << "no ink of other colours";
}

TEST(SwfHtmlText, ParagraphsBreaksAndAlignment)
{
    const Ink one = InkOf(DrawHtml("Abc"));
    const Ink right = InkOf(DrawHtml("<p align='right'>Abc</p>"));
    const Ink centre = InkOf(DrawHtml("<p align='center'>Abc</p>"));
    EXPECT_GT(centre.left, one.left + 30);
    EXPECT_GT(right.left, centre.left + 30);
    EXPECT_NEAR(right.right, 176, 2);
    const Ink two = InkOf(DrawHtml("Abc<br>Abc"));
    EXPECT_GT(two.Height(), 2 * one.Height());
    const Ink indented = InkOf(DrawHtml("<textformat indent='20'>Abc</textformat>"));
    EXPECT_NEAR(indented.left, one.left + 20, 1);
}

TEST(SwfHtmlText, StylesChangeTheInk)
{
    const Ink plain = InkOf(DrawHtml("Hello there"));
    EXPECT_GT(InkOf(DrawHtml("<b>Hello there</b>")).Width(), plain.Width());
    EXPECT_GT(InkOf(DrawHtml("<u>Hello there</u>")).bottom, plain.bottom) << "underline below the baseline";
    EXPECT_GT(InkOf(DrawHtml("<font size='30'>Hello there</font>")).Height(),
              InkOf(DrawHtml("<font size='10'>Hello there</font>")).Height() * 2);
    const Ink bullet = InkOf(DrawHtml("<li>Hello there</li>"));
    EXPECT_GT(bullet.right, plain.right + 10) << "the item is set in";
    EXPECT_LT(bullet.left, plain.left + 10) << "its bullet before it";
}

} // namespace
