#include "platform/FontFormat.h"

namespace {

// XML files written by tools and editors often start with a byte-order mark,
// or with their root element and no declaration.
bool StartsWithMarkup(const std::string& text) {
    std::string::size_type at = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    at = text.find_first_not_of(" \t\r\n", at);
    if (at == std::string::npos || text[at] != '<' || at + 1 >= text.size())
        return false;
    const char next = text[at + 1];
    return next == '?' || next == '!' || next == '_' || next == ':' || (next >= 'A' && next <= 'Z') ||
           (next >= 'a' && next <= 'z');
}

}  // namespace

FontFormat DetectFontFormat(const std::string& start) {
    const std::string head = start.substr(0, 3);
    if (head == "BMF")
        return FontFormat::BMFontBinary;
    if (StartsWithMarkup(start))
        return FontFormat::BMFontXml;
    if (head == "[HG" || head == "[PA")
        return FontFormat::PalText;
    return FontFormat::BMFontText;
}
