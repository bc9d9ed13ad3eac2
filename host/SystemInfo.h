#pragma once
// What the machine tells about itself, for the run block of the game log.
//
// Every function answers with empty text or zeros when the system does not
// tell; none of them throws. All may be called from any thread.

#include <cstdint>
#include <string>

namespace host {

// The host name ("" when unknown).
std::string GetComputerName();

// Kernel name and release, then the distribution's pretty name in
// parentheses when /etc/os-release gives one, e.g.
// "Linux 6.1.0-18-amd64 (Debian GNU/Linux 12 (bookworm))".
std::string GetOperatingSystemName();

// Major and minor number of the kernel release ("6.1.0-18" gives 6 and 1).
// False, with both 0, when the release cannot be read.
bool GetKernelVersion(unsigned& major, unsigned& minor);

// The user's language setting: LC_ALL, else LC_MESSAGES, else LANG, else "C".
std::string GetLanguageName();

struct ProcessorInfo {
    std::string vendor;      // e.g. "GenuineIntel"
    std::string identifier;  // the model name
    std::uint32_t mhz = 0;   // clock of the first processor, rounded
};
ProcessorInfo GetProcessorInfo();

struct MemoryInfo {
    std::uint64_t totalPhysical = 0;      // bytes
    std::uint64_t availablePhysical = 0;  // bytes
    std::uint64_t totalVirtual = 0;       // physical memory plus swap, bytes
    std::uint64_t availableVirtual = 0;   // available memory plus free swap, bytes
};
MemoryInfo GetMemoryInfo();

// The drawing device reports its renderer and version here once it exists;
// until then both are empty.
void SetVideoInfo(const std::string& renderer, const std::string& version);
void GetVideoInfo(std::string& renderer, std::string& version);

// Parsers of the system files, separate so that they can be fed any text.
std::string ParseOsReleasePrettyName(const std::string& osRelease);
ProcessorInfo ParseCpuInfo(const std::string& cpuInfo);
MemoryInfo ParseMemInfo(const std::string& memInfo);

}  // namespace host
