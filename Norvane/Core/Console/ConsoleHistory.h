#pragma once
// The console's history file: the recall position in decimal on the first
// line, then every entered line, oldest first, one per line. Written with
// CR LF line ends; read with CR LF or LF.

#include <cstdint>
#include <string>
#include <vector>

namespace Norvane {

struct ConsoleHistory {
    std::uint32_t index = 0;
    std::vector<std::string> entries;
};

// The file's history. A file that cannot be read, or whose first line does
// not start with a number, gives the empty history. A recall position past
// the last entry is brought back to the number of entries.
ConsoleHistory LoadConsoleHistory(const std::string& path);

// Replaces the file atomically; false when it cannot be written.
bool SaveConsoleHistory(const std::string& path, const ConsoleHistory& history);

}  // namespace Norvane
