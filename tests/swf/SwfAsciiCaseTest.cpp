// Names and texts compared with ASCII letters alike in either case: only
// 'A'..'Z' fold, every other byte counts as it is, a NUL byte included.
#include <gtest/gtest.h>

#include <string>

#include "swf/AsciiCase.h"
#include "tests/swf/SwfScriptSupport.h"

using namespace swftest;

namespace {

int CompareSign(int r) { return r < 0 ? -1 : r > 0 ? 1 : 0; }

TEST(SwfAsciiCase, FoldsOnlyAsciiLetters)
{
    using namespace std::string_literals;
    const struct {
        std::string a, b;
        int order;
    } cases[] = {
        {"", "", 0},
        {"Abc", "aBC", 0},
        {"ab", "abc", -1},
        {"abd", "ABC", 1},
        // '_' lies between the upper and the lower letters: it sorts before a folded letter.
        {"_", "A", -1},
        {"[", "a", -1},
        // Two-byte letters keep their case.
        {"\xC3\x89", "\xC3\xA9", -1},
        // Bytes past 0x7F sort after ASCII.
        {"\xC3\xA9", "z", 1},
        // A NUL byte ends nothing.
        {"a\0B"s, "a\0a"s, 1},
        {"a\0b"s, "a\0B"s, 0},
        {"a"s, "a\0"s, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.a + " | " + c.b);
        EXPECT_EQ(CompareSign(swf::CompareIgnoringAsciiCase(c.a, c.b)), c.order);
        EXPECT_EQ(CompareSign(swf::CompareIgnoringAsciiCase(c.b, c.a)), -c.order);
        EXPECT_EQ(swf::EqualIgnoringAsciiCase(c.a, c.b), c.order == 0);
    }
}

// Scripts meet the compare in a clip's property names and in sorts that
// ignore case: a NUL byte in the text ends neither.
TEST(SwfAsciiCase, ANulByteInAScriptTextEndsNoName)
{
    const std::string nul = CallOn(Var("_global"), "unescape", {S("%00")});
    const auto withNul = [&](const std::string& before, const std::string& after) {
        return S(before) + nul + "add2\n" + S(after) + "add2\n";
    };
    CheckTraces({
        {Var("_root") + withNul("_X", "y") + "getMember\ntrace\n", "undefined"},
        {Var("_root") + withNul("_x", "") + "getMember\ntrace\n", "undefined"},
        {Var("_root") + S("_X") + "getMember\ntrace\n", "0"},
        // ["a\0B", "a\0a"].sort(CASEINSENSITIVE | RETURNINDEXEDARRAY)
        {CallOn(withNul("a", "a") + withNul("a", "B") + N("2") + "initArray\n", "sort", {N("9")}) + "trace\n", "1,0"},
    });
}

} // namespace
