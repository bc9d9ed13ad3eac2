#pragma once
// printf-style formatting whose arguments carry their types, so that a
// directive never reads an argument that is not there or not of its kind:
// a directive without a matching argument prints nothing, "%n" writes
// nothing, and an unknown directive is copied as it stands. The fonts use it
// for their formatting entry points; a text given without arguments is never
// passed through it.

#include <cstdint>
#include <string>
#include <vector>

class TextFormatArgument {
public:
    TextFormatArgument(int value) : TextFormatArgument(static_cast<long long>(value)) {}
    TextFormatArgument(long value) : TextFormatArgument(static_cast<long long>(value)) {}
    TextFormatArgument(long long value);
    TextFormatArgument(unsigned value) : TextFormatArgument(static_cast<unsigned long long>(value)) {}
    TextFormatArgument(unsigned long value) : TextFormatArgument(static_cast<unsigned long long>(value)) {}
    TextFormatArgument(unsigned long long value);
    TextFormatArgument(double value);
    TextFormatArgument(char16_t value);
    // Strings: narrow ones are UTF-8.
    TextFormatArgument(const char* value);
    TextFormatArgument(const std::string& value);
    TextFormatArgument(const char16_t* value);
    TextFormatArgument(const std::u16string& value);

    enum class Kind { Signed, Unsigned, Real, String };
    Kind kind;
    long long integer = 0;
    double real = 0.0;
    std::string utf8;
    std::u16string utf16;
};

typedef std::vector<TextFormatArgument> TextFormatArguments;

std::string FormatText(const std::string& format, const TextFormatArguments& arguments);
std::u16string FormatText(const std::u16string& format, const TextFormatArguments& arguments);
