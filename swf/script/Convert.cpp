#include "swf/script/Convert.h"

#include "swf/AsciiCase.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace swf {

std::string NumberText(double d)
{
    if (std::isnan(d))
        return "NaN";
    if (std::isinf(d))
        return d > 0 ? "Infinity" : "-Infinity";
    if (d == 0)
        return "0";
    char text[40];
    std::snprintf(text, sizeof text, "%.15g", d);
    std::string s = text;
    // "1e-07" is written "1e-7".
    const size_t e = s.find('e');
    if (e != std::string::npos) {
        size_t digits = e + 2;
        while (digits + 1 < s.size() && s[digits] == '0')
            s.erase(digits, 1);
    }
    return s;
}

std::string NumberText(double d, int radix)
{
    if (radix == 10 || radix < 2 || radix > 36 || !std::isfinite(d))
        return NumberText(d);
    const bool negative = d < 0;
    double n = std::trunc(std::fabs(d));
    std::string digits;
    do {
        const int digit = static_cast<int>(std::fmod(n, radix));
        digits.insert(digits.begin(), static_cast<char>(digit < 10 ? '0' + digit : 'a' + digit - 10));
        n = std::trunc(n / radix);
    } while (n >= 1 && digits.size() < 1100);
    return negative ? "-" + digits : digits;
}

int32_t ToInt32(double d)
{
    return static_cast<int32_t>(ToUint32(d));
}

uint32_t ToUint32(double d)
{
    if (!std::isfinite(d))
        return 0;
    const double m = std::fmod(std::trunc(d), 4294967296.0);
    return static_cast<uint32_t>(m < 0 ? m + 4294967296.0 : m);
}

double ParseNumber(const std::string& text)
{
    const char* s = text.c_str();
    while (*s == ' ' || *s == '\t' || *s == '\n' || *s == '\r')
        ++s;
    if (*s == 0)
        return NAN;
    char* stop = nullptr;
    double d = 0;
    if (s[0] == '0' && (s[1] == 'x' || s[1] == 'X'))
        d = static_cast<double>(std::strtoll(s + 2, &stop, 16));
    else if ((s[0] == '-' || s[0] == '+') && s[1] == '0' && (s[2] == 'x' || s[2] == 'X'))
        d = (s[0] == '-' ? -1 : 1) * static_cast<double>(std::strtoll(s + 3, &stop, 16));
    else if ((s[0] >= '0' && s[0] <= '9') || s[0] == '.' || s[0] == '-' || s[0] == '+')
        d = std::strtod(s, &stop);
    else
        return NAN;
    if (stop == s)
        return NAN;
    while (stop && (*stop == ' ' || *stop == '\t' || *stop == '\n' || *stop == '\r'))
        ++stop;
    return stop && *stop == 0 ? d : NAN;
}

std::string Lower(std::string s)
{
    for (char& c : s)
        c = AsciiLower(c);
    return s;
}

std::string Upper(std::string s)
{
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return s;
}

} // namespace swf
