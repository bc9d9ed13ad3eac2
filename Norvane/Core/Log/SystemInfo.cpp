#include "Norvane/Core/Log/SystemInfo.h"

#include "host/SystemInfo.h"

#include <cstdio>

bool GetOSVersion(unsigned& major, unsigned& minor)
{
    return host::GetKernelVersion(major, minor);
}

std::string GetOSName()
{
    std::string name = host::GetOperatingSystemName();
    return name.empty() ? "Unknown" : name;
}

std::string GetComputerNameText()
{
    return host::GetComputerName();
}

std::string GetLanguageText()
{
    return host::GetLanguageName();
}

std::string GetProcessorText()
{
    host::ProcessorInfo processor = host::GetProcessorInfo();
    return processor.vendor + ", " + processor.identifier + ", ~" + std::to_string(processor.mhz) + " Mhz";
}

std::string GetVideoText()
{
    std::string renderer, version;
    host::GetVideoInfo(renderer, version);
    if (renderer.empty() && version.empty())
        return "";
    return renderer + ", OpenGL " + version;
}

std::string GetMemoryText()
{
    const double megabyte = 1048576.0;
    host::MemoryInfo memory = host::GetMemoryInfo();
    char text[256];
    std::snprintf(text, sizeof text, "physical %.1f mb (available %.1f mb), virtual %.1f mb (available %.1f mb)",
                  memory.totalPhysical / megabyte, memory.availablePhysical / megabyte,
                  memory.totalVirtual / megabyte, memory.availableVirtual / megabyte);
    return text;
}
