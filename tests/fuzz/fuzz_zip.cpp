// Zip archives of any content must be read or refused cleanly. The input is
// written to a file in a temporary folder of this process, since archives
// are opened by name.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/ZipArchive.h"
#include "support/TempDir.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static TempDir scratch;
    const std::string path = scratch.Put("input.zip", std::string(reinterpret_cast<const char*>(data), size));
    std::vector<std::uint8_t> contents;
    host::CanOpenZip(path);
    host::ReadZipEntry(path, "a.txt", "", contents);
    host::ReadZipEntry(path, "B.TXT", "secret", contents);
    return 0;
}
