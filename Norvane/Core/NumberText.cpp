#include "Norvane/Core/NumberText.h"

#include <limits>
#include <locale>
#include <sstream>

namespace Norvane {

namespace {

bool IsCSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

std::int32_t ParseLeadingInt32(const std::string& text)
{
    std::size_t i = 0;
    while (i < text.size() && IsCSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';

    const std::int64_t limit = negative ? -std::int64_t(std::numeric_limits<std::int32_t>::min())
                                        : std::numeric_limits<std::int32_t>::max();
    std::int64_t magnitude = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        magnitude = magnitude * 10 + (text[i] - '0');
        if (magnitude > limit)
            magnitude = limit;  // clamp, and keep the product from overflowing
    }
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

float ParseLeadingFloat(const std::string& text)
{
    // The stream refuses a number followed by an exponent mark without
    // digits ("1.5e" gives nothing), so it gets only the number's own
    // characters: [sign] digits [. digits] [e [sign] digits].
    auto isDigit = [&text](std::size_t i) { return i < text.size() && text[i] >= '0' && text[i] <= '9'; };
    std::size_t end = 0;
    while (end < text.size() && IsCSpace(text[end]))
        ++end;
    if (end < text.size() && (text[end] == '+' || text[end] == '-'))
        ++end;
    while (isDigit(end))
        ++end;
    if (end < text.size() && text[end] == '.')
        ++end;
    while (isDigit(end))
        ++end;
    if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
        std::size_t exponent = end + 1;
        if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-'))
            ++exponent;
        if (isDigit(exponent)) {
            while (isDigit(exponent))
                ++exponent;
            end = exponent;
        }
    }

    std::istringstream in(text.substr(0, end));
    in.imbue(std::locale::classic());
    float value = 0.0f;
    in >> value;  // 0 when nothing could be read, the largest float on overflow
    return value;
}

std::string FormatFloatText(float value)
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << value;
    std::string text = out.str();

    const std::size_t e = text.find('e');
    if (e == std::string::npos)
        return text;
    const std::size_t digits = e + 2;  // after the exponent's sign
    const std::size_t count = text.size() - digits;
    if (count < 3)
        text.insert(digits, 3 - count, '0');
    return text;
}

}  // namespace Norvane
