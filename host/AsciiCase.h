#pragma once
// Names the host compares as Windows does: equal when they differ only in the
// case of ASCII letters (bytes past ASCII must match exactly).

#include <cstddef>
#include <string>
#include <string_view>

namespace host {

inline bool SameIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        unsigned char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x += 'a' - 'A';
        if (y >= 'A' && y <= 'Z') y += 'a' - 'A';
        if (x != y)
            return false;
    }
    return true;
}

// The name with its ASCII letters in lower case: a key under which names
// that SameIgnoringAsciiCase holds equal meet.
inline std::string LowerAsciiCase(std::string name)
{
    for (char& c : name)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return name;
}

}  // namespace host
