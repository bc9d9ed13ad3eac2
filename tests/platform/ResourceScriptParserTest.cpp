/*
 * Tests for the resource script tokenizer and its value readers. Tokenize pulls tokens from an
 * RScriptParser until TTEND and records each token's type and text. The table cases pin down the
 * tokenizer's quirks: keywords matched as prefixes and by case, where unquoted and quoted strings
 * end, comments, the 127-character token limit and stopping at a zero byte. The other two tests
 * check that put_back replays a token, that line counting works, and that one token can be read as
 * an int, float, bool and hex value.
 */
#include "platform/ResourceScriptParser.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// A token's type and text in read order, so a whole token sequence can be compared in one
// EXPECT_EQ.
typedef std::vector<std::pair<int, std::string>> Tokens;

// The file name is used only in the parser's messages; the text itself is what gets tokenized.
Tokens Tokenize(const std::string& text) {
    RScriptParser parser("test.res", text);
    Tokens tokens;
    // tokentype and tokenvalue describe the token get_token just read; the closing TTEND is never
    // recorded, so empty text gives an empty list.
    while (parser.get_token() != TTEND)
        tokens.emplace_back(parser.tokentype, parser.tokenvalue);
    return tokens;
}

}  // namespace

TEST(ResourceScriptParserTest, ReadsTokensWithTheirQuirks) {
    struct Case {
        const char* name;
        std::string text;
        Tokens tokens;
    } cases[] = {
        {"a block", "Sprite a : b { rect = 1.5, -2 }",
         {{TTRES_SPRITE, "Sprite"}, {TTSTRING, "a"}, {TTBASED, ":"}, {TTSTRING, "b"}, {TTOPENBLOCK, "{"},
          {TTPAR_RECT, "rect"}, {TTEQUALS, "="}, {TTNUMBER, "1.5"}, {TTSEPARATOR, ","}, {TTNUMBER, "-2"},
          {TTCLOSEBLOCK, "}"}}},
        {"keywords match as prefixes", "Spriteful truely",
         {{TTRES_SPRITE, "Sprite"}, {TTSTRING, "ful"}, {TTBOOL, "true"}, {TTSTRING, "ly"}}},
        {"keywords are case-sensitive", "sprite Texture texture",
         {{TTPAR_SPRITE, "sprite"}, {TTRES_TEXTURE, "Texture"}, {TTPAR_TEXTURE, "texture"}}},
        {"a colour starting with a letter is one token", "color=FF00aa11", {{TTPAR_COLOR, "color"},
                                                                             {TTEQUALS, "="},
                                                                             {TTSTRING, "FF00aa11"}}},
        {"a colour starting with a digit splits", "80FF0a1b",
         {{TTSTRING, "80FF"}, {TTSTRING, "0a"}, {TTSTRING, "1b"}}},
        {"quoted strings keep semicolons and end at a line break", "\"a;b\" \"open\nx",
         {{TTSTRING, "a;b"}, {TTSTRING, "open"}, {TTSTRING, "x"}}},
        {"comments end at the line break", "1 ; comment } {\r2;\n3",
         {{TTNUMBER, "1"}, {TTNUMBER, "2"}, {TTNUMBER, "3"}}},
        {"unquoted strings end at punctuation, not at quotes or semicolons", "a;b\"c,d=e{f}g:h",
         {{TTSTRING, "a;b\"c"}, {TTSEPARATOR, ","}, {TTSTRING, "d"}, {TTEQUALS, "="}, {TTSTRING, "e"},
          {TTOPENBLOCK, "{"}, {TTSTRING, "f"}, {TTCLOSEBLOCK, "}"}, {TTSTRING, "g"}, {TTBASED, ":"},
          {TTSTRING, "h"}}},
        {"constants, ALPHABLEND before ALPHA", "ALPHABLEND ALPHA NOLOOP",
         {{TTCON_ALPHABLND, "ALPHABLEND"}, {TTCON_ALPHA, "ALPHA"}, {TTCON_NOLOOP, "NOLOOP"}}},
        {"a long token keeps 127 characters", std::string(200, 'x') + " y",
         {{TTSTRING, std::string(127, 'x')}, {TTSTRING, "y"}}},
        {"text after a zero byte is not read", std::string("a\0b", 3), {{TTSTRING, "a"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A failing case shows the first point where the token list differs, tagged with the case
        // name by SCOPED_TRACE.
        EXPECT_EQ(Tokenize(c.text), c.tokens);
    }
}

TEST(ResourceScriptParserTest, PutBackReadsTheSameTokenAndLinesAreCounted) {
    RScriptParser parser("x.res", "\n\n  \"quoted value\" ; c\n next");
    EXPECT_EQ(parser.get_token(), TTSTRING);
    EXPECT_EQ(parser.get_line(), 3);
    // put_back makes the next get_token return the same token again, and that replay must not move
    // the line count.
    parser.put_back();
    EXPECT_EQ(parser.get_token(), TTSTRING);
    EXPECT_STREQ(parser.tkn_string(), "quoted value");
    EXPECT_EQ(parser.get_token(), TTSTRING);
    EXPECT_EQ(parser.get_line(), 4);
    EXPECT_EQ(parser.get_token(), TTEND);
    // At the end of the text, tkn_string gives an empty string rather than the last token's text.
    EXPECT_STREQ(parser.tkn_string(), "");
}

TEST(ResourceScriptParserTest, ReadsValues) {
    struct Case {
        std::string text;
        int integer;
        float real;
        bool boolean;
        uint32_t hex;
    } cases[] = {
        {"12", 12, 12.0f, false, 0x12},
        {"-3.75", -3, -3.75f, false, 0xFFFFFE75},  // "-" and "." lie below "0": high bits set
        {"True", 0, 0.0f, true, 0xFFFE},
        {"FFa0b0c0", 0, 0.0f, false, 0xFFA0B0C0},
        {"0x1F", 0, 31.0f, false, 0x0F1F},
        {"123456789A", 123456789, 123456789.0f, false, 0x3456789A},
        {"zz", 0, 0.0f, false, 0xFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The value is quoted, so it always reads as one TTSTRING whatever its characters; all
        // four readers then convert that same token.
        RScriptParser parser("x.res", "\"" + c.text + "\"");
        parser.get_token();
        EXPECT_EQ(parser.tkn_int(), c.integer);
        EXPECT_FLOAT_EQ(parser.tkn_float(), c.real);
        EXPECT_EQ(parser.tkn_bool(), c.boolean);
        // Each reader keeps only what it can use: for "123456789A", tkn_int stops at the letter
        // (123456789), while tkn_hex keeps only the last eight digits.
        EXPECT_EQ(parser.tkn_hex(), c.hex);
    }
}
