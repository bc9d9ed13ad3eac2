// Feeds arbitrary bytes to the string-table reader; entries must stay
// within the name and value limits.
#include "platform/StringTableParser.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ParseStringTable(reinterpret_cast<const char*>(data), size, [](const char* name, const char* value) {
        if (std::strlen(name) > STRING_TABLE_NAME_LENGTH || std::strlen(value) > STRING_TABLE_VALUE_LENGTH)
            std::abort();
    });
    return 0;
}
