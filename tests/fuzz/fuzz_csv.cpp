// Feeds arbitrary bytes as a file to the CSV table reader and reads every
// cell back.
#include "Norvane/Core/Localization/CSVData.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

namespace {

std::string TempFile()
{
    static std::string path = [] {
        char pattern[] = "/tmp/fuzz_csv_XXXXXX";
        int fd = mkstemp(pattern);
        if (fd < 0)
            std::abort();
        close(fd);
        return std::string(pattern);
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = TempFile();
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
