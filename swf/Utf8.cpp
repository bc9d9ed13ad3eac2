#include "swf/Utf8.h"

#include <iterator>

#include <utf8.h>

namespace swf {

size_t NextCharacter(const std::string& s, size_t offset, char32_t& code)
{
    if (offset >= s.size())
        return 0;
    const unsigned char lead = static_cast<unsigned char>(s[offset]);
    if (lead < 0x80) {
        code = lead;
        return 1;
    }
    // One pass checks and decodes; on failure the iterator stays put.
    const auto begin = s.begin() + static_cast<std::ptrdiff_t>(offset);
    auto at = begin;
    uint32_t decoded = 0;
    if (utf8::internal::validate_next(at, s.end(), decoded) != utf8::internal::UTF8_OK) {
        code = kReplacementCharacter;
        return 1;
    }
    code = decoded;
    return static_cast<size_t>(at - begin);
}

std::u32string DecodeUtf8(const std::string& s)
{
    std::u32string out;
    out.reserve(s.size());
    char32_t code = 0;
    for (size_t i = 0, n; (n = NextCharacter(s, i, code)) != 0; i += n)
        out += code;
    return out;
}

namespace {

void AppendChar(uint32_t code, std::string& out)
{
    if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        code = kReplacementCharacter;
    utf8::unchecked::append(code, std::back_inserter(out));
}

} // namespace

std::string CharText(uint32_t code)
{
    std::string s;
    AppendChar(code, s);
    return s;
}

std::string EncodeUtf8(const std::u32string& s)
{
    std::string out;
    out.reserve(s.size());
    for (char32_t c : s)
        AppendChar(c, out);
    return out;
}

size_t CharCount(const std::string& s)
{
    size_t count = 0;
    char32_t code = 0;
    for (size_t i = 0, n; (n = NextCharacter(s, i, code)) != 0; i += n)
        ++count;
    return count;
}

size_t CharOffset(const std::string& s, size_t index)
{
    size_t i = 0;
    char32_t code = 0;
    for (size_t n; index > 0 && (n = NextCharacter(s, i, code)) != 0; --index)
        i += n;
    return i;
}

uint32_t CharCode(const std::string& s, size_t offset)
{
    char32_t code = 0;
    return NextCharacter(s, offset, code) ? code : 0;
}

} // namespace swf
