/*
 * Builds the escaped text byte by byte, reserving the input's size as the least the output can
 * take.
 */
#include "swf/PercentEncode.h"

#include <cstring>

namespace swf {

std::string PercentEncode(const std::string& text, const char* alsoPlain)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        const unsigned char c = static_cast<unsigned char>(ch);
        // The zero check matters: strchr finds the terminator, so without it a NUL byte would pass
        // as plain.
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           (c != 0 && std::strchr(alsoPlain, ch) != nullptr);
        if (plain) {
            out += ch;
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

} // namespace swf
