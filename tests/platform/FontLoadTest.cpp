// Fonts loaded from each description format, with their page textures.
#include <algorithm>
#include <cstring>

#include "FontFixture.h"
#include "host/FileSystem.h"
#include "platform/SystemFontDescription.h"
#include "support/BmFontBytes.h"
#include "support/DamageReports.h"

namespace {

// One page, glyph "A" at (0, 0) 4 x 6, drawn 2 right and 3 down, advance 7.
std::string BinaryFont(const std::string& page) {
    const std::string common = U16(9) + U16(7) + U16(16) + U16(8) + U16(1) + char(0);
    const std::string glyph = U32(65) + U16(0) + U16(0) + U16(4) + U16(6) + U16(2) + U16(3) + U16(7) + char(0) +
                              char(15);
    return std::string("BMF\x03", 4) + Block(2, common) + Block(3, page + '\0') + Block(4, glyph);
}

const char TEXT_FONT[] =
    "info face=\"t\" outline=0\n"
    "common lineHeight=9 base=7 scaleW=16 scaleH=8 pages=1 packed=0\n"
    "page id=0 file=\"glyphs.bmp\"\n"
    "char id=65 x=0 y=0 width=4 height=6 xoffset=2 yoffset=3 xadvance=7 page=0 chnl=15\n";

std::string TextFontOnPage(const std::string& page) {
    std::string text = TEXT_FONT;
    return text.replace(text.find("glyphs.bmp"), 10, page);
}

const char XML_FONT[] =
    "<?xml version=\"1.0\"?>\n<font><common lineHeight=\"9\"/>\n"
    "<pages><page id=\"0\" file=\"glyphs.bmp\"/></pages>\n"
    "<chars><char id=\"65\" x=\"0\" y=\"0\" width=\"4\" height=\"6\" xoffset=\"2\" yoffset=\"3\" xadvance=\"7\""
    " page=\"0\"/></chars></font>";

// The same description as editors and other tools write it: from its root
// element on, or after a UTF-8 byte-order mark.
const char* const XML_FONT_ROOT = std::strchr(XML_FONT, '\n') + 1;
const char BOM[] = "\xEF\xBB\xBF";

const char PAL_FONT[] =
    "[PALFONT]\nBitmap = glyphs.bmp\nChar = \"A\", 0, 0, 4, 6, 1, 2\nChar = \"B\", 0, 0, 3, 8, 0, 0\n";

class FontLoadTest : public FontFixture {
protected:
    void SetUp() override {
        FontFixture::SetUp();
        WriteImage("glyphs.bmp", 16, 8, 8);
        log = dir.Put("app.log");
        pal->System_SetStateString(PAL_LOGFILE, log.c_str());
    }
    std::string Log() {
        std::ifstream in(log);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::string log;
};

}  // namespace

TEST_F(FontLoadTest, EachFormatLoadsItsGlyphsAndPageTexture) {
    struct Case {
        const char* format;
        std::string description;
        bool bmfont;
        float height;  // PAL and XML: the tallest glyph; BMFont text and binary: the line height
        float advance;
    } cases[] = {
        {"PAL", PAL_FONT, false, 8, 7},
        {"BMFont text", TEXT_FONT, true, 9, 7},
        {"BMFont binary", BinaryFont("glyphs.bmp"), true, 9, 7},
        {"BMFont XML", XML_FONT, true, 6, 7},
        {"BMFont XML after a byte-order mark", BOM + std::string(XML_FONT), true, 6, 7},
        {"BMFont XML without a declaration", XML_FONT_ROOT, true, 6, 7},
        {"BMFont XML with a byte-order mark and no declaration", BOM + std::string(XML_FONT_ROOT), true, 6, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        const std::string path = dir.Put("font.fnt", c.description);
        palFont font(path.c_str());
        EXPECT_EQ(font.UsesBMFontMetrics(), c.bmfont);
        EXPECT_FLOAT_EQ(font.height, c.height);
        const palFont::CharDataPtr a = font.GetCharData('A');
        ASSERT_TRUE(a);
        EXPECT_FLOAT_EQ(a->sprite->GetWidth(), 4);
        EXPECT_FLOAT_EQ(a->sprite->GetHeight(), 6);
        EXPECT_NE(font.GetPageTexture(0), 0u);
        EXPECT_EQ(a->sprite->GetTexture(), font.GetPageTexture(0));
        EXPECT_FLOAT_EQ(font.GetStringWidth("A"), c.advance);
    }
}

TEST_F(FontLoadTest, FailuresLeaveWhatTheFormatKeeps) {
    struct Case {
        const char* name;
        std::string description;
        size_t glyphs;  // 'A' and 'B' present
        bool bmfont;
    } cases[] = {
        {"a BMFont page that does not load: no glyphs", TextFontOnPage("missing.bmp"), 0, false},
        {"a second PAL bitmap that does not load keeps the first glyphs",
         std::string(PAL_FONT) + "Bitmap = missing.bmp\nChar = \"C\", 0, 0, 1, 1, 0, 0\n", 2, false},
        {"an XML page that does not load keeps the chars before it",
         "<?xml version=\"1.0\"?><font><pages><page id=\"0\" file=\"glyphs.bmp\"/></pages><chars>"
         "<char id=\"65\" width=\"4\" height=\"6\"/></chars><pages><page id=\"1\" file=\"missing.bmp\"/></pages>"
         "<chars><char id=\"66\" page=\"0\"/></chars></font>",
         1, false},
        {"XML chars before their pages are skipped",
         "<?xml version=\"1.0\"?><font><chars><char id=\"65\"/></chars><pages><page id=\"0\" file=\"glyphs.bmp\"/>"
         "</pages><chars><char id=\"66\"/></chars></font>",
         1, true},
        {"another binary magic reads as BMFont text", "BMX\x03\x02\x0b", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.Put("font.fnt", c.description);
        palFont font(path.c_str());
        EXPECT_EQ(bool(font.GetCharData('A')) + bool(font.GetCharData('B')), int(c.glyphs));
        EXPECT_EQ(font.UsesBMFontMetrics(), c.bmfont);
    }
}

TEST_F(FontLoadTest, BadPalHeaderIsLoggedAndMissingFilesStayEmpty) {
    const std::string path = dir.Put("bad.fnt", "[HGXFONT]\nBitmap = glyphs.bmp\nChar = \"A\", 0, 0, 4, 6, 0, 0\n");
    palFont bad(path.c_str());
    EXPECT_FALSE(bad.GetCharData('A'));
    EXPECT_NE(Log().find("Font " + path + " has incorrect format."), std::string::npos);

    palFont missing((dir.Path() + "/none.fnt").c_str());
    EXPECT_FALSE(missing.GetCharData('A'));
    EXPECT_FLOAT_EQ(missing.GetStringWidth("AAA"), 0);
}

TEST_F(FontLoadTest, PageIdsBeyondThePageCountGiveGlyphsWithoutTexture) {
    const std::string path = dir.Put("font.fnt", std::string(TEXT_FONT) +
                                                     "page id=5 file=\"other.bmp\"\n"
                                                     "char id=66 width=3 height=3 xadvance=4 page=3\n");
    palFont font(path.c_str());
    ASSERT_TRUE(font.GetCharData('B'));
    EXPECT_EQ(font.GetCharData('B')->sprite->GetTexture(), 0u);
    EXPECT_EQ(font.GetPageTexture(5), 0u);
    EXPECT_FLOAT_EQ(font.GetStringWidth("AB"), 11);
}

TEST_F(FontLoadTest, SystemFontCoversLatin1OnItsGivenTextureAndFreesIt) {
    const HTEXTURE texture = pal->Texture_Create(SYSTEM_FONT_IMAGE_SIZE, SYSTEM_FONT_IMAGE_SIZE);
    ASSERT_NE(texture, 0u);
    {
        palFont font(palFont::SystemFont, texture);
        EXPECT_EQ(font.GetName(), "SystemFont");
        EXPECT_FALSE(font.UsesBMFontMetrics());
        EXPECT_FLOAT_EQ(font.height, SYSTEM_FONT_GLYPH_HEIGHT);
        for (uint32_t code : {0x20u, 0x22u, 0x41u, 0x7Eu, 0x7Fu, 0xE4u, 0xFFu}) {
            SCOPED_TRACE(code);
            const palFont::CharDataPtr glyph = font.GetCharData(code);
            ASSERT_TRUE(glyph);
            EXPECT_EQ(glyph->sprite->GetTexture(), texture);
            float x, y, w, h;
            glyph->sprite->GetTextureRect(&x, &y, &w, &h);
            int ex, ey;
            SystemFontGlyphOrigin(static_cast<unsigned char>(code), ex, ey);
            EXPECT_FLOAT_EQ(x, ex);
            EXPECT_FLOAT_EQ(y, ey);
            EXPECT_LE(x + w, SYSTEM_FONT_IMAGE_SIZE);
            EXPECT_LE(y + h, SYSTEM_FONT_IMAGE_SIZE);
        }
        EXPECT_FALSE(font.GetCharData(0x1F));
        EXPECT_FALSE(font.GetCharData(0x100));
    }
    EXPECT_EQ(pal->Texture_GetWidth(texture), 0);  // freed with the font
}

TEST_F(FontLoadTest, DeeplyNestedXmlDescriptionLoadsAsAnEmptyFont) {
    std::string deep = "<?xml version=\"1.0\"?>\n<font>";
    for (int i = 0; i < 200000; ++i)
        deep += "<pages>";
    const std::string path = dir.Put("deep.fnt", deep);
    palFont font(path.c_str());
    EXPECT_FALSE(font.GetCharData('A'));
    EXPECT_EQ(font.GetPageTexture(0), 0u);
}

TEST_F(FontLoadTest, DamagedDescriptionGivesOneReportNamingIt) {
    const std::string binary = BinaryFont("glyphs.bmp");
    const std::string xml = XML_FONT;
    struct Case {
        const char* name;
        std::string description;
        const char* problem;  // a part of the one report; nullptr: no report
    } cases[] = {
        {"PAL", PAL_FONT, nullptr},
        {"BMFont text", std::string(TEXT_FONT) + "chars count=1\n", nullptr},
        {"BMFont binary", binary, nullptr},
        {"BMFont XML", xml, nullptr},
        {"PAL cut to its first bytes", "[HG", "its first line is not [PALFONT]"},
        {"PAL cut in a Char line", std::string(PAL_FONT) + "Char = \"C\", 0, 0", "line 5: Char with fewer than six"},
        {"PAL value of 2^31", std::string(PAL_FONT) + "\n\nChar = \"C\", 2147483648, 0, 1, 1, 0, 0\n",
         "line 7: Char with a number beyond the integer range"},
        {"BMFont text cut short", std::string(TEXT_FONT) + "chars count=3\n", "cut short: 1 of the 3 chars"},
        {"BMFont text value of 2^31",
         std::string(TEXT_FONT) + "char id=66 x=2147483648 y=0 width=70000 height=1 xadvance=1 page=0\n",
         "char: x=2147483648 is beyond the integer range; char 66: x 2147483647 does not fit 16 bits"},
        {"BMFont binary cut short", binary.substr(0, binary.size() - 5), "cut short: the block at byte"},
        {"BMFont binary unknown block", binary + Block(9, "xx"), "unknown block type 9"},
        {"BMFont binary of another version", "BMF\x02" + binary.substr(4), "not a binary description of version 3"},
        {"BMFont XML cut in half", xml.substr(0, xml.size() / 2), "not readable as XML"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One file name for every case: each case is a run of its own, as a
        // file is reported once a run.
        testsupport::DamageReports reports;
        const std::string path = dir.Put("font.fnt", c.description);
        palFont font(path.c_str());
        EXPECT_TRUE(reports.TookOnly(path, c.problem ? c.problem : ""));
    }
}

// A damaged page image is named itself, once, in every description format;
// the description is not reported (nothing is wrong with it).
TEST_F(FontLoadTest, DamagedBitmapGivesOneReportNamingTheBitmap) {
    std::string glyphs;
    host::ReadFile(dir.Path() + "/glyphs.bmp", glyphs);
    dir.Put("bad.bmp", glyphs.substr(0, 40));
    std::string pal = PAL_FONT, xml = XML_FONT;
    pal.replace(pal.find("glyphs.bmp"), 10, "bad.bmp");
    xml.replace(xml.find("glyphs.bmp"), 10, "bad.bmp");
    // BMFont text and binary pages are named as the description's folder
    // with backslashes, then the file.
    std::string backslashed = dir.Path() + "/bad.bmp";
    std::replace(backslashed.begin(), backslashed.end(), '/', '\\');
    struct Case {
        const char* name;
        std::string description;
        std::string bitmap;  // the path the report names
    } cases[] = {
        {"PAL", pal, dir.Path() + "/bad.bmp"},
        {"BMFont text", TextFontOnPage("bad.bmp"), backslashed},
        {"BMFont binary", BinaryFont("bad.bmp"), backslashed},
        {"BMFont XML", xml, dir.Path() + "/bad.bmp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::DamageReports reports;
        const std::string path = dir.Put("font.fnt", c.description);
        {
            palFont font(path.c_str());
            EXPECT_EQ(font.GetCharData('A'), nullptr);
        }
        palFont again(path.c_str());  // loaded twice, told once
        EXPECT_TRUE(reports.TookOnly(c.bitmap, "damaged font bitmap of " + path + ": it does not read as an image"));
    }
}
