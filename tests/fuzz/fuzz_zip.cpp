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

const std::string& ArchivePath()
{
    static const std::string path = [] {
        char folder[] = "/tmp/fuzz_zip_XXXXXX";
        const char* made = mkdtemp(folder);
        return std::string(made ? made : "/tmp") + "/input.zip";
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
