#include "platform/WideText.h"

#include <gtest/gtest.h>

TEST(WideTextTest, ConvertsUtf8AndReadsInvalidBytesAsWindows1252) {
    struct Case {
        const char* name;
        std::string utf8;
        std::u16string utf16;
    } cases[] = {
        {"ASCII", "Hi %s", u"Hi %s"},
        {"two- and three-byte sequences", "\xC3\xA4\xE6\x97\xA5", u"\u00E4\u65E5"},
        {"outside the basic plane: a surrogate pair", "\xF0\x9F\x98\x80", u"\xD83D\xDE00"},
        {"a Windows-1252 umlaut among valid text", "B\xE4r \xC3\xA4", u"B\u00E4r \u00E4"},
        {"the euro sign and an unassigned byte", "\x80\x81", u"\u20AC\u0081"},
        {"a sequence cut off at the end", "ab\xE6\x97", u"ab\u00E6\u2014"},
        {"an overlong encoding", "\xC0\xAF", u"\u00C0\u00AF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Utf8ToUtf16(c.utf8), c.utf16);
    }
}
