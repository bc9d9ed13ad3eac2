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
    // What stands at the path must stay as it is: it is there but cannot be
    // read as a file, or it is too large and could not be set aside.
    bool keepFile = false;
};

// The file's history. A file that cannot be read, or whose first line does
// not start with a number, gives the empty history. A recall position past
// the last entry is brought back to the number of entries. What cannot be
// read as a file (a folder, a pipe, a link that leads nowhere, no
// permission) is named in an Error row and kept; a file past the bound is
// set aside ("ConsoleHistory.txt.corrupt-1") with a Warning row.
ConsoleHistory LoadConsoleHistory(const std::string& path);

// Replaces the file atomically, through a working link into the file it
// leads to; false when it cannot be written or must be kept.
bool SaveConsoleHistory(const std::string& path, const ConsoleHistory& history);

}  // namespace Norvane
