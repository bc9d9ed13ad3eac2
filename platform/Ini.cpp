// The ini file of PAL_INIFILE, with Windows profile-file rules (see
// host/IniFile.h). Numbers are written and read in the C locale's form.
#include <charconv>
#include <climits>
#include <cstring>
#include <optional>

#include "host/IniFile.h"
#include "platform/PAL_Impl.h"

namespace {

// The number text as the C runtime's conversions see it: leading blanks and
// a plus sign skipped.
const char* NumberStart(const std::string& text)
{
    const char* p = text.c_str();
    while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
        ++p;
    if (*p == '+' && p[1] != '-')
        ++p;
    return p;
}

}  // namespace

void PAL_Impl::WriteIniValue(const char* section, const char* name, const std::string& value)
{
    if (iniFile_.empty() || !section || !name)
        return;
    if (!iniCache_.WriteValue(section, name, value))
        System_Log("Can't write ini file: %s", iniFile_.c_str());
}

std::optional<std::string> PAL_Impl::ReadIniValue(const char* section, const char* name)
{
    if (iniFile_.empty() || !section || !name)
        return std::nullopt;
    return iniCache_.ReadValue(section, name);
}

void PAL_Impl::Ini_SetInt(const char* section, const char* name, int value)
{
    WriteIniValue(section, name, std::to_string(value));
}

int PAL_Impl::Ini_GetInt(const char* section, const char* name, int def_val)
{
    const std::optional<std::string> text = ReadIniValue(section, name);
    if (!text || text->empty())
        return def_val;
    const char* start = NumberStart(*text);
    long long value = 0;
    const auto result = std::from_chars(start, start + std::strlen(start), value);
    if (result.ec == std::errc::result_out_of_range)
        return *start == '-' ? INT_MIN : INT_MAX;
    if (result.ec != std::errc())
        return 0;
    return value < INT_MIN ? INT_MIN : value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

void PAL_Impl::Ini_SetFloat(const char* section, const char* name, float value)
{
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, static_cast<double>(value), std::chars_format::fixed, 6);
    WriteIniValue(section, name, std::string(text, result.ptr));
}

float PAL_Impl::Ini_GetFloat(const char* section, const char* name, float def_val)
{
    const std::optional<std::string> text = ReadIniValue(section, name);
    if (!text || text->empty())
        return def_val;
    const char* start = NumberStart(*text);
    double value = 0.0;
    if (std::from_chars(start, start + std::strlen(start), value).ec != std::errc())
        return 0.0f;
    return static_cast<float>(value);
}

void PAL_Impl::Ini_SetString(const char* section, const char* name, const char* value)
{
    WriteIniValue(section, name, value ? value : "");
}

char* PAL_Impl::Ini_GetString(const char* section, const char* name, const char* def_val)
{
    const std::optional<std::string> text = ReadIniValue(section, name);
    return CopyToBuffer(iniValue_, text ? *text : std::string(def_val ? def_val : ""));
}
