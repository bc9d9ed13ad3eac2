/*
 * Tests the text parsers for os-release, cpuinfo and meminfo, the stored video strings, and reads
 * of this machine's own system files.
 */
#include "host/SystemInfo.h"

#include <gtest/gtest.h>

namespace {

TEST(SystemInfoTest, OsReleaseGivesThePrettyNameUnquoted)
{
    // PRETTY_NAME is preferred over NAME, and NAME is used only without it; neither gives "".
    // Double quotes undo backslash escapes, while single quotes keep backslashes as written.
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {"NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n", "Debian GNU/Linux 12 (bookworm)"},
        {"PRETTY_NAME='Single quoted \\ kept'\n", "Single quoted \\ kept"},
        {"PRETTY_NAME=\"Escaped \\\"quote\\\"\"\n", "Escaped \"quote\""},
        {"NAME=Bare\n", "Bare"},
        {"ID=debian\n", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, host::ParseOsReleasePrettyName(c.text)) << c.text;
}

TEST(SystemInfoTest, CpuInfoTakesTheFirstProcessor)
{
    // Only the first processor block counts, and the second block's values are ignored. Here
    // 2599.998 MHz rounds to 2600.
    host::ProcessorInfo info = host::ParseCpuInfo(
        "processor\t: 0\nvendor_id\t: GenuineIntel\nmodel name\t: Intel(R) Xeon(R) Processor\ncpu MHz\t\t: 2599.998\n\n"
        "processor\t: 1\nvendor_id\t: Other\nmodel name\t: Second\ncpu MHz\t\t: 800.000\n");
    EXPECT_EQ("GenuineIntel", info.vendor);
    EXPECT_EQ("Intel(R) Xeon(R) Processor", info.identifier);
    EXPECT_EQ(2600u, info.mhz);

    // Text without known keys gives an empty vendor, and a negative MHz gives 0.
    host::ProcessorInfo none = host::ParseCpuInfo("garbage without keys\ncpu MHz : -5\n");
    EXPECT_EQ("", none.vendor);
    EXPECT_EQ(0u, none.mhz);
}

TEST(SystemInfoTest, MemInfoGivesBytesWithSwapInTheVirtualFigures)
{
    // Figures in kB are multiplied by 1024. Available memory comes from MemAvailable, so MemFree's
    // 100 is unused. Virtual totals add swap: (2048 + 512) * 1024 and (1024 + 256) * 1024.
    host::MemoryInfo info = host::ParseMemInfo(
        "MemTotal:       2048 kB\nMemFree:         100 kB\nMemAvailable:   1024 kB\nSwapTotal:       512 kB\nSwapFree:        256 kB\n");
    EXPECT_EQ(2048u * 1024, info.totalPhysical);
    EXPECT_EQ(1024u * 1024, info.availablePhysical);
    EXPECT_EQ((2048u + 512) * 1024, info.totalVirtual);
    EXPECT_EQ((1024u + 256) * 1024, info.availableVirtual);
}

TEST(SystemInfoTest, VideoInfoIsEmptyUntilTheDeviceTellsIt)
{
    std::string renderer = "x", version = "x";
    // The video strings are stored state shared by the process, so they are cleared before and
    // after to keep other tests from seeing them.
    host::SetVideoInfo("", "");
    host::GetVideoInfo(renderer, version);
    EXPECT_EQ("", renderer);
    host::SetVideoInfo("llvmpipe", "3.3 Mesa");
    host::GetVideoInfo(renderer, version);
    EXPECT_EQ("llvmpipe", renderer);
    EXPECT_EQ("3.3 Mesa", version);
    host::SetVideoInfo("", "");
}

// The real system files of this Linux machine (which report a size of 0)
// are read whole.
TEST(SystemInfoTest, ThisMachinesFilesAreRead)
{
    // /proc files report a size of 0, so a read that trusted the size would come back empty and
    // total memory would be 0.
    const host::MemoryInfo memory = host::GetMemoryInfo();
    EXPECT_GT(memory.totalPhysical, 0u);
    EXPECT_LE(memory.availablePhysical, memory.totalPhysical);
    EXPECT_GE(memory.totalVirtual, memory.totalPhysical);
    EXPECT_FALSE(host::GetProcessorInfo().identifier.empty());
    EXPECT_EQ(0u, host::GetOperatingSystemName().find("Linux "));
}

}  // namespace
