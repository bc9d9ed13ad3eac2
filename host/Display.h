#pragma once
// Facts of the primary display as the program entry and the application
// shell see them: the screen size, the work area and whether a display mode
// exists.
//
// Tests describe a display of their own through the environment:
// GAME_DISPLAY_OVERRIDE="WIDTHxHEIGHT" stands for a desktop of that size
// whose work area is the whole screen and whose modes are every size up to
// it (at 32 bits).

#include <string>

namespace host {

// Why the game's window could not be seen, as a sentence part; empty when a
// display answers. SDL falls back to its window-less "offscreen" driver
// when no display answers (none set, or a stale one as over ssh): that
// counts as unusable unless SDL_VIDEODRIVER asked for it (tests and the
// tour do). A display described by GAME_DISPLAY_OVERRIDE counts as usable.
std::string UnusableDisplayReason();

// The primary screen's size in pixels; false when no video driver answers.
bool ScreenSize(int& width, int& height);

// Right and bottom edges of the desktop work area (the screen without the
// task bar), in screen pixels; both 0 when unknown.
void WorkAreaEdges(int& right, int& bottom);

// Whether a mode width x height at bitsPerPixel can be shown: the display
// lists it, or (full screen scales the back buffer) the desktop is at least
// that large at 32 bits per pixel.
bool HasDisplayMode(int width, int height, int bitsPerPixel);

}  // namespace host
