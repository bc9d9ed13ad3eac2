// Zip archives of any content must be read or refused cleanly. The input is
// written to a file in a temporary folder of this process, since archives
// are opened by name.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/ZipArchive.h"

namespace {

char g_folder[] = "/tmp/fuzz_zip_XXXXXX";

void RemoveFolder()
{
    std::remove((std::string(g_folder) + "/input.zip").c_str());
    std::remove(g_folder);
}

// A file in a folder of this process's own, removed at exit.
const std::string& ArchivePath()
{
    static const std::string path = [] {
        if (!mkdtemp(g_folder))
            std::abort();
        std::atexit(RemoveFolder);
        return std::string(g_folder) + "/input.zip";
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FILE* file = std::fopen(ArchivePath().c_str(), "wb");
    if (!file)
        return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    std::vector<std::uint8_t> contents;
    host::CanOpenZip(ArchivePath());
    host::ReadZipEntry(ArchivePath(), "a.txt", "", contents);
    host::ReadZipEntry(ArchivePath(), "B.TXT", "secret", contents);
    return 0;
}
