#pragma once
// How a program that plays the game starts it: the checks of the data folder
// and the display, the game made and initiated, and what the person is told
// when it cannot start. The program `game` and the tour player start the
// game through it alike, so a start that fails says the same and ends with
// the same code in both.

#include <optional>

#include "src/Base/GameApp.h"

// The exit codes of a start, each failure's reason said on standard error
// (or in a message box on a working display).
enum GameStartCode : int {
    kGameStarted = 0,
    // No data folder, scripts without a start function, a display too
    // small or in portrait, a data folder another game holds.
    kGameCannotStart = 1,
    // No display can show the game's window.
    kNoUsableDisplay = 2,
    // The display answers, but no window with a drawing device can be made
    // on it.
    kNoDrawingDevice = 3,
};

// Checks the folder and the display, then makes the game in app and
// initiates it. kGameStarted when the game is ready to run; otherwise the
// reason has been said and the code is the program's exit code.
int StartGame(std::optional<GameApp>& app);
