// Feeds arbitrary bytes as a file to the CSV table reader and reads every
// cell back.
#include "Norvane/Core/Localization/CSVData.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

namespace {

// One scratch file for all inputs, removed at exit.
struct ScratchFile {
    ScratchFile()
    {
        char pattern[] = "/tmp/fuzz_csv_XXXXXX";
        int fd = mkstemp(pattern);
        if (fd < 0)
            std::abort();
        close(fd);
        path = pattern;
    }
    ~ScratchFile() { unlink(path.c_str()); }
    std::string path;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static ScratchFile scratch;
    const std::string& path = scratch.path;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    CCSVData table;
    if (!table.Load(path))
        std::abort();
    std::size_t total = 0;
    for (unsigned row = 0; row < table.GetRowCount(); ++row)
        for (unsigned column = 0; table.IsValidCell(row, column); ++column)
            total += table.GetCell(row, column).size();
    if (total > size)
        std::abort();
    return 0;
}
