#include "swf/LogRow.h"

namespace swf {

namespace {
// At most `room` bytes of `text`, ending at a whole character.
size_t WholeCharactersIn(std::string_view text, size_t room)
{
    if (text.size() <= room)
        return text.size();
    // Back to the start of the character the cut would split (a UTF-8
    // continuation byte is 10xxxxxx).
    size_t end = room;
    for (int back = 0; back < 3 && end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80; ++back)
        --end;
    return end;
}
} // namespace

std::string CutLogRow(const std::string& text)
{
    if (text.size() <= kMaxLogRowBytes)
        return text;
    return text.substr(0, WholeCharactersIn(text, kMaxLogRowBytes)) + " [... cut, " + std::to_string(text.size()) +
           " bytes in all]";
}

FixedLogRow& FixedLogRow::operator<<(std::string_view part)
{
    // Within the capacity reserved, appending never reallocates.
    const size_t room = text_.capacity() - text_.size();
    text_.append(part.data(), WholeCharactersIn(part, room));
    return *this;
}

} // namespace swf
