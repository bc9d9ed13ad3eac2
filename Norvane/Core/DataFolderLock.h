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
// again for the folder held is answered Held. The paths below the folder
// lead into the folder held for as long as it is held: renamed while the
// game runs, it takes the game's files along, and nothing of this game is
// written into another folder that took its path (another game's).
DataFolderHold HoldDataFolder(const std::string& folder);

// Says once, in an Error row naming both, that the folder held was moved
// from its path while the game ran; nothing when it was not. Called where
// the player list is saved, which every save of the players comes to.
void ReportDataFolderMove();

// Whether a game holds the folder now (this process included); asking
// makes and changes nothing there.
bool DataFolderInUse(const std::string& folder);

// What the person is told when the folder is in use.
std::string DataFolderInUseMessage(const std::string& folder);
