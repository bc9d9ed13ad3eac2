#include "swf/LogRow.h"

namespace swf {

std::string CutLogRow(const std::string& text)
{
    if (text.size() <= kMaxLogRowBytes)
        return text;
    // Back to the start of the character the cut would split (a UTF-8
    // continuation byte is 10xxxxxx).
    size_t end = kMaxLogRowBytes;
    for (int back = 0; back < 3 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80; ++back)
        --end;
    return text.substr(0, end) + " [... cut, " + std::to_string(text.size()) + " bytes in all]";
}

} // namespace swf
