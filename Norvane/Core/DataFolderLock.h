#pragma once
// One game at a time on a data folder: two games on one folder would each
// write their own players over the other's. The first start holds the folder
// to the end of its process (past the exit-time saves); a second start on
// the same folder finds it held and must end before writing anything there.

#include <string>

enum class DataFolderHold {
    Held,      // this process holds the folder
    InUse,     // another game holds it
    Unlocked,  // it cannot be locked (no lock file can be made there); nothing stops a second game
};

// Holds the folder (Windows-style, ending with its separator; empty for the
// current folder) through the file DATA_FOLDER_LOCK_FILE in it. Holding
// another folder lets the one held before go; asking again for the folder
// held is answered Held.
DataFolderHold HoldDataFolder(const std::string& folder);

// Whether a game holds the folder now (this process included); asking
// makes and changes nothing there.
bool DataFolderInUse(const std::string& folder);

extern const char* const DATA_FOLDER_LOCK_FILE;

// What the person is told when the folder is in use.
std::string DataFolderInUseMessage(const std::string& folder);
