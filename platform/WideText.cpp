/*
 * Converts UTF-8 to UTF-16 run by run: each valid stretch goes through utf8cpp, and each byte that
 * starts no valid sequence becomes one character from the Windows-1252 table.
 */
#include "platform/WideText.h"

#include <iterator>

#include <utf8.h>

char16_t Windows1252ToUnicode(unsigned char byte) {
    static const char16_t HIGH_CONTROLS[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
    };
    // Only bytes 0x80 to 0x9F differ from Latin-1: 0x80 reads HIGH_CONTROLS[0], while 0xE4 stays
    // 0x00E4.
    return byte >= 0x80 && byte < 0xA0 ? HIGH_CONTROLS[byte - 0x80] : char16_t(byte);
}

std::u16string Utf8ToUtf16(const std::string& text) {
    std::u16string wide;
    // Enough room, since no input byte yields more than one UTF-16 unit.
    wide.reserve(text.size());
    auto at = text.begin();
    while (at != text.end()) {
        const auto invalid = utf8::find_invalid(at, text.end());
        utf8::utf8to16(at, invalid, std::back_inserter(wide));
        if (invalid == text.end())
            break;
        wide += Windows1252ToUnicode(static_cast<unsigned char>(*invalid));
        // Skipping just the one bad byte, so a truncated sequence falls back byte by byte.
        at = std::next(invalid);
    }
    return wide;
}
