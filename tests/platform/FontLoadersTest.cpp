#include "platform/FontLoaders.h"

#include <gtest/gtest.h>

#include "platform/FontFormat.h"
#include "support/BmFontBytes.h"

using namespace FontLoaders;

namespace {

int LoadText(const std::string& text, CFontDescriptor& d, const std::string& path = "fonts/a.fnt") {
    return CFontLoaderTextFormat(text, d, path).Load();
}

int LoadBinary(const std::string& bytes, CFontDescriptor& d, const std::string& path = "fonts/a.fnt") {
    return CFontLoaderBinaryFormat(bytes, d, path).Load();
}

std::string Char(uint32_t id, int x, int y, int w, int h, int xo, int yo, int xa, int page, int chnl) {
    return U32(id) + U16(x) + U16(y) + U16(w) + U16(h) + U16(xo) + U16(yo) + U16(xa) + char(page) + char(chnl);
}

}  // namespace

TEST(FontLoadersTest, DetectsFormatsByTheFirstBytes) {
    EXPECT_EQ(DetectFontFormat("BMF\x03..."), FontFormat::BMFontBinary);
    EXPECT_EQ(DetectFontFormat("<?xml"), FontFormat::BMFontXml);
    EXPECT_EQ(DetectFontFormat("\xEF\xBB\xBF<?xml version=\"1.0\"?>"), FontFormat::BMFontXml);
    EXPECT_EQ(DetectFontFormat("<font>"), FontFormat::BMFontXml);
    EXPECT_EQ(DetectFontFormat("\xEF\xBB\xBF\r\n<!-- made by a tool -->\n<font>"), FontFormat::BMFontXml);
    EXPECT_EQ(DetectFontFormat("<"), FontFormat::BMFontText);
    EXPECT_EQ(DetectFontFormat("< font"), FontFormat::BMFontText);
    EXPECT_EQ(DetectFontFormat("[PALFONT]"), FontFormat::PalText);
    EXPECT_EQ(DetectFontFormat("[HGXFONT]"), FontFormat::PalText);
    EXPECT_EQ(DetectFontFormat("BMX\x03"), FontFormat::BMFontText);
    EXPECT_EQ(DetectFontFormat("in"), FontFormat::BMFontText);
    EXPECT_EQ(DetectFontFormat(""), FontFormat::BMFontText);
}

TEST(FontLoadersTest, ReadsTheTextForm) {
    const std::string text =
        "info face=\"Some Font\" size=12 outline=1\n"
        "common lineHeight=14 base=11 scaleW=64 scaleH=32 pages=2 packed=1\r\n"
        "page id=0 file=\"a_0.png\"\n"
        "page id=1 file=\"sub/a_1.png\"\n"
        "page id=7 file=\"beyond.png\"\n"
        "chars count=2\n"
        "char id=65 x=1 y=2 width=9 height=12 xoffset=-1 yoffset=2 xadvance=10 page=1 chnl=4\n"
        "char id=65 x=50 y=50 width=1 height=1\n"
        "char   id = 66   x=\"7\" width=3 width=4\n"
        "char id=-1 x=3 y=4 xadvance=5\n"
        "kerning first=65 second=66 amount=-2\n"
        "kerning first=300 second=66 amount=-2\n"
        "kerning first=67 second=66 amount=-2";
    CFontDescriptor d;
    EXPECT_EQ(LoadText(text, d, "data/fonts/a.fnt"), 0);
    EXPECT_EQ(d.lineHeight, 14);
    EXPECT_EQ(d.base, 11);
    EXPECT_EQ(d.scaleW, 64);
    EXPECT_TRUE(d.hasOutline);
    ASSERT_EQ(d.pages.size(), 2u);
    EXPECT_EQ(d.pages[0], "data\\fonts\\a_0.png");
    EXPECT_EQ(d.pages[1], "data\\fonts\\sub/a_1.png");
    ASSERT_EQ(d.chars.size(), 2u);
    const CharDescriptor& a = *d.chars.at(65);  // the first record of an id stays
    EXPECT_EQ(a.x, 1);
    EXPECT_EQ(a.y, 2);
    EXPECT_EQ(a.width, 9);
    EXPECT_EQ(a.xoffset, -1);
    EXPECT_EQ(a.xadvance, 10);
    EXPECT_EQ(a.page, 1);
    EXPECT_EQ(a.channelMask, 1u);
    EXPECT_EQ(a.kerningPairs, (std::vector<int>{66, -2}));
    const CharDescriptor& b = *d.chars.at(66);  // quoted numbers read 0, repeated keys the last
    EXPECT_EQ(b.x, 0);
    EXPECT_EQ(b.width, 4);
    EXPECT_EQ(d.defaultChar.x, 3);
    EXPECT_EQ(d.defaultChar.xadvance, 5);
}

TEST(FontLoadersTest, TextFormEdgeCases) {
    struct Case {
        const char* name;
        std::string text;
        size_t pages;
        std::string firstPage;
        size_t chars;
    } cases[] = {
        {"a page before the common line is ignored", "page id=0 file=\"x.png\"\ncommon pages=1", 1, "", 0},
        {"a file value shorter than two characters", "common pages=1\npage id=0 file=x", 1, "fonts\\", 0},
        {"an unterminated quote runs to the end of the line", "common pages=1\npage id=0 file=\"x.png", 1,
         "fonts\\x.pn", 0},
        {"a negative page count", "common pages=-3", 0, "", 0},
        {"a tag with no pairs and a line of blanks", "char\n \t\r\n", 0, "", 1},
        {"a description path without folders", "common pages=1\npage file=\"x.png\"", 1, "fonts\\x.png", 0},
        {"binary bytes read as text", std::string("BMX\x03\x01\x00\x00", 7), 0, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CFontDescriptor d;
        EXPECT_EQ(LoadText(c.text, d), 0);
        ASSERT_EQ(d.pages.size(), c.pages);
        if (c.pages)
            EXPECT_EQ(d.pages[0], c.firstPage);
        EXPECT_EQ(d.chars.size(), c.chars);
    }
    CFontDescriptor d;
    LoadText("common pages=1\npage id=0 file=\"x.png\"", d, "x.fnt");
    EXPECT_EQ(d.pages[0], "x.png");
}

TEST(FontLoadersTest, ReadsTheBinaryForm) {
    std::string info(14, '\0');
    info[13] = 2;
    const std::string common = U16(16) + U16(12) + U16(128) + U16(64) + U16(2) + char(1);
    const std::string pages = std::string("p0.png\0p1.png\0", 14);
    const std::string chars = Char(65, 1, 2, 8, 9, -1, 3, 10, 1, 2) + Char(66, 5, 5, 5, 5, 0, 0, 6, 0, 8) +
                              Char(65, 9, 9, 9, 9, 9, 9, 9, 0, 0);
    const std::string kerning = U32(65) + U32(66) + U16(-3);
    const std::string bytes = std::string("BMF\x03", 4) + Block(1, info) + Block(2, common) + Block(3, pages) +
                              Block(4, chars) + Block(5, kerning);
    CFontDescriptor d;
    EXPECT_EQ(LoadBinary(bytes, d, "fonts\\b.fnt"), 0);
    EXPECT_EQ(d.lineHeight, 16);
    EXPECT_EQ(d.scaleH, 64);
    EXPECT_TRUE(d.hasOutline);
    EXPECT_EQ(d.pages, (std::vector<std::string>{"fonts\\p0.png", "fonts\\p1.png"}));
    ASSERT_EQ(d.chars.size(), 2u);
    const CharDescriptor& a = *d.chars.at(65);
    EXPECT_EQ(a.x, 1);
    EXPECT_EQ(a.xoffset, -1);
    EXPECT_EQ(a.yoffset, 3);
    EXPECT_EQ(a.page, 1);
    EXPECT_EQ(a.channelMask, 0x100u);
    EXPECT_EQ(a.kerningPairs, (std::vector<int>{66, -3}));
    EXPECT_EQ(d.chars.at(66)->channelMask, 0x01000000u);
}

TEST(FontLoadersTest, BinaryFormStopsSafelyOnShortOrUnknownBlocks) {
    const std::string header("BMF\x03", 4);
    const std::string common = U16(16) + U16(12) + U16(128) + U16(64) + U16(1) + char(0);
    const std::string oneChar = Char(65, 1, 2, 8, 9, 0, 0, 10, 0, 15);
    struct Case {
        const char* name;
        std::string bytes;
        int result;
        size_t pages;
        size_t chars;
    } cases[] = {
        {"another version", std::string("BMF\x02", 4) + Block(2, common), -1, 0, 0},
        {"nothing after the header", header, 0, 0, 0},
        {"short info and common blocks are skipped", header + Block(1, "abc") + Block(2, "abcdefghij"), 0, 0, 0},
        {"a partial char record is not read", header + Block(4, oneChar + oneChar.substr(0, 12)), 0, 0, 1},
        {"a partial kerning record is not read", header + Block(4, oneChar) + Block(5, U32(65)), 0, 0, 1},
        {"a block longer than the file", header + Block(2, common) + Block(4, oneChar).substr(0, 15), -1, 1, 0},
        {"a size field cut short", header + Block(2, common) + "\x04\x01", -1, 1, 0},
        {"an unknown block type ends the reading", header + Block(2, common) + Block(9, "") + Block(4, oneChar),
         -1, 1, 0},
        {"page names beyond the page count", header + Block(2, common) + Block(3, std::string("a\0b\0c", 5)), 0,
         1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CFontDescriptor d;
        EXPECT_EQ(LoadBinary(c.bytes, d), c.result);
        EXPECT_EQ(d.pages.size(), c.pages);
        EXPECT_EQ(d.chars.size(), c.chars);
    }
}
