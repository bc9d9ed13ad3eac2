#pragma once
// One game at a time on a data folder: two games on one folder would each
// write their own players over the other's. The first start holds the folder
// to the end of its process (past the exit-time saves); a second start on
// the same folder finds it held and must end before writing anything there.

#include <string>

enum class DataFolderHold {
    Held,      // this process holds the folder
    InUse,     // another game holds it
    Unlocked,  // it cannot be locked (it cannot be opened, or its file system has no locks)
};

// Holds the folder (Windows-style, ending with its separator; empty for the
// current folder) by a lock on the folder itself, which no file in it can
// turn off. Holding another folder lets the one held before go; asking
// again for the folder held is answered Held.
DataFolderHold HoldDataFolder(const std::string& folder);

// Whether a game holds the folder now (this process included); asking
// makes and changes nothing there.
bool DataFolderInUse(const std::string& folder);

// What the person is told when the folder is in use.
std::string DataFolderInUseMessage(const std::string& folder);
