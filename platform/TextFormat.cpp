#include "platform/TextFormat.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include <utf8.h>

#include "platform/WideText.h"

namespace {

// The integer an integer directive prints for a real argument: cut towards
// zero, held at the ends of the range, 0 for NaN (a plain conversion of such
// values is undefined).
long long SaturatedInteger(double value) {
    const double limit = 9223372036854775808.0;  // 2^63
    if (std::isnan(value))
        return 0;
    if (value >= limit)
        return std::numeric_limits<long long>::max();
    if (value < -limit)
        return std::numeric_limits<long long>::min();
    return static_cast<long long>(value);
}

}  // namespace

TextFormatArgument::TextFormatArgument(long long value) : kind(Kind::Signed), integer(value), real(value) {}

TextFormatArgument::TextFormatArgument(unsigned long long value)
    : kind(Kind::Unsigned), integer(static_cast<long long>(value)), real(static_cast<double>(value)) {}

TextFormatArgument::TextFormatArgument(double value)
    : kind(Kind::Real), integer(SaturatedInteger(value)), real(value) {}

TextFormatArgument::TextFormatArgument(char16_t value) : kind(Kind::Unsigned), integer(value), real(value) {}

TextFormatArgument::TextFormatArgument(const char* value) : TextFormatArgument(std::string(value ? value : "")) {}

TextFormatArgument::TextFormatArgument(const std::string& value)
    : kind(Kind::String), utf8(value), utf16(Utf8ToUtf16(value)) {}

TextFormatArgument::TextFormatArgument(const char16_t* value)
    : TextFormatArgument(std::u16string(value ? value : u"")) {}

TextFormatArgument::TextFormatArgument(const std::u16string& value) : kind(Kind::String), utf16(value) {
    try {
        utf8::utf16to8(value.begin(), value.end(), std::back_inserter(utf8));
    } catch (const utf8::exception&) {
        utf8 = "?";  // unpaired surrogates
    }
}

namespace {

const std::string& StringOf(const TextFormatArgument& a, const std::string*) { return a.utf8; }
const std::u16string& StringOf(const TextFormatArgument& a, const std::u16string*) { return a.utf16; }

template <typename String>
void AppendAscii(String& out, const char* text) {
    for (; *text; ++text)
        out += static_cast<typename String::value_type>(static_cast<unsigned char>(*text));
}

// One directive, from the unit after "%" up to and including its conversion.
struct Directive {
    std::string flags;
    int width = -1;
    int precision = -1;
    bool leftAlign = false;
    char conversion = 0;
    size_t end = 0;  // the position after the conversion
};

const long long MAX_FIELD = 4096;  // wider than any buffer a font formats into

template <typename Unit>
bool IsOneOf(Unit unit, const char* set) {
    return unit > 0 && unit < 0x80 && std::strchr(set, static_cast<char>(unit)) != nullptr;
}

template <typename String>
class Formatter {
public:
    Formatter(const String& format, const TextFormatArguments& arguments) : format_(format), arguments_(arguments) {}

    String Run() {
        String out;
        for (size_t i = 0; i < format_.size();) {
            if (format_[i] != '%') {
                out += format_[i++];
                continue;
            }
            Directive d;
            if (!Parse(i + 1, d)) {
                out += format_[i++];  // not a directive: the "%" stands for itself
                continue;
            }
            Apply(d, out);
            i = d.end;
        }
        return out;
    }

private:
    bool IsDigit(size_t i) const { return i < format_.size() && format_[i] >= '0' && format_[i] <= '9'; }

    int ReadNumber(size_t& i) {
        if (i < format_.size() && format_[i] == '*') {
            ++i;
            const TextFormatArgument* a = Next();
            if (!a || a->kind == TextFormatArgument::Kind::String)
                return 0;
            return static_cast<int>(std::max(-MAX_FIELD, std::min(MAX_FIELD, a->integer)));
        }
        long long n = 0;
        while (IsDigit(i)) {
            n = n * 10 + (format_[i++] - '0');
            n = std::min(n, MAX_FIELD);
        }
        return static_cast<int>(n);
    }

    bool Parse(size_t i, Directive& d) {
        while (i < format_.size() && IsOneOf(format_[i], "-+ #0")) {
            if (format_[i] == '-')
                d.leftAlign = true;
            d.flags += static_cast<char>(format_[i++]);
        }
        if (IsDigit(i) || (i < format_.size() && format_[i] == '*')) {
            d.width = ReadNumber(i);
            if (d.width < 0) {
                d.leftAlign = true;
                d.flags += '-';
                d.width = -d.width;
            }
        }
        if (i < format_.size() && format_[i] == '.') {
            ++i;
            d.precision = ReadNumber(i);
        }
        while (i < format_.size() && IsOneOf(format_[i], "hlLqjztI"))
            ++i;
        if (i >= format_.size() || !IsOneOf(format_[i], "diouxXcsSfFeEgGaApn%"))
            return false;
        d.conversion = static_cast<char>(format_[i]);
        d.end = i + 1;
        return true;
    }

    const TextFormatArgument* Next() { return next_ < arguments_.size() ? &arguments_[next_++] : nullptr; }

    void Pad(String& out, const String& text, const Directive& d) {
        const size_t width = d.width > 0 ? static_cast<size_t>(d.width) : 0;
        const String fill(width > text.size() ? width - text.size() : 0, ' ');
        out += d.leftAlign ? text + fill : fill + text;
    }

    void Apply(const Directive& d, String& out) {
        if (d.conversion == '%') {
            out += '%';
            return;
        }
        if (d.conversion == 'n')
            return;
        const TextFormatArgument* a = Next();
        if (!a)
            return;
        const bool isString = a->kind == TextFormatArgument::Kind::String;
        switch (d.conversion) {
        case 's':
        case 'S': {
            if (!isString)
                return;
            String text = StringOf(*a, static_cast<const String*>(nullptr));
            if (d.precision >= 0 && static_cast<size_t>(d.precision) < text.size())
                text.resize(d.precision);
            Pad(out, text, d);
            return;
        }
        case 'c':
            if (!isString)
                Pad(out, String(1, static_cast<typename String::value_type>(a->integer)), d);
            return;
        default:
            if (!isString)
                AppendNumber(d, *a, out);
        }
    }

    void AppendNumber(const Directive& d, const TextFormatArgument& a, String& out) {
        std::string spec = "%" + d.flags;
        if (d.width >= 0)
            spec += std::to_string(d.width);
        if (d.precision >= 0)
            spec += "." + std::to_string(d.precision);
        char buffer[5000];
        const char c = d.conversion;
        if (std::strchr("fFeEgGaA", c)) {
            spec += c;
            std::snprintf(buffer, sizeof buffer, spec.c_str(), a.real);
        } else if (c == 'p') {
            spec += "llx";
            std::snprintf(buffer, sizeof buffer, spec.c_str(), static_cast<unsigned long long>(a.integer));
        } else {
            spec += "ll";
            spec += c;
            if (c == 'd' || c == 'i')
                std::snprintf(buffer, sizeof buffer, spec.c_str(), a.integer);
            else
                std::snprintf(buffer, sizeof buffer, spec.c_str(), static_cast<unsigned long long>(a.integer));
        }
        AppendAscii(out, buffer);
    }

    const String& format_;
    const TextFormatArguments& arguments_;
    size_t next_ = 0;
};

}  // namespace

std::string FormatText(const std::string& format, const TextFormatArguments& arguments) {
    return Formatter<std::string>(format, arguments).Run();
}

std::u16string FormatText(const std::u16string& format, const TextFormatArguments& arguments) {
    return Formatter<std::u16string>(format, arguments).Run();
}
