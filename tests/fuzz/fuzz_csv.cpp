// Feeds arbitrary bytes as a file to the CSV table reader and reads every
// cell back.
#include "Norvane/Core/Localization/CSVData.h"
#include "support/TempDir.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static TempDir scratch;
    const std::string path = scratch.Put("input.csv", std::string(reinterpret_cast<const char*>(data), size));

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
