#pragma once
// Names the host compares as Windows does: equal when they differ only in the
// case of ASCII letters (bytes past ASCII must match exactly).

#include <cstddef>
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

}  // namespace host
