// Ini text of any content must parse, answer lookups and take writes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "host/IniFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    host::IniFile ini = host::IniFile::Parse(text);
    ini.Get("SYSTEM", "Windowed");
    ini.Set("system", "windowed", "1");
    ini.Set("New", "Key", "value");
    const host::IniFile again = host::IniFile::Parse(ini.Text());
    if (again.Get("SYSTEM", "WINDOWED") != "1" || again.Get("new", "key") != "value")
        __builtin_trap();
    return 0;
}
