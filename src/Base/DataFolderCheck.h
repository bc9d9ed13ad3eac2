#pragma once
// The game reads its content ("data\...") relative to the folder it was
// started in. Started anywhere else it would find no scripts at all, so the
// program checks for the folder before anything else and says where it
// looked.

// True when the current folder holds "data"; otherwise shows why the game
// cannot start, naming the current folder, and gives false.
bool CheckDataFolder();
