#include "host/SystemInfo.h"

#include "host/FileSystem.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <sstream>

namespace host {

namespace {

// Empty when the file cannot be read. /proc files report a size of 0, which
// ReadFile does not rely on.
std::string ReadSystemFile(const char* path)
{
    std::string text;
    ReadFile(path, text);
    return text;
}

std::string TrimLineEnds(const std::string& text)
{
    const char* blanks = " \t\r\n";
    std::string::size_type first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return "";
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// Calls visit(key, value) for each "key<separator>value" line.
template <typename Visit>
void ForEachKeyValue(const std::string& text, char separator, Visit visit)
{
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::string::size_type at = line.find(separator);
        if (at != std::string::npos)
            visit(TrimLineEnds(line.substr(0, at)), TrimLineEnds(line.substr(at + 1)));
    }
}

// An os-release value: quoted with ' or " (backslash escapes inside
// double quotes), or bare.
std::string UnquoteShellValue(const std::string& value)
{
    if (value.size() < 2 || (value[0] != '"' && value[0] != '\'') || value.back() != value[0])
        return value;
    std::string inner = value.substr(1, value.size() - 2);
    if (value[0] == '\'')
        return inner;
    std::string result;
    for (std::string::size_type i = 0; i < inner.size(); ++i) {
        if (inner[i] == '\\' && i + 1 < inner.size())
            ++i;
        result += inner[i];
    }
    return result;
}

std::uint64_t ParseUnsigned(const std::string& text)
{
    char* end = nullptr;
    unsigned long long value = std::strtoull(text.c_str(), &end, 10);
    return end == text.c_str() ? 0 : value;
}

std::mutex videoMutex;
std::string videoRenderer;
std::string videoVersion;

}  // namespace

std::string GetComputerName()
{
    char name[HOST_NAME_MAX + 1] = {};
    if (gethostname(name, sizeof name - 1) != 0)
        return "";
    return name;
}

std::string ParseOsReleasePrettyName(const std::string& osRelease)
{
    std::string prettyName, name;
    ForEachKeyValue(osRelease, '=', [&](const std::string& key, const std::string& value) {
        if (key == "PRETTY_NAME")
            prettyName = UnquoteShellValue(value);
        else if (key == "NAME")
            name = UnquoteShellValue(value);
    });
    return prettyName.empty() ? name : prettyName;
}

std::string GetOperatingSystemName()
{
    std::string text;
    utsname system;
    if (uname(&system) == 0)
        text = std::string(system.sysname) + " " + system.release;
    std::string distribution = ParseOsReleasePrettyName(ReadSystemFile("/etc/os-release"));
    if (distribution.empty())
        distribution = ParseOsReleasePrettyName(ReadSystemFile("/usr/lib/os-release"));
    if (!distribution.empty())
        text += (text.empty() ? "(" : " (") + distribution + ")";
    return text;
}

bool GetKernelVersion(unsigned& major, unsigned& minor)
{
    major = minor = 0;
    utsname system;
    if (uname(&system) != 0)
        return false;
    unsigned readMajor = 0, readMinor = 0;
    std::istringstream release(system.release);
    char dot = 0;
    if (!(release >> readMajor >> dot >> readMinor) || dot != '.')
        return false;
    major = readMajor;
    minor = readMinor;
    return true;
}

std::string GetLanguageName()
{
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value)
            return value;
    }
    return "C";
}

ProcessorInfo ParseCpuInfo(const std::string& cpuInfo)
{
    ProcessorInfo info;
    bool haveMhz = false;
    // Only the first processor's block counts; later blocks repeat the keys.
    ForEachKeyValue(cpuInfo, ':', [&](const std::string& key, const std::string& value) {
        if (key == "vendor_id" && info.vendor.empty())
            info.vendor = value;
        else if (key == "model name" && info.identifier.empty())
            info.identifier = value;
        else if (key == "cpu MHz" && !haveMhz) {
            haveMhz = true;
            double mhz = std::strtod(value.c_str(), nullptr);
            if (mhz > 0 && mhz < 4294967295.0)
                info.mhz = static_cast<std::uint32_t>(std::lround(mhz));
        }
    });
    return info;
}

ProcessorInfo GetProcessorInfo()
{
    return ParseCpuInfo(ReadSystemFile("/proc/cpuinfo"));
}

MemoryInfo ParseMemInfo(const std::string& memInfo)
{
    std::uint64_t total = 0, available = 0, swapTotal = 0, swapFree = 0;
    ForEachKeyValue(memInfo, ':', [&](const std::string& key, const std::string& value) {
        std::uint64_t bytes = ParseUnsigned(value) * 1024;  // values are in kB
        if (key == "MemTotal")
            total = bytes;
        else if (key == "MemAvailable")
            available = bytes;
        else if (key == "SwapTotal")
            swapTotal = bytes;
        else if (key == "SwapFree")
            swapFree = bytes;
    });
    MemoryInfo info;
    info.totalPhysical = total;
    info.availablePhysical = available;
    info.totalVirtual = total + swapTotal;
    info.availableVirtual = available + swapFree;
    return info;
}

MemoryInfo GetMemoryInfo()
{
    return ParseMemInfo(ReadSystemFile("/proc/meminfo"));
}

void SetVideoInfo(const std::string& renderer, const std::string& version)
{
    std::lock_guard<std::mutex> lock(videoMutex);
    videoRenderer = renderer;
    videoVersion = version;
}

void GetVideoInfo(std::string& renderer, std::string& version)
{
    std::lock_guard<std::mutex> lock(videoMutex);
    renderer = videoRenderer;
    version = videoVersion;
}

}  // namespace host
