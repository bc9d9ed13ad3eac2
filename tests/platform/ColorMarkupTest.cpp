#include "platform/ColorMarkup.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Drawn {
    char byte;
    uint32_t colour;
    bool operator==(const Drawn& o) const { return byte == o.byte && colour == o.colour; }
};

std::ostream& operator<<(std::ostream& out, const Drawn& d) {
    return out << "'" << d.byte << "' " << std::hex << d.colour;
}

std::vector<Drawn> Walk(const std::string& text, uint32_t fontColour = 0x80FFFFFF) {
    std::vector<Drawn> drawn;
    WalkColorMarkup(text, fontColour, [&](size_t, unsigned char b, uint32_t c) { drawn.push_back({char(b), c}); });
    return drawn;
}

const uint32_t RED = 0x80FF0000, WHITE = 0x80FFFFFF, ORANGE = 0x80FF8000, FONT = 0x80FFFFFF;

}  // namespace

TEST(ColorMarkupTest, ReadsTags) {
    struct Case {
        std::string text;
        bool valid;
        uint32_t rgb;
        size_t end;
    } cases[] = {
        {"[color:RGB:255, 128, 0]x", true, 0xFF8000, 23},
        {"[color:RGB:ff, 80, 00]", true, 0xFF8000, 22},
        {"[color:RGB:10, 20, 30]", true, 10 * 65536 + 20 * 256 + 30, 22},  // decimal first
        {"[color:RGB:0x10,0x20,0x30]", true, 0x102030, 26},
        {"[color:RGB: +1,\t-1, 2 junk ] more]", true, 65536u - 256u + 2u, 28},
        {"[color:RGB:256, 0, 0]", true, 0x1000000, 21},  // not masked: carries into alpha
        {"[color:RGB:1 , 2, 3]", false, 0, 0},            // blank before a comma
        {"[color:RGB:1, 2]", false, 0, 0},
        {"[color:RGB:1, 2, 3", false, 0, 0},  // no closing bracket anywhere
        {"[colour:RGB:1, 2, 3]", false, 0, 0},
        {"[color:RGB:", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const ColorTag tag = ReadColorTag(c.text, 0);
        EXPECT_EQ(tag.valid, c.valid);
        if (c.valid) {
            EXPECT_EQ(tag.rgb, c.rgb);
            EXPECT_EQ(tag.end, c.end);
        }
    }
}

TEST(ColorMarkupTest, StripsTags) {
    struct Case {
        std::string text, stripped;
    } cases[] = {
        {"^1Hi ^7there", "1Hi 7there"},
        {"a^[color:RGB:1, 2, 3]b", "ab"},
        {"^^[color:RGB:1, 2, 3]c", "c"},
        {"^[not a tag]", "^[not a tag]"},
        {"end^", "end"},
        {"^[color:RGB:1, 2, 3", "^[color:RGB:1, 2, 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(StripColorTags(c.text), c.stripped);
    }
}

TEST(ColorMarkupTest, WalksTheTextAsItIsDrawn) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<Drawn> drawn;
    } cases[] = {
        {"digit codes keep the alpha", "^1H ^7t", {{'H', RED}, {' ', RED}, {'t', WHITE}}},
        {"decimal and hexadecimal tags", "^[color:RGB:255, 128, 0]a^[color:RGB:ff, 80, 00]b",
         {{'a', ORANGE}, {'b', ORANGE}}},
        {"the byte after a code is never a code", "^1^2x", {{'^', RED}, {'2', RED}, {'x', RED}}},
        {"a caret before an invalid tag is drawn", "^[x]", {{'^', FONT}, {'[', FONT}, {'x', FONT}, {']', FONT}}},
        {"a caret before another byte is dropped", "a^b", {{'a', FONT}, {'b', FONT}}},
        {"^0 returns to the font colour", "^1a^0b", {{'a', RED}, {'b', FONT}}},
        {"a caret at the end ends the text", "a^", {{'a', FONT}}},
        {"a code at the end ends the text", "a^5", {{'a', FONT}}},
        {"a tag at the end ends the text", "a^[color:RGB:1, 2, 3]", {{'a', FONT}}},
        {"colours stay across lines", "^1a\nb", {{'a', RED}, {'\n', RED}, {'b', RED}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Walk(c.text), c.drawn);
    }
}
