// Ini reads per second through the platform layer: a level asks for a few
// values every frame from an ini file of 40 sections of 10 keys.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "host/IniFile.h"
#include "platform/PAL.h"
#include "tests/support/TempDir.h"

namespace {

// The ini file, written an hour ago: a file that changed moments ago is read
// again until it has settled.
std::string PutIniFile(const TempDir& folder)
{
    std::string text;
    for (int section = 0; section < 40; ++section) {
        text += "[Section" + std::to_string(section) + "]\r\n";
        for (int key = 0; key < 10; ++key)
            text += "Key" + std::to_string(key) + "=" + std::to_string(section * 10 + key) + "\r\n";
    }
    const std::string path = folder.Put("app.ini", text);
    std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    return path;
}

void IniGetInt(benchmark::State& state)
{
    TempDir folder;
    const std::string path = PutIniFile(folder);
    PAL* pal = palCreate(PAL_VERSION);
    pal->System_SetStateString(PAL_INIFILE, path.c_str());
    int sum = 0;
    for (auto _ : state)
        sum += pal->Ini_GetInt("Section39", "Key9", 0);
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations());
    pal->Release();
}
BENCHMARK(IniGetInt);

// For comparison: reading and parsing the whole file for each value.
void IniReadWholeFile(benchmark::State& state)
{
    TempDir folder;
    const std::string path = PutIniFile(folder);
    size_t length = 0;
    for (auto _ : state)
        length += host::IniFile::ReadValue(path, "Section39", "Key9")->size();
    benchmark::DoNotOptimize(length);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(IniReadWholeFile);

}  // namespace

BENCHMARK_MAIN();
