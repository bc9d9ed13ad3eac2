// Splitting, path parts and hexadecimal text on arbitrary bytes: no crash,
// and the pieces always add back up to their text.
#include "Norvane/Core/FileUtils.h"
#include "Norvane/Core/Geometry.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string input(reinterpret_cast<const char*>(data), size);
    // First line: delimiters; the rest: the text.
    size_t newline = input.find('\n');
    std::string delimiters = newline == std::string::npos ? std::string() : input.substr(0, newline);
    std::string text = newline == std::string::npos ? input : input.substr(newline + 1);

    std::string joined;
    for (const std::string& piece : Norvane::ExplodeString(delimiters, text)) {
        if (!delimiters.empty() && piece.find_first_of(delimiters) != std::string::npos)
            std::abort();
        joined += piece;
    }
    if (joined.size() > text.size())
        std::abort();

    std::vector<std::string> list;
    for (size_t i = 0; i < delimiters.size(); i += 2)
        list.push_back(delimiters.substr(i, 2));
    joined.clear();
    for (const std::string& piece : Norvane::SplitAtAnyDelimiter(text, list))
        joined += piece;
    if (text.find(joined) == std::string::npos)
        std::abort();

    std::string parent = Norvane::ExtractFilePath(text);
    if (text.compare(0, parent.size(), parent) != 0)
        std::abort();
    std::string stem = Norvane::ExtractFileName(text);
    std::string extension = Norvane::ExtractFileExtention(text);
    if (text.size() < stem.size() + extension.size())
        std::abort();
    if (Norvane::NormalizePath(text).size() != text.size())
        std::abort();

    Norvane::HexToUInt(text.c_str());
    return 0;
}
