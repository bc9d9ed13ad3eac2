#pragma once
// Comparing names and texts with ASCII letters taken alike in either case;
// other bytes (the rest of UTF-8 included) compare as they are.

#include <string_view>

namespace swf {

// 'A'..'Z' as 'a'..'z'; every other byte as it is.
inline char AsciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Negative, 0 or positive as `a` sorts before, with or after `b`, byte by
// byte with 'A'..'Z' read as 'a'..'z'.
int CompareIgnoringAsciiCase(std::string_view a, std::string_view b);

inline bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && CompareIgnoringAsciiCase(a, b) == 0;
}

} // namespace swf
