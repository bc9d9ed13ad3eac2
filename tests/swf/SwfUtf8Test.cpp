// The movie's UTF-8 strings: every bad byte is one U+FFFD, the same for
// text fields and for the script's string functions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "swf/Utf8.h"
#include "tests/swf/SwfScriptSupport.h"

using namespace swftest;

namespace {

// X stands for U+FFFD in the expected strings, so each bad byte shows as one X.
const char32_t X = swf::kReplacementCharacter;

TEST(SwfUtf8, BadBytesReadAsOneReplacementEach)
{
    struct Case {
        const char* name;
        std::string bytes;
        std::u32string chars;
    };
    // Every rejected byte gives its own replacement. An overlong, surrogate or out-of-range
    // sequence yields one X per byte, not one X for the whole sequence. A lead byte cut short by
    // ASCII or by the end covers only the bytes it read, and the ASCII after it is kept.
    const Case cases[] = {
        {"empty", "", U""},
        {"ASCII", "abc", U"abc"},
        {"two, three and four bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", U"\u00E9\u20AC\U0001F600"},
        {"a stray continuation byte", "a\x80" "b", {U'a', X, U'b'}},
        {"a lead byte at the end", "a\xC3", {U'a', X}},
        {"a lead byte before ASCII keeps the ASCII", "\xC3" "A", {X, U'A'}},
        {"a three-byte sequence cut by ASCII", "\xE2\x82" "A", {X, X, U'A'}},
        {"a four-byte sequence cut at the end", "\xF0\x9F\x98", {X, X, X}},
        {"an overlong NUL", std::string("\xC0\x80", 2), {X, X}},
        {"an overlong slash", "\xE0\x80\xAF", {X, X, X}},
        {"a surrogate", "\xED\xA0\x80", {X, X, X}},
        {"past U+10FFFF", "\xF4\x90\x80\x80", {X, X, X, X}},
        {"a five-byte form", "\xF8\x88\x80\x80\x80", {X, X, X, X, X}},
        {"bytes that never start a sequence", "\xFE\xFF", {X, X}},
        {"good after bad", "\xFF\xC3\xA9", {X, U'\u00E9'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The decoder, the count, the offsets and the code lookup must all agree on where each bad
        // byte ends.
        EXPECT_EQ(swf::DecodeUtf8(c.bytes), c.chars);
        // The script's counting reads the same characters.
        ASSERT_EQ(swf::CharCount(c.bytes), c.chars.size());
        // Each character's code is read at the byte offset CharOffset gives for its index, so
        // every index must land on the start of one character or bad byte.
        for (size_t i = 0; i < c.chars.size(); ++i)
            EXPECT_EQ(swf::CharCode(c.bytes, swf::CharOffset(c.bytes, i)), static_cast<uint32_t>(c.chars[i])) << i;
        // An index past the end, here three past it, clamps to the byte length.
        EXPECT_EQ(swf::CharOffset(c.bytes, c.chars.size() + 3), c.bytes.size());
    }
}

TEST(SwfUtf8, CodesThatAreNoCharacterAreWrittenAsReplacements)
{
    // Valid code points of one to four bytes are written in their usual UTF-8 form.
    EXPECT_EQ(swf::EncodeUtf8(U"a\u00E9\u20AC\U0001F600"), "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
    // 0xD800 is a surrogate and 0x110000 lies past U+10FFFF, so each becomes the three bytes EF BF
    // BD of U+FFFD, with the b between them kept.
    EXPECT_EQ(swf::EncodeUtf8(std::u32string{0xD800, U'b', 0x110000}), "\xEF\xBF\xBD" "b\xEF\xBF\xBD");
    EXPECT_EQ(swf::CharText(0xDFFF), "\xEF\xBF\xBD");
}

TEST(SwfUtf8, ScriptsAndTextFieldsCountBadBytesAlike)
{
    // The literal is split after \xC3 so the A is not read as part of the hex escape; the script
    // string holds the two bytes C3 41.
    const std::string s = "push \"\xC3" "A\"\n"; // a lead byte, then "A"
    // field creates a text field tf on _root and sets its text to the same two bytes, so the last
    // two cases read them back through the field.
    const std::string field = "push \"tf\"\npush 30, 100, 0, 0, 1, \"tf\", 6\npush \"_root\"; getVariable\n"
                              "push \"createTextField\"; callMethod; setVariable\n"
                              "push \"tf\"; getVariable; push \"text\", \"\xC3" "A\"; setMember\n";
    // Expected: length 2 (one X plus A), code 65 for A at index 1, 65533 (U+FFFD) at index 0, and
    // the field's text read back with the bad byte turned into EF BF BD.
    CheckTraces({
        {s + "push \"length\"; getMember; trace", "2"},
        {CallOn(s, "charCodeAt", {"push 1\n"}) + "trace", "65"},
        {CallOn(s, "charCodeAt", {"push 0\n"}) + "trace", "65533"},
        {s + "mbstringlength; trace", "2"},
        {field + "push \"tf\"; getVariable; push \"length\"; getMember; trace", "2"},
        {field + "push \"tf\"; getVariable; push \"text\"; getMember; trace", "\xEF\xBF\xBD" "A"},
    });
}

} // namespace
