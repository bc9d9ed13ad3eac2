// Arbitrary format texts through the typed formatter, with arguments of every
// kind. The first input byte picks the arguments and their order, the rest is
// the format. Nothing may read past the arguments, each directive yields a
// bounded text, and the narrow and the UTF-16 formatter agree on ASCII.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

#include "platform/TextFormat.h"

namespace {

TextFormatArgument Argument(unsigned choice)
{
    switch (choice % 12) {
    case 0: return TextFormatArgument(42);
    case 1: return TextFormatArgument(std::numeric_limits<long long>::min());
    case 2: return TextFormatArgument(std::numeric_limits<unsigned long long>::max());
    case 3: return TextFormatArgument(-1.5e300);
    case 4: return TextFormatArgument(std::nan(""));
    case 5: return TextFormatArgument(std::numeric_limits<double>::infinity());
    case 6: return TextFormatArgument(u'\u00e9');
    case 7: return TextFormatArgument("text");
    case 8: return TextFormatArgument(std::string());
    case 9: return TextFormatArgument(u"wide");
    case 10: return TextFormatArgument(4096);
    default: return TextFormatArgument(-2147483647 - 1);
    }
}

bool IsAscii(const std::string& text)
{
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    TextFormatArguments arguments;
    for (unsigned i = 0, count = data[0] % 5; i < count; ++i)
        arguments.push_back(Argument(data[0] / 5 + i * 7));
    const std::string format(reinterpret_cast<const char*>(data) + 1, size - 1);

    const std::string narrow = FormatText(format, arguments);
    // Every directive gives at most one field of the widest width a format
    // can ask for, or one number's text.
    if (narrow.size() > format.size() * 5000)
        std::abort();

    std::u16string wideFormat;
    for (char c : format)
        wideFormat += static_cast<char16_t>(static_cast<unsigned char>(c));
    const std::u16string wide = FormatText(wideFormat, arguments);
    if (IsAscii(format)) {
        std::string narrowed;
        for (char16_t c : wide)
            narrowed += static_cast<char>(c);
        if (narrowed != narrow)
            std::abort();
    }
    return 0;
}
