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

// Looks whether the folder held is still at its path (an fstat and a stat),
// and says each change once. Moved (renamed, or moved on its file system):
// the game's files follow it; said on standard error, in a message box and
// in an Error row. Deleted (moved to another file system, or put back as a
// copy of itself): a folder that no other game holds at its path (the copy,
// a link to where it went) is held in its place and saved into, with a
// Warning row; when there is none, that is said as a move is, and nothing
// more is saved. Called before the game's files are written.
void CheckHeldDataFolder();

// At exit: when the folder held was deleted and none was taken in its
// place, says on standard error that what unsaved names was not saved, and
// answers true.
bool SayWhatDataFolderLost(const std::string& unsaved);

// Whether a game holds the folder now (this process included); asking
// makes and changes nothing there.
bool DataFolderInUse(const std::string& folder);

// What the person is told when the folder is in use.
std::string DataFolderInUseMessage(const std::string& folder);
