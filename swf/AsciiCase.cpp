/*
 * Orders two strings by their first differing lowercased byte, compared as unsigned, and otherwise
 * by length.
 */
#include "swf/AsciiCase.h"

#include <algorithm>

namespace swf {

int CompareIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    const size_t common = std::min(a.size(), b.size());
    for (size_t i = 0; i < common; ++i) {
        const auto x = static_cast<unsigned char>(AsciiLower(a[i]));
        const auto y = static_cast<unsigned char>(AsciiLower(b[i]));
        if (x != y)
            return x < y ? -1 : 1;
    }
    // When one string is a prefix of the other, the shorter sorts first: "ab" before "abc".
    return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

} // namespace swf
